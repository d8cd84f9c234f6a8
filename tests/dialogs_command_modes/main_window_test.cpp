// The command-mode dialogs in the program's own main window.
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/command_modes/NodeIdDialogs.h"
#include "files/SummaryGrid.h"
#include "files/SummaryWiring.h"
#include "support/form_checks.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // With the summary grid of the program in the window.
  bool withSummary = false;
  void SetUp() override {
    const QString file = dir.path() + QStringLiteral("/settings.ini");
    SettingsStore(file).Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"),
                             QStringLiteral("NoShow"));
    ApplicationOptions o;
    o.settingsFile = file;
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    InstallCommandModes(*app);
    if (withSummary) InstallSummary(*app);
    ASSERT_TRUE(app->Start());
    modes = CommandModesOf(app->mainForm());
    ASSERT_NE(modes, nullptr);
    // A plain ZVx drive, whatever the start-up selected.
    AppState& s = app->state();
    s.sel.DriveFamily = DriveFamilyCode::ZVx;
    s.sel.MotionOptions.clear();
    s.sel.HasFlexIO = false;
    s.sel.ModelNumber = 10;
    s.doc.DataChanged = false;
  }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
  CommandModes* modes = nullptr;
};

TEST_F(MainWindowTest, MotionButtonOpensTheMenuWhoseDialogWritesTheRecord) {
  Ui::MainForm& ui = *app->mainForm().ui();
  ui.Motion->click();
  MotionMenu& menu = modes->motionMenu();
  ASSERT_TRUE(menu.isVisible());
  QPushButton* kwl = menu.findChild<QPushButton*>(QStringLiteral("KWLmode"));
  ASSERT_FALSE(kwl->isHidden());
  kwl->click();
  ModeDialog* d = modes->dialogs().Loaded(QStringLiteral("KWLdialog"));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("KWL Configuration"));
  d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
  EXPECT_EQ(app->state().doc.Current().OpMode, OpModeCode::KwlMode);
  EXPECT_TRUE(app->state().doc.DataChanged);
  EXPECT_EQ(ui.MotionDesc->text(), QStringLiteral("KWL Mode"));
}

TEST_F(MainWindowTest, MotionButtonIsInertWhileBusyAndOpensNodeIdForCanOpen) {
  app->state().guards.Busy = true;
  app->mainForm().ui()->Motion->click();
  EXPECT_FALSE(modes->motionMenu().isVisible());
  app->state().guards.Busy = false;
  app->state().sel.DriveFamily = DriveFamilyCode::KOBCANopen;
  app->state().sel.ModelNumber = 60;
  app->mainForm().ui()->Motion->click();
  EXPECT_TRUE(modes->nodeIdSelect().isVisible());
  EXPECT_FALSE(modes->motionMenu().isVisible());

  app->state().sel.ModelNumber = 28;  // an internal switch: a notice only
  app->mainForm().ui()->MenuNodeID->setEnabled(true);  // as the model selection does for CANopen models
  app->mainForm().ui()->MenuNodeID->trigger();
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("This model has an internal rotary switch")));
}

class MainWindowWithSummary : public MainWindowTest {
 protected:
  void SetUp() override {
    withSummary = true;
    MainWindowTest::SetUp();
  }
};

// A dialog's OK renews the whole summary, so rows the dialog does not touch
// show the current record too (its motor and idle current here).
TEST_F(MainWindowWithSummary, DialogOkRenewsTheWholeSummary) {
  SummaryGrid* grid = SummaryOf(app->mainForm());
  ASSERT_NE(grid, nullptr);
  DriveConfig& r = app->state().doc.Current();
  r.IdleCurrentPct = 50;
  r.Motor.PartNoX = "HT23-401";
  r.StallDetect = true;
  app->mainForm().ui()->Motion->click();
  modes->motionMenu().findChild<QPushButton*>(QStringLiteral("KWLmode"))->click();
  ModeDialog* d = modes->dialogs().Loaded(QStringLiteral("KWLdialog"));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(FormLooksRight(*d));
  d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
  EXPECT_EQ(grid->CellText(0, 0), QStringLiteral("Motor: HT23-401"));
  EXPECT_EQ(grid->CellText(3, 0), QStringLiteral("50"));
  EXPECT_EQ(grid->CellText(5, 0), QStringLiteral("Mode: KWL Mode"));
  EXPECT_EQ(grid->CellText(19, 0), QStringLiteral("Fault drive if motor stalls"));
}

}  // namespace
}  // namespace zq::test
