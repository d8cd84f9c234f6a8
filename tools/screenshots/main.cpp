// Draws the main window for every drive model of the catalogue on the
// interface that lists it, as a user would choose it, with its clickable areas
// outlined: one picture per model and montage.png with all of them, to look at
// after a change of pictures, areas, lines or layout.
// Usage: zq_screenshots <output folder>   (run from the program's folder)
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <vector>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app/SerialLinkWiring.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"

namespace {

// Reports no serial ports at all, so what the window shows does not depend on the ports of the
// machine that runs the tool.
struct NoPorts : zq::PortProvider {
  QStringList PortNames() const override { return {}; }
  bool Exists(const QString&) const override { return false; }
  std::unique_ptr<zq::PortIo> Create() const override { return nullptr; }
};

struct Row {
  // The catalogue's index; from 100 up it stands for an entry of the Ethernet list.
  int index;
  QString model;
};

// The window as shown, the areas outlined, and a caption strip below it.
QPixmap Tile(zq::MainForm& form, zq::PicturePanel& panel, const QString& caption) {
  const QPixmap window = form.grab();
  QPixmap shot(window.width(), window.height() + 22);
  QPainter p(&shot);
  p.drawPixmap(0, 0, window);
  p.setPen(QPen(QColor(255, 0, 160), 1, Qt::DashLine));
  for (int i = 0; i < zq::kAreaCount; ++i) {
    const auto a = static_cast<zq::Area>(i);
    if (!panel.area(a).Available()) continue;
    QWidget* w = panel.hotspot(a);
    // The hotspot's position is mapped to the form because the grabbed picture starts at the
    // form's corner. One pixel is taken off because drawRect paints its right and bottom lines
    // just outside the given size.
    p.drawRect(QRect(w->mapTo(&form, QPoint(0, 0)), w->size()).adjusted(0, 0, -1, -1));
  }
  QFont f = p.font();
  f.setPointSize(11);
  f.setBold(true);
  p.setFont(f);
  const QRect strip(0, shot.height() - 22, shot.width(), 22);
  p.fillRect(strip, QColor(255, 255, 210));
  p.setPen(Qt::black);
  p.drawText(strip.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  // Has to be set before QApplication is built, which picks the platform then; a value set by the
  // user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("DARododo"));
  if (argc != 2) {
    std::fprintf(stderr, "usage: zq_screenshots <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(QStringLiteral("."));
  zq::ScriptedPrompt prompt;  // notices and questions are answered, not shown
  prompt.fallback = {zq::PromptAnswer::Ok, QString()};
  const QString settings = out.filePath(QStringLiteral("screenshots.ini"));
  // Starts each run from the settings written below, not from those an earlier run left in the
  // same folder.
  QFile::remove(settings);
  {
    zq::SettingsStore s(settings);
    s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("True"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("DRIVEIPAddr0"), QStringLiteral("127.0.0.1"));
  }
  zq::ApplicationOptions options;
  options.settingsFile = settings;
  options.endProgram = [](int) {};
  zq::Application app(options);
  if (zq::SerialLinkWiring* link = zq::SerialLinkOf(app.mainForm()))
    link->SetPortProvider(std::make_unique<NoPorts>());
  zq::InstallSummary(app);
  zq::InstallFileCommands(app);
  if (!app.Start()) return 1;
  zq::MainForm& form = app.mainForm();
  zq::PicturePanel* panel = zq::PictureOf(form);
  if (!panel) return 1;

  std::vector<Row> rows;
  {
    // The connection and the query live in this block because both must be gone before
    // removeDatabase is called. A query that fails leaves rows empty, and the run then ends with 1
    // for want of tiles.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shots"));
    db.setDatabaseName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zazudedazava.sqlite")));
    if (!db.open()) return 1;
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT [Index], [Drive Model] FROM [Drives] ORDER BY [Index]"));
    while (q.next()) rows.push_back({q.value(0).toInt(), q.value(1).toString()});
  }
  QSqlDatabase::removeDatabase(QStringLiteral("shots"));

  std::vector<QPixmap> tiles;
  int status = 0;
  for (const Row& row : rows) {
    // Index 103 selects entry 3 of the Ethernet list and index 7 entry 7 of the serial list, so
    // both lists must keep the order of the catalogue's index.
    const bool ethernet = row.index >= 100;
    auto* option = form.findChild<QRadioButton*>(ethernet ? QStringLiteral("optEthernet") : QStringLiteral("optSerial"));
    // A click, unlike setChecked, also emits clicked, as a user's choice would.
    if (!option->isChecked()) option->click();
    auto* list = form.findChild<QComboBox*>(ethernet ? QStringLiteral("eModelList") : QStringLiteral("ModelList"));
    const int entry = ethernet ? row.index - 100 : row.index;
    // An index past the end of its list is passed over and gets no picture.
    if (entry >= list->count()) continue;
    list->setCurrentIndex(entry);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by hand.
    emit list->activated(entry);
    // Lets queued events run before the window is grabbed.
    QApplication::processEvents();
    auto* sub = form.findChild<QComboBox*>(QStringLiteral("SubModelList"));
    QString caption = (ethernet ? QStringLiteral("Ethernet  ") : QStringLiteral("serial  ")) + list->currentText();
    if (sub->isVisible()) caption += QStringLiteral("-") + sub->currentText();
    caption += QStringLiteral("   (") + panel->LoadedPicture() + QStringLiteral(")");
    QPixmap tile = Tile(form, *panel, caption);
    // The two spaces after the interface's name make an empty second field, so fields 0 to 2 hold
    // the interface and the first word of the model. "Ethernet  ABC   (x)" at index 103 becomes
    // 103-Ethernet_ABC.png.
    QString file = caption.section(QLatin1Char(' '), 0, 2).simplified();
    file.replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!tile.save(out.filePath(QStringLiteral("%1-%2.png").arg(row.index, 3, 10, QLatin1Char('0')).arg(file))))
      status = 1;
    tiles.push_back(tile);
  }
  if (tiles.empty()) return 1;

  // Half size, six to a row.
  const int columns = 6;
  // Taken from the first tile; the others are scaled into the same cell, so a window of another
  // shape would look stretched.
  const QSize cell = tiles.front().size() / 2;
  // Rounds up, so that 13 tiles take 3 rows.
  const int lines = (static_cast<int>(tiles.size()) + columns - 1) / columns;
  QPixmap montage(cell.width() * columns, cell.height() * lines);
  montage.fill(Qt::white);
  QPainter p(&montage);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (size_t i = 0; i < tiles.size(); ++i) {
    // Tile 8 goes to column 2 of row 1, both counted from 0.
    const QRect at(static_cast<int>(i % columns) * cell.width(), static_cast<int>(i / columns) * cell.height(),
                   cell.width(), cell.height());
    p.drawPixmap(at, tiles[i]);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(at.adjusted(0, 0, -1, -1));
  }
  // The painter has to let go of the pixmap before it is saved.
  p.end();
  // As with a single tile, a failed save only changes the exit code; the run goes on to its end.
  if (!montage.save(out.filePath(QStringLiteral("montage.png")))) status = 1;
  std::printf("%zu models drawn into %s\n", tiles.size(), qPrintable(out.filePath(QStringLiteral("montage.png"))));
  return status;
}
