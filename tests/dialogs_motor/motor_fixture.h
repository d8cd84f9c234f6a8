#pragma once
// The motor windows against a stand-in main window: the shipped catalogue, a
// drive chosen from its drive table, the model lists played by plain fields.
// Controls are clicked and typed into at their place, as the user would.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "catalogue/Catalogue.h"
#include "common/DialogHelpers.h"
#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "dialogs/motor/EditMotor.h"
#include "dialogs/motor/KOBMotorDialog.h"
#include "dialogs/motor/MotorAdvanceDialogKBO23.h"
#include "dialogs/motor/MotorDialog.h"
#include "dialogs/motor/MotorWindows.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"
#include "model/fake_lists.h"
#include "support/form_checks.h"
#include "support/qt_print.h"
#include "support/user_input.h"

namespace zq::test {

inline const QString kShippedCatalogue = QStringLiteral(ZQ_BIN_DIR "/") + kCatalogueFileName;

class MotorHost : public DialogHost {
 public:
  explicit MotorHost(AppState& app) : app_(app), catalogue_(app, kShippedCatalogue) {
    catalogue_.DriveModels().Load(kShippedCatalogue);
  }
  AppState& state() override { return app_; }
  QString ModelText() const override { return QString(); }
  QString SubModelText() const override { return QString(); }
  int SubModelItemData() const override { return 0; }
  Catalogue* catalogue() override { return &catalogue_; }
  bool KOBHasZProgram(const QString&, const QString&) override { return false; }
  bool KOBHasVxProgram(const QString&, const QString&) override { return false; }
  void ShowMotionMode() override {}
  void SummarizeMotion() override {}
  void SummarizeIO() override {}
  void SummarizeAll() override { ++summaries; }
  bool OpenDialog(const QString& name) override { return FormRegistry::instance().Open(name); }

  Catalogue& cat() { return catalogue_; }
  int summaries = 0;

 private:
  AppState& app_;
  Catalogue catalogue_;
};

// Types into a box as the user does: a click into it selects its text, the
// typing replaces it. The box keeps the focus.
inline void TypeInto(QLineEdit* box, const QString& text) {
  Click(box);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  for (const QChar c : text) {
    if (c.unicode() < 128) QTest::keyClick(box, c.toLatin1());
    else QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);  // no key of its own
  }
}

// Types and leaves the box with Tab.
inline void Enter(QLineEdit* box, const QString& text) {
  TypeInto(box, text);
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

// Picks a list entry as the user does: the list opened by a click, the entry by keys.
inline void Pick(QComboBox* list, const QString& entry) {
  const int index = list->findText(entry);
  ASSERT_GE(index, 0) << entry.toStdString();
  ActivateWindowOf(list);
  list->setFocus(Qt::MouseFocusReason);
  // Home, then Down as many times: the selection handler runs as for the user.
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(list->currentIndex(), index);
}

class MotorTest : public ::testing::Test {
 protected:
  MotorTest() : host(app) {
    app.lists = &lists;
    InitVars(app);
    app.HelpPath = "/help/";
    SetHelpHandler([this](const QString& page) { helpPages.push_back(page); });
  }
  void TearDown() override {
    // Every name the windows looked up is a form of the program.
    EXPECT_TRUE(FormRegistry::instance().UnknownLookups().isEmpty())
        << FormRegistry::instance().UnknownLookups().join(' ').toStdString();
  }
  ~MotorTest() override {
    windows.reset();
    SetHelpHandler(nullptr);
    FormRegistry::instance().ClearUnknownLookups();
  }

  // The drive of a drive-table row (its "Index") becomes the selected one.
  void SelectDrive(int driveIndex) {
    DriveView& rows = host.cat().DriveModels();
    ASSERT_TRUE(rows.Seek(driveIndex)) << driveIndex;
    const QSqlRecord& row = *rows.Current();
    app.sel.DriveVoltage = row.value(QStringLiteral("Volts")).toInt();
    app.sel.DriveFamily = DecodeClass(row.value(QStringLiteral("DriveClass")).toString().toStdString());
    app.sel.ModelNumber = row.value(QStringLiteral("ModelNum")).toInt();
    lists.ethernet = driveIndex >= 100;
    lists.serialModel = lists.ethernetModel = app.sel.ModelNumber;
  }
  // The windows declared; the separate-motor window made (its start-up load).
  void MakeWindows() { windows = std::make_unique<MotorWindows>(host, nullptr); }
  DriveConfig& record() { return app.doc.Current(); }
  float DriveMax() { return GetDriveMaxCurrent(&host.cat().DriveModels()); }

  MotorDialog& OpenMotorDialog() {
    if (!windows) MakeWindows();
    EXPECT_TRUE(FormRegistry::instance().Open(QStringLiteral("MotorDialog")));
    MotorDialog* d = windows->motorDialog();
    EXPECT_TRUE(d->isVisible());
    return *d;
  }
  KOBMotorDialog& OpenKobDialog() {
    if (!windows) MakeWindows();
    EXPECT_TRUE(FormRegistry::instance().Open(QStringLiteral("KOBMotorDialog")));
    KOBMotorDialog* d = windows->kobMotorDialog();
    EXPECT_TRUE(d->isVisible());
    return *d;
  }

  AppState app;
  FakeLists lists;
  MotorHost host;
  std::unique_ptr<MotorWindows> windows;
  ScriptedPrompt prompt;
  std::vector<QString> helpPages;
};

// Drive-table rows of the shipped catalogue used across the tests.
namespace drive {
inline constexpr int ZQ2_24S = 0;     // model 20, 24 V, 2 A, a low-current model
inline constexpr int ZQ5_48_Z = 5;    // model 25, 48 V, 5 A
inline constexpr int ZQ3_120_Vx = 16; // model 45, 120 V, 3 A
inline constexpr int ZQ6_220_Vx = 18; // model 47, 220 V, 6 A
inline constexpr int ZQ3P_220 = 24;   // model 129, three-phase, 220 V, 4.5 A
inline constexpr int ZQ10_80_Z = 9;   // model 29, 80 V, 10 A
inline constexpr int KOB2311 = 28;    // model 49, 5 A
inline constexpr int KOB1101 = 37;    // model 170 (KOB11), 1.5 A
inline constexpr int DAV2411 = 38;    // model 144, 6 A
}  // namespace drive

}  // namespace zq::test
