// The printed configuration report: its lines for single records and for the
// 16-configuration document, and the Print command through the printer choice,
// printed to a PDF file whose text is read back with pdftotext.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

#include "common/Prompt.h"
#include "files/Report.h"
#include "model/ConfigDefaults.h"
#include "model/fake_lists.h"
#include "support/pdf_text.h"
#include "support/qt_print.h"

namespace zq {
// How gtest shows a report line.
void PrintTo(const ReportLine& l, std::ostream* os) {
  *os << "(" << l.column << (l.bold ? ", bold" : "") << ") \"" << l.text.toStdString() << "\"";
}
}  // namespace zq

namespace zq::test {
namespace {

// The rule between the sections of one record. Lines are compared as whole strings, so its length
// of 56 is part of the expected text.
const QString k56(56, '-');
// The rule that frames a configuration heading. It is longer than the section rule, so counting
// its text counts headings without picking up section separators.
const QString k60(60, '-');

// Gives each test a fresh application state with faked model lists and one selected drive. Tests
// change the current record through record(), print it with Body(), and look for runs of lines
// with Find(), whose result doubles as a check of the position.
class ReportTest : public ::testing::Test {
 protected:
  // The lists are attached before Select() runs, so InitVars already works on an application that
  // has its model lists.
  ReportTest() {
    app.lists = &lists;
    Select(DriveFamilyCode::ZVx, 22);
    app.VersionString = "3.3.10";
  }
  // Both interfaces get the same model number, so a test can switch lists.ethernet without
  // changing the model. Call this before editing a record: InitVars sets the record up anew. The
  // FlexIO test relies on that when a point set as analog input reads "GP Output" after a second
  // Select().
  void Select(DriveFamilyCode family, int model, bool flexIO = false) {
    app.sel.DriveFamily = family;
    app.sel.HasFlexIO = flexIO;
    lists.serialModel = lists.ethernetModel = model;
    InitVars(app);
  }
  // Returns a reference, so an edit lands in the document itself and shows in the next Body() or
  // full report.
  DriveConfig& record() { return app.doc.Current(); }
  // Prints anew at each call and gives the record's lines without the report header, so index 0 is
  // the "Max accel rate" line. The index checks in the tests below count from there.
  std::vector<ReportLine> Body() { return PrintConfiguration(app, record()); }

  // Drops column and weight, for checks where only the presence, count or order of a text matters.
  static QStringList Texts(const std::vector<ReportLine>& lines) {
    QStringList out;
    for (const ReportLine& l : lines) out << l.text;
    return out;
  }
  // Index of `wanted` as consecutive lines of `lines`, -1 when absent.
  static int Find(const std::vector<ReportLine>& lines, const std::vector<ReportLine>& wanted) {
    // The sizes are added rather than subtracted because they are unsigned: with 3 lines and 5
    // wanted, 3 - 5 would wrap to a huge number, while 0 + 5 <= 3 simply ends the loop. The first
    // match wins, and an empty wanted list matches at 0.
    for (size_t i = 0; i + wanted.size() <= lines.size(); ++i)
      if (std::equal(wanted.begin(), wanted.end(), lines.begin() + i)) return static_cast<int>(i);
    return -1;
  }

  // Holds a pointer to the lists member below from the constructor on, so both must live together
  // in the fixture.
  AppState app;
  FakeLists lists;
};

// Compares one record's complete body, so a missing, extra or misplaced line fails here even where
// the narrower tests below would not notice it.
TEST_F(ReportTest, SerialTextCommandRecordReadsAsSentences) {
  DriveConfig& c = record();
  c.OpMode = OpModeCode::KwlMode;
  // The address is a character, not a number: "3" is printed together with its character code, 51.
  c.RS485Address = "3";
  c.TxDelay = 10;
  c.BitRate = BitRateCode::Baud38400;
  // Five bits are set (the value is 55) but four protocol lines are expected, so the lines are not
  // simply one per set bit.
  c.ProtocolFlags = 1 | 2 | 4 | 16 | 32;
  c.CommandMode = 21;
  c.StallPrevention = true;
  c.StallTorquePct = 80;
  // Turns the lead line to "cw"; the stall test below leaves the default and expects "ccw".
  c.EncoderDirection = true;
  c.HardStopFault = true;
  c.EnableInput = 1;
  // Code 3 reads "is general purpose" in this text command mode, whereas the hardware mode words
  // the same code as "Do not allow faults to be cleared".
  c.AlarmResetInput = 3;
  c.FaultOutput = 2;
  c.BrakeOutput = 1;
  // Only the delay before disabling is changed. The 200 ms before moving in the expected line
  // comes from the defaults, which shows that the two delays are printed from separate fields.
  c.BrakeEngageDelay = 150;
  // Tach codes double from 100 pulses at code 4, so 6 gives 100 << 2 = 400 pulses/rev.
  c.MotionOutput = 6;
  // Code 0 prints no limit line here: the expected list goes straight from the motion output to
  // the separator.
  c.LimitInputs = 0;
  c.Motor.partNo = "ZM-23-2";
  c.Motor.Current = 2.8;
  c.Motor.Torque = 180;
  c.Motor.TorqueUnit = TorqueUnitCode::OzIn;
  c.Motor.Inertia = 460;
  c.Motor.InertiaUnit = InertiaUnitCode::GCm2;
  c.Motor.HarmonicGain = 12;
  // A negative value shows how numbers are spaced: the sign takes the place of the blank that
  // stands before a positive number, as in " 12 " against "-3 ".
  c.Motor.Harmonicphase = -3;
  c.Motor.LeadangleDeg = 30;
  c.Motor.LeadangleRps = 40;
  c.Motor.PWMmaxPct = 94.5;
  // Selects the absolute load inertia in its own unit. With the ratio in use the line reads like
  // "2.50X motor inertia." instead.
  c.UseInertiaRatio = false;
  c.LoadInertia = 1.5 / 10000;  // 1.5 kg cm2, kept in kg m2
  c.InertiaUnitIndex = InertiaUnitCode::KgCm2;
  c.Damping = false;

  // Spacing is part of the format. Many numbers carry a blank for the sign and one behind, and
  // lose the zero before the point (" .4 "), while others, such as the rated current, are printed
  // plainly. Do not tidy these strings.
  const std::vector<ReportLine> expected = {
      {2, false, "Max accel rate:  1000  rev/sec/sec, Max speed:  50  rev/sec"},
      {2, false, "KWL mode, RS-485 address = 3(ascii  51 ), TXDelay =  10  ms, bit rate38400"},
      {4, false, ", Special Protocols: "},
      {6, false, "Prefix all responses with address character"},
      {6, false, "Respond to all commands with ack or nak"},
      {6, false, "Use this drive as RS-232 to RS-485 converter"},
      {6, false, "Use Red Lion register addressing"},
      {4, false, "Steps/rev:   20000 "},
      {2, false, "Power up control mode =  21 "},
      {2, false, "Run current:   1.2  A, Idle current:   50 %, after  .4  sec delay."},
      {2, false, k56},
      {2, false, "Auto adjust move parameters if torque utilization exceeds  80 %"},
      {2, false, "  Encoder resolution:   4000  counts/rev"},
      {2, false, ", A leads B when motor turns cw"},
      {2, false, "  If motor stalls for more than  20  msec, fault the drive"},
      {2, false, k56},
      {2, false, "I/O:"},
      {4, false, "Enable motor when Enable input is open."},
      {4, false, "Alarm Reset Input is general purpose"},
      {4, false, "If a fault occurs, open Alarm Output."},
      {4, false, "Close Brake Output  200  ms before moving, open brake output  150  ms before disabling servo."},
      {4, false, "Motion Output: tach, 400 pulses/rev."},
      {2, false, k56},
      {2, false, "Analog input filter:  500 Hz"},
      {2, false, "Step input filter:  2500 Hz"},
      {2, false, "Input Noise filter:  2143 kHz"},
      {2, false, "Regeneration resistor:  40  ohms,  50  watts, peak duration  .3125  sec"},
      {2, false, k56},
      {2, false, "Motor:"},
      {4, false, "Part number: ZM-23-2"},
      {4, false, "Rated current: 2.8 A, rated torque: 180 oz in, rotor inertia:  460 g cm2"},
      {4, false, "Smoothness gain:  12 , smoothness phase: -3 "},
      {4, false, "Max lead angle:  30 deg, at  40  rps"},
      {4, false, "Max voltage:  94.5 %"},
      {2, false, "Load inertia: 1.5 kg cm2"},
      {2, false, "Waveform smoothing on."},
      {2, false, "Electronic damping off."},
  };
  EXPECT_EQ(Body(), expected);
}

// Goes through the hardware mode's command classes on one record: velocity with its options,
// velocity without them, the analog ranges, then pulse positioning.
TEST_F(ReportTest, VelocityAndPulseModeLines) {
  DriveConfig& c = record();
  c.OpMode = OpModeCode::HardwareMode;
  c.ControlClass = ControlMode::AnalogVel;
  // These three switches each add their own part: the run/stop line, the second speed line, and
  // the analog line with its range and deadband.
  c.RunStopInput = true;
  c.UseSpeed2 = true;
  c.AnalogVelocity = true;
  // Differs from the default acceleration of 100, so a report that printed one value for both
  // would fail.
  c.Decel = 50;
  c.CmdScale = 12.5;
  c.CmdOffset = -20;
  c.AnalogRange = AnalogRangeCode::Bipolar5V;
  const std::vector<ReportLine> velocity = {
      {2, false, "Max accel rate:  1000  rev/sec/sec, Max speed:  50  rev/sec"},
      {2, false, "Velocity/oscillator mode:"},
      {4, false, "Run when X1/STEP input closed"},
      {4, false, "Speed =  10 rps, Accel =  100 rev/s/s, decel =  50  rev/s/s"},
      {4, false, "When X5 closed, change speed to  5  rev/sec"},
      {4, false, "Speed proportional to analog input.  12.5 rev/sec at +10V.  Offset = -20 mV"},
      {6, false, "Range = +/- 5V"},
      {6, false, "Deadband =  5  mV"},
      {4, false, "Steps/rev:   20000 "},
      {2, false, "Run current:   1.2  A, Idle current:   50 %, after  .4  sec delay."},
  };
  // Position 0 works because the velocity block is expected directly after the opening
  // acceleration line, which is included in the search.
  EXPECT_EQ(Find(Body(), velocity), 0);

  // Without the options only the speed and the steps remain.
  c.RunStopInput = c.UseSpeed2 = c.AnalogVelocity = false;
  // Three consecutive lines starting at index 1 prove that none of the option lines is left in
  // between.
  EXPECT_EQ(Find(Body(), {{2, false, "Velocity/oscillator mode:"},
                          {4, false, "Speed =  10 rps, Accel =  100 rev/s/s, decel =  50  rev/s/s"},
                          {4, false, "Steps/rev:   20000 "}}),
            1);

  // Code 9 stands for values outside the known codes; it reads like code 3, so an odd value in a
  // file still prints a range line.
  const std::pair<int16_t, const char*> ranges[] = {
      {0, "Range = +/- 10V"}, {1, "Range = 0 to 10V"}, {2, "Range = +/- 5V"}, {3, "Range = 0 to 5V"}, {9, "Range = 0 to 5V"}};
  c.AnalogVelocity = true;
  for (const auto& [range, text] : ranges) {
    c.AnalogRange = range;
    // Only the presence of the range line matters here, since its place was checked above.
    EXPECT_NE(Find(Body(), {{6, false, text}}), -1) << range;
  }

  c.ControlClass = ControlMode::StepDirection;
  // The direction sense matters for the quadrature texts: true gives "B leads A", false "A leads
  // B". Type 7 is not a known code and falls to the quadrature text.
  const std::tuple<int32_t, bool, const char*> pulses[] = {
      {0, false, "Pulse & direction"},
      {1, false, "CW Pulse / CCW Pulse"},
      {2, true, "Quadrature encoder following (motor moves clockwise when B leads A)"},
      {2, false, "Quadrature encoder following (motor moves clockwise when A leads B)"},
      {7, false, "Quadrature encoder following (motor moves clockwise when A leads B)"}};
  for (const auto& [type, sense, text] : pulses) {
    c.PulseType = type;
    c.DirectionSense = sense;
    EXPECT_EQ(Find(Body(), {{2, false, "Pulse positioning mode:"}, {4, false, text}, {4, false, "Steps/rev:   20000 "}}), 1)
        << text;
  }
  // Other command modes of the hardware mode print no mode lines.
  c.ControlClass = ControlMode::AnalogPositioning;
  // "Run current:" is 12 characters long. Finding it at index 1, right behind the acceleration
  // line, shows that no mode line was printed. at() throws if the line is missing, so the test
  // fails instead of reading past the end.
  EXPECT_EQ(Body().at(1).text.left(12), "Run current:");
}

// Over Ethernet the address and the bit rate are left out of the text command line, while the
// transmit delay stays. An empty list in the table marks a mode that prints nothing of its own.
TEST_F(ReportTest, ModeLinesByOperatingMode) {
  struct { int32_t opMode; bool ethernet; std::vector<ReportLine> lines; } cases[] = {
      {OpModeCode::ProgramMode, false, {{2, false, "Vx Programmer mode"}}},
      {OpModeCode::HubMode, false, {{2, false, "Hub mode"}}},
      {OpModeCode::ZProgramMode, false,
       {{2, false, "D Izovuzidad mode, RS-485 address = 0(ascii  48 ), TXDelay =  0  ms, bit rate9600"},
        {4, false, ", Special Protocols: "}, {4, false, "Steps/rev:   20000 "},
        {2, false, "Power up control mode =  11 "}}},
      {OpModeCode::KwlMode, true,
       {{2, false, "KWL mode, TXDelay =  0  ms"}, {4, false, ", Special Protocols: "},
        {4, false, "Steps/rev:   20000 "}, {2, false, "Power up control mode =  11 "}}},
      {OpModeCode::ZProgramMode, true, {{2, false, "D Izovuzidad mode, TXDelay =  0  ms"}}},
      {OpModeCode::ModbusMode, false, {}},
      {OpModeCode::ModbusZProgramMode, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opMode);
    // Set for each case, because the fake lists keep the value from the case before.
    lists.ethernet = c.ethernet;
    record().OpMode = c.opMode;
    const std::vector<ReportLine> body = Body();
    // An empty list needs its own check: Find() would match it at 0, not at 1, whatever the body
    // holds.
    if (c.lines.empty()) {
      EXPECT_EQ(body.at(1).text.left(12), "Run current:");
    } else {
      EXPECT_EQ(Find(body, c.lines), 1);
    }
  }
}

// The bit rate codes run from 1 to 5; 0 and 8 lie outside and are printed as 9600.
TEST_F(ReportTest, BitRatesAndMissingAddress) {
  record().OpMode = OpModeCode::KwlMode;
  const std::pair<int32_t, const char*> rates[] = {
      {1, "9600"}, {2, "19200"}, {3, "38400"}, {4, "57600"}, {5, "115200"}, {0, "9600"}, {8, "9600"}};
  for (const auto& [code, text] : rates) {
    record().BitRate = code;
    // The words before the number are compared too, so "9600" cannot pass as the tail of a longer
    // number.
    EXPECT_TRUE(Body().at(1).text.endsWith(QString(" ms, bit rate") + text)) << code;
  }
  // An address that cannot be shown leaves its line out; the rest follows.
  record().RS485Address.clear();
  // Index 1 is where the address line stood in the loop above, so the protocol heading there shows
  // that the line vanished without leaving an empty one.
  EXPECT_EQ(Body().at(1), (ReportLine{4, false, ", Special Protocols: "}));
}

TEST_F(ReportTest, ValueThatCannotBeShownLeavesOnlyItsLineOut) {
  // A mode without mode lines puts the run current at index 1, which makes the gap left by the
  // dropped line easy to check.
  record().OpMode = OpModeCode::ModbusMode;
  // NaN has no printable number. The rest of the report must still come out, so the test looks at
  // the line that moves up and at the last line as well.
  record().RunCurrent = std::numeric_limits<double>::quiet_NaN();
  const std::vector<ReportLine> body = Body();
  EXPECT_EQ(Texts(body).filter("Run current").size(), 0);
  EXPECT_EQ(body.at(1), (ReportLine{2, false, "I/O:"}));
  EXPECT_EQ(body.back().text, "Electronic damping on.");
}

TEST_F(ReportTest, StallSectionsAndSeparators) {
  record().OpMode = OpModeCode::ModbusMode;  // no mode lines
  record().StallDetect = true;
  record().StallPrevention = true;
  // Stall detection wins when both options are set: the "Auto adjust" line is absent. Index 2
  // follows the acceleration and current lines.
  EXPECT_EQ(Find(Body(), {{2, false, k56},
                          {2, false, "Stall detection:  fault drive if motor stalls"},
                          {2, false, "  Encoder resolution:   4000  counts/rev"},
                          {2, false, ", A leads B when motor turns ccw"},
                          {2, false, k56},
                          {2, false, "I/O:"}}),
            2);
  record().StallDetect = false;
  // With the hard stop fault off, the section's closing rule must follow the lead line directly.
  record().HardStopFault = false;
  // Counted from 0 the body reads acceleration, current, rule, auto adjust, encoder resolution,
  // lead line; so the lead line stands at 5.
  EXPECT_EQ(Find(Body(), {{2, false, ", A leads B when motor turns ccw"}, {2, false, k56}}), 5);
  // Neither option: "I/O:" follows the current line directly.
  record().StallPrevention = false;
  const QStringList texts = Texts(Body());
  // The expression must match the whole item, hence the ".*" at its end. If both lines were
  // missing, indexOf would give -1 twice and -1 would be compared with 0, which still fails.
  EXPECT_EQ(texts.indexOf("I/O:"), texts.indexOf(QRegularExpression("^Run current:.*")) + 1);
}

// Checks the wording of the six dedicated points, whose order in the codes is enable, alarm reset,
// fault, brake, motion, limits. A case may list fewer than six lines: with motion code 9 and limit
// code 4 the text command case expects no line for either.
TEST_F(ReportTest, FixedIOLinesByCode) {
  struct { const char* name; int32_t opMode; std::array<int32_t, 6> codes; std::vector<QString> lines; } cases[] = {
      {"first codes", 3, {1, 1, 1, 1, 1, 1},
       {"Enable motor when Enable input is open.", "Allow faults to be cleared by closing Alarm Reset Input",
        "If a fault occurs, close Alarm Output.",
        "Close Brake Output  200  ms before moving, open brake output  200  ms before disabling servo.",
        "Open Motion Output when moving.", "At end of travel limit, sensors are closed."}},
      {"second codes", 3, {2, 2, 2, 2, 2, 2},
       {"Enable motor when Enable input is closed.", "Allow faults to be cleared by opening Alarm Reset Input",
        "If a fault occurs, open Alarm Output.",
        "Open Brake Output  200  ms before moving, close brake output  200  ms before disabling servo.",
        "Close Motion Output when moving.", "At end of travel limit, sensors are open."}},
      {"not used", 3, {3, 3, 3, 3, 3, 3},
       {"Enable motor automatically at power up.", "Do not allow faults to be cleared by Alarm Reset Input",
        "Alarm Output not used for signaling faults, available for other uses.",
        "Brake Output not used for brake, available for other uses.", "Motion Output not used.",
        "No limit sensors, limit inputs are available for other uses."}},
      {"text commands, codes outside", 2, {0, 0, 0, 0, 9, 4},
       {"Enable input is general purpose.", "Alarm Reset Input is general purpose",
        "Alarm Output not used for signaling faults, available for other uses.",
        "Open Brake Output  200  ms before moving, close brake output  200  ms before disabling servo."}},
      {"tach", 3, {3, 3, 3, 3, 8, 3},
       {"Enable motor automatically at power up.", "Do not allow faults to be cleared by Alarm Reset Input",
        "Alarm Output not used for signaling faults, available for other uses.",
        "Brake Output not used for brake, available for other uses.", "Motion Output: tach, 1600 pulses/rev.",
        "No limit sensors, limit inputs are available for other uses."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DriveConfig& r = record();
    r.OpMode = c.opMode;
    r.EnableInput = c.codes[0];
    r.AlarmResetInput = c.codes[1];
    r.FaultOutput = c.codes[2];
    r.BrakeOutput = c.codes[3];
    r.MotionOutput = c.codes[4];
    r.LimitInputs = c.codes[5];
    // The block is closed by the heading before it and the rule after it. Without the rule an
    // extra line at the end, such as an unexpected limit line, would go unnoticed.
    std::vector<ReportLine> wanted = {{2, false, "I/O:"}};
    for (const QString& l : c.lines) wanted.push_back({4, false, l});
    wanted.push_back({2, false, k56});
    EXPECT_NE(Find(Body(), wanted), -1);
  }
  // Motion tach codes 4 to 7.
  for (int code = 4; code <= 7; ++code) {
    record().MotionOutput = code;
    // The shift gives 100, 200, 400 and 800 for codes 4, 5, 6 and 7; code 8 with 1600 is covered
    // by the table above.
    EXPECT_NE(Find(Body(), {{4, false, QString("Motion Output: tach, %1 pulses/rev.").arg(100 << (code - 4))}}), -1);
  }
}

TEST_F(ReportTest, FlexIODrivesPrintPointsAndKOBPrintsNoMotor) {
  Select(DriveFamilyCode::KOB, 49, true);
  DriveConfig& c = record();
  c.OpMode = OpModeCode::HardwareMode;
  c.ControlClass = ControlMode::AnalogVel;
  c.RunStopInput = false;
  // Change Speed claims point 3, so its own function is not printed, while point 1 shows its own
  // because run/stop is off.
  c.UseSpeed2 = true;
  // The limit function gets its direction from the point's number: on point 1 it reads "CCW
  // Limit".
  c.FlexIO[1] = {2, 0, 2, 6};
  // The text for this function begins with a blank of its own, which is why two blanks follow "I/O
  // #4:" below.
  c.FlexIO[4] = {3, 0, 2, 9};
  const std::vector<ReportLine> body = Body();
  EXPECT_NE(Find(body, {{2, false, "I/O:"},
                        {4, false, "I/O #1: CCW Limit"},
                        {4, false, "I/O #2: Direction"},
                        {4, false, "I/O #3: Change Speed"},
                        {4, false, "I/O #4:  Analog Input"},
                        {2, false, k56},
                        {2, false, "Analog input filter:  500 Hz"}}),
            -1);
  EXPECT_FALSE(Texts(body).contains("Motor:"));
  // The separator that would close the motor section stands directly before the load inertia, so a
  // drive without motor lines gets no doubled rule.
  EXPECT_NE(Find(body, {{2, false, k56}, {2, false, "Load inertia: 1.00X motor inertia."}}), -1);

  // A DAV drive with points prints its motor.
  Select(DriveFamilyCode::DAV, 60, true);
  EXPECT_TRUE(Texts(Body()).contains("Motor:"));
  EXPECT_TRUE(Texts(Body()).contains("I/O #4: GP Output"));
}

// For a custom motor the part number gives way to a fixed text, while the ratings are still
// printed. Formats differ within the block: the voltage percentage keeps 15 significant digits,
// the inertia ratio has two decimals.
TEST_F(ReportTest, CustomMotorAndInertiaRatio) {
  record().UseCustomMotor = true;
  record().InertiaRatio = 2.5;
  EXPECT_NE(Find(Body(), {{2, false, "Motor:"},
                          {4, false, "Part number: custom motor"},
                          {4, false, "Rated current: 2 A, rated torque: 118 oz in, rotor inertia:  300 g cm2"},
                          {4, false, "Smoothness gain:  0 , smoothness phase:  0 "},
                          {4, false, "Max lead angle:  120 deg, at  25  rps"},
                          {4, false, "Max voltage:  94.1176470588235 %"},
                          {2, false, "Load inertia: 2.50X motor inertia."}}),
            -1);
}

TEST_F(ReportTest, HeaderBySerialOrEthernetLink) {
  // Both the serial and the Ethernet fields are filled, so the test shows that the interface
  // decides which of them is printed.
  ReportHeader h;
  h.firmwareVersion = "1.07A";
  h.commPort = "/dev/ttyUSB0";
  h.serialModel = "ZVx-S";
  h.ipAddress = "10.10.10.10";
  h.ethernetModel = "ZVx-E";
  const std::vector<ReportLine> serialHead = {
      {2, true, "DI Zavodizuzaze Drive Setup"},
      {1, false, ""},
      {2, false, ReportMakerLine()},
      {2, false, ReportFaxLine()},
      {2, false, "Zazudedazava Software Version: 3.3.10"},
      {2, false, "Drive Firmware Version: 1.07A"},
      {2, false, "Comm port: /dev/ttyUSB0"},
      {2, false, "Drive: ZVx-S"},
      {1, false, ""},
      {2, false, "Max accel rate:  1000  rev/sec/sec, Max speed:  50  rev/sec"}};
  const std::vector<ReportLine> report = BuildConfigurationReport(app, h);
  EXPECT_EQ(Find(report, serialHead), 0);
  // The 60-dash rule appears with configuration headings alone, so its absence means that no
  // heading was printed.
  EXPECT_FALSE(Texts(report).contains(k60));  // no headings for one configuration

  // The link line keeps its place at index 6: title, blank, maker, fax, software version and
  // firmware version take 0 to 5.
  lists.ethernet = true;
  EXPECT_EQ(Find(BuildConfigurationReport(app, h),
                 {{2, false, "Drive IP Address:10.10.10.10"}, {2, false, "Drive: ZVx-E"}, {1, false, ""}}),
            6);
}

TEST_F(ReportTest, SixteenConfigurationsEachWithHeadingAndOwnValues) {
  for (int n = 0; n < 16; ++n) {
    app.doc.Configs[n].ConfigName = QString("Station %1").arg(n).toStdString();
    // A different speed in each record ties the values below a heading to the right record:
    // setting A must show 20.
    app.doc.Configs[n].MaxSpeed = 10 + n;
  }
  // An index in the middle shows that the report walks through the records, rather than starting
  // from the current one or printing it 16 times.
  app.doc.CurrentConfigIndex = 7;
  ReportHeader h;
  h.multipleConfigs = true;
  const std::vector<ReportLine> report = BuildConfigurationReport(app, h);
  int previous = -1;
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(n);
    // The heading shows the switch setting as a hexadecimal digit but the name as stored, so
    // record 10 reads "Setting A(Station 10)".
    const int at = Find(report, {{1, false, k60},
                                 {1, false, QString("Configuration for Rotary Switch Setting %1(Station %2)")
                                                .arg(QString::number(n, 16).toUpper()).arg(n)},
                                 {1, false, k60},
                                 {2, false, QString("Max accel rate:  1000  rev/sec/sec, Max speed:  %1  rev/sec").arg(10 + n)}});
    // Strictly greater checks order and presence together: a missing block gives -1, which is not
    // above the starting -1 or any later position.
    EXPECT_GT(at, previous);
    previous = at;
  }
  // Each of the 16 headings has a rule above and below, 2 * 16 = 32; a repeated heading would
  // raise the count.
  EXPECT_EQ(Texts(report).count(k60), 32);
}

// ---- the Print command --------------------------------------------------------------

QStringList Simplified(const std::vector<ReportLine>& lines) {
  // Brings report lines into the form used for text read back from the PDF: runs of blanks become
  // one, outer blanks go, and lines left empty are dropped.
  QStringList out;
  for (const ReportLine& l : lines)
    if (!l.text.simplified().isEmpty()) out << l.text.simplified();
  return out;
}

// Runs the Print command without a real printer or user. The command's hooks are replaced so that
// it prints to a PDF in a temporary folder, and the scripted prompt supplies the answer to the
// printer choice.
class PrintCommandTest : public ReportTest {
 protected:
  PrintCommandTest() : report(app) {
    // Fixed to true so the outcome does not depend on the printers of the machine that runs the
    // tests.
    report.printerAvailable = [] { return true; };
    // Captures the fixture, not the path, so pdfPath is read when the command prints. A test may
    // therefore still change it, as the failure test does.
    report.preparePrinter = [this](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdfPath);
    };
    // Called at print time as well, so changes made to header in a test body reach the report.
    report.header = [this] { return header; };
    header.firmwareVersion = "1.07A";
    header.commPort = "/dev/ttyS0";
    header.serialModel = "DAV-60";
    pdfPath = dir.filePath("report.pdf");
  }

  // A 16-record document of a DAV drive with configurable points; the records
  // differ in name, speed and mode.
  void FillSixteenRecords() {
    // Comes first because it sets the records up anew and would undo the values written in the
    // loop.
    Select(DriveFamilyCode::DAV, 60, true);
    for (int n = 0; n < 16; ++n) {
      DriveConfig& c = app.doc.Configs[n];
      c.ConfigName = QString("Station %1").arg(n).toStdString();
      c.MaxSpeed = 10 + n;
      // Odd records get the velocity mode, which gives the 8 velocity headings counted in the PDF.
      c.OpMode = n % 2 ? OpModeCode::HardwareMode : OpModeCode::KwlMode;
      // True for records 1, 5, 9 and 13. Record 13 then prints 2.5 + 13 = 15.5 as its second
      // speed, one of the lines looked for in the PDF.
      c.UseSpeed2 = n % 4 == 1;
      c.Speed2 = 2.5 + n;
    }
    header.multipleConfigs = true;
  }

  // Removes the folder and the PDFs in it when the fixture is destroyed.
  QTemporaryDir dir;
  QString pdfPath;
  ConfigurationReport report;
  ReportHeader header;
  ScriptedPrompt prompt;
};

TEST_F(PrintCommandTest, SixteenRecordDocumentPrintsToPdf) {
  FillSixteenRecords();
  // The answer has to be queued before the command runs, as the command asks for it during the
  // click.
  prompt.Push(PromptAnswer::Ok);
  report.MenuPrint_Click();
  ASSERT_EQ(prompt.Requests().size(), 1u);  // the printer choice only, no message
  EXPECT_EQ(prompt.Requests()[0].kind, PromptKind::Custom);
  EXPECT_EQ(prompt.Requests()[0].text, "print");
  // A hard stop, because the checks below have nothing to read without the file.
  ASSERT_TRUE(QFile::exists(pdfPath));

  const QStringList pdf = PdfLines(pdfPath);
  // Every line of the report, in order.
  EXPECT_EQ(pdf, Simplified(BuildConfigurationReport(app, header)));
  // Lines taken from the description of the report.
  for (const char* line : {"DI Zavodizuzaze Drive Setup", "Zazudedazava Software Version: 3.3.10",
                           "Drive Firmware Version: 1.07A", "Comm port: /dev/ttyS0", "Drive: DAV-60",
                           "Configuration for Rotary Switch Setting 0(Station 0)",
                           "Configuration for Rotary Switch Setting A(Station 10)",
                           "Configuration for Rotary Switch Setting F(Station 15)",
                           "Max accel rate: 1000 rev/sec/sec, Max speed: 25 rev/sec",
                           "KWL mode, RS-485 address = 0(ascii 48 ), TXDelay = 0 ms, bit rate9600",
                           "Velocity/oscillator mode:", "When I/O #3 closed, change speed to 15.5 rev/sec",
                           "I/O #1: Run/Stop", "I/O #2: Direction", "I/O #3: Change Speed",
                           "Waveform smoothing on.", "Electronic damping on."})
    EXPECT_TRUE(pdf.contains(line)) << line;
  EXPECT_EQ(pdf.count("Velocity/oscillator mode:"), 8);
}

TEST_F(PrintCommandTest, CancelPrintsNothingAndSaysNothing) {
  prompt.Push(PromptAnswer::Cancel);
  report.MenuPrint_Click();
  EXPECT_EQ(prompt.Requests().size(), 1u);
  // The path lies in a new temporary folder, so a file there could only come from this command.
  EXPECT_FALSE(QFile::exists(pdfPath));
}

// With no printer installed the PDF printer is chosen: the report goes to a
// PDF file beside the configuration file, and nothing else is said.
TEST_F(PrintCommandTest, WithNoPrinterThePdfPrinterIsChosen) {
  report.printerAvailable = [] { return false; };
  // Without the hook the printer keeps the command's own settings, so the file name comes from
  // DefaultReportPdf and not from pdfPath.
  report.preparePrinter = nullptr;  // the printer as the command sets it up
  app.ConfigFileName = dir.filePath("line 3.zq").toStdString();
  const QString pdf = dir.filePath("line 3.pdf");
  EXPECT_EQ(DefaultReportPdf(app), pdf);
  prompt.Push(PromptAnswer::Ok);
  report.MenuPrint_Click();
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(prompt.Requests()[0].kind, PromptKind::Custom);
  ASSERT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(PdfLines(pdf), Simplified(BuildConfigurationReport(app, header)));

  // No configuration file yet: the home folder.
  app.ConfigFileName.clear();
  // Checks the name alone; nothing is printed, so the test leaves no file in the home folder.
  EXPECT_EQ(DefaultReportPdf(app), QDir::home().filePath("Drive Setup.pdf"));
}

// The real printer chooser with no printer installed: the PDF printer is
// offered and chosen, with the report's file; printing to it writes the report.
TEST_F(PrintCommandTest, ThePrinterChooserOffersAndChoosesThePdfPrinter) {
  const QString pdf = dir.filePath("chosen.pdf");
  QPrinter printer(QPrinter::HighResolution);
  OfferPdfPrinter(printer, false, pdf);
  QPrintDialog dialog(&printer);
  SetPrintDialogOptions(dialog);
  EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintToFile));
  // open() returns at once, whereas exec() would wait for a user and block the test.
  dialog.open();
  // The widgets are found by the object names used inside Qt's own dialog. Another Qt build may
  // name them differently, so each lookup is asserted before use.
  auto* printers = dialog.findChild<QComboBox*>("printers");
  ASSERT_NE(printers, nullptr);
  ASSERT_TRUE(printers->isVisible());
  EXPECT_TRUE(printers->currentText().contains("PDF")) << printers->currentText().toStdString();
  auto* file = dialog.findChild<QLineEdit*>("filename");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->isVisible());
  EXPECT_EQ(file->text(), pdf);

  // The user accepts with the dialog's own button.
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  QPushButton* print = buttons->button(QDialogButtonBox::Ok);
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(print, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), pdf);
  ASSERT_TRUE(PrintReportLines(BuildConfigurationReport(app, header), printer, nullptr));
  EXPECT_TRUE(PdfLines(pdf).contains("DI Zavodizuzaze Drive Setup"));

  // With printers installed the chooser starts on the platform's own choice.
  QPrinter other(QPrinter::HighResolution);
  OfferPdfPrinter(other, true, pdf);
  // With a printer present the PDF file must not be preset, or the report would go to a file
  // unasked.
  EXPECT_NE(other.outputFileName(), pdf);
}

TEST_F(PrintCommandTest, PrinterFailureIsReported) {
  // The folder is never created, so the output file cannot be opened and printing fails after the
  // choice was accepted.
  pdfPath = dir.filePath("missing-folder/report.pdf");
  prompt.Push(PromptAnswer::Ok);
  report.MenuPrint_Click();
  // The first request is the printer choice, the second the error message, which must name the
  // file that could not be written.
  ASSERT_EQ(prompt.Requests().size(), 2u);
  EXPECT_EQ(prompt.Requests()[1].kind, PromptKind::Message);
  EXPECT_TRUE(prompt.Requests()[1].text.startsWith("The configuration report could not be printed."));
  EXPECT_TRUE(prompt.Requests()[1].text.contains(pdfPath)) << prompt.Requests()[1].text.toStdString();
  EXPECT_EQ(prompt.Requests()[1].icon, PromptIcon::Critical);
}

}  // namespace
}  // namespace zq::test
