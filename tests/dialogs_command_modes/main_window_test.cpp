// The command-mode dialogs in the program's own main window.
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/DialogLaunch.h"
#include "app/MainForm.h"
#include "common/FormRegistry.h"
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

// A real click through the window at the button's place.
void MouseClick(QPushButton* b) {
  ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
  ASSERT_TRUE(ClickReaches(*b));
  QWidget* top = b->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(top, b->rect().center()));
  QCoreApplication::processEvents();
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString file = dir.path() + QStringLiteral("/settings.ini");
    SettingsStore(file).Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"),
                             QStringLiteral("NoShow"));
    ApplicationOptions o;
    o.settingsFile = file;
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    InstallSummary(*app);  // as the program does
    InstallCommandModes(*app);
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
  MouseClick(kwl);
  ModeDialog* d = modes->dialogs().Loaded(QStringLiteral("KWLdialog"));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("KWL Configuration"));
  MouseClick(d->findChild<QPushButton*>(QStringLiteral("OK")));
  EXPECT_EQ(app->state().doc.Current().OpMode, OpModeCode::KwlMode);
  EXPECT_TRUE(app->state().doc.DataChanged);
  EXPECT_EQ(ui.MotionDesc->text(), QStringLiteral("KWL Mode"));
}

// Enter in the menu that the Motion button opens presses the button of the
// record's mode, and Enter in the form it opens keeps that mode (here on a
// drive with the indexer and Z programs, whose menu offers the hub before KWL/Z).
TEST_F(MainWindowTest, EnterTwiceFromTheMotionButtonKeepsTheMode) {
  Ui::MainForm& ui = *app->mainForm().ui();
  app->state().sel.MotionOptions = "VX Z";
  app->state().doc.Current().OpMode = OpModeCode::KwlMode;
  app->mainForm().show();
  MouseClick(ui.Motion);
  MotionMenu& menu = modes->motionMenu();
  ASSERT_TRUE(menu.isVisible());
  ASSERT_TRUE(menu.findChild<QPushButton*>(QStringLiteral("HubProg"))->isEnabled());
  auto pressEnter = [](QWidget* window) {
    QApplication::setActiveWindow(window);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  pressEnter(&menu);
  EXPECT_EQ(app->state().doc.Current().OpMode, OpModeCode::KwlMode);
  ModeDialog* d = modes->dialogs().Loaded(QStringLiteral("KWLdialog"));
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->isVisible());
  pressEnter(d);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(app->state().doc.Current().OpMode, OpModeCode::KwlMode);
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

// Without the control-mode menu and the node-ID forms the Motion button and
// the grid's motion band are disabled, saying so; declared again, both work.
TEST_F(MainWindowTest, MotionButtonAndBandFollowTheRegistry) {
  Ui::MainForm& ui = *app->mainForm().ui();
  FormRegistry& forms = FormRegistry::instance();
  EXPECT_TRUE(ui.Motion->isEnabled());
  for (const QString& n : DialogLauncher::MotionFormNames()) forms.Undeclare(n);
  EXPECT_FALSE(ui.Motion->isEnabled());
  EXPECT_EQ(ui.Motion->toolTip(), FormRegistry::NotAvailableText());
  ASSERT_NE(ui.Summary->item(6, 0), nullptr);
  EXPECT_FALSE(ui.Summary->item(6, 0)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(ui.Summary->item(6, 0)->toolTip(), FormRegistry::NotAvailableText());

  QObject owner;
  forms.Declare(QStringLiteral("MotionMenu"), [] { return new QWidget; }, &owner);
  EXPECT_TRUE(ui.Motion->isEnabled());
  EXPECT_TRUE(ui.Summary->item(6, 0)->flags() & Qt::ItemIsEnabled);
}

// A dialog's OK renews the whole summary, so rows the dialog does not touch
// show the current record too (its motor and idle current here).
TEST_F(MainWindowTest, DialogOkRenewsTheWholeSummary) {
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
