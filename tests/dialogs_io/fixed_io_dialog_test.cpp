// IOdialog and IODialog_KEVA5: the record shown in the controls, the user's
// changes, and what OK stores back.
#include <functional>
#include <vector>

#include "dialogs/io/FixedIODialogs.h"
#include "io_fixture.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

using Kind = FixedIODialog::Kind;

// A case passes through FixedIO::Run in the order of its fields: `record` writes codes into a
// fresh DriveConfig, the dialog loads them, `user` checks the controls and clicks, OK is pressed,
// and `stored` checks the codes that came back. One dialog serves a whole list of cases, so Load
// has to replace whatever the previous case left in the controls. Loading and storing are not
// mirror images: different codes can read alike, and OK then writes one of them, as with 9 and 4
// for the tach at 100.
struct Case {
  const char* name;
  std::function<void(DriveConfig&)> record;
  std::function<void(FixedIODialog&)> user;  // shown state checked, then clicks
  std::function<void(const DriveConfig&)> stored;
};

class FixedIO : public IoTest {
 protected:
  // Opens the dialog on a record made by `c.record`, runs the user's part, presses OK.
  void Run(FixedIODialog& d, const Case& c) {
    SCOPED_TRACE(c.name);
    // The order matters: blank record, then InitVars, then `c.record`, so that the values of the
    // case are the last ones written before Load reads them. Unconfigured is raised in between so
    // that a case can check that OK lowered it.
    Record() = DriveConfig{};
    InitVars(host.app);
    Record().Unconfigured = true;
    c.record(Record());
    d.Load();
    d.ShowForm();
    c.user(d);
    // Type and Choose assert inside their own functions, which ends the helper but not the lambda
    // that called it. Without this check OK would be pressed after a half-done edit and `stored`
    // would report misleading failures. HasFatalFailure covers the whole test, so after one such
    // failure the later cases of the loop also stop here.
    if (::testing::Test::HasFatalFailure()) return;
    Click(d.ui.OK);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(host.app.doc.DataChanged);
    c.stored(Record());
  }
};

TEST_F(FixedIO, RecordToDialogToRecord) {
  const std::vector<Case> cases = {
      {"motion output 9 is tach at 100 and comes back as 4", [](DriveConfig& r) { r.MotionOutput = 9; },
       [](FixedIODialog& d) {
         // The tach codes seen in these tests are 4 plus the position in TachPPR. Code 9 is read
         // as the first position, so pressing OK with no click at all turns 9 into 4 + 0 = 4.
         EXPECT_TRUE(d.ui.optMotionTach->isChecked());
         EXPECT_EQ(d.ui.TachPPR->currentText(), "100 pulses/rev");
         EXPECT_TRUE(d.ui.TachPPR->isEnabled());
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 4); }},
      {"codes 0 read as general purpose and neither; stored as 3",
       [](DriveConfig& r) { r.MotionOutput = 0; r.LimitInputs = 0; r.FaultOutput = 0; },
       [](FixedIODialog& d) {
         // Code 0 shows the same choice as code 3. Nothing is clicked, so the three 3s in the
         // record show that merely opening and confirming replaces the zeros.
         EXPECT_TRUE(d.ui.optMotionOff->isChecked());
         EXPECT_EQ(d.ui.ListLimits->currentText(), "General Purpose");
         EXPECT_TRUE(d.ui.optNoAlarm->isChecked());
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.MotionOutput, 3);
         EXPECT_EQ(r.LimitInputs, 3);
         EXPECT_EQ(r.FaultOutput, 3);
       }},
      {"alarm reset 2 is by opening; unchecking stores 3", [](DriveConfig& r) { r.AlarmResetInput = 2; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.ui.chkAlarmInput->isChecked());
         EXPECT_EQ(d.ui.cmbAlarmResetInput->currentText(), "by opening");
         // Unchecking must outrank the list: its text still comes from code 2, yet OK has to store
         // 3, the code for no reset input.
         Click(d.ui.chkAlarmInput);
         EXPECT_FALSE(d.ui.cmbAlarmResetInput->isEnabled());
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.AlarmResetInput, 3); }},
      {"alarm reset chosen by closing stores 1 (the record's code)",
       [](DriveConfig& r) { r.AlarmResetInput = 3; },
       [](FixedIODialog& d) {
         EXPECT_FALSE(d.ui.chkAlarmInput->isChecked());
         EXPECT_FALSE(d.ui.cmbAlarmResetInput->isEnabled());
         Click(d.ui.chkAlarmInput);
         // The list counts from 0 and the record from 1: position 0, "by closing", is code 1, and
         // "by opening" is code 2. The box is checked first because a disabled list takes no keys.
         Choose(d.ui.cmbAlarmResetInput, 0);
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.AlarmResetInput, 1); }},
      {"delay boxes clamp on leaving; OK rounds halves to even",
       [](DriveConfig& r) { r.BrakeOutput = 1; },
       [](FixedIODialog& d) {
         // BrakeOutput 1 in the record is what makes these boxes usable, as they are disabled
         // while the brake is unchecked and Type needs the focus. Clamping happens when the box
         // loses the focus, so each box serves as the place to go for the other.
         Type(d.ui.txtBrakeDelay, "40000", d.ui.txtBrakeEngage);
         EXPECT_EQ(d.ui.txtBrakeDelay->text(), "32000");
         Type(d.ui.txtBrakeEngage, "abc", d.ui.txtBrakeDelay);
         EXPECT_EQ(d.ui.txtBrakeEngage->text(), "0");
         Type(d.ui.txtBrakeDelay, "12.5", d.ui.txtBrakeEngage);
         EXPECT_EQ(d.ui.txtBrakeDelay->text(), "12.5");
         Type(d.ui.txtBrakeEngage, "13.5", d.ui.txtBrakeDelay);
       },
       [](const DriveConfig& r) {
         // The two halves together pin the rule down: rounding half up would turn 12.5 into 13,
         // and rounding half down would turn 13.5 into 13. The boxes keep the fraction until OK,
         // so the rounding belongs to storing and not to leaving the box.
         EXPECT_EQ(r.BrakeDelay, 12);
         EXPECT_EQ(r.BrakeEngageDelay, 14);
         EXPECT_EQ(r.BrakeOutput, 1);
       }},
      {"deceleration clamps to 1..5000 as a whole number", [](DriveConfig& r) { r.QuickDecel = 250.5; },
       [](FixedIODialog& d) {
         // Loading does not round, while leaving the box after an edit both clamps and rounds: 0
         // becomes 1, 7000 becomes 5000 and 2500.4 becomes 2500.
         EXPECT_EQ(d.ui.txtMaxAccel->text(), "250.5");  // as the record has it until edited
         Type(d.ui.txtMaxAccel, "0", d.ui.ListLimits);
         EXPECT_EQ(d.ui.txtMaxAccel->text(), "1");
         Type(d.ui.txtMaxAccel, "7000", d.ui.ListLimits);
         EXPECT_EQ(d.ui.txtMaxAccel->text(), "5000");
         Type(d.ui.txtMaxAccel, "2500.4", d.ui.ListLimits);
         EXPECT_EQ(d.ui.txtMaxAccel->text(), "2500");
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.QuickDecel, 2500); }},
      {"tach at 800 stores 7", [](DriveConfig& r) { r.MotionOutput = 1; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.ui.optMotionOpen->isChecked());
         EXPECT_FALSE(d.ui.TachPPR->isEnabled());
         Click(d.ui.optMotionTach);
         // Position 3 gives 4 + 3 = 7. The click on the tach option has to come first, because it
         // enables the list.
         Choose(d.ui.TachPPR, 3);
       },
       [](const DriveConfig& r) { EXPECT_EQ(r.MotionOutput, 7); }},
      {"enable and brake: options follow the record and the clicks",
       [](DriveConfig& r) { r.EnableInput = 2; r.BrakeOutput = 2; r.FaultOutput = 1; r.LimitInputs = 2; },
       [](FixedIODialog& d) {
         // Enable, brake and motion use 1 for open or close differently: enable 2 is "closed"
         // here, while brake 2 is "open". The clicks below move enable from 2 to 3, brake from 2
         // to 1 and fault from 1 to 2; the limit code is not touched and must come back as 2.
         EXPECT_TRUE(d.ui.optServoClosed->isChecked());
         EXPECT_TRUE(d.ui.chkBrake->isChecked());
         EXPECT_TRUE(d.ui.optBrakeOpen->isChecked());
         EXPECT_TRUE(d.ui.txtBrakeDelay->isEnabled());
         EXPECT_TRUE(d.ui.optCloseAlarm->isChecked());
         EXPECT_EQ(d.ui.ListLimits->currentText(), "open");
         Click(d.ui.optEnableAuto);
         Click(d.ui.optBrakeClose);
         Click(d.ui.optOpenAlarm);
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.EnableInput, 3);
         EXPECT_EQ(r.BrakeOutput, 1);
         EXPECT_EQ(r.FaultOutput, 2);
         EXPECT_EQ(r.LimitInputs, 2);
       }},
      {"unchecking the brake stores 3 and disables its controls",
       [](DriveConfig& r) { r.BrakeOutput = 1; r.EnableInput = 1; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.ui.optServoOpen->isChecked());
         // The brake has no separate flag in the record: unchecked is code 3 in BrakeOutput, so
         // the earlier choice between closing and opening is not kept there.
         Click(d.ui.chkBrake);
         EXPECT_FALSE(d.ui.optBrakeClose->isEnabled());
         EXPECT_FALSE(d.ui.txtBrakeEngage->isEnabled());
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.BrakeOutput, 3);
         EXPECT_EQ(r.EnableInput, 1);
       }},
  };
  FixedIODialog d(host, Kind::Plain);
  for (const Case& c : cases) Run(d, c);
}

TEST_F(FixedIO, LooksRightAndCancelKeepsTheRecord) {
  for (Kind kind : {Kind::Plain, Kind::Keva5}) {
    FixedIODialog d(host, kind);
    d.Load();
    d.ShowForm();
    EXPECT_EQ(d.windowTitle(), "I/O Configuration");
    EXPECT_TRUE(FormLooksRight(d));
    // This has to be a copy. Record() returns a reference to the live record, and comparing that
    // with itself after Cancel would pass whatever the dialog had written.
    const DriveConfig before = Record();
    Click(d.ui.chkBrake);
    Click(d.ui.Cancel);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Record().BrakeOutput, before.BrakeOutput);
    EXPECT_FALSE(host.app.doc.DataChanged);
  }
}

TEST_F(FixedIO, WiringPageFollowsTheFamilyAndHistoryNeedsTheSerialPort) {
  host.app.HelpPath = "/help/";
  FixedIODialog d(host, Kind::Plain);
  int histories = 0;
  bool portOpen = false;
  // The callback captures the flag by reference, so the test can open the port later without
  // setting the callback again, and the dialog has to ask at the moment of the click.
  d.serialPortOpen = [&portOpen] { return portOpen; };
  d.showAlarmHistory = [&histories] { ++histories; };
  d.Load();
  d.ShowForm();
  struct Page { DriveFamilyCode family; int model; const char* page; };
  const Page pages[] = {{DriveFamilyCode::GIR, 0, "Connecting_IO_to_S.html"},
                        {DriveFamilyCode::KOB, 0, "Connecting_IO_to_KOB.html"},
                        {DriveFamilyCode::DAV, 0, "Connecting_IO_to_DAV.html"},
                        {DriveFamilyCode::KEVA6, 0, "Connecting_IO_to_InOut1_KEVA.html"},
                        {DriveFamilyCode::ZVx, 0, "Connecting_IO_to_InOut1.html"}};
  // The family changes while the dialog stays open and Load is not called again, so the page must
  // be chosen from the current selection at each click.
  for (const Page& p : pages) {
    host.app.sel.DriveFamily = p.family;
    Click(d.ui.Wiring);
    // Fatal on purpose: last() on an empty list is not allowed in Qt, so the test must end here if
    // no page was requested.
    ASSERT_FALSE(helpPages.isEmpty());
    EXPECT_EQ(helpPages.last(), QStringLiteral("/help/") + p.page);
  }
  Click(d.ui.Help);
  EXPECT_EQ(helpPages.last(), "/help/ConfigSoftware_InputsOutputs.html");

  // A click on a disabled button is dropped, and the count of 0 below would then say nothing about
  // the port.
  d.ui.ShowHistory->setEnabled(true);  // the history window is another subsystem's
  Click(d.ui.ShowHistory);
  EXPECT_EQ(histories, 0);  // serial port closed: nothing
  portOpen = true;
  Click(d.ui.ShowHistory);
  EXPECT_EQ(histories, 1);

  // This dialog gets no serialPortOpen callback, and its click must still reach showAlarmHistory.
  // Both dialogs add to one counter, so it goes from 1 to 2.
  FixedIODialog k(host, Kind::Keva5);  // either link
  k.showAlarmHistory = [&histories] { ++histories; };
  k.Load();
  k.ShowForm();
  k.ui.ShowHistory->setEnabled(true);
  portOpen = false;
  Click(k.ui.ShowHistory);
  EXPECT_EQ(histories, 2);
  // The family is still ZVx from the end of the loop above, which is why the general page is
  // expected.
  Click(k.ui.Wiring);
  EXPECT_EQ(helpPages.last(), "/help/Connecting_IO_to_InOut1.html");
}

// ---- KEVA5 ----

class Keva5IO : public FixedIO {
 protected:
  void Plain() {  // a KEVA5 without a program: brake and motion share Y2
    host.app.sel.DriveFamily = DriveFamilyCode::KEVA5;
    host.app.sel.MotionOptions.clear();
  }
  // The code reaches the dialog through SubModelItemData() of the host. Like Plain, this changes
  // only the selection, so a dialog that is already open needs a new Load to notice it.
  void CanOpenSub(int code) {
    host.app.sel.DriveFamily = DriveFamilyCode::KEVA5CN;
    host.subModelCode = code;
  }
};

TEST_F(Keva5IO, ExclusivePairsAndCaptions) {
  FixedIODialog d(host, Kind::Keva5);
  // These captions are read before any Load. The limit sensors are X6 and X7 here and become X1
  // and X2 once a KEVA5 without a program is loaded, so Load has to rewrite that title.
  EXPECT_EQ(d.ui.frameBrake->title(), "Brake (Y2)");
  EXPECT_EQ(d.ui.chkAlarmInput->text(), "Allow AlarmReset input (X3) to clear it");
  EXPECT_EQ(d.ui.optCloseAlarm->text(), "close fault output (Y1)");
  EXPECT_EQ(d.ui.optOpenAlarm->text(), "open fault output (Y1)");
  EXPECT_EQ(d.ui.FrameLimits->title(), "Limit sensors (X6, X7)");
  Plain();
  const std::vector<Case> cases = {
      {"enable 2 with reset 1 opens as automatic with reset by closing",
       [](DriveConfig& r) { r.EnableInput = 2; r.AlarmResetInput = 1; },
       [](FixedIODialog& d) {
         // Enable and alarm reset share input X3, so a record that uses both cannot be shown as it
         // is. The reset wins: enable 2 gives way to automatic, and OK stores the settled pair 3
         // and 1.
         EXPECT_TRUE(d.ui.optEnableAuto->isChecked());
         EXPECT_TRUE(d.ui.chkAlarmInput->isChecked());
         EXPECT_EQ(d.ui.cmbAlarmResetInput->currentText(), "by closing");
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.EnableInput, 3);
         EXPECT_EQ(r.AlarmResetInput, 1);
         EXPECT_FALSE(r.Unconfigured);
       }},
      {"shared output: brake 1 with motion 2 opens without the brake",
       [](DriveConfig& r) { r.BrakeOutput = 1; r.MotionOutput = 2; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.SharedOutput());
         // With one output for two functions the motion setting wins at loading. The brake's 1 is
         // therefore lost on OK even if the user touches nothing, and 3 is stored.
         EXPECT_FALSE(d.ui.chkBrake->isChecked());
         EXPECT_TRUE(d.ui.optMotionClosed->isChecked());
         EXPECT_EQ(d.ui.FrameLimits->title(), "Limit sensors (X1, X2)");
         EXPECT_EQ(d.ui.FrameInPosition->title(), "Motion Output (Y2)");
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.BrakeOutput, 3);
         EXPECT_EQ(r.MotionOutput, 2);
       }},
      {"shared output: the brake drops the tach, a motion choice drops the brake",
       [](DriveConfig& r) { r.MotionOutput = 5; r.BrakeOutput = 3; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.ui.optMotionTach->isChecked());
         // After loading, the latest click wins, in both directions. Motion goes from 5 (tach) to
         // off and then to 1, and the brake goes on and off again; its final 3 equals the starting
         // value, so the checks in between are what show the exchange.
         Click(d.ui.chkBrake);
         EXPECT_TRUE(d.ui.optMotionOff->isChecked());
         EXPECT_FALSE(d.ui.TachPPR->isEnabled());
         Click(d.ui.optMotionOpen);
         EXPECT_FALSE(d.ui.chkBrake->isChecked());
         EXPECT_FALSE(d.ui.optBrakeClose->isEnabled());
         EXPECT_FALSE(d.ui.txtBrakeDelay->isEnabled());
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.BrakeOutput, 3);
         EXPECT_EQ(r.MotionOutput, 1);
       }},
      {"enable when open unchecks the alarm reset (X3 is one input)",
       [](DriveConfig& r) { r.EnableInput = 3; r.AlarmResetInput = 2; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.ui.chkAlarmInput->isChecked());
         // Automatic enable leaves X3 free, so it can stand beside the reset; choosing "open"
         // claims the input and must release the reset, which is stored as 3.
         Click(d.ui.optServoOpen);
         EXPECT_FALSE(d.ui.chkAlarmInput->isChecked());
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.EnableInput, 1);
         EXPECT_EQ(r.AlarmResetInput, 3);
       }},
      {"checking the alarm reset selects automatic enable",
       [](DriveConfig& r) { r.EnableInput = 2; r.AlarmResetInput = 3; },
       [](FixedIODialog& d) {
         EXPECT_TRUE(d.ui.optServoClosed->isChecked());
         Click(d.ui.chkAlarmInput);
         EXPECT_TRUE(d.ui.optEnableAuto->isChecked());
       },
       [](const DriveConfig& r) {
         EXPECT_EQ(r.EnableInput, 3);
         // The test asks just for "some reset", because the list was never set in this case: this
         // dialog leaves it where an earlier load put it, so the code would depend on the order of
         // the cases.
         EXPECT_NE(r.AlarmResetInput, 3);
       }},
  };
  for (const Case& c : cases) Run(d, c);

  // A KEVA5CN of sub-model 5 or 6 has an output of its own: both can be set.
  for (int sub : {5, 6}) {
    // The selection has to change before Run, since the Load inside it decides whether the output
    // is shared. The record is the same 1 and 2 as in the shared case above, but here both
    // survive, and choosing the tach leaves the brake checked.
    CanOpenSub(sub);
    Run(d, {"own motion output",
            [](DriveConfig& r) { r.BrakeOutput = 1; r.MotionOutput = 2; },
            [](FixedIODialog& d) {
              EXPECT_FALSE(d.SharedOutput());
              EXPECT_TRUE(d.ui.chkBrake->isChecked());
              EXPECT_TRUE(d.ui.optMotionClosed->isChecked());
              EXPECT_EQ(d.ui.FrameLimits->title(), "Limit sensors (IN7, IN8)");
              EXPECT_EQ(d.ui.FrameInPosition->title(), "Motion Output (OUT1)");
              Click(d.ui.optMotionTach);
              Choose(d.ui.TachPPR, 0);
              EXPECT_TRUE(d.ui.chkBrake->isChecked());
            },
            [](const DriveConfig& r) {
              EXPECT_EQ(r.BrakeOutput, 1);
              EXPECT_EQ(r.MotionOutput, 4);
            }});
  }
  // Going back to a sub-model with the shared output checks that Load also undoes the OUT1 title
  // and does not only set it.
  CanOpenSub(2);
  d.Load();
  EXPECT_TRUE(d.SharedOutput());
  EXPECT_EQ(d.ui.FrameInPosition->title(), "Motion Output (Y2)");
  // A KEVA5 with a program: IN7/IN8 and OUT1.
  host.app.sel.DriveFamily = DriveFamilyCode::KEVA5;
  // The sub-model code is still 2, which meant sharing for the KEVA5CN. For a KEVA5 the program
  // options decide instead: empty is shared, "Z" is not.
  host.app.sel.MotionOptions = "Z";
  d.Load();
  EXPECT_FALSE(d.SharedOutput());
  EXPECT_EQ(d.ui.FrameLimits->title(), "Limit sensors (IN7, IN8)");
}

TEST_F(Keva5IO, AlarmResetNotUsedKeepsTheListAsItWas) {
  Plain();
  FixedIODialog d(host, Kind::Keva5);
  // The first load puts the list on "by opening"; the second, with code 3, must uncheck the box
  // and leave the list alone. The record is written directly, without OK, so that nothing but the
  // two loads can move the list.
  Record().AlarmResetInput = 2;
  d.Load();
  Record().AlarmResetInput = 3;
  d.Load();
  EXPECT_FALSE(d.ui.chkAlarmInput->isChecked());
  EXPECT_EQ(d.ui.cmbAlarmResetInput->currentText(), "by opening");
  FixedIODialog p(host, Kind::Plain);  // the plain dialog goes back to "by closing"
  Record().AlarmResetInput = 2;
  p.Load();
  Record().AlarmResetInput = 3;
  p.Load();
  EXPECT_EQ(p.ui.cmbAlarmResetInput->currentText(), "by closing");
}

}  // namespace
}  // namespace zq::test
