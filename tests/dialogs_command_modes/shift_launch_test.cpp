// The motion button with Shift held: the KWL / Z dialog of the record's mode
// opens directly, filled from the record, in the program's own main window.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/command_modes/KwlLaunch.h"
#include "dialogs/command_modes/ModeDialog.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "dialogs/command_modes/NodeIdDialogs.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// Starts the real Application with its main window for each test, so no dialog is loaded when a
// test begins. The order in SetUp matters: the settings are saved before the program is created,
// the launch is installed before Start(), and the command modes are fetched from the main window
// after it.
class ShiftLaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString file = dir.path() + QStringLiteral("/settings.ini");
    SettingsStore s(file);
    s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("True"));
    ApplicationOptions o;
    o.settingsFile = file;
    // Does nothing instead of ending the program, so a request to end cannot stop the test run.
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    InstallKwlLaunch(*app);
    ASSERT_TRUE(app->Start());
    modes = CommandModesOf(app->mainForm());
    ASSERT_NE(modes, nullptr);
    // The forms with configurable points, as the program's installer adds them.
    RegisterKWLdialogFlexIO(modes->dialogs());
  }
  // Chooses a model, and a sub-model if one is given, by its text in the lists. The list hooks are
  // passed to SelectEntry along with the index. findText() gives -1 for an unknown text; the
  // ASSERT then leaves this helper only, and the calling test goes on.
  void Select(const char* model, const char* subModel = "") {
    Ui::MainForm& ui = *app->mainForm().ui();
    app->mainForm().optSerial_Click();
    const int index = ui.ModelList->findText(QString::fromLatin1(model));
    ASSERT_GE(index, 0) << model;
    MainForm::SelectEntry(ui.ModelList, index, app->mainForm().hooks.modelListClick);
    if (*subModel) {
      const int sub = ui.SubModelList->findText(QString::fromLatin1(subModel));
      ASSERT_GE(sub, 0) << subModel;
      MainForm::SelectEntry(ui.SubModelList, sub, app->mainForm().hooks.subModelListClick);
    }
  }
  // A click as the window system delivers it, with the modifiers of that moment.
  void ClickMotion(Qt::KeyboardModifiers modifiers) {
    QPushButton* b = app->mainForm().ui()->Motion;
    const QPointF at = b->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(b, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        modifiers);
    QCoreApplication::sendEvent(b, &release);
  }
  void ShiftClickMotion() { ClickMotion(Qt::ShiftModifier); }
  // Looks up the current record at each call, so a call after Select() gets the record in use
  // then.
  DriveConfig& Record() { return app->state().doc.Current(); }

  // Members are destroyed in reverse order, so the program goes before the prompt and the settings
  // directory that were there when it started.
  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
  // Not owned; obtained through the main window and used only while app exists.
  CommandModes* modes = nullptr;
};

// Each model leads to a different form, but caption, mode and the hidden auto-execute box are the
// same, since these follow from KwlMode in the record.
TEST_F(ShiftLaunch, KwlRecordOpensTheDrivesKwlDialogFilledFromTheRecord) {
  struct Case {
    const char* model;
    const char* sub;
    const char* form;
    const char* caption;
  };
  const Case cases[] = {{"ZQ2-24-Z", "", "KWLdialog", "KWL Configuration"},
                        {"KOB2311", "01", "KWLdialogKOB", "KWL Configuration"},
                        {"ZQ2-24S", "", "KWLdialogDD", "KWL Configuration"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Select(c.model, c.sub);
    Record().OpMode = OpModeCode::KwlMode;
    Record().TxDelay = 7;
    ShiftClickMotion();
    EXPECT_FALSE(modes->motionMenu().isVisible());
    ModeDialog* d = modes->dialogs().Loaded(QString::fromLatin1(c.form));
    // Loaded() gives null for a dialog that has not been created, so this also shows that the
    // click made it.
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), c.caption);
    EXPECT_EQ(d->LocalOpMode, OpModeCode::KwlMode);
    EXPECT_TRUE(d->Control<QCheckBox>("chkAutoExecute")->isHidden());
    if (auto* tx = d->Control<QLineEdit>("txtTxDelay")) {
      EXPECT_EQ(tx->text(), "7");
    }
    d->hide();
  }
}

// The same click with ZProgramMode gives another caption and working mode, and the auto-execute
// box is shown and ticked.
TEST_F(ShiftLaunch, ZProgramRecordOpensAsZConfigurationAndOkKeepsTheMode) {
  Select("KOB1101");
  Record().OpMode = OpModeCode::ZProgramMode;
  ShiftClickMotion();
  ModeDialog* d = modes->dialogs().Loaded(QStringLiteral("KWLdialogForNewKOB11"));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), "Z Configuration");
  EXPECT_EQ(d->LocalOpMode, OpModeCode::ZProgramMode);
  d->hide();

  Select("ZQ2-24-Z");
  Record().OpMode = OpModeCode::ZProgramMode;
  ShiftClickMotion();
  d = modes->dialogs().Loaded(QStringLiteral("KWLdialog"));
  ASSERT_NE(d, nullptr);
  auto* autoExec = d->Control<QCheckBox>("chkAutoExecute");
  EXPECT_FALSE(autoExec->isHidden());
  EXPECT_TRUE(autoExec->isChecked());
  // OK without a change leaves a Z-program record a Z-program record.
  d->findChild<QPushButton*>(QStringLiteral("OK"))->click();
  // Read again through Record(), after the form has stored its fields: the mode must not have
  // dropped to KwlMode.
  EXPECT_EQ(Record().OpMode, OpModeCode::ZProgramMode);
}

// The hub mode has no dialog to go to directly, so with Shift nothing may appear, not even the
// menu. The plain click on the same record then shows that the button itself works.
TEST_F(ShiftLaunch, HubModeOpensNothingWithShiftAndTheMenuWithout) {
  Select("ZQ2-24-Z");
  Record().OpMode = OpModeCode::HubMode;
  ShiftClickMotion();
  EXPECT_FALSE(modes->motionMenu().isVisible());
  // Null means that the dialog was not even created, which is stricter than not visible.
  EXPECT_EQ(modes->dialogs().Loaded(QStringLiteral("KWLdialog")), nullptr);
  ClickMotion(Qt::NoModifier);
  EXPECT_TRUE(modes->motionMenu().isVisible());
}

TEST_F(ShiftLaunch, CanOpenDriveOpensTheNodeIdDialogWhateverShiftSays) {
  Select("ZQ5-48-CAN");
  // A mode that would open the KWL dialog on another drive; here the kind of drive decides first.
  Record().OpMode = OpModeCode::KwlMode;
  ShiftClickMotion();
  EXPECT_TRUE(modes->nodeIdSelect().isVisible());
  EXPECT_EQ(app->mainForm().ui()->Motion->property("face").toString(), "CANopenUp");
  EXPECT_EQ(modes->dialogs().Loaded(QStringLiteral("KWLdialog")), nullptr);
}

}  // namespace
}  // namespace zq::test
