// The main window as a user sees it, for every drive of the shipped catalogue
// on the interface that lists it, and every sub-model it offers: the picture
// named for that model, the clickable areas on the picture and in front of it,
// the connector lines from their controls onto the picture, nothing covered,
// every text whole (the summary grid's cells included).
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/ConfigButton.h"
#include "app/MainForm.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app/SerialLinkWiring.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"
#include "support/no_ports.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

// A drive row of the catalogue.
struct DriveRow {
  int index = 0;
  QString model;
  QString background;
  bool ethernet = false;
};

// What the main window of the whole program is checked with: the areas lie
// over the picture on purpose.
FormCheckOptions MainWindowChecks() {
  FormCheckOptions o;
  // The areas lie over the picture; some of the areas' own rectangles overlap
  // (GIR housing), the later area in front; each area's centre takes its click.
  o.stackedOnPurpose = {{QStringLiteral("HS*"), QStringLiteral("MainImage")},
                        {QStringLiteral("HS*"), QStringLiteral("HS*")}};
  return o;
}

class MainWindowLook : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString settings = dir.filePath("settings.ini");
    {
      SettingsStore s(settings);
      s.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
      s.Save("Startup", "optSerial", "True");
    }
    ApplicationOptions o;
    o.settingsFile = settings;
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    if (SerialLinkWiring* link = SerialLinkOf(app->mainForm()))
      link->SetPortProvider(std::make_unique<NoPorts>());
    InstallSummary(*app);
    ASSERT_TRUE(app->Start());
    prompt.fallback = {PromptAnswer::Ok, QString()};
    db = QSqlDatabase::addDatabase("QSQLITE", "look");
    db.setDatabaseName(QDir(ZQ_BIN_DIR).filePath("zazudedazava.sqlite"));
    ASSERT_TRUE(db.open());
  }
  void TearDown() override {
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("look");
  }

  template <typename T>
  T* Control(const char* name) { return form().findChild<T*>(name); }
  MainForm& form() { return app->mainForm(); }
  PicturePanel& picture() { return *PictureOf(form()); }

  std::vector<DriveRow> Rows() {
    std::vector<DriveRow> rows;
    QSqlQuery q(db);
    q.exec("SELECT [Index], [Drive Model], [Background] FROM [Drives] ORDER BY [Index]");
    while (q.next())
      rows.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                      q.value(0).toInt() >= 100});
    return rows;
  }

  // The picture file the catalogue names for the selected model.
  QString ExpectedPicture(const DriveRow& row, const QString& subModel) {
    if (!row.background.isEmpty())
      return row.background.contains('.') ? row.background : row.background + ".jpg";
    QSqlQuery q(db);
    const QString table = row.model.startsWith("KEVA5CN") ? "[KEVA5CN Params]" : "[kob motor params]";
    q.prepare("SELECT [ImagePath] FROM " + table + " WHERE [part number] = ?");
    q.addBindValue(row.model + "-" + subModel);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
  }

  // Chooses the interface and the model as the user would, by clicks.
  void Select(const DriveRow& row) {
    QRadioButton* option = Control<QRadioButton>(row.ethernet ? "optEthernet" : "optSerial");
    if (!option->isChecked()) option->click();
    auto* list = Control<QComboBox>(row.ethernet ? "eModelList" : "ModelList");
    const int entry = row.ethernet ? row.index - 100 : row.index;
    ASSERT_LT(entry, list->count());
    list->setCurrentIndex(entry);
    emit list->activated(entry);
  }
  void SelectSubModel(int entry) {
    auto* list = Control<QComboBox>("SubModelList");
    list->setCurrentIndex(entry);
    emit list->activated(entry);
  }

  // Window units of the picture, lines and areas to pixels of the client area.
  static QPointF Px(const LinePoint& p) { return {p.x * kUnitPxX, p.y * kUnitPxY}; }
  QRect InClient(QWidget* w) { return QRect(w->mapTo(form().centralWidget(), QPoint(0, 0)), w->size()); }

  // The control a connector starts from.
  std::vector<QWidget*> LineControls(LineGroup g, bool ethernet) {
    switch (g) {
      case LineGroup::Motion: return {Control<QWidget>("MotionPanel")};
      case LineGroup::Comm:
        return {Control<QWidget>(ethernet ? "txtIPComboBox" : "CommList"), Control<QWidget>("optSerial"),
                Control<QWidget>("optEthernet")};
      case LineGroup::IO: return {Control<QWidget>("IO")};
      case LineGroup::Motor: return {Control<QWidget>("Motor")};
      case LineGroup::Encoder: return {Control<QWidget>("Encoder")};
      case LineGroup::ModelList: return {Control<QWidget>(ethernet ? "eModelList" : "ModelList")};
    }
    return {};
  }

  // Everything that must hold for the model shown now; failures name it.
  void CheckShown(const DriveRow& row, const QString& subModel) {
    const QString what = (row.ethernet ? "Ethernet " : "serial ") + row.model +
                         (subModel.isEmpty() ? QString() : "-" + subModel);
    SCOPED_TRACE(what.toStdString());
    QLabel* image = picture().MainImage();
    const QString expected = ExpectedPicture(row, subModel);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(picture().LoadedPicture().toStdString(), expected.toStdString());
    EXPECT_TRUE(image->isVisible());
    const QImage shown = image->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage file = QImage(QDir(picture().ImageFolder()).filePath(expected)).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(!file.isNull() && shown == file) << "the picture shown is not " << expected.toStdString();

    // Areas: on the picture, in front of it, reached by a click.
    const QRect pictureRect = InClient(image);
    int available = 0;
    for (int i = 0; i < kAreaCount; ++i) {
      const Area a = static_cast<Area>(i);
      if (!picture().area(a).Available()) continue;
      ++available;
      QWidget* spot = picture().hotspot(a);
      EXPECT_TRUE(spot->isVisible()) << AreaName(a);
      EXPECT_TRUE(pictureRect.contains(InClient(spot))) << AreaName(a) << " lies off the picture";
      EXPECT_TRUE(ClickReaches(*spot));
    }
    if (row.model != "KOB1101") {
      EXPECT_GT(available, 0);
    }

    // Lines: a group is whole or hidden; it starts on its control and ends on the picture.
    const bool ethernet = Control<QRadioButton>("optEthernet")->isChecked();
    for (LineGroup g : kLineGroupOrder) {
      const LineGroupSegments& s = picture().segments(g);
      const std::string name = LineGroupPrefix(g);
      EXPECT_TRUE(s[0].visible == s[1].visible && s[1].visible == s[2].visible)
          << name << " is drawn in part";
      if (!s[0].visible && !s[1].visible && !s[2].visible) continue;
      const QPointF start = Px(s[0].p1);
      bool onControl = false;
      for (QWidget* c : LineControls(g, ethernet))
        if (c->isVisible() && QRectF(InClient(c)).adjusted(-1.5, -1.5, 1.5, 1.5).contains(start)) onControl = true;
      EXPECT_TRUE(onControl) << name << " starts at (" << start.x() << "," << start.y()
                             << ") off its control";
      const QPointF end = Px(s[2].p2);
      EXPECT_TRUE(QRectF(pictureRect).contains(end))
          << name << " ends at (" << end.x() << "," << end.y() << ") off the picture";
    }
    EXPECT_TRUE(FormLooksRight(form(), MainWindowChecks()));
  }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
  QSqlDatabase db;
};

TEST_F(MainWindowLook, EveryCatalogueModelOnItsInterface) {
  form().show();
  const std::vector<DriveRow> rows = Rows();
  ASSERT_GT(rows.size(), 40u);
  // Backwards too, so no model passes by keeping the picture of the one before.
  for (bool backwards : {false, true}) {
    for (size_t k = 0; k < rows.size(); ++k) {
      const DriveRow& row = rows[backwards ? rows.size() - 1 - k : k];
      Select(row);
      auto* sub = Control<QComboBox>("SubModelList");
      if (!sub->isVisible()) {
        CheckShown(row, QString());
      } else {
        for (int i = 0; i < sub->count(); ++i) {
          SelectSubModel(i);
          CheckShown(row, sub->itemText(i));
        }
      }
      if (::testing::Test::HasFailure() && !qEnvironmentVariableIsSet("ZQ_LOOK_ALL")) return;
    }
  }
  EXPECT_EQ(prompt.Unscripted(), 0) << prompt.Texts().join(" | ").toStdString();
}

// With 16 configurations the button column and the name label stand beside
// the summary, every button takes its click and the grid's texts stay whole.
TEST_F(MainWindowLook, SixteenConfigurationButtonsCoverNothing) {
  form().show();
  Control<QRadioButton>("optEthernet")->click();
  Select({104, "KEVA5-48E", "keva5-e.jpg", true});
  QAction* sixteen = Control<QAction>("MenuMultipleConfigs");
  ASSERT_TRUE(sixteen->isEnabled());
  sixteen->trigger();
  ASSERT_TRUE(sixteen->isChecked());
  EXPECT_TRUE(Control<QLabel>("lblConfigName")->isVisible());
  for (int k = 0; k < 16; ++k) {
    QWidget* button = form().configButton(k);
    ASSERT_TRUE(button->isVisible());
    EXPECT_TRUE(ClickReaches(*button));
  }
  EXPECT_TRUE(FormLooksRight(form(), MainWindowChecks()));
}

}  // namespace
}  // namespace zq::test
