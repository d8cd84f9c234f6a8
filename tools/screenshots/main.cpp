// Grabs the main window with a ZQ, a KOB and a KEVA drive picture shown, to
// check by eye that the picture, its areas and its lines line up.
// Usage: zq_screenshots <output folder>   (run from the program's folder)
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "common/Prompt.h"

namespace {

struct Shot {
  const char* file;
  zq::DriveFamilyCode family;
  int model;
  const char* picture;   // [LineCoords] name; the file is name + ".jpg"
  bool encoder;
};

// What the model lists show, for the family and model tests.
struct Lists : zq::ModelListView {
  int model = 0;
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return "00"; }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: zq_screenshots <output folder>\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  out.mkpath(QStringLiteral("."));
  zq::ScriptedPrompt prompt;  // start-up notices are answered, not shown
  zq::ApplicationOptions options;
  options.settingsFile = out.filePath(QStringLiteral("screenshots.ini"));
  options.endProgram = [](int) {};
  zq::Application app(options);
  app.Start();
  zq::MainForm& form = app.mainForm();
  zq::PicturePanel* panel = zq::PictureOf(form);
  zq::PictureCatalogueHooks* hooks = zq::PictureCatalogueOf(form);
  if (!panel || !hooks) return 1;

  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shots"));
  db.setDatabaseName(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zazudedazava.sqlite")));
  db.open();
  hooks->lineCoords = [&db](const QString& image) -> std::optional<QSqlRecord> {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM [LineCoords] WHERE [Image Name] = ?"));
    q.addBindValue(image);
    if (!q.exec() || !q.next()) return std::nullopt;
    return q.record();
  };

  Lists lists;
  const zq::ModelListView* previous = app.state().lists;
  app.state().lists = &lists;
  const Shot shots[] = {{"zq-zvx.png", zq::DriveFamilyCode::ZVx, 22, "zq-zvx", true},
                        {"kob23.png", zq::DriveFamilyCode::KOB, 49, "kob23-enc", true},
                        {"keva5.png", zq::DriveFamilyCode::KEVA5, 43, "keva5", true}};
  int status = 0;
  for (const Shot& s : shots) {
    auto& sel = app.state().sel;
    sel.DriveFamily = s.family;
    sel.ModelNumber = s.model;
    sel.EncoderOption = s.encoder ? "1" : "0";
    lists.model = s.model;
    const QString picture = QString::fromLatin1(s.picture);
    hooks->getBackgroundFilename = [&sel, picture](int) {
      sel.ImageBaseName = picture.toStdString();
      return picture + QStringLiteral(".jpg");
    };
    const int d = static_cast<int>(s.family);
    panel->ShowBackground(d);
    panel->MoveLines(d);
    panel->MoveHotSpots(d);
    form.show();
    QPixmap shot = form.grab();
    // Outline the clickable areas, which are invisible on screen.
    QPainter p(&shot);
    p.setPen(QPen(QColor(255, 0, 160), 1, Qt::DashLine));
    for (int i = 0; i < zq::kAreaCount; ++i) {
      QWidget* w = panel->hotspot(static_cast<zq::Area>(i));
      if (panel->area(static_cast<zq::Area>(i)).Available())
        p.drawRect(QRect(w->mapTo(&form, QPoint(0, 0)), w->size()).adjusted(0, 0, -1, -1));
    }
    p.end();
    if (!shot.save(out.filePath(QString::fromLatin1(s.file)))) status = 1;
  }
  app.state().lists = previous;
  return status;
}
