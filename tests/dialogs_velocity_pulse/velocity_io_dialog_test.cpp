// The velocity dialogs with fixed I/O lines driven through their controls:
// the two dedicated-I/O twins (KOB/DAV and GIR) and the KOB11 model's dialog.
// Record -> dialog -> OK -> record for each list, the boxes, the fixed analog
// range, and what the user sees.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/velocity_pulse/VelocityIODialogs.h"
#include "ui_VelocityDialogForNewKOB11.h"
#include "ui_VelocityDialogKOB.h"
#include "velocity_fixture.h"

namespace velocity_io_dialog_test {
using namespace zq;
using namespace zq::test;

namespace {

// The fixed-range box lies over the analog frame on purpose.
FormCheckOptions TwinLayout() {
  // Covers this single pair of widgets. The KOB11 tests call FormLooksRight without these options,
  // as their dialog hides the analog frame.
  FormCheckOptions o;
  o.stackedOnPurpose = {{"ZeroTo5", "FrameAnalog"}};
  return o;
}

// Returns the texts in index order, so comparing with a literal list pins the order as well as the
// wording. The tables below depend on that order, because they name list entries by position.
QStringList Items(const QComboBox& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.itemText(i);
  return out;
}

// Opens dialogs through the FormRegistry by name, as the program's forms are looked up, and adds a
// neutral starting record. A loaded dialog outlives its closing: several tests keep the reference
// from the first opening and read it again after OK or Cancel and a second opening.
class VelocityIO : public VelocityTest {
 protected:
  // For a dialog whose class is known at compile time; D::kName is the registry key. Pending
  // events are processed before returning, so that showing and layout have taken effect when a
  // test reads isVisible() or checks the form.
  template <class D>
  D& Open() {
    EXPECT_TRUE(FormRegistry::instance().Open(QString::fromLatin1(D::kName)));
    auto* d = qobject_cast<D*>(FormRegistry::instance().Loaded(QString::fromLatin1(D::kName)));
    EXPECT_NE(d, nullptr);
    QApplication::processEvents();
    return *d;
  }
  // Takes the name at run time so that one loop can drive both twins. The cast goes to their
  // common base, whose form() exposes the same widgets for either.
  VelocityDialogDedicated& OpenTwin(const char* name) {
    EXPECT_TRUE(FormRegistry::instance().Open(QString::fromLatin1(name)));
    QApplication::processEvents();
    return *qobject_cast<VelocityDialogDedicated*>(FormRegistry::instance().Loaded(QString::fromLatin1(name)));
  }
  // A record with a fixed speed and nothing chosen on the I/O lines.
  DriveConfig& Plain() {
    // Returns the live record, not a copy, so a test can hold the reference and read from it what
    // OK stored. Fields not assigned here keep their values, so tests set whatever else they
    // depend on.
    DriveConfig& r = Rec();
    r.AnalogVelocity = r.RunStopInput = r.UseSpeed2 = false;
    r.EnableInput = r.AlarmResetInput = r.FaultOutput = r.BrakeOutput = r.MotionOutput = 3;
    return r;
  }
};

// Registry names of the twins; VelocityDialogDD is the one the comments call GIR.
const char* const kTwins[] = {VelocityDialogKOB::kName, VelocityDialogDD::kName};

// ---- the dedicated-I/O twins ----

struct TwinLoadCase {
  const char* what;
  // The record before opening. Three fields compete for the single X3 list and three more for the
  // single Y1 list, so a record can ask for more than a list can show.
  int32_t enable, alarm;
  bool speed2;
  int32_t fault, brake, motion;
  // Expected list positions, not record codes. In Y1, 0 and 1 are the fault choices, 2 and 3 the
  // brake, 4 and 5 the motion signal, 6 the tach and 7 General Purpose.
  int x3, y1, tach;
  // After OK without changes.
  int32_t sEnable, sAlarm;
  // These differ from the loaded values where a field lost its list to another one, or where its
  // code was outside the list.
  bool sSpeed2;
  int32_t sFault, sBrake, sMotion;
};

// OK writes the fields back from the list positions, so a function that lost the list is cleared,
// even though the user changed nothing. X3 prefers enable, then alarm reset, then the second
// speed; Y1 prefers fault, then brake, then motion or tach.
TEST_F(VelocityIO, TwinListsFromTheRecordAndBack) {
  // Example: enable 2 with alarm 1 opens X3 at 0, and OK stores enable 2 and alarm 3. Motion codes
  // from 4 up mean tach, with list index = code - 4: 7 gives index 3 and is stored as 7. Code 9 is
  // past the last entry, so the tach list falls back to index 0 and 4 is stored. The tach index is
  // set even when another function holds Y1, as in the row with fault 2 and motion 6.
  const std::vector<TwinLoadCase> cases = {
      {"enable closed", 2, 3, false, 3, 3, 3, 0, 7, 0, 2, 3, false, 3, 3, 3},
      {"enable open", 1, 3, false, 3, 3, 3, 1, 7, 0, 1, 3, false, 3, 3, 3},
      {"enable wins over reset", 2, 1, false, 3, 3, 3, 0, 7, 0, 2, 3, false, 3, 3, 3},
      // The record's definition in both twins: 1 = reset by closing.
      {"reset closing", 3, 1, false, 3, 3, 3, 2, 7, 0, 3, 1, false, 3, 3, 3},
      {"reset opening", 3, 2, false, 3, 3, 3, 3, 7, 0, 3, 2, false, 3, 3, 3},
      {"reset wins over the second speed", 3, 1, true, 3, 3, 3, 2, 7, 0, 3, 1, false, 3, 3, 3},
      {"second speed", 3, 3, true, 3, 3, 3, 4, 7, 0, 3, 3, true, 3, 3, 3},
      {"enable wins over the second speed", 1, 3, true, 3, 3, 3, 1, 7, 0, 1, 3, false, 3, 3, 3},
      {"general purpose", 3, 3, false, 3, 3, 3, 5, 7, 0, 3, 3, false, 3, 3, 3},
      {"fault closed", 3, 3, false, 1, 3, 3, 5, 0, 0, 3, 3, false, 1, 3, 3},
      {"open on fault wins over tach", 3, 3, false, 2, 3, 6, 5, 1, 2, 3, 3, false, 2, 3, 3},
      {"brake close wins over motion", 3, 3, false, 3, 1, 2, 5, 2, 0, 3, 3, false, 3, 1, 3},
      {"brake open", 3, 3, false, 3, 2, 3, 5, 3, 0, 3, 3, false, 3, 2, 3},
      {"motion closed", 3, 3, false, 3, 3, 2, 5, 4, 0, 3, 3, false, 3, 3, 2},
      {"motion open", 3, 3, false, 3, 3, 1, 5, 5, 0, 3, 3, false, 3, 3, 1},
      {"tach 800", 3, 3, false, 3, 3, 7, 5, 6, 3, 3, 3, false, 3, 3, 7},
      {"tach beyond 1600", 3, 3, false, 3, 3, 9, 5, 6, 0, 3, 3, false, 3, 3, 4},
      {"codes outside the lists", 0, 0, false, 0, 0, 0, 5, 7, 0, 3, 3, false, 3, 3, 3},
  };
  for (const char* twin : kTwins) {
    for (const TwinLoadCase& c : cases) {
      SCOPED_TRACE(std::string(twin) + ": " + c.what);
      // Needed on each turn, because the OK of the previous case has rewritten the record.
      DriveConfig& r = Plain();
      r.EnableInput = c.enable;
      r.AlarmResetInput = c.alarm;
      r.UseSpeed2 = c.speed2;
      r.FaultOutput = c.fault;
      r.BrakeOutput = c.brake;
      r.MotionOutput = c.motion;
      // A value other than the neutral 3, so that a dialog writing this field would show up after
      // OK.
      r.LimitInputs = 1;
      VelocityDialogDedicated& d = OpenTwin(twin);
      const auto& ui = d.form();
      EXPECT_EQ(ui.ListX3->currentIndex(), c.x3);
      EXPECT_EQ(ui.ListY1->currentIndex(), c.y1);
      EXPECT_EQ(ui.TachPPR->currentIndex(), c.tach);
      // The speed box and its unit label belong to "Change motor speed to", index 4, and must be
      // hidden for every other choice.
      EXPECT_EQ(ui.txtSpeed2->isVisible(), c.x3 == 4);
      EXPECT_EQ(ui.lblRevSec->isVisible(), c.x3 == 4);
      EXPECT_EQ(ui.TachPPR->isVisible(), c.y1 == 6);
      EXPECT_EQ(ui.BrakeParams->isVisible(), c.y1 == 2 || c.y1 == 3);
      Click(ui.OK);
      EXPECT_FALSE(d.isVisible());
      EXPECT_EQ(r.EnableInput, c.sEnable);
      EXPECT_EQ(r.AlarmResetInput, c.sAlarm);
      EXPECT_EQ(r.UseSpeed2, c.sSpeed2);
      EXPECT_EQ(r.FaultOutput, c.sFault);
      EXPECT_EQ(r.BrakeOutput, c.sBrake);
      EXPECT_EQ(r.MotionOutput, c.sMotion);
      EXPECT_EQ(r.LimitInputs, 1);  // these dialogs have no limit inputs
      // Plain() leaves run/stop and analog off, so the mode is 15 for a fixed speed, and the
      // second speed adds 2.
      EXPECT_EQ(r.CommandMode, c.sSpeed2 ? 17 : 15);
    }
  }
}

// The picks and the run/stop box come first, then what the record must hold after OK. The tach
// index matters just where y1 is 6.
struct TwinPickCase {
  int x3, y1, tach;
  bool runStop;
  int32_t enable, alarm;
  bool speed2;
  int32_t fault, brake, motion, commandMode;
};

// The opposite direction to the load test: the positions chosen in the dialog decide the record,
// whatever it held before. The rows reach each position of X3 and of Y1 at least once.
TEST_F(VelocityIO, TwinListsChosenByTheUser) {
  const std::vector<TwinPickCase> cases = {
      {0, 0, 0, false, 2, 3, false, 1, 3, 3, 15},  {1, 1, 0, true, 1, 3, false, 2, 3, 3, 16},
      {2, 2, 0, false, 3, 1, false, 3, 1, 3, 15},  {3, 3, 0, false, 3, 2, false, 3, 2, 3, 15},
      {4, 4, 0, true, 3, 3, true, 3, 3, 2, 18},    {4, 5, 0, false, 3, 3, true, 3, 3, 1, 17},
      {5, 6, 2, false, 3, 3, false, 3, 3, 6, 15},  {5, 6, 4, false, 3, 3, false, 3, 3, 8, 15},
      {5, 7, 0, false, 3, 3, false, 3, 3, 3, 15},
  };
  for (const char* twin : kTwins) {
    for (const TwinPickCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << twin << " x3 " << c.x3 << " y1 " << c.y1 << " tach " << c.tach);
      DriveConfig& r = Plain();
      r.UseSpeed2 = true;  // stale: the list decides
      // Stale too: the dialog opens on Tach Out at index 2. Picking "Closed on fault" must then
      // store motion 3, not leave the 6 behind.
      r.MotionOutput = 6;
      VelocityDialogDedicated& d = OpenTwin(twin);
      const auto& ui = d.form();
      Pick(ui.ListX3, c.x3);
      // Checked right after the pick, before OK: the dependent boxes follow the list at once.
      EXPECT_EQ(ui.txtSpeed2->isVisible(), c.x3 == 4);
      Pick(ui.ListY1, c.y1);
      EXPECT_EQ(ui.TachPPR->isVisible(), c.y1 == 6);
      EXPECT_EQ(ui.BrakeParams->isVisible(), c.y1 == 2 || c.y1 == 3);
      // The tach list is visible just for Tach Out. Its index is stored as 4 + index, so 2 becomes
      // 6 and 4 becomes 8.
      if (c.y1 == 6) Pick(ui.TachPPR, c.tach);
      // A click toggles the box, so it is clicked only when its state differs from the wanted one.
      if (ui.chkRunStop->isChecked() != c.runStop) Click(ui.chkRunStop);
      Click(ui.OK);
      EXPECT_EQ(r.EnableInput, c.enable);
      EXPECT_EQ(r.AlarmResetInput, c.alarm);
      EXPECT_EQ(r.UseSpeed2, c.speed2);
      EXPECT_EQ(r.FaultOutput, c.fault);
      EXPECT_EQ(r.BrakeOutput, c.brake);
      EXPECT_EQ(r.MotionOutput, c.motion);
      EXPECT_EQ(r.RunStopInput, c.runStop);
      // Run/stop adds 1 and the second speed adds 2 to 15, so the row with both expects 18.
      EXPECT_EQ(r.CommandMode, c.commandMode);
      // The control class is the same for a fixed speed as for an analog one; the two are told
      // apart by AnalogVelocity and the command mode.
      EXPECT_EQ(r.ControlClass, ControlMode::AnalogVel);
    }
  }
}

// Follows a filled record through opening, editing and OK. Fields without a box, such as the
// offset and deadband, have to survive the trip, while the mode, resolution and analog range are
// set by the dialog itself.
TEST_F(VelocityIO, TwinRecordToDialogToRecord) {
  struct Twin {
    const char* name;
    const char* speed2Text;  // the KOB twin fills "0.0000", the GIR twin plain text
  };
  for (const Twin& t : {Twin{VelocityDialogKOB::kName, "12.5000"}, Twin{VelocityDialogDD::kName, "12.5"}}) {
    SCOPED_TRACE(t.name);
    DriveConfig& r = Plain();
    host.app.doc.CurrentConfigIndex = 0;
    // The mode, command, class and resolution start with values that OK must replace. They are set
    // inside the loop because the first twin's OK has already replaced them.
    r.OpMode = OpModeCode::KwlMode;
    r.CommandMode = r.ControlClass = 21;
    r.StepsPerRev = 4000;
    r.RunStopInput = true;
    r.UseSpeed2 = true;
    r.Speed = 33.5;
    r.Speed2 = 12.5;
    r.Accel = 250;
    r.Decel = 0.5;
    r.CmdScale = -7.5;
    r.AnalogRange = 0;  // the dialog stores its fixed 0 to 5 V
    r.CmdOffset = -120;
    r.AnalogDeadband = 9;
    // The dialog keeps the filter as a whole number. 2500.5 rounds to the even neighbour 2500, and
    // that value goes back to the record although nobody edited it.
    r.AnalogFilter = 2500.5;
    r.BrakeOutput = 2;
    r.BrakeDelay = 150;
    r.BrakeEngageDelay = 250;
    r.VelocityConfigured = false;
    host.app.doc.DataChanged = false;
    // Zeroed for each twin, so that the counts of 1 further down belong to a single OK.
    host.captions = host.motion = host.io = 0;
    VelocityDialogDedicated& d = OpenTwin(t.name);
    const auto& ui = d.form();
    EXPECT_EQ(d.windowTitle(), "Velocity Control Mode");
    EXPECT_EQ(Items(*ui.ListX3),
              QStringList({"Enable motor when closed", "Enable motor when open", "Reset alarm when closing",
                           "Reset alarm when opening", "Change motor speed to", "General Purpose"}));
    EXPECT_EQ(Items(*ui.ListY1),
              QStringList({"Closed on fault", "Open on fault", "Close to release brake", "Open to release brake",
                           "Closed when motor moving", "Open when motor moving", "Tach Out", "General Purpose"}));
    EXPECT_EQ(Items(*ui.TachPPR), QStringList({"100 pulses/rev", "200 pulses/rev", "400 pulses/rev",
                                               "800 pulses/rev", "1600 pulses/rev"}));
    EXPECT_TRUE(ui.chkRunStop->isChecked());
    EXPECT_FALSE(ui.chkAnalog->isChecked());
    EXPECT_EQ(ui.txtSpeed->text(), "33.5");
    EXPECT_EQ(ui.txtSpeed2->text(), t.speed2Text);
    EXPECT_EQ(ui.txtAccel->text(), "250");
    EXPECT_EQ(ui.txtDecel->text(), "0.5");
    EXPECT_EQ(ui.CmdScale->text(), "-7.5");
    EXPECT_EQ(ui.ZeroTo5->text(), " 0 to 5V");
    EXPECT_EQ(ui.lblAnalogUnits->text(), "rev/sec at +5V");
    EXPECT_EQ(ui.ListX3->currentIndex(), 4);
    EXPECT_EQ(ui.ListY1->currentIndex(), 3);
    EXPECT_EQ(ui.txtBrakeDelay->text(), "150");
    EXPECT_EQ(ui.txtBrakeEngage->text(), "250");
    EXPECT_EQ(d.LocalAnalogFilter, 2500);
    EXPECT_TRUE(FormLooksRight(d, TwinLayout()));

    // The brake delays are checked on leaving and stored by both twins.
    Type(ui.txtBrakeDelay, "40000");
    // The limits are applied when the box loses focus, not while typing. Here 40000 falls to
    // 32000, -5 rises to 0, and a speed of 250 falls to 100.
    Leave(ui.txtBrakeDelay);
    EXPECT_EQ(ui.txtBrakeDelay->text(), "32000");
    Type(ui.txtBrakeEngage, "-5");
    Leave(ui.txtBrakeEngage);
    EXPECT_EQ(ui.txtBrakeEngage->text(), "0");
    Type(ui.txtSpeed2, "250");
    Leave(ui.txtSpeed2);
    EXPECT_EQ(ui.txtSpeed2->text(), "100");
    Click(ui.OK);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
    // 11 is the base, 2 the second speed, 1 run/stop and 4 the fixed speed: 18 in all.
    EXPECT_EQ(r.CommandMode, 11 + 2 + 1 + 4);
    EXPECT_EQ(r.ControlClass, ControlMode::AnalogVel);
    EXPECT_EQ(r.StepsPerRev, 20000);
    EXPECT_EQ(r.AnalogRange, AnalogRangeCode::Unipolar5V);
    EXPECT_TRUE(r.VelocityConfigured);
    EXPECT_TRUE(r.RunStopInput);
    EXPECT_FALSE(r.AnalogVelocity);
    EXPECT_TRUE(r.UseSpeed2);
    EXPECT_EQ(r.Speed, 33.5);
    EXPECT_EQ(r.Speed2, 100);
    EXPECT_EQ(r.Accel, 250);
    EXPECT_EQ(r.Decel, 0.5);
    EXPECT_EQ(r.CmdScale, -7.5);
    EXPECT_EQ(r.CmdOffset, -120);
    EXPECT_EQ(r.AnalogDeadband, 9);
    EXPECT_EQ(r.AnalogFilter, 2500);
    EXPECT_EQ(r.BrakeDelay, 32000);
    EXPECT_EQ(r.BrakeEngageDelay, 0);
    EXPECT_EQ(r.BrakeOutput, 2);
    EXPECT_TRUE(host.app.doc.DataChanged);
    // One OK must notify the host exactly once in each of the three ways, however many fields have
    // changed.
    EXPECT_EQ(host.captions, 1);
    EXPECT_EQ(host.motion, 1);
    EXPECT_EQ(host.io, 1);

    // Tach out and the second speed: the layout with them looks right too.
    OpenTwin(t.name);
    // d and ui still refer to the reopened dialog. The second speed was stored as on, so its box
    // shows without another pick and the layout check sees it together with the tach list.
    Pick(ui.ListY1, 6);
    EXPECT_TRUE(ui.TachPPR->isVisible());
    EXPECT_TRUE(ui.txtSpeed2->isVisible());
    EXPECT_TRUE(FormLooksRight(d, TwinLayout()));
    Click(ui.Cancel);
  }
}

// Numbers are read with "." whatever the locale; a comma ends the number.
TEST_F(VelocityIO, TwinNumbersAreReadWithAPointInEveryLocale) {
  // German writes decimals with a comma, so reading numbers by the locale would turn "12,5" into
  // 12.5 and fail the first case.
  LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  struct Case {
    const char* typed;
    double stored;
  };
  for (const char* twin : kTwins) {
    // Reading stops at the first character that does not fit: "12,5" gives 12 and "2.5xyz" gives
    // 2.5. "abc" holds no number and ends at the lowest speed, 0.0125.
    for (const Case& c : {Case{"12,5", 12}, Case{"12.5", 12.5}, Case{"abc", 0.0125}, Case{"2.5xyz", 2.5}}) {
      SCOPED_TRACE(std::string(twin) + " " + c.typed);
      Plain();
      VelocityDialogDedicated& d = OpenTwin(twin);
      // Neither box is left before OK, so OK itself must read and limit the typed text; otherwise
      // 0.0125 would not be stored for "abc".
      Type(d.form().txtSpeed, QString::fromLatin1(c.typed));
      Type(d.form().txtBrakeDelay, QStringLiteral("300.5"));  // not left: OK checks it
      Click(d.form().OK);
      EXPECT_EQ(Rec().Speed, c.stored);
      EXPECT_EQ(Rec().BrakeDelay, 300);  // halves to even
    }
  }
}

// The fixed range box follows the analog group on the GIR twin and stays
// enabled on the KOB twin.
TEST_F(VelocityIO, TwinAnalogGroupAndTheFixedRange) {
  // Apart from the range box, both twins must enable and disable the same controls, so one flag is
  // enough to describe the difference.
  struct Twin {
    const char* name;
    bool rangeFollows;
  };
  for (const Twin& t : {Twin{VelocityDialogKOB::kName, false}, Twin{VelocityDialogDD::kName, true}}) {
    SCOPED_TRACE(t.name);
    Plain().AnalogRange = 1;
    VelocityDialogDedicated& d = OpenTwin(t.name);
    const auto& ui = d.form();
    // Stops the test if the box is already checked, since the click below toggles it and would
    // turn analog off.
    ASSERT_FALSE(ui.chkAnalog->isChecked());
    EXPECT_FALSE(ui.FrameAnalog->isEnabled());
    EXPECT_FALSE(ui.CmdScale->isEnabled());
    EXPECT_FALSE(ui.Advanced->isEnabled());
    EXPECT_TRUE(ui.txtSpeed->isEnabled());
    EXPECT_EQ(ui.ZeroTo5->isEnabled(), !t.rangeFollows);
    // Analog and fixed speed exclude each other: the click enables one group and disables the
    // other.
    Click(ui.chkAnalog);
    EXPECT_TRUE(ui.FrameAnalog->isEnabled());
    EXPECT_TRUE(ui.CmdScale->isEnabled());
    EXPECT_TRUE(ui.Advanced->isEnabled());
    EXPECT_FALSE(ui.txtSpeed->isEnabled());
    EXPECT_FALSE(ui.FrameSpeed->isEnabled());
    EXPECT_TRUE(ui.ZeroTo5->isEnabled());
    EXPECT_EQ(ui.lblAnalogUnits->text(), "rev/sec at +5V");
    EXPECT_TRUE(FormLooksRight(d, TwinLayout()));
    // The scale is limited by size in the negative direction too. Leaving the box rewrites it with
    // three decimals, while the record gets the number -100.
    Type(ui.CmdScale, "-250");
    Leave(ui.CmdScale);
    EXPECT_EQ(ui.CmdScale->text(), "-100.000");
    Click(ui.OK);
    EXPECT_TRUE(Rec().AnalogVelocity);
    EXPECT_EQ(Rec().AnalogRange, AnalogRangeCode::Unipolar5V);
    EXPECT_EQ(Rec().CmdScale, -100);
    // The bare base value: analog velocity does not add the 4 of a fixed speed, and run/stop and
    // the second speed are off.
    EXPECT_EQ(Rec().CommandMode, 11);
  }
}

// Edits both lists and a box, and expects neither the record nor the document's changed flag to
// move.
TEST_F(VelocityIO, TwinCancelStoresNothing) {
  for (const char* twin : kTwins) {
    SCOPED_TRACE(twin);
    DriveConfig& r = Plain();
    r.BrakeDelay = 150;
    r.FaultOutput = 1;
    host.app.doc.DataChanged = false;
    // A copy, because r refers to the live record and would change along with it.
    const DriveConfig before = r;
    VelocityDialogDedicated& d = OpenTwin(twin);
    // With OK these edits would store brake 1, fault 3, a delay of 900 and the second speed, so
    // each of them would show in the checks below.
    Pick(d.form().ListY1, 2);
    Type(d.form().txtBrakeDelay, "900");
    Pick(d.form().ListX3, 4);
    Click(d.form().Cancel);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(r.BrakeDelay, 150);
    EXPECT_EQ(r.FaultOutput, 1);
    EXPECT_EQ(r.BrakeOutput, before.BrakeOutput);
    EXPECT_EQ(r.UseSpeed2, before.UseSpeed2);
    EXPECT_FALSE(host.app.doc.DataChanged);
    // The same dialog object opens again and must reload from the record. Fault 1 puts Y1 back at
    // 0, and the abandoned 900 gives way to 150.
    OpenTwin(twin);
    EXPECT_EQ(d.form().ListY1->currentIndex(), 0);
    EXPECT_EQ(d.form().txtBrakeDelay->text(), "150");
    d.Cancel();
  }
}

// Advanced hands its values to the twin that opened it; the record changes on
// the twin's OK. Help opens the velocity page on every form.
TEST_F(VelocityIO, AdvancedAndHelpOnEveryForm) {
  QString shown;
  // The handler writes to a local variable by reference, so it has to be replaced before this test
  // returns; the last line does that.
  SetHelpHandler([&shown](const QString& page) { shown = page; });
  host.app.HelpPath = "/help/";
  for (const char* twin : kTwins) {
    SCOPED_TRACE(twin);
    DriveConfig& r = Plain();
    // Without analog velocity the Advanced button is disabled and the click would not open
    // anything.
    r.AnalogVelocity = true;
    r.CmdOffset = -120;
    r.AnalogDeadband = 9;
    r.AnalogFilter = 700;
    VelocityDialogDedicated& d = OpenTwin(twin);
    Click(d.form().Advanced);
    AdvancedSettings* a = Advanced();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isVisible());
    EXPECT_EQ(a->form().txtCmdOffset->text(), "-120");
    EXPECT_EQ(a->form().txtAnalogFilter->text(), "700");
    // The change travels in two steps. OK in the advanced form sets the twin's LocalAnalogDeadband
    // to 12 while the record still holds 9; the twin's own OK then stores it.
    Type(a->form().txtAnalogDeadband, "12");
    Click(a->form().OK);
    EXPECT_EQ(d.LocalAnalogDeadband, 12);
    EXPECT_EQ(r.AnalogDeadband, 9);
    // Cleared before each click, so the page reported by an earlier form cannot satisfy the check.
    shown.clear();
    Click(d.form().Help);
    EXPECT_EQ(shown, "/help/velocity.html");
    Click(d.form().OK);
    EXPECT_EQ(r.AnalogDeadband, 12);
    EXPECT_EQ(r.CmdOffset, -120);
  }
  auto& k = Open<VelocityDialogForNewKOB11>();
  shown.clear();
  Click(k.form().Help);
  EXPECT_EQ(shown, "/help/velocity.html");
  k.Cancel();
  SetHelpHandler({});
}

// ---- the KOB11 dialog ----

struct Kob11LoadCase {
  const char* what;
  int32_t enable, alarm;
  bool speed2;
  int32_t fault, brake, motion;
  // This dialog has four lists. The alarm reset has X4 and the fault output Y1 to itself, so these
  // two come back as loaded and need no expected columns of their own.
  int x3, x4, y1, y2, tach;
  int32_t sEnable;
  bool sSpeed2;
  int32_t sBrake, sMotion;
};

// Two lists are still shared: enable comes before the second speed in X3, and brake before motion
// or tach in Y2. As in the twins, OK clears the one that lost.
TEST_F(VelocityIO, Kob11ListsFromTheRecordAndBack) {
  // The codes of the input lists run the other way from the twins: enable 1 is the first entry
  // here, and so is reset 2. In the row with brake 1 and motion 5 the hidden tach list stands at
  // index 1, yet motion is stored as 3.
  const std::vector<Kob11LoadCase> cases = {
      {"enable high, reset high, closed on fault", 1, 2, false, 1, 3, 3, 0, 0, 0, 5, 0, 1, false, 3, 3},
      {"enable low, reset low, open on fault", 2, 1, false, 2, 3, 3, 1, 1, 1, 5, 0, 2, false, 3, 3},
      {"enable high wins over the second speed", 1, 3, true, 3, 3, 3, 0, 2, 2, 5, 0, 1, false, 3, 3},
      {"second speed", 3, 3, true, 3, 3, 3, 2, 2, 2, 5, 0, 3, true, 3, 3},
      {"nothing", 3, 3, false, 3, 3, 3, 3, 2, 2, 5, 0, 3, false, 3, 3},
      {"brake close wins over motion", 3, 3, false, 3, 1, 5, 3, 2, 2, 0, 1, 3, false, 1, 3},
      {"brake open", 3, 3, false, 3, 2, 3, 3, 2, 2, 1, 0, 3, false, 2, 3},
      {"motion closed", 3, 3, false, 3, 3, 2, 3, 2, 2, 2, 0, 3, false, 3, 2},
      {"motion open", 3, 3, false, 3, 3, 1, 3, 2, 2, 3, 0, 3, false, 3, 1},
      {"tach 400", 3, 3, false, 3, 3, 6, 3, 2, 2, 4, 2, 3, false, 3, 6},
      {"tach beyond 1600", 3, 3, false, 3, 3, 12, 3, 2, 2, 4, 0, 3, false, 3, 4},
  };
  for (const Kob11LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    DriveConfig& r = Plain();
    r.EnableInput = c.enable;
    r.AlarmResetInput = c.alarm;
    r.UseSpeed2 = c.speed2;
    r.FaultOutput = c.fault;
    r.BrakeOutput = c.brake;
    r.MotionOutput = c.motion;
    // Unlike the twins, which leave the field alone, this dialog resets it to NotUsed on OK.
    r.LimitInputs = 2;
    auto& d = Open<VelocityDialogForNewKOB11>();
    const auto& ui = d.form();
    EXPECT_EQ(ui.ListX3->currentIndex(), c.x3);
    EXPECT_EQ(ui.ListX4->currentIndex(), c.x4);
    EXPECT_EQ(ui.ListY1->currentIndex(), c.y1);
    EXPECT_EQ(ui.ListY2->currentIndex(), c.y2);
    EXPECT_EQ(ui.TachPPR->currentIndex(), c.tach);
    EXPECT_EQ(ui.txtSpeed2->isVisible(), c.x3 == 2);
    EXPECT_EQ(ui.lblRevSec->isVisible(), c.x3 == 2);
    EXPECT_EQ(ui.TachPPR->isVisible(), c.y2 == 4);
    EXPECT_EQ(ui.BrakeParams->isVisible(), c.y2 == 0 || c.y2 == 1);
    Click(ui.OK);
    EXPECT_EQ(r.EnableInput, c.sEnable);
    EXPECT_EQ(r.UseSpeed2, c.sSpeed2);
    EXPECT_EQ(r.AlarmResetInput, c.alarm);
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.sBrake);
    EXPECT_EQ(r.MotionOutput, c.sMotion);
    EXPECT_EQ(r.LimitInputs, FixedIOCode::NotUsed);
  }
}

// List positions and the run/stop box as the user sets them, followed by the expected record.
struct Kob11PickCase {
  int x3, x4, y1, y2, tach;
  bool runStop;
  int32_t enable;
  bool speed2;
  int32_t alarm, fault, brake, motion, commandMode;
};

// Each position of the four lists is picked at least once. Tach index 3 must be stored as motion
// 7, and index 4 together with the second speed gives motion 8 and mode 17.
TEST_F(VelocityIO, Kob11ListsChosenByTheUser) {
  const std::vector<Kob11PickCase> cases = {
      // Run/stop with "Change motor speed to": 18; "Enable motor when high" without run/stop: 15.
      {2, 2, 2, 5, 0, true, 3, true, 3, 3, 3, 3, 18},
      {0, 0, 0, 0, 0, false, 1, false, 2, 1, 1, 3, 15},
      {1, 1, 1, 1, 0, true, 2, false, 1, 2, 2, 3, 16},
      {3, 2, 2, 2, 0, false, 3, false, 3, 3, 3, 2, 15},
      {3, 2, 2, 3, 0, false, 3, false, 3, 3, 3, 1, 15},
      {3, 2, 2, 4, 3, false, 3, false, 3, 3, 3, 7, 15},
      {2, 2, 2, 4, 4, false, 3, true, 3, 3, 3, 8, 17},
  };
  for (const Kob11PickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x3 " << c.x3 << " y2 " << c.y2);
    Plain();
    auto& d = Open<VelocityDialogForNewKOB11>();
    const auto& ui = d.form();
    Pick(ui.ListX3, c.x3);
    EXPECT_EQ(ui.txtSpeed2->isVisible(), c.x3 == 2);
    EXPECT_EQ(ui.lblRevSec->isVisible(), c.x3 == 2);
    Pick(ui.ListX4, c.x4);
    Pick(ui.ListY1, c.y1);
    Pick(ui.ListY2, c.y2);
    EXPECT_EQ(ui.TachPPR->isVisible(), c.y2 == 4);
    EXPECT_EQ(ui.BrakeParams->isVisible(), c.y2 == 0 || c.y2 == 1);
    if (c.y2 == 4) Pick(ui.TachPPR, c.tach);
    // Clicked just when the state has to change, because a click toggles it.
    if (ui.chkRunStop->isChecked() != c.runStop) Click(ui.chkRunStop);
    Click(ui.OK);
    const DriveConfig& r = Rec();
    EXPECT_EQ(r.EnableInput, c.enable);
    EXPECT_EQ(r.UseSpeed2, c.speed2);
    EXPECT_EQ(r.AlarmResetInput, c.alarm);
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brake);
    EXPECT_EQ(r.MotionOutput, c.motion);
    EXPECT_EQ(r.RunStopInput, c.runStop);
    EXPECT_EQ(r.CommandMode, c.commandMode);
    EXPECT_EQ(r.ControlClass, ControlMode::AnalogVel);
  }
}

// The same trip as for the twins, with the analog controls hidden. It also opens the dialog a
// second time, to show that the first OK is what the next opening starts from.
TEST_F(VelocityIO, Kob11RecordToDialogToRecord) {
  DriveConfig& r = Plain();
  host.app.doc.CurrentConfigIndex = 0;
  r.OpMode = OpModeCode::KwlMode;
  r.StepsPerRev = 4000;
  r.Speed = 20;
  r.Speed2 = 7.25;
  r.Accel = 100;
  r.Decel = 200;
  r.CmdScale = 12.346;
  r.CmdOffset = 44;
  r.AnalogDeadband = 6;
  // Rounds to 500 on loading, and OK writes that whole number back.
  r.AnalogFilter = 500.4;
  r.AnalogRange = 0;
  r.BrakeOutput = 1;
  r.BrakeDelay = 300;
  r.BrakeEngageDelay = 400;
  r.LimitInputs = 1;
  host.app.doc.DataChanged = false;
  auto& d = Open<VelocityDialogForNewKOB11>();
  const auto& ui = d.form();
  EXPECT_EQ(d.windowTitle(), "Velocity Control Mode");
  EXPECT_EQ(ui.FrameEnableServo->title(), "Choose a Function for Input #3");
  EXPECT_EQ(ui.FrameAlarmInput->title(), "Choose a Function for Input #4");
  EXPECT_EQ(ui.FrameY1->title(), "Choose a Function for the Output 1");
  EXPECT_EQ(ui.FrameY2->title(), "Choose a Function for the Output 2");
  EXPECT_EQ(Items(*ui.ListX3), QStringList({"Enable motor when high", "Enable motor when low",
                                            "Change motor speed to", "General Purpose"}));
  EXPECT_EQ(Items(*ui.ListX4), QStringList({"Reset alarm when high", "Reset alarm when low", "General Purpose"}));
  EXPECT_EQ(Items(*ui.ListY1), QStringList({"Closed on fault", "Open on fault", "General Purpose"}));
  EXPECT_EQ(Items(*ui.ListY2), QStringList({"Close to release brake", "Open to release brake",
                                            "Closed when motor moving", "Open when motor moving", "Tach Out",
                                            "General Purpose"}));
  // The analog choice is hidden: the user sets a fixed speed.
  EXPECT_FALSE(ui.chkAnalog->isVisible());
  EXPECT_FALSE(ui.chkAnalog->isEnabled());
  EXPECT_FALSE(ui.FrameAnalog->isVisible());
  EXPECT_FALSE(ui.Label3->isVisible());
  EXPECT_TRUE(ui.txtSpeed->isEnabled());
  EXPECT_EQ(ui.txtSpeed->text(), "20");
  // Filled although the box is hidden, since the second speed is off. It has to be, because OK
  // stores the box whether or not it shows.
  EXPECT_EQ(ui.txtSpeed2->text(), "7.25");
  EXPECT_EQ(ui.txtBrakeDelay->text(), "300");
  EXPECT_EQ(ui.txtBrakeEngage->text(), "400");
  EXPECT_TRUE(ui.BrakeParams->isVisible());
  EXPECT_EQ(d.LocalAnalogFilter, 500);
  // Run without the overlap exception that the twins need.
  EXPECT_TRUE(FormLooksRight(d));

  struct BoxCase {
    QLineEdit* box;
    const char* typed;
    const char* shown;
  };
  // The order matters for the checks after OK: the last entry for the speed box is "12,5", so the
  // record must end with 12, not with the 100 from the earlier case.
  for (const BoxCase& c : {BoxCase{ui.txtSpeed, "0", "0.0125"}, BoxCase{ui.txtSpeed, "250", "100"},
                           BoxCase{ui.txtAccel, "0.1", "0.167"}, BoxCase{ui.txtDecel, "6000", "5460"},
                           BoxCase{ui.txtBrakeEngage, "-5", "0"}, BoxCase{ui.txtBrakeDelay, "40000", "32000"},
                           BoxCase{ui.txtSpeed, "12,5", "12"}}) {
    SCOPED_TRACE(c.typed);
    Type(c.box, QString::fromLatin1(c.typed));
    Leave(c.box);
    EXPECT_EQ(c.box->text(), c.shown);
  }
  // Typed without leaving the box, so the rounding has to happen in OK.
  Type(ui.txtBrakeDelay, "410.5");
  Click(ui.OK);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
  EXPECT_EQ(r.StepsPerRev, 20000);
  EXPECT_EQ(r.AnalogRange, AnalogRangeCode::Unipolar5V);
  EXPECT_TRUE(r.VelocityConfigured);
  EXPECT_EQ(r.Speed, 12);
  EXPECT_EQ(r.Speed2, 7.25);  // stored from the hidden box too
  EXPECT_EQ(r.Accel, 0.167);
  EXPECT_EQ(r.Decel, 5460);
  EXPECT_EQ(r.CmdScale, 12.346);
  EXPECT_EQ(r.CmdOffset, 44);
  EXPECT_EQ(r.AnalogDeadband, 6);
  EXPECT_EQ(r.AnalogFilter, 500);
  EXPECT_EQ(r.BrakeDelay, 410);  // halves to even
  EXPECT_EQ(r.BrakeEngageDelay, 0);
  EXPECT_EQ(r.BrakeOutput, 1);
  EXPECT_EQ(r.LimitInputs, FixedIOCode::NotUsed);
  // Run/stop and the second speed are both off, which leaves 11 + 4.
  EXPECT_EQ(r.CommandMode, 15);
  EXPECT_TRUE(host.app.doc.DataChanged);
  EXPECT_EQ(host.io, 1);

  // Opened again: the second speed and the tach list shown, the layout still right.
  Open<VelocityDialogForNewKOB11>();
  EXPECT_FALSE(ui.chkAnalog->isVisible());
  Pick(ui.ListX3, 2);
  // The record had motion 3, so the tach list stands at its first entry, 100 pulses/rev. OK
  // therefore stores motion 4 without a pick in that list.
  Pick(ui.ListY2, 4);
  EXPECT_TRUE(ui.txtSpeed2->isVisible());
  EXPECT_TRUE(ui.TachPPR->isVisible());
  EXPECT_FALSE(ui.BrakeParams->isVisible());
  EXPECT_TRUE(FormLooksRight(d));
  Type(ui.txtSpeed2, "0");
  Leave(ui.txtSpeed2);
  EXPECT_EQ(ui.txtSpeed2->text(), "0.0125");
  // Brake delays not shown are stored as they stand.
  Click(ui.OK);
  EXPECT_EQ(r.Speed2, 0.0125);
  EXPECT_TRUE(r.UseSpeed2);
  // The brake boxes were hidden by the Tach Out choice, and the 410 from the first OK must still
  // be there.
  EXPECT_EQ(r.BrakeDelay, 410);
  EXPECT_EQ(r.MotionOutput, 4);
}

// A record in analog velocity (from a file or an upload) stays so: the
// dialog has no visible control for it and passes it through.
TEST_F(VelocityIO, Kob11KeepsAnAnalogRecordAsItIs) {
  DriveConfig& r = Plain();
  r.AnalogVelocity = true;
  auto& d = Open<VelocityDialogForNewKOB11>();
  EXPECT_FALSE(d.form().chkAnalog->isVisible());
  // The speed box follows the hidden analog setting, so it is disabled here even though the user
  // sees no control that explains it.
  EXPECT_FALSE(d.form().txtSpeed->isEnabled());
  Click(d.form().OK);
  EXPECT_TRUE(r.AnalogVelocity);
  // The base value without the 4 for a fixed speed: OK took the mode from the record's analog
  // setting.
  EXPECT_EQ(r.CommandMode, 11);
}



}  // namespace
}  // namespace velocity_io_dialog_test
