// The Help and Wiring buttons of the record windows, and the connectors of
// the drive picture, on each kind of drive that offers them: a click opens
// in the help viewer the page that describes that window and that drive,
// naming each section the window shows under its own caption, and not what
// the window or the drive does not have.
#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HelpBrowserView.h"
#include "app/HelpWindows.h"
#include "app/PictureWiring.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {
// The program's test files are compiled together: names of their own here.
namespace help_pages {

// One row is one test: a drive, the way to a window, the control clicked there and what the page
// must and must not say. The members are filled by position, so a new one belongs at the end with
// a default, as `saysNot` and `way` have; a row such as MotorWiring_TwoPhase stops after `says`.
// The text members are bare pointers, which outlive the copies made of a row because the rows give
// string literals.
struct Row {
  const char* name;
  Drive drive;
  // Empty where the control sits on the main window already, as for the rows of the drive picture,
  // or where `way` does the opening.
  std::vector<Step> open;  // the user's way to the window
  const char* form;        // the window, "" for the main window
  // A name with "Help" in it also turns on the check of section captions at the end of the test:
  // "Help" and "HelpButton" do, "Wiring" and "HSmotor" do not.
  const char* button;      // clicked on it
  // The bare file name, since the test compares the last part of the browser's address and no
  // folder.
  const char* page;        // the page file the click opens
  // Each is looked for as written, capitals included, in the page's plain text with its white
  // space collapsed. Write single spaces here, even where the page breaks the line.
  std::vector<const char*> says;
  // Looked for without regard to capitals, and as a part of longer words too: "servo" would also
  // be found in "Servomotor". Keep the words long enough not to hit something the page may rightly
  // say.
  std::vector<const char*> saysNot = {};
  // A plain function pointer, so the function cannot use the fixture and gets the running program
  // as its argument. Only the ZProgram row sets it, and that row has to give `saysNot` as well,
  // because `way` comes after it.
  void (*way)(AppRun&) = nullptr;  // a way no step gives, after `open`
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of `Row`.
// Without it a failing test would print the row as raw bytes instead of its name.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Two steps in a fixed order: the first clicks Motion on the main window, and the second clicks
// the button on MotionMenu, the window expected from that first click.
std::vector<Step> Menu(const char* button) { return {Click("", "Motion"), Click("MotionMenu", button)}; }
std::vector<Step> Main(const char* button) { return {Click("", button)}; }
// Puts the steps of `b` after those of `a`, the order in which they are performed. `a` is taken by
// value, so the caller's list stays as it was. AdvancedAnalog joins the two steps of Menu with a
// tick and a click in VelocityDialog, four in all, and the tick has to come before the click on
// Advanced.
std::vector<Step> Join(std::vector<Step> a, const std::vector<Step>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The same for lists of words. The copy matters here: `kStepInput` is shared by many rows, and
// With(kStepInput, {"EN"}) must give a longer list for one row without adding EN to the others.
std::vector<const char*> With(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The words a page about pulse and direction input cannot do without (the
// configurable points carry the pulses on points of their own), and what a
// page of another mode tells.
const std::vector<const char*> kPulseTypes = {"pulse", "Pulse & Direction", "CW & CCW Pulse", "A/B Quadrature",
                                              "Direction is CW when"};
// Five words of `kPulseTypes` and two more, seven in all. It is built when the program starts, in
// the order of definition within this file, so it has to stay below `kPulseTypes`; above it, it
// would copy a list not yet filled.
const std::vector<const char*> kStepInput = With(kPulseTypes, {"STEP", "DIR"});
// Given as `saysNot` by the pulse and direction rows: any one of these phrases on the page fails
// the row.
const std::vector<const char*> kNotAHost = {"sent by a host", "positions sent", "acceleration and deceleration set"};
// Both kinds of motor wiring, each with its terminals, on the one page the
// Motor window opens for every drive.
const std::vector<const char*> kBothWirings = {"two-phase", "A+, A-, B+ and B-", "three-phase",
                                               "U, V and W", "ZQ3P"};

// Shift and a click on Motion open the window of the record's own mode: a
// record in Z program mode, as an upload leaves it.
void ShiftClickMotionOnAZRecord(AppRun& r) {
  // Set straight in the record, and before the click, because the click opens the window that
  // belongs to the mode it finds there.
  r.state().doc.Current().OpMode = OpModeCode::ZProgramMode;
  QWidget* motion = r.ui().Motion;
  // Checked first because QTest::mouseClick hands its events to the widget it is given, even one a
  // user could not reach. A failed ASSERT here leaves only this function; the test sees it by
  // asking HasFatalFailure() after the call.
  ASSERT_TRUE(ClickReaches(*motion));
  ActivateWindowOf(motion);
  // A fatal failure inside a helper returns from the helper alone, so it has to be asked for
  // before going on. The full qualification is needed because this is a free function, not a
  // member of the fixture.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, ClickPoint(*motion));
  // Lets events still queued by the click run, so that the test does not look for the window too
  // early.
  QApplication::processEvents();
}

// The table of all cases. Each first member becomes part of a test's name, so it must be unique in
// the table and made of letters, digits and underscores; GoogleTest refuses a duplicate.
std::vector<Row> Rows() {
  const Drive kob23 = Serial("KOB2311", "01");
  return {
      // ---- pulse and direction: every window, every kind of drive that opens it ----
      {"PulseDir_ZQ", Serial("ZQ5-48-Z"), Menu("PulseDirMode"), "PulseDirDialog", "Help", "DigitalPosn.html",
       kStepInput, kNotAHost},
      {"PulseDir_ThreePhaseZQ", Serial("ZQ3P-220-I"), Menu("PulseDirMode"), "PulseDirDialog", "Help",
       "DigitalPosn.html", kStepInput, kNotAHost},
      {"PulseDir_KEVA6", Serial("KEVA6-Q-220"), Menu("PulseDirMode"), "PulseDirDialog", "Help", "DigitalPosn.html",
       kStepInput, kNotAHost},
      {"PulseDir_KEVA5CN", Serial("KEVA5CN48"), Menu("PulseDirMode"), "PulseDirDialog", "Help", "DigitalPosn.html",
       kStepInput, kNotAHost},
      {"PulseDir_EthernetZQ", Ethernet("ZQ5-48-IE"), Menu("PulseDirMode"), "PulseDirDialog", "Help",
       "DigitalPosn.html", kStepInput, kNotAHost},
      {"PulseDir_EthernetKEVA5", Ethernet("KEVA5-48E"), Menu("PulseDirMode"), "PulseDirDialog", "Help",
       "DigitalPosn.html", kStepInput, kNotAHost},
      {"PulseDirDD_ZQ", Serial("ZQ3-48S"), Menu("PulseDirMode"), "PulseDirDialogDD", "Help", "DigitalPosn.html",
       With(kStepInput, {"EN"}), kNotAHost},
      {"PulseDirDD_ThreePhaseZQ", Serial("ZQ3P-220"), Menu("PulseDirMode"), "PulseDirDialogDD", "Help",
       "DigitalPosn.html", With(kStepInput, {"EN"}), kNotAHost},
      {"PulseDirDD_KOB", kob23, Menu("PulseDirMode"), "PulseDirDialogDD", "Help", "DigitalPosn.html",
       With(kStepInput, {"EN"}), kNotAHost},
      {"PulseDirDD_EthernetDAV", Ethernet("DAV2421P"), Menu("PulseDirMode"), "PulseDirDialogDD", "Help",
       "DigitalPosn.html", With(kStepInput, {"EN"}), kNotAHost},
      {"PulseDirKOB11", Serial("KOB1101", "00"), Menu("PulseDirMode"), "PulseDirDialogForNewKOB11", "Help",
       "DigitalPosn.html", kStepInput, kNotAHost},
      {"PulseDirFlexIO_KOB", Serial("KOB2321", "01"), Menu("PulseDirMode"), "PulseDirDialogFlexIO", "Help",
       "PulseDir_FlexIO.html", With(kPulseTypes, {"Not used", "Quadrature A"}), kNotAHost},
      {"PulseDirFlexIO_DAV", Serial("DAV2421", "00"), Menu("PulseDirMode"), "PulseDirDialogFlexIO", "Help",
       "PulseDir_FlexIO.html", With(kPulseTypes, {"Not used", "Quadrature A"}), kNotAHost},
      {"PulseDirFlexIO_KOB11", Ethernet("KOB1101", "1E"), Menu("PulseDirMode"), "PulseDirDialogFlexIOKOB11", "Help",
       "PulseDir_FlexIO.html", With(kPulseTypes, {"Falling Edge Trigger", "Input #1"}), kNotAHost},

      // ---- the motor ----
      {"MotorWiring_TwoPhase", Serial("ZQ5-48-Z"), Main("Motor"), "MotorDialog", "Wiring", "Connecting_the_Motor.html",
       kBothWirings},
      {"MotorWiring_TwoPhaseKEVA", Serial("KEVA6-Q-220"), Main("Motor"), "MotorDialog", "Wiring",
       "Connecting_the_Motor.html", kBothWirings},
      {"MotorWiring_ThreePhase", Serial("ZQ3P-220"), Main("Motor"), "MotorDialog", "Wiring",
       "Connecting_the_Motor.html", kBothWirings},
      {"MotorWiring_ThreePhaseI", Serial("ZQ3P-220-I"), Main("Motor"), "MotorDialog", "Wiring",
       "Connecting_the_Motor.html", kBothWirings},
      {"MotorHelp", Serial("ZQ5-48-Z"), Main("Motor"), "MotorDialog", "Help", "ConfigSoftware_Motor.html",
       {"Standard motor", "Custom motor", "Define Custom Motor...", "Waveform Smoothing Off", "Wiring"}},
      {"MotorHelp_ThreePhase", Serial("ZQ3P-220"), Main("Motor"), "MotorDialog", "Help", "ConfigSoftware_Motor.html",
       {"Standard motor", "three-phase", "ZQ3P"}},
      {"EditMotorHelp", Serial("ZQ5-48-Z"),
       Join(Main("Motor"), {Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")}), "EditMotor",
       "Help", "ConfigSoftware_Motor.html", {"Define Custom Motor", "Wizard..."}},
      {"KOBMotorHelp", kob23, Main("Motor"), "KOBMotorDialog", "Help", "Config_Motor_KOB.html",
       {"Integrated Motor", "Advance", "Wizard..."}},

      // ---- velocity ----
      {"Velocity_ZQ", Serial("ZQ5-48-Z"), Menu("VelocityMode"), "VelocityDialog", "Help", "velocity.html",
       {"X1/STEP", "X2/DIR", "Speed proportional to analog input", "±10V", "If X5 closed, change speed to",
        "Advanced Settings..."}},
      {"VelocityDD_ZQ", Serial("ZQ3-48S"), Menu("VelocityMode"), "VelocityDialogDD", "Help", "velocity.html",
       {"Change motor speed to", "0 to 5V"}},
      {"VelocityKOB", kob23, Menu("VelocityMode"), "VelocityDialogKOB", "Help", "velocity.html",
       {"Change motor speed to", "0 to 5V"}},
      {"VelocityKOB11", Serial("KOB1101", "00"), Menu("VelocityMode"), "VelocityDialogForNewKOB11", "Help",
       "velocity.html", {"Change motor speed to"}},
      {"VelocityFlexIO", Serial("KOB2321", "01"), Menu("VelocityMode"), "VelocityDialogFlexIO", "Help",
       "Velocity_FlexIO.html", {"Use I/O #1 as Run/Stop command", "Use I/O #3 as change speed to"}},
      {"VelocityFlexIO_KOB11", Ethernet("KOB1101", "1E"), Menu("VelocityMode"), "VelocityDialogFlexIOKOB11", "Help",
       "Velocity_FlexIO.html", {"Use I/O #1 as Run/Stop command"}},
      {"AdvancedAnalog", Serial("ZQ5-48-Z"),
       Join(Menu("VelocityMode"), {Tick("VelocityDialog", "chkAnalog"), Click("VelocityDialog", "Advanced")}),
       "AdvancedSettings", "Help", "velocity.html", {"Offset", "Auto Offset", "Deadband", "Filter Freq"}},

      // ---- command modes ----
      {"KWL_ZQ", Serial("ZQ5-48-Z"), Menu("Z_KWLmode"), "KWLdialog", "Help", "KWLdialog.html",
       {"KWL/Z", "Auto Execute Z Program at Power Up", "Respond to all commands with ack or nack"}},
      {"KWL_KEVA6", Serial("KEVA6-Q-220"), Menu("KWLmode"), "KWLdialog", "Help", "KWLdialog.html",
       {"Keyword Wire Lingo (KWL)", "Prefix all responses with address character"}},
      {"KWLDD", Serial("ZQ3-48S"), Menu("KWLmode"), "KWLdialogDD", "Help", "KWLdialog.html", {"7: Step & Direction"}},
      {"KWLKOB", kob23, Menu("KWLmode"), "KWLdialogKOB", "Help", "KWLdialog.html", {"7: Step & Direction"}},
      {"KWLKOB11", Serial("KOB1101", "00"), Menu("KWLmode"), "KWLdialogForNewKOB11", "Help", "KWLdialog.html",
       {"Transmit Delay"}},
      {"KWLFlexIO", Serial("KOB2321", "01"), Menu("KWLmode"), "KWLdialogFlexIO", "Help", "KWLdialog.html",
       {"Bit Rate"}},
      {"KWLFlexIO_Velocity", Serial("KOB2321", "01"),
       Join(Menu("KWLmode"), {Pick("KWLdialogFlexIO", "ListCM", "13: Analog Vel, I/O3=change speed")}),
       "KWLdialogFlexIO", "Help", "KWLdialog.html", {"Speed proportional to analog input"}},
      {"KWLFlexIO_KOB11", Ethernet("KOB1101", "1E"), Menu("KWLmode"), "KWLdialogFlexIOKOB11", "Help",
       "KWLdialog.html", {"Bit Rate"}},
      {"Modbus_ZQ", Identified(Serial("ZQ2-24-Z"), Fw106D), Menu("ModbusMode"), "ModbusDialog", "Help",
       "ModbusDialog.html", {"Little Endian", "Big Endian", "Parity = none", "KWL address"}},
      {"ModbusKOB", Identified(Serial("KOB2311", "Q1"), Fw106D), Menu("ModbusMode"), "ModbusDialogKOB", "Help",
       "ModbusDialog.html", {"Little Endian"}},
      {"ModbusKOB11", Serial("KOB1101", "Q0"), Menu("ModbusMode"), "ModbusDialogNewKOB11", "Help",
       "ModbusDialog.html", {"Little Endian"}},
      {"ModbusFlexIO", Serial("KOB2321", "Q1"), Menu("ModbusMode"), "ModbusDialogFlexIO", "Help", "ModbusDialog.html",
       {"Little Endian", "Auto Execute Z Program at Power Up"}},
      {"ZProgram", Serial("ZQ5-48-Z"), {}, "KWLdialog", "Help", "ZDialog.html",
       {"Auto Execute Z Program at Power Up", "Tools > D Izovuzidad..."}, {"program editor"},
       ShiftClickMotionOnAZRecord},
      {"NodeId_ZQ", Serial("ZQ5-48-CAN"), Main("Motion"), "CANopenNodeIDSelect", "HelpButton", "Hardware_CANopen.html",
       {"Drive > Set Node ID Range..."}, {"Drive > Set Node ID."}},
      {"NodeId_KEVA6", Serial("KEVA6-C-220"), Main("Motion"), "CANopenNodeIDSelect", "HelpButton",
       "Hardware_CANopen.html", {"Drive > Set Node ID Range..."}},
      {"NodeId_DAV", Serial("DAV2431C", "00"), Main("Motion"), "CANopenNodeIDSelectDAV", "HelpButton",
       "Hardware_CANopen.html", {"Node ID", "0 to 127", "12.5 kbps"}, {"1 to 127"}},
      {"NodeId_KOB", Serial("KOB2431C", "00"), Main("Motion"), "CANopenNodeIDSelect", "HelpButton",
       "Hardware_CANopen_KOB.html", {"Node ID Range", "CANopen terminal"}, {"two CANopen connectors"}},
      {"NodeId_KOB17", Serial("KOB1731C", "00"), Main("Motion"), "CANopenNodeIDSelect", "HelpButton",
       "Hardware_CANopen_KOB17.html", {"Node ID Range", "CANopen terminal"}, {"signals on its I/O connector"}},

      // ---- I/O and encoder ----
      {"IO_ZQ", Serial("ZQ5-48-Z"), Main("IO"), "IOdialog", "Help", "ConfigSoftware_InputsOutputs.html",
       {"Enable input (X3)", "AlarmReset input (X4)", "Show history...", "Wiring...", "General Purpose"},
       {"\"not used\""}},
      {"IOWiring_ZQ", Serial("ZQ5-48-Z"), Main("IO"), "IOdialog", "Wiring", "Connecting_IO_to_InOut1.html",
       {"X1/STEP", "X3", "X4", "Y1", "Y2", "Y3"}, {"Connector IN/OUT 1 carries"}},
      {"IO_KEVA6", Serial("KEVA6-Q-220"), Main("IO"), "IOdialog", "Help", "ConfigSoftware_InputsOutputs.html",
       {"Enable input (X3)"}},
      {"IOWiring_KEVA6", Serial("KEVA6-Q-220"), Main("IO"), "IOdialog", "Wiring", "Connecting_IO_to_InOut1_KEVA.html",
       {"KEVA6", "X3", "X4", "Y1", "Y2", "Y3"}, {"in-position"}},
      {"IO_KEVA5", Serial("KEVA5-48"), Main("IO"), "IODialog_KEVA5", "Help", "ConfigSoftware_InputsOutputs.html",
       {"KEVA5"}},
      {"IOWiring_KEVA5", Serial("KEVA5-48"), Main("IO"), "IODialog_KEVA5", "Wiring", "Connecting_IO_to_InOut1.html",
       {"KEVA5", "IN/OUT 1", "X3", "X1 and X2", "Y1", "Y2"}},
      {"IO_KEVA5CN", Serial("KEVA5CN48", "SA"), Main("IO"), "IODialog_KEVA5", "Help",
       "ConfigSoftware_InputsOutputs.html", {"KEVA5CN"}},
      {"IO_KEVA5CNWithOUT1", Serial("KEVA5CN48", "SAL"), Main("IO"), "IODialog_KEVA5", "Help",
       "ConfigSoftware_InputsOutputs.html", {"KEVA5CN"}},
      {"IOWiring_KEVA5CNWithOUT1", Serial("KEVA5CN48", "SAL"), Main("IO"), "IODialog_KEVA5", "Wiring",
       "Connecting_IO_to_InOut1.html", {"KEVA5CN", "IN/OUT 2", "IN7, IN8 and OUT1"}},
      {"IO_KOBCANopen", Serial("KOB2431C", "00"), Main("IO"), "IODialogKOBC", "Help",
       "ConfigSoftware_InputsOutputs.html", {"CANopen", "Tach Out"}},
      {"IOWiring_KOBCANopen", Serial("KOB2431C", "00"), Main("IO"), "IODialogKOBC", "Wiring",
       "Connecting_IO_to_InOut1.html", {"CANopen", "IN3"}},
      {"IOWiring_DAVCANopen", Serial("DAV2431C", "00"), Main("IO"), "IODialogKOBC", "Wiring",
       "Connecting_IO_to_InOut1.html", {"DAV", "IN3"}},
      {"Encoder_ZQ", Serial("ZQ5-48-Z"), Main("Encoder"), "EncoderDialog", "Help", "ConnectingEncoder.html",
       {"Encoder Feedback (optional)", "counts/turn", "Ch A leads Ch B when shaft turns",
        "Single Ended (not recommended)"}},
      {"EncoderKOB", kob23, Main("Encoder"), "EncoderDialogKOB", "Help", "ConnectingEncoder.html",
       {"Encoder Feedback (optional)", "counts/turn", "Hard stop", "ENCODER cap"}},

      // ---- the drive picture's connectors ----
      {"Picture_Motor_TwoPhase", Serial("ZQ5-48-I"), {}, "", "HSmotor", "Connecting_the_Motor.html", kBothWirings},
      {"Picture_Motor_ThreePhase", Serial("ZQ3P-220"), {}, "", "HSmotor", "Connecting_the_Motor_3phase.html",
       {"three-phase", "U, V and W", "Reverse Motor Rotating Direction"}, {"in the motor dialog"}},
      {"Picture_IO_StepDirEn", Serial("ZQ3-48S"), {}, "", "HSinout1", "Connecting_IO_to_S.html",
       {"STEP", "DIR", "EN", "Choose a Function for EN Input", "Choose a Function for the Output"}, {"GIR"}},
      {"Picture_IO_XY", Serial("ZQ5-48-I"), {}, "", "HSinout1", "Connecting_IO_to_Z_Vx.html",
       {"X1/STEP", "X5", "Y3", "±10V", "0 to 10V"}, {"ZVx", "analog input (0 to 5 V)"}},
      {"Picture_IO_XY_CAN", Serial("ZQ5-48-CAN"), {}, "", "HSinout1", "Connecting_IO_to_Z_Vx.html", {"X1/STEP"}},
      {"Picture_IO_KOB11", Serial("KOB1101", "00"), {}, "", "HSinout1", "Connecting_IO_to_KOB.html",
       {"Input #3", "Output 2"}, {"KWL or Modbus dialog"}},
      {"Picture_IO_KOBFlexIO", Serial("KOB2321", "01"), {}, "", "HSinout1", "Connecting_IO_to_KOB.html",
       {"Flex I/O #1", "Pulse & Direction"}},
      {"Picture_IO_DAVFlexIO", Serial("DAV2421", "00"), {}, "", "HSinout1", "Connecting_IO_to_DAV.html",
       {"Flex I/O #1", "Choose a Function for EN Input"}},
      {"Picture_IO_KEVA6", Serial("KEVA6-Q-220"), {}, "", "HSinout1", "Connecting_IO_to_InOut1_KEVA.html",
       {"KEVA6", "X4", "Y3"}, {"in-position"}},
      {"Picture_CANopen_KOB17", Serial("KOB1731C", "00"), {}, "", "HSCANopen", "Hardware_CANopen_KOB17.html",
       {"CANopen terminal", "Set Node ID Range..."}, {"signals on its I/O connector"}},
      {"Picture_CANopen_KOB", Serial("KOB2431C", "00"), {}, "", "HSCANopen", "Hardware_CANopen_KOB.html",
       {"CANopen terminal"}, {"two CANopen connectors"}},
      {"Picture_Power_DC", Serial("ZQ5-48-I"), {}, "", "HSPowerSupply", "ConnectingPower.html", {"V+ and V-"}},
      {"Picture_Power_Mains", Serial("ZQ3-120-I"), {}, "", "HSPowerSupply", "ConnectingPower.html",
       {"ZQ3-120", "AC mains", "neutral to N"}},
      {"Picture_Ethernet", Ethernet("ZQ5-48-IE"), {}, "", "HSenet", "IPswitch.html",
       {"Drive > Edit IP Address Table..."}, {"Drive > IP Table"}},
      // The KWL and Modbus windows keep this sub-model's address disabled: the page sends it to neither.
      {"Picture_RS485", Serial("KEVA5CN48", "SR"), {}, "", "HSrs485", "Hardware_RS485.html", {"Transmit Delay"},
       {"RS-485 Address", "Modbus Slave Address"}},
      {"Picture_StatusLed_KEVA", Serial("KEVA6-Q-220"), {}, "", "HSled", "ErrorCodes_KEVA5_KEVA6.html",
       {"Clear Alarm"}, {"servo"}},
  };
}

// GoogleTest makes a new fixture for each row, so no row starts from the windows or the record
// another one left.
class HelpPageOpened : public ProgramRig, public ::testing::WithParamInterface<Row> {
 protected:
  // The captions of the sections the window shows.
  static QStringList Sections(QWidget* form) {
    QStringList titles;
    // The search goes through all levels, so a group inside another counts as a section too.
    // isVisibleTo() leaves out a group hidden for this drive, which the page need not name, and
    // groups without a caption are skipped. The caption is simplified as the page's text is, so
    // that the two can be compared.
    for (QGroupBox* g : form->findChildren<QGroupBox*>())
      if (g->isVisibleTo(form) && !g->title().trimmed().isEmpty()) titles << g->title().simplified();
    // Empty for a window without captioned groups; the caption check then has nothing to compare
    // and passes.
    return titles;
  }
};

TEST_P(HelpPageOpened, DescribesItsWindowAndDrive) {
  const Row& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  // The row's drive decides which connection the program is started on, and this has to be settled
  // before SelectDrive() picks the model.
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  // With an empty `open` nothing is performed and the main window stays as SelectDrive() left it.
  PerformAll(&r.form(), QString::fromLatin1(row.form), row.open);
  ASSERT_FALSE(HasFatalFailure());
  // Runs after the steps, and the check below catches a fatal failure in either kind of way.
  if (row.way) row.way(r);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* form = Window(&r.form(), QString::fromLatin1(row.form));
  // Makes sure of the window before its button is clicked, so that a window that did not open is
  // reported as that and not as a missing help page. The pointer is tested first, since no window
  // may have been found.
  ASSERT_TRUE(form && form->isVisible()) << row.form << " is not shown";

  HelpCenter& help = *HelpOf(r.form());
  // The step names no window of its own; the row's window is passed beside it.
  Perform(&r.form(), QString::fromLatin1(row.form), Click(nullptr, row.button));
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts(row.button);
  // ScreenCreated() is asked first, so Screen() is reached only once there is a help window. A
  // click that opened nothing then fails here with the button's name.
  ASSERT_TRUE(help.ScreenCreated() && help.Screen()->isVisible()) << row.button << " showed no help";
  HelpBrowserView* browser = help.Screen()->browser();
  // fileName() drops the folder and any anchor: an address ending in "velocity.html#speed" would
  // pass as "velocity.html". A mismatch does not end the test, so the words below are still
  // checked and show how far the page is off.
  EXPECT_EQ(browser->source().fileName(), QLatin1String(row.page));
  // Plain text, so markup inside a phrase does not split it, and simplified() turns each line
  // break or run of spaces into one space.
  const QString shown = browser->toPlainText().simplified();
  // Ends the test, since on the viewer's "not found" page every phrase below would fail as well
  // and hide the cause.
  ASSERT_FALSE(shown.contains(QStringLiteral("Help page not found"))) << row.page;
  // Read as UTF-8 because some phrases hold characters outside ASCII: "±10V" read as Latin-1 would
  // start with two characters and never match.
  for (const char* words : row.says)
    EXPECT_TRUE(shown.contains(QString::fromUtf8(words))) << row.page << " does not say \"" << words << "\"";
  // The exact punctuation counts. NodeId_ZQ forbids "Drive > Set Node ID." and requires "Drive >
  // Set Node ID Range...": the second does not contain the first, because a space follows "ID"
  // there and not a full stop.
  for (const char* words : row.saysNot)
    EXPECT_FALSE(shown.contains(QString::fromUtf8(words), Qt::CaseInsensitive))
        << row.page << " says \"" << words << "\"";
  // A Help button's page names each section of its window as the window shows it.
  if (QLatin1String(row.button).contains(QLatin1String("Help"))) {
    // Read from the window as it stands now, so a section that a step or an option brought into
    // view is asked for too. KWLFlexIO_Velocity picks another command mode first and so can show
    // other sections than KWLFlexIO does. A caption new to a window therefore needs its words on
    // the help page, with no change to the table.
    for (const QString& section : Sections(form))
      EXPECT_TRUE(shown.contains(section)) << row.page << " does not name the window's \"" << section.toStdString()
                                           << "\"";
  }
}

// ValuesIn() copies the rows, so the temporary vector may go. The last argument names each test
// after its row, which gives "Openers/HelpPageOpened.DescribesItsWindowAndDrive/MotorHelp", a name
// that can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Openers, HelpPageOpened, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

}  // namespace help_pages
}  // namespace
}  // namespace zq::test
