// The velocity dialog and the advanced analog settings in the program: opened
// from the control-mode menu, the motion button with Shift and the summary
// grid; Auto Offset against the simulated drive over the serial link and over
// UDP; and the download pressing OK on the open editors.
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "ui_MainForm.h"  // made for this test program too
#include "app/drive_rig.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/command_modes/ModbusDialogFlexIO.h"
#include "dialogs/common/UCFlexIO.h"
#include "files/SummaryWiring.h"
#include "main/FlexIODialogs.h"
#include "dialogs/command_modes/KwlLaunch.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "link/AutoOffset.h"
#include "link/UdpFrame.h"
#include "model/DriveFamilies.h"
#include "ui_MotionMenu.h"
#include "velocity_fixture.h"
#include "velocity_program_rig.h"

namespace program_test {
using namespace zq;
using namespace zq::test;

namespace {

// The program's installers of the two dialog folders, as the program runs them.
const bool kInstalled = (RegisterExtensionInstaller(&InstallSummary), RegisterExtensionInstaller(&InstallKwlLaunch),
                         RegisterExtensionInstaller(&InstallFlexIODialogs),
                         RegisterExtensionInstaller(&InstallVelocityDialogs), true);

// The question asked before the offset is measured. The tests compare it with the recorded prompt
// text as a whole, so a change of wording in the program must be made here too.
const char* const kMakeZero = "Make sure analog input to drive is set for zero.";

// Covers the way from record to controls and back. The record gets its values before the menu is
// used, because the dialog is expected to show what the record held when it was opened.
TEST_F(VelocityInProgram, MenuVelocityButtonOpensTheDialogFilledFromTheRecord) {
  AppRun& r = StartSerial();
  SelectZVx(r);
  r.state().doc.CurrentConfigIndex = 4;
  r.state().doc.Current().Speed = 33.5;
  // A tach output is stored as 4 plus the index in the resolution list, so 7 must select entry 7 -
  // 4 = 3.
  r.state().doc.Current().MotionOutput = 7;
  Click(r.ui().Motion);
  ASSERT_TRUE(Menu(r).isVisible());
  Click(Menu(r).ui()->VelocityMode);
  EXPECT_FALSE(Menu(r).isVisible());
  VelocityDialog* d = Velocity();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->form().txtSpeed->text(), "33.5");
  EXPECT_TRUE(d->form().optMotionTach->isChecked());
  EXPECT_EQ(d->form().TachPPR->currentIndex(), 3);
  Click(d->form().OK);
  // Reads Configs[4] by its index instead of through Current(), so the check also shows that OK
  // wrote to the configuration chosen above.
  EXPECT_EQ(r.state().doc.Configs[4].OpMode, OpModeCode::HardwareMode);
  // item() returns null for a cell that was never filled, so the conditional keeps the test from
  // dereferencing it. An existing cell fails the check when its text is empty.
  EXPECT_EQ(r.ui().Summary->item(5, 1) ? r.ui().Summary->item(5, 1)->text().isEmpty() : false, false);
}

TEST_F(VelocityInProgram, MotionWithShiftOnAVelocityRecordOpensIt) {
  AppRun& r = StartSerial();
  SelectZVx(r);
  DriveConfig& rec = r.state().doc.Current();
  // The Shift click skips the menu and goes by the mode already stored, so the record has to
  // describe a velocity mode before the button is pressed.
  rec.OpMode = OpModeCode::HardwareMode;
  rec.CommandMode = 16;
  rec.ControlClass = ControlMode::AnalogVel;
  rec.RunStopInput = true;
  QPushButton* motion = r.ui().Motion;
  QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, motion->rect().center());
  EXPECT_FALSE(Menu(r).isVisible());
  ASSERT_NE(Velocity(), nullptr);
  EXPECT_TRUE(Velocity()->isVisible());
  // RunStopInput was set in the record above, so a checked box shows that this way of opening
  // fills the dialog as well.
  EXPECT_TRUE(Velocity()->form().chkRunStop->isChecked());
}

TEST_F(VelocityInProgram, SummaryMotionRowsLeadToTheDialog) {
  AppRun& r = StartSerial();
  SelectZVx(r);
  QTableWidget* grid = r.ui().Summary;
  // Stops the test when the grid has no row 6. The index below would then be invalid and its
  // rectangle empty, and the click would land on some other place.
  ASSERT_GT(grid->rowCount(), 6);
  const QModelIndex cell = grid->model()->index(6, 0);
  // visualRect() gives viewport coordinates, so the row must be scrolled into view first.
  // Otherwise the centre of the cell could lie outside the viewport that receives the click.
  grid->scrollTo(cell);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
  ASSERT_TRUE(Menu(r).isVisible());
  Click(Menu(r).ui()->VelocityMode);
  ASSERT_NE(Velocity(), nullptr);
  EXPECT_TRUE(Velocity()->isVisible());
}

// Follows a measured offset through its three stages: the box of the advanced window, the velocity
// dialog's local value after the first OK, and the record after the second OK.
TEST_F(VelocityInProgram, AutoOffsetOverSerial) {
  AppRun& r = StartSerial();
  SelectZVx(r);
  // The two bytes are read high byte first: 0x13 * 256 + 0x89 = 4864 + 137 = 5001. The box later
  // shows half of that, 2500.5.
  serialDrive.id.autoOffsetReply = QByteArray("\x13\x89", 2);  // 5001 counts
  AdvancedSettings* a = OpenAdvancedFromMenu(r);
  ASSERT_NE(a, nullptr);
  Pick(Velocity()->form().ListAnalogRange, 2);  // +-5 V keeps 5001
  serialDrive.ClearLog();
  prompt.Clear();
  // The answer is queued before the click because the question comes up while the click is still
  // being handled.
  prompt.Push(PromptAnswer::Ok);
  // A copy, not a reference, so that the later comparison still has the offset from before the
  // measurement.
  const DriveConfig before = r.state().doc.Current();
  Click(a->form().AutoOffset);
  EXPECT_EQ(prompt.Texts(), QStringList{kMakeZero});
  EXPECT_EQ(prompt.Requests()[0].buttons, PromptButtons::OkCancel);
  EXPECT_EQ(a->form().txtCmdOffset->text(), "2500.5");
  // Compares the whole log, so an extra command or a repeated one fails the test as well as a
  // wrong one.
  EXPECT_EQ(serialDrive.Received(), QByteArray("OO0815"));
  EXPECT_TRUE(r.state().doc.DataChanged);
  EXPECT_EQ(r.state().doc.Current().CmdOffset, before.CmdOffset);  // the record waits for the OKs
  EXPECT_TRUE(a->form().AutoOffset->isEnabled());
  // The receive threshold of the port has to be 1 again after the exchange. The failure and
  // closing tests below check the same value, so every way out of the wait must leave it so.
  EXPECT_EQ(SerialLinkOf(r.form())->link().RThreshold(), 1);
  Click(a->form().OK);
  // OK in the advanced window hands the value to the velocity dialog and not to the record. The
  // fraction is lost on the way: 2500.5 arrives as 2500.
  EXPECT_EQ(Velocity()->LocalCmdOffset, 2500);
  Click(Velocity()->form().OK);
  EXPECT_EQ(r.state().doc.Current().CmdOffset, 2500);
}

TEST_F(VelocityInProgram, AutoOffsetOverUdp) {
  AppRun& r = StartEthernet();
  SelectZVx(r);
  // The reply is keyed by the command without its carriage return, while the command log checked
  // below includes it. The number reaches the box as it is, without the halving seen on the serial
  // link.
  udpDrive.textReplies["AV"] = "AV=123\r";
  AdvancedSettings* a = OpenAdvancedFromMenu(r);
  ASSERT_NE(a, nullptr);
  udpDrive.ClearLog();
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);
  Click(a->form().AutoOffset);
  EXPECT_EQ(a->form().txtCmdOffset->text(), "123");
  // The order matters here: AZ goes out before AV asks for the value. The packet count after it
  // shows that nothing else was sent along with the two.
  EXPECT_EQ(udpDrive.TextCommands(), (QList<QByteArray>{"AZ\r", "AV\r"}));
  EXPECT_EQ(udpDrive.received.size(), 2);
  EXPECT_TRUE(r.state().doc.DataChanged);
}

// A silent or garbled drive: the message, the box as it was, nothing changed.
struct FailureCase {
  const char* what;
  // A row sets the behaviour of both simulated drives. The one whose link is not under test stays
  // at its normal value.
  sim::Failure serial;
  sim::UdpDrive::Reply udp;
  // Expected text of the second prompt; the first one is the question about the zero input.
  const char* message;
  PromptIcon icon;
};

class AutoOffsetFailures : public VelocityInProgram {
 protected:
  // Runs the rows one after another in the same program. The caller chooses the link by the way it
  // starts the program, so the checks are the same for serial and UDP.
  void Check(AppRun& r, const std::vector<FailureCase>& cases) {
    SelectZVx(r);
    udpDrive.textReplies["AV"] = "AV=123\r";
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(c.what);
      serialDrive.failure = c.serial;
      udpDrive.textReply = c.udp;
      AdvancedSettings* a = OpenAdvancedFromMenu(r);
      ASSERT_NE(a, nullptr);
      const QString boxBefore = a->form().txtCmdOffset->text();
      const DriveConfig before = r.state().doc.Current();
      // Cleared in each round after the window is open, so that a set flag can come from nothing
      // but the failed measurement.
      r.state().doc.DataChanged = false;
      prompt.Clear();
      prompt.Push(PromptAnswer::Ok);
      Click(a->form().AutoOffset);
      // An assertion and not an expectation, because the lines below index the second prompt and
      // must not run when it is missing.
      ASSERT_EQ(prompt.Texts().size(), 2);
      EXPECT_EQ(prompt.Texts()[1], c.message);
      EXPECT_EQ(prompt.Requests()[1].icon, c.icon);
      EXPECT_EQ(a->form().txtCmdOffset->text(), boxBefore);
      EXPECT_FALSE(r.state().doc.DataChanged);
      EXPECT_EQ(r.state().doc.Current().CmdOffset, before.CmdOffset);
      EXPECT_TRUE(a->form().AutoOffset->isEnabled());
      EXPECT_TRUE(a->form().OK->isEnabled());
      EXPECT_EQ(SerialLinkOf(r.form())->link().RThreshold(), 1);
      // Closes the inner window before the outer one. The next round then opens both again from
      // the menu and reads a freshly filled box.
      a->Cancel();
      Velocity()->Cancel();
      serialDrive.failure = sim::Failure::None;
      udpDrive.textReply = sim::UdpDrive::Reply::Normal;
    }
  }
};

TEST_F(AutoOffsetFailures, OverSerial) {
  const char* const notResponding = "The drive is not responding.  Is it connected to the right port and turned on?";
  // An answer cut off after one byte counts as no answer: the measurement needs two bytes, so both
  // rows expect the same message.
  Check(StartSerial(),
        {{"silent", sim::Failure::Silent, sim::UdpDrive::Reply::Normal, notResponding, PromptIcon::Question},
         {"one byte", sim::Failure::CutOff, sim::UdpDrive::Reply::Normal, notResponding, PromptIcon::Question}});
  EXPECT_EQ(serialDrive.BadCodes(), 0);
}

TEST_F(AutoOffsetFailures, OverUdp) {
  // UDP tells the two failures apart. Silence points to the address, while an answer that arrives
  // but cannot be read gets a warning of its own.
  Check(StartEthernet(),
        {{"silent", sim::Failure::None, sim::UdpDrive::Reply::Silent,
          "The drive is not responding.  Is the IP address correct?", PromptIcon::Question},
         {"garbled", sim::Failure::None, sim::UdpDrive::Reply::Garbled,
          "The drive's answer could not be read.  The offset was not changed.", PromptIcon::Warning}});
}

TEST_F(VelocityInProgram, WithoutALinkAutoOffsetIsRefusedAndSendsNothing) {
  AppRun& r = StartSerial(false);
  SelectZVx(r);
  AdvancedSettings* a = OpenAdvancedFromMenu(r);
  ASSERT_NE(a, nullptr);
  prompt.Clear();
  // No answer is queued because the refusal takes the place of the question. The list compared
  // below holds that one text, so asking first would fail the test.
  Click(a->form().AutoOffset);
  EXPECT_EQ(prompt.Texts(), QStringList{"Cannot measure the offset: there is no comm port open."});
  // Gives pending traffic time to arrive, since an empty log checked too early would prove
  // nothing.
  Settle();
  EXPECT_TRUE(serialDrive.Received().isEmpty());
  EXPECT_FALSE(r.state().doc.DataChanged);
}

TEST_F(VelocityInProgram, CancelOnTheQuestionSendsNothing) {
  AppRun& r = StartSerial();
  SelectZVx(r);
  AdvancedSettings* a = OpenAdvancedFromMenu(r);
  ASSERT_NE(a, nullptr);
  // Selecting the model and opening the windows may have caused traffic, so the log is emptied
  // just before the action under test.
  serialDrive.ClearLog();
  prompt.Clear();
  prompt.Push(PromptAnswer::Cancel);
  Click(a->form().AutoOffset);
  EXPECT_EQ(prompt.Texts(), QStringList{kMakeZero});
  Settle();
  EXPECT_TRUE(serialDrive.Received().isEmpty());
}

// The buttons are off while the drive is asked; closing the window ends the wait.
class ClosingWhileWaiting : public VelocityInProgram {
 protected:
  // The click does not return until the wait is over, so the look at the buttons and the closing
  // are scheduled beforehand and run from the event loop inside that wait.
  void Check(AppRun& r) {
    SelectZVx(r);
    // The reply time is far longer than the limit checked below. Returning within 5000 ms
    // therefore shows that the closing ended the wait, and not the 10000 ms running out.
    AutoOffsetOf(r.form())->SetReplyMs(10000);
    serialDrive.failure = sim::Failure::Silent;
    udpDrive.textReply = sim::UdpDrive::Reply::Silent;
    AdvancedSettings* a = OpenAdvancedFromMenu(r);
    ASSERT_NE(a, nullptr);
    const QString boxBefore = a->form().txtCmdOffset->text();
    prompt.Clear();
    prompt.Push(PromptAnswer::Ok);
    bool disabledWhileWaiting = false;
    // The window is the timer's context object, so the callback is dropped if the window is
    // destroyed first. The flag is captured by reference, which holds because the click returns
    // before the flag goes out of scope.
    QTimer::singleShot(100, a, [a, &disabledWhileWaiting] {
      disabledWhileWaiting = !a->form().AutoOffset->isEnabled() && !a->form().OK->isEnabled() && a->Waiting();
      a->close();  // the close box
    });
    QElapsedTimer clock;
    clock.start();
    Click(a->form().AutoOffset);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(disabledWhileWaiting);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(a->Waiting());
    EXPECT_EQ(prompt.Texts(), QStringList{kMakeZero});  // no message after the close
    EXPECT_EQ(a->form().txtCmdOffset->text(), boxBefore);
    EXPECT_FALSE(r.state().doc.DataChanged);
    EXPECT_EQ(SerialLinkOf(r.form())->link().RThreshold(), 1);
    // Opened again, it works as before.
    Click(Velocity()->form().Advanced);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->form().AutoOffset->isEnabled());
  }
};

TEST_F(ClosingWhileWaiting, OverSerial) { Check(StartSerial()); }
TEST_F(ClosingWhileWaiting, OverUdp) { Check(StartEthernet()); }

// The download presses OK on the advanced settings before the velocity dialog,
// so a value still being typed in the advanced window is what the drive gets.
TEST_F(VelocityInProgram, DownloadSendsTheAdvancedValueStillBeingEdited) {
  AppRun& r = StartEthernet();
  SelectZVx(r);
  AdvancedSettings* a = OpenAdvancedFromMenu(r);
  ASSERT_NE(a, nullptr);
  // The trailing letter shows that the text has not been checked yet. The box's own rule has to
  // run during the download and turn it into -321.
  Type(a->form().txtCmdOffset, "-321x");  // not left: the box keeps the focus
  ASSERT_TRUE(a->form().txtCmdOffset->hasFocus());
  udpDrive.ClearLog();
  prompt.Clear();
  // Uses click() and not a mouse click, so the focus stays in the box and the text is still
  // unchecked when the download starts.
  r.ui().Download->click();
  const QList<QByteArray> sent = udpDrive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1) << prompt.Texts().join(" | ").toStdString();
  // Drops the four bytes that stand before the image in the packet, so the indexes below count
  // from the start of the image.
  const QByteArray image = sent[0].mid(4);
  // The word is stored high byte first and is signed. For -321 it is 2 * -321 = -642, sent as 0xFD
  // 0x7E: 253 * 256 + 126 = 64894, which the cast to int16_t turns back into -642.
  const int word = static_cast<int16_t>(static_cast<uint8_t>(image[32]) * 256 + static_cast<uint8_t>(image[33]));
  EXPECT_EQ(word, -642);  // CmdOffset in half millivolts
  EXPECT_EQ(r.state().doc.Current().CmdOffset, -321);
  EXPECT_FALSE(a->isVisible());
  EXPECT_FALSE(Velocity()->isVisible());
}

// The Advanced button of the text-command dialog of drives with configurable
// I/O points opens the same window with that dialog's values.
TEST_F(VelocityInProgram, FlexIOTextCommandDialogAdvancedOpensTheWindow) {
  AppRun& r = StartSerial();
  DriveConfig& rec = r.state().doc.Current();
  rec.OpMode = OpModeCode::KwlMode;
  rec.CommandMode = ControlMode::AnalogVel;
  rec.CmdOffset = 44;
  rec.AnalogDeadband = 6;
  rec.AnalogFilter = 700;
  CommandModes* modes = CommandModesOf(r.form());
  // The form is fetched by name and not through the menu, so the test needs no matching model but
  // has to fill and show the form itself.
  auto* f = qobject_cast<KWLdialogFlexIO*>(modes->dialogs().Form(QString::fromLatin1(KWLdialogFlexIO::kName)));
  ASSERT_NE(f, nullptr);
  FillKWL(*f, modes->host());
  f->ShowForm();
  QApplication::processEvents();
  auto* advancedButton = f->findChild<QPushButton*>(QStringLiteral("Advanced"));
  ASSERT_TRUE(advancedButton->isEnabled());
  Click(advancedButton);
  AdvancedSettings* a = Advanced();
  ASSERT_NE(a, nullptr);
  ASSERT_TRUE(a->isVisible());
  // The three values differ from each other, so a mix-up between the boxes would show.
  EXPECT_EQ(a->form().txtCmdOffset->text(), "44");
  EXPECT_EQ(a->form().txtAnalogDeadband->text(), "6");
  EXPECT_EQ(a->form().txtAnalogFilter->text(), "700");
  Type(a->form().txtAnalogDeadband, "12");
  Click(a->form().OK);
  EXPECT_EQ(f->LocalAnalogDeadband, 12);
  EXPECT_EQ(rec.AnalogDeadband, 6);  // the dialog's OK stores it
}

// The Modbus button of a drive with configurable points opens the Modbus form
// with points; its Advanced button hands the record's values in, and what the
// user confirms there reaches the record on the dialog's OK.
TEST_F(VelocityInProgram, FlexIOModbusDialogFromTheMenuStoresAdvancedValues) {
  AppRun& r = StartSerial();
  Ui::MainForm& ui = r.ui();
  // Searches the catalogue instead of naming a model. The menu is opened for each candidate
  // sub-model because the Modbus flag is read from the opened menu. Menus without it are hidden
  // again before the next try.
  bool found = false;
  for (int i = 0; i < ui.ModelList->count() && !found; ++i) {
    // Passes the click hook along so that the program's state follows the list; the family checks
    // below read that state and not the list.
    MainForm::SelectEntry(ui.ModelList, i, r.form().hooks.modelListClick);
    if (!DriveIsFlexIO(r.state()) || DriveIsKOB11(r.state())) continue;
    for (int s = 0; s < ui.SubModelList->count() && !found; ++s) {
      MainForm::SelectEntry(ui.SubModelList, s, r.form().hooks.subModelListClick);
      Click(ui.Motion);
      found = Menu(r).flags().modbus;
      if (!found) Menu(r).hide();
    }
  }
  ASSERT_TRUE(found) << "no catalogue drive with configurable points offers Modbus";
  DriveConfig& rec = r.state().doc.Current();
  rec.OpMode = OpModeCode::ModbusMode;
  rec.CommandMode = ControlMode::AnalogVel;
  rec.AnalogDeadband = 6;
  // FlexIO is indexed by the number of the point and Point() from zero, so FlexIO[4] here is
  // Point(3) below.
  rec.FlexIO[4] = {2, 1, 2, 1};  // output #4 "closed on fault"
  // The search left the menu open. It is closed and opened again so that it comes up for the
  // record as it is now.
  Menu(r).hide();
  Click(ui.Motion);
  Click(Menu(r).ui()->ModbusMode);
  auto* f = qobject_cast<ModbusDialogFlexIO*>(FormRegistry::instance().Loaded(QStringLiteral("ModbusDialogFlexIO")));
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), "Modbus Configuration");
  EXPECT_EQ(f->Point(3)->FunctionList()->currentText(), "closed on fault");
  Click(f->findChild<QPushButton*>(QStringLiteral("Advanced")));
  AdvancedSettings* a = Advanced();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->form().txtAnalogDeadband->text(), "6");
  Type(a->form().txtAnalogDeadband, "12");
  Click(a->form().OK);
  Click(f->findChild<QPushButton*>(QStringLiteral("OK")));
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(rec.AnalogDeadband, 12);
  EXPECT_EQ(rec.OpMode, OpModeCode::ModbusMode);
  // The fault output was not set directly. It follows from the role of point #4, which OK
  // translates into the record's field.
  EXPECT_EQ(rec.FaultOutput, 1);
  EXPECT_TRUE(r.state().doc.DataChanged);
}

}  // namespace
}  // namespace program_test
