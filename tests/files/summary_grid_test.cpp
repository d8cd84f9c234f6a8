// The summary grid driven through its refreshes, checked on what the grid
// shows: cell texts, merged cells, row heights, colours and the line colours.
#include <QTableWidgetItem>
#include <cmath>
#include <functional>

#include "common/FormRegistry.h"

#include "summary_test_support.h"

namespace zq::test {
namespace {

// The drives used by the cases: a name, the family and the model number, with a fourth value of
// true for a drive with configurable points.
const DriveCase kZQ{"ZVx", DriveFamilyCode::ZVx, 20};
const DriveCase kKOB{"KOB", DriveFamilyCode::KOB, 49};
const DriveCase kKOBFlex{"KOB FlexIO", DriveFamilyCode::KOB, 49, true};
const DriveCase kDAV{"DAV", DriveFamilyCode::DAV, 60};
const DriveCase kDAV24{"DAV24 CANopen", DriveFamilyCode::DAVCANopen, 144};
const DriveCase kKOBCan{"KOB CANopen", DriveFamilyCode::KOBCANopen, 49};
const DriveCase kKeva5{"KEVA5", DriveFamilyCode::KEVA5, 40};

using SummaryGridTest = SummaryFixture;

// Fixes the row plan that the later tests rely on: motor from row 0, motion from 5, I/O from 9,
// encoder from 17, with dividers at 4, 8 and 16.
TEST_F(SummaryGridTest, LayoutBeforeAnyModelShowsOnlyCaptionsAndDividers) {
  EXPECT_EQ(table.rowCount(), 24);
  EXPECT_EQ(table.columnCount(), 3);
  // Dividers hold a single blank rather than nothing, so their text differs from that of an unused
  // row.
  const std::map<int, QString> captions = {
      {0, "Motor: "}, {5, "Motion Mode:"}, {9, "Dedicated I/O:"}, {17, "Encoder:"},
      {4, " "}, {8, " "}, {16, " "}};
  for (int r = 0; r < 24; ++r) {
    SCOPED_TRACE(r);
    const auto it = captions.find(r);
    const QString expected = it == captions.end() ? QString() : it->second;
    EXPECT_EQ(Text(r, 0), expected);
    // A caption is written to both columns; equal texts are what lets the two cells merge into one
    // across the grid.
    EXPECT_EQ(Text(r, 1), expected);
    EXPECT_EQ(Text(r, 2), QString());
    if (it != captions.end()) {
      EXPECT_EQ(ColumnSpan(r, 0), 2);
    }
    // Dividers carry the gradient picture; other cells none.
    const bool divider = r == 4 || r == 8 || r == 16;
    EXPECT_EQ(table.item(r, 0)->data(Qt::UserRole + 1).isValid(), divider);
    // The dividers are thin, and the last row has twice the normal height of 16.
    EXPECT_EQ(table.rowHeight(r), divider ? 7 : r == 23 ? 32 : 16);
  }
  // The columns keep their total width; the left one holds "Node ID Prefix".
  EXPECT_EQ(table.columnWidth(0), 66);
  EXPECT_EQ(table.columnWidth(1), 74);
  const QTableWidgetItem* item = table.item(5, 0);
  EXPECT_EQ(item->foreground().color(), QColor(192, 192, 255));
  EXPECT_EQ(item->background().color(), QColor(28, 45, 172));
  EXPECT_EQ(item->font().family(), "MS Sans Serif");
  EXPECT_DOUBLE_EQ(item->font().pointSizeF(), 7.0);
  EXPECT_FALSE(item->font().bold());
  // Line colours are reported by the section refreshes; the layout alone sends none.
  EXPECT_TRUE(lines.empty());
}

TEST(SummaryGridDesign, CellsCanBeWrittenBeforeTheLayout) {
  // The start-up clears the motor caption (interface choice) before the grid
  // is laid out.
  AppState app;
  QTableWidget table;
  SummaryGrid grid(app, &table);
  // Called before SummaryInit on purpose. Both the caption and the line colour must be kept
  // although no row has been laid out yet.
  grid.ClearMotorSummary();
  EXPECT_EQ(grid.CellText(0, 0), "Motor: ");
  EXPECT_EQ(grid.LineColour(SummaryLines::Motor), SummaryLineLightYellow());
  grid.SummaryInit();
  // The layout fills column 1 as well, which the clear had left alone, and so the caption can
  // merge.
  EXPECT_EQ(grid.CellText(0, 1), "Motor: ");
  EXPECT_EQ(table.columnSpan(0, 0), 2);
}

// One motor situation and the texts expected in rows 0 and 1. Each text is expected in both
// columns, as these rows run across the grid.
struct MotorCase {
  const char* name;
  DriveCase drive;
  bool ethernet;
  bool custom;
  bool multiple;
  QString row0;
  QString row1;
};

TEST_F(SummaryGridTest, MotorCaptionFollowsMotorKindDriveAndInterface) {
  const MotorCase cases[] = {
      {"custom motor", kZQ, false, true, false, "Motor: my motor", ""},
      // The record's own motor, with one configuration or 16, whatever motor
      // name an earlier upload of another model left behind.
      {"catalogue, one configuration", kZQ, false, false, false, "Motor: ZM-23-1X", "Connection: series"},
      {"catalogue, 16 configurations", kZQ, false, false, true, "Motor: ZM-23-1X", "Connection: series"},
      {"KOB serial", kKOB, false, false, false, "Motor: KOB23-Q2", ""},
      {"KOB Ethernet", kKOB, true, false, false, "Motor: KOB23-E-Q2", ""},
      {"DAV Ethernet", kDAV, true, false, true, "Motor: KOB23-E-Q2", ""},
      {"KOB custom motor", kKOB, false, true, false, "Motor: my motor", ""},
  };
  for (const MotorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.drive);
    lists.ethernet = c.ethernet;
    multipleConfigs = c.multiple;
    record().UseCustomMotor = c.custom;
    // Custom and catalogue names are both filled for each case, so a caption taken from the wrong
    // source shows up as a wrong text.
    record().Custom.partNo = "my motor";
    // The blank in front is deliberate: the caption must read "Motor: ZM-23-1X" with a single
    // blank, just as it does for a part number stored without one.
    record().Motor.PartNoX = " ZM-23-1X";
    record().Motor.Connection = "series";
    // A leftover name from another drive, which must not appear in any of the captions.
    app.CurrentMotorName = "KOB2311-00";
    record().RunCurrent = 1.2;
    record().IdleCurrentPct = 50;
    // The colours persist between cases; without clearing them a refresh that sends none would
    // pass on the old value.
    lines.clear();
    grid.SummarizeMotor();
    EXPECT_EQ(Row(0), c.row0 + " | " + c.row0);
    EXPECT_EQ(Row(1), c.row1 + " | " + c.row1);
    EXPECT_EQ(ColumnSpan(0, 0), 2);
    EXPECT_EQ(ColumnSpan(1, 0), 2);
    EXPECT_EQ(Row(2), "1.20 | A/phase");
    EXPECT_EQ(Row(3), "50 | % idle");
    // The divider below the section must survive the refresh.
    EXPECT_EQ(Row(4), "  |  ");
    EXPECT_EQ(lines[SummaryLines::Motor], QColor(0, 192, 0));
    EXPECT_TRUE(GridTextsFit());
  }
}

// Clearing the motor is narrower than it sounds: column 1 and the rows below keep the old motor
// until the next SummarizeMotor(). The line turns light yellow in the meantime and green again
// afterwards.
TEST_F(SummaryGridTest, MotorClearTouchesOnlyColumnZeroOfRowZero) {
  Select(kZQ);
  record().Motor.PartNoX = "ZM-23-2";
  record().Motor.Connection = "parallel";
  grid.SummarizeMotor();
  grid.ClearMotorSummary();
  EXPECT_EQ(Row(0), "Motor:  | Motor: ZM-23-2");
  // The span has to be taken back when the texts differ, or the old name in column 1 would stay
  // hidden behind column 0.
  EXPECT_EQ(ColumnSpan(0, 0), 1);  // different texts do not merge
  EXPECT_EQ(Row(1), "Connection: parallel | Connection: parallel");
  EXPECT_EQ(Row(2), "1.20 | A/phase");
  EXPECT_EQ(lines[SummaryLines::Motor], QColor(255, 255, 128));
  grid.SummarizeMotor();
  EXPECT_EQ(Row(0), "Motor: ZM-23-2 | Motor: ZM-23-2");
  EXPECT_EQ(lines[SummaryLines::Motor], QColor(0, 192, 0));
}

TEST_F(SummaryGridTest, ModelSelectionCaptionAndMotionSummaryReadBack) {
  grid.SetModelMotorCaption("Motor: KOB23-E-Q2");
  EXPECT_EQ(Row(0), "Motor: KOB23-E-Q2 | Motor: ");
  // Mergeable is a property of the row and stays true while its two texts differ; the actual merge
  // also needs equal texts.
  EXPECT_TRUE(grid.RowMergeable(0));
  Select(kZQ);
  record().OpMode = OpModeCode::ModbusMode;
  grid.SummarizeMotion();
  EXPECT_EQ(grid.MotionSummary(), "Mode: Modbus");
}

// One mode and interface with the expected text of row 7, written as both columns joined by " | ".
struct Row7Case {
  const char* name;
  DriveCase drive;
  bool ethernet;
  int32_t opMode;
  int32_t controlClass;
  bool analog;
  int16_t range;
  QString row7;
  bool leftAligned;
};

// Row 7 is shared by several meanings, tested in a fixed order: CANopen node ID, then the address,
// then the speed. A CANopen drive shows its node ID even when the record holds a text command
// mode.
TEST_F(SummaryGridTest, Row7TakesTheFirstCaseThatApplies) {
  // Some cases look alike but differ in one point: the text command modes show an address on the
  // serial link alone, the Modbus modes also over Ethernet. Analog range codes 0 and 1 read "10V",
  // while 2 and the unknown 7 read "5V".
  const Row7Case cases[] = {
      {"CANopen whatever the mode", kKOBCan, false, OpModeCode::KwlMode, 11, true, 0,
       "Node ID Prefix | 0x10-0x1F", true},
      {"DAV24 CANopen", kDAV24, true, OpModeCode::ModbusMode, 7, false, 0, "Node ID | 42", true},
      {"serial KWL address character", kZQ, false, OpModeCode::KwlMode, 11, true, 0, "Address | !", true},
      {"serial Z program", kZQ, false, OpModeCode::ZProgramMode, 21, false, 0, "Address | !", true},
      {"Ethernet KWL velocity", kZQ, true, OpModeCode::KwlMode, 11, false, 0, "10.000 | rev/sec", false},
      {"Ethernet KWL other", kZQ, true, OpModeCode::KwlMode, 21, false, 0, " | ", false},
      {"Modbus address number", kZQ, false, OpModeCode::ModbusMode, 11, false, 0, "Address | 17", true},
      {"Modbus + Z on Ethernet", kZQ, true, OpModeCode::ModbusZProgramMode, 7, false, 0, "Address | 17", true},
      {"analog +/-10V", kZQ, false, OpModeCode::HardwareMode, 11, true, 0, "0.500 | rev/sec @ 10V", false},
      {"analog 0-10V", kZQ, false, OpModeCode::HardwareMode, 11, true, 1, "0.500 | rev/sec @ 10V", false},
      {"analog +/-5V", kZQ, false, OpModeCode::HardwareMode, 11, true, 2, "0.500 | rev/sec @ 5V", false},
      {"analog range out of codes", kZQ, false, OpModeCode::HardwareMode, 11, true, 7, "0.500 | rev/sec @ 5V", false},
      {"fixed speed", kZQ, false, OpModeCode::HardwareMode, 11, false, 0, "10.000 | rev/sec", false},
      {"pulse mode", kZQ, false, OpModeCode::HardwareMode, 7, false, 0, " | ", false},
  };
  for (const Row7Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.drive);
    lists.ethernet = c.ethernet;
    record().OpMode = c.opMode;
    record().ControlClass = c.controlClass;
    record().AnalogVelocity = c.analog;
    record().AnalogRange = c.range;
    record().CmdScale = 0.5;
    record().Speed = 10;
    record().RS485Address = "!";
    record().StepsPerRev = 20000;
    // Lays the grid out again for each case, because the left alignment of an address cell would
    // otherwise carry over from the case before.
    grid.SummaryInit();
    lines.clear();
    grid.SummarizeMotion();
    EXPECT_EQ(Row(6), "20000 | steps/rev");
    EXPECT_EQ(Row(7), c.row7);
    // Only the address and node ID cases are checked for alignment, as these put a value into
    // column 1 where the others have a unit.
    if (c.leftAligned) {
      EXPECT_EQ(table.item(7, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    EXPECT_EQ(Row(8), "  |  ");
    EXPECT_EQ(lines[SummaryLines::Motion], QColor(0, 192, 0));
    EXPECT_TRUE(GridTextsFit());
  }
}

// Alignment of cell (7, 1) is sticky: once an address was shown it stays left-aligned when the row
// goes back to a speed. Text and alignment are thus separate, and only the text is renewed by the
// refresh.
TEST_F(SummaryGridTest, AddressCellStaysLeftAlignedAfterwards) {
  Select(kZQ);
  record().OpMode = OpModeCode::ModbusMode;
  record().RS485Address = "5";
  grid.SummarizeMotion();
  record().OpMode = OpModeCode::HardwareMode;
  record().ControlClass = 11;
  record().AnalogVelocity = true;
  grid.SummarizeMotion();
  // Numbers are right-aligned elsewhere in the grid.
  EXPECT_EQ(table.item(7, 0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(table.item(7, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

struct FixedIOCase {
  const char* name;
  int32_t opMode;
  std::array<int32_t, 6> codes;  // Fault, Alarm, Limits, Enable, Motion, Brake
  std::array<const char*, 6> texts;
};

// The codes are listed in row order, fault to brake for rows 10 to 15, which is not the order used
// in the report's test. The hub mode ignores the codes except for the limits, and motion codes
// above 8 fall back to the 100 pulse tach.
TEST_F(SummaryGridTest, DedicatedIORowsByModeAndCode) {
  // The "KWL small p" case is about spelling: in that mode the alarm and enable rows say "General
  // purpose" while the other rows keep the capital P.
  const FixedIOCase cases[] = {
      {"first codes", OpModeCode::HardwareMode, {1, 1, 1, 1, 1, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "Open if running", "Close to release"}},
      {"second codes", OpModeCode::HardwareMode, {2, 2, 2, 2, 2, 2},
       {"Open on fault", "Open to reset", "Open at limit", "Close to enable", "Close if running", "Open to release"}},
      {"not used", OpModeCode::HardwareMode, {3, 3, 3, 3, 3, 3},
       {"General Purpose", "General Purpose", "General Purpose", "General Purpose", "General Purpose", "General Purpose"}},
      {"KWL small p", OpModeCode::KwlMode, {3, 3, 3, 3, 3, 3},
       {"General Purpose", "General purpose", "General Purpose", "General purpose", "General Purpose", "General Purpose"}},
      {"hub keeps limits", OpModeCode::HubMode, {1, 1, 1, 1, 1, 1},
       {"General Purpose", "General Purpose", "Closed at limit", "General Purpose", "General Purpose", "General Purpose"}},
      {"tach 100 at 4", OpModeCode::HardwareMode, {0, 0, 0, 0, 4, 0},
       {"General Purpose", "General Purpose", "General Purpose", "General Purpose", "Tach 100 ppr", "General Purpose"}},
      {"tach 200", OpModeCode::HardwareMode, {1, 1, 1, 1, 5, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "Tach 200 ppr", "Close to release"}},
      {"tach 400", OpModeCode::HardwareMode, {1, 1, 1, 1, 6, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "Tach 400 ppr", "Close to release"}},
      {"tach 800", OpModeCode::HardwareMode, {1, 1, 1, 1, 7, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "Tach 800 ppr", "Close to release"}},
      {"tach 1600", OpModeCode::HardwareMode, {1, 1, 1, 1, 8, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "Tach 1600 ppr", "Close to release"}},
      {"above 8 is tach 100", OpModeCode::HardwareMode, {1, 1, 1, 1, 9, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "Tach 100 ppr", "Close to release"}},
      {"negative motion code", OpModeCode::KwlMode, {1, 1, 1, 1, -1, 1},
       {"Close on fault", "Close to reset", "Closed at limit", "Open to enable", "General Purpose", "Close to release"}},
  };
  const char* names[] = {"Fault Out", "Alarm In", "Limits", "Enable", "Motion Out", "Brake Out"};
  Select(kKeva5);
  for (const FixedIOCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriveConfig& r = record();
    r.OpMode = c.opMode;
    r.FaultOutput = c.codes[0];
    r.AlarmResetInput = c.codes[1];
    r.LimitInputs = c.codes[2];
    r.EnableInput = c.codes[3];
    r.MotionOutput = c.codes[4];
    r.BrakeOutput = c.codes[5];
    lines.clear();
    grid.SummarizeIO();
    EXPECT_EQ(Row(9), "Dedicated I/O: | Dedicated I/O:");
    // Entry i of both the names and the texts belongs to row 10 + i, so the table order and the
    // row order must change together.
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(Row(10 + i), QString(names[i]) + " | " + c.texts[i]);
    EXPECT_EQ(lines[SummaryLines::IO], QColor(0, 192, 0));
    EXPECT_TRUE(GridTextsFit());
  }
}

TEST_F(SummaryGridTest, EqualTextsOneAboveTheOtherJoinInColumnOne) {
  Select(kZQ);
  // In the hub mode five rows read "General Purpose" and the limits row keeps its own text, which
  // splits them into a run of two and a run of three.
  record().OpMode = OpModeCode::HubMode;
  record().LimitInputs = 1;
  grid.SummarizeIO();
  // "General Purpose" in rows 10-11 and 13-15; "Closed at limit" between.
  EXPECT_EQ(RowSpan(10, 1), 2);
  EXPECT_EQ(RowSpan(12, 1), 1);
  EXPECT_EQ(RowSpan(13, 1), 3);
  // Column 0 never joins vertically, and rows merged across break a run.
  EXPECT_EQ(RowSpan(10, 0), 1);
  // A row merged across its columns must not take part in a vertical run too, as one cell would
  // then have two competing spans.
  EXPECT_EQ(RowSpan(9, 0), 1);
  EXPECT_EQ(ColumnSpan(9, 0), 2);
  // Empty texts count as equal, so the unused rows join as well: 23 - 18 + 1 = 6.
  EXPECT_EQ(RowSpan(18, 1), 6);  // empty rows 18-23 before the encoder refresh
}

// A drive with configurable points uses the same rows differently: four points in 10 to 13, the
// analog input in 14, and row 15 left empty.
TEST_F(SummaryGridTest, FlexIOSectionShowsPointsAndAnalogInput) {
  Select(kKOBFlex);
  DriveConfig& r = record();
  r.OpMode = OpModeCode::HardwareMode;
  r.ControlClass = ControlMode::StepDirection;
  // The pulse type fixes the texts of points 1 and 2, whatever the points themselves hold.
  r.PulseType = PulseTypeCode::CwCcwPulse;
  // The same limit function reads "CW Limit" on point 3, but "CCW Limit" on point 1.
  r.FlexIO[3] = {2, 0, 2, 6};  // limit input
  r.FlexIO[4] = {2, 1, 2, 1};  // fault output
  grid.SummarizeIO();
  EXPECT_EQ(Row(9), "I/O: | I/O:");
  EXPECT_EQ(Row(10), "I/O #1 | Pulse cw");
  EXPECT_EQ(Row(11), "I/O #2 | Pulse ccw");
  EXPECT_EQ(Row(12), "I/O #3 | CW Limit");
  EXPECT_EQ(Row(13), "I/O #4 | Fault Output");
  EXPECT_EQ(Row(14), "AIN | General Purpose");
  EXPECT_EQ(Row(15), " | ");
  EXPECT_EQ(Row(16), "  |  ");
  EXPECT_EQ(lines.count(SummaryLines::IO), 0u);  // no line colour for FlexIO drives
  EXPECT_TRUE(GridTextsFit());

  // The analog input reads "Speed" only in the hardware mode with analog velocity on. The text
  // command mode says "set by KWL", and in the hub mode the analog setting has no effect.
  struct { int32_t opMode, cc; bool analog; const char* ain; } ainCases[] = {
      {OpModeCode::HubMode, 11, true, "General Purpose"},
      {OpModeCode::KwlMode, 11, true, "set by KWL"},
      {OpModeCode::HardwareMode, 11, true, "Speed"},
      {OpModeCode::HardwareMode, 11, false, "General Purpose"},
      {OpModeCode::ModbusMode, 7, true, "General Purpose"},
  };
  for (const auto& c : ainCases) {
    SCOPED_TRACE(c.ain);
    r.OpMode = c.opMode;
    r.ControlClass = c.cc;
    r.AnalogVelocity = c.analog;
    grid.SummarizeIO();
    EXPECT_EQ(Row(14), QString("AIN | ") + c.ain);
    EXPECT_TRUE(GridTextsFit());
  }
}

// A record's mode settings with its four points, and the text expected for each point.
struct FlexDescriptionCase {
  const char* name;
  int32_t opMode, controlClass, pulseType;
  bool runStop, speed2;
  std::array<FlexIOPoint, 4> points;
  std::array<const char*, 4> texts;
};

// The mode is looked at before the point: the hub mode overrides all four, velocity and pulse
// modes claim some of them, and what is left is described by the point's own function.
TEST(FlexIODescription, RulesByModeAndPointFunction) {
  // The second number is 0 for an input and 1 for an output, and the last one selects the
  // function. Both are needed to find a text: function 7 is "Enable" on an input but has none on
  // an output.
  const FlexIOPoint in0{3, 0, 1, 0}, alarm{1, 0, 2, 5}, limit{2, 0, 2, 6}, enable{2, 0, 2, 7},
      analog{3, 0, 2, 9}, speed2{3, 0, 2, 8};
  const FlexIOPoint out0{3, 1, 1, 0}, fault{2, 1, 2, 1}, brake{1, 1, 2, 2}, motion{2, 1, 2, 3},
      tach{3, 1, 2, 4}, bad{3, 1, 2, 7};
  // Position matters as well. The analog function gives an empty text on point 1, and on point 3
  // it has a text in the velocity cases but none in the KWL case with class 21. The blank before "
  // Analog Input" is part of the text.
  const FlexDescriptionCase cases[] = {
      {"hub", OpModeCode::HubMode, 11, 0, true, true, {alarm, fault, limit, out0},
       {"set by Hub", "set by Hub", "set by Hub", "set by Hub"}},
      {"velocity run/stop, speed 2", OpModeCode::HardwareMode, 11, 0, true, true, {alarm, fault, limit, out0},
       {"Run/Stop", "Direction", "Change Speed", "GP Output"}},
      {"velocity, point texts", OpModeCode::KwlMode, 11, 0, false, false, {limit, fault, limit, analog},
       {"CCW Limit", "Direction", "CW Limit", " Analog Input"}},
      {"velocity, analog input entry", OpModeCode::HardwareMode, 11, 0, false, false, {analog, in0, analog, speed2},
       {"", "Direction", " Analog Input", ""}},
      {"step and direction", OpModeCode::HardwareMode, 7, 0, false, false, {in0, in0, enable, brake},
       {"Pulse", "Direction", "Enable", "Brake  Output"}},
      {"cw/ccw", OpModeCode::HardwareMode, 7, 1, false, false, {in0, in0, alarm, motion},
       {"Pulse cw", "Pulse ccw", "Alarm Reset", "Motion Output"}},
      {"quadrature", OpModeCode::HardwareMode, 7, 2, false, false, {in0, in0, limit, tach},
       {"Quad A", "Quad B", "CW Limit", "Tach Output"}},
      {"other pulse type", OpModeCode::HardwareMode, 7, 5, false, false, {in0, in0, in0, bad},
       {"Quad A", "Quad B", "GP Input", ""}},
      {"KWL point texts", OpModeCode::KwlMode, 21, 0, false, false, {limit, enable, analog, out0},
       {"CCW Limit", "Enable", "", "GP Output"}},
  };
  for (const FlexDescriptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    DriveConfig r;
    r.OpMode = c.opMode;
    r.ControlClass = c.controlClass;
    r.PulseType = c.pulseType;
    r.RunStopInput = c.runStop;
    r.UseSpeed2 = c.speed2;
    // Points are numbered from 1 in the record, while the case's array starts at 0.
    for (int n = 1; n <= 4; ++n) r.FlexIO[n] = c.points[n - 1];
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(GetFlexIOFunctionDescription(r, n), c.texts[n - 1]) << n;
  }
  // Numbers outside 1 to 4 give an empty text instead of reading beyond the points.
  EXPECT_EQ(GetFlexIOFunctionDescription(DriveConfig{}, 0), "");
  EXPECT_EQ(GetFlexIOFunctionDescription(DriveConfig{}, 5), "");
}

TEST_F(SummaryGridTest, EncoderSectionByStallOptions) {
  // Detection takes precedence when both options are set. With neither, the caption itself says
  // "not used" and the rows below are emptied.
  struct { const char* name; bool detect, prevent; QString row17, row18, row19; } cases[] = {
      {"both set", true, true, "Encoder:", "4000 | Counts/rev", "Fault drive if motor stalls"},
      {"detect", true, false, "Encoder:", "4000 | Counts/rev", "Fault drive if motor stalls"},
      {"prevent", false, true, "Encoder:", "4000 | Counts/rev",
       "Prevent stalls by limiting torque demand to 100%"},
      {"neither", false, false, "Encoder: not used", " | ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    record().StallDetect = c.detect;
    record().StallPrevention = c.prevent;
    record().StallTorquePct = 100;
    record().EncoderResolution = 4000;
    // The height is 16 before each refresh and 32 after it, since the stall sentence needs two
    // lines. The reset at the end of the loop makes each case prove the change anew.
    EXPECT_EQ(table.rowHeight(19), 16);
    grid.SummarizeEncoder();
    EXPECT_EQ(Row(17), c.row17 + " | " + c.row17);
    EXPECT_EQ(Row(18), c.row18);
    EXPECT_EQ(Row(19), c.row19 + " | " + c.row19);
    EXPECT_TRUE(grid.RowMergeable(19));
    EXPECT_EQ(ColumnSpan(19, 0), 2);
    EXPECT_EQ(table.rowHeight(19), 32);
    EXPECT_EQ(lines[SummaryLines::Encoder], QColor(0, 192, 0));
    EXPECT_TRUE(GridTextsFit());
    table.setRowHeight(19, 16);
  }
}

// A motion refresh also renews the encoder section, but not before SummarizeEncoder() has run
// once; until then the layout caption stays. Calling them in the other order therefore gives a
// different grid.
TEST_F(SummaryGridTest, MotionRefreshRewritesEncoderOnlyAfterItsFirstRefresh) {
  Select(kZQ);
  record().StallDetect = true;
  grid.SummarizeMotion();
  EXPECT_EQ(Text(17, 0), "Encoder:");  // layout caption, untouched
  EXPECT_EQ(Text(19, 0), "");
  grid.SummarizeEncoder();
  EXPECT_EQ(Text(19, 0), "Fault drive if motor stalls");
  record().StallDetect = false;
  grid.SummarizeMotion();
  EXPECT_EQ(Text(17, 0), "Encoder: not used");
}

TEST_F(SummaryGridTest, SummarizeAllRefreshesEverySectionAndShowsTheName) {
  Select(kZQ);
  // Set before the record is edited, because record() follows the current index. The summary must
  // then show record 3, not the first one.
  app.doc.CurrentConfigIndex = 3;
  record().OpMode = OpModeCode::HardwareMode;
  record().ControlClass = ControlMode::StepDirection;
  record().PulseType = PulseTypeCode::Quadrature;
  record().StallPrevention = true;
  record().StallTorquePct = 80;
  record().Motor.PartNoX = "ZM-17-1";
  grid.SummarizeAll();
  EXPECT_EQ(Text(0, 0), "Motor: ZM-17-1");
  EXPECT_EQ(Text(5, 0), "Mode: Quadrature Following");
  EXPECT_EQ(Text(10, 0), "Fault Out");
  EXPECT_EQ(Text(19, 0), "Prevent stalls by limiting torque demand to 80%");
  // The name is announced once for the whole refresh, not once per section.
  EXPECT_EQ(configNameShown, 1);
  for (SummaryLines l : {SummaryLines::Motor, SummaryLines::Motion, SummaryLines::IO, SummaryLines::Encoder})
    EXPECT_EQ(lines[l], QColor(0, 192, 0));
  // The grid object can be found again from its table widget, for code that holds only the widget.
  EXPECT_EQ(SummaryGrid::Of(&table), &grid);
}

// Halves round away from zero, so 0.125 gives 0.13 and -0.125 gives -0.13; 0.125 is exact in
// binary. 2.675 is stored slightly below the half and gives 2.67.
TEST(FixedDecimals, RoundsAsTheGridShowsNumbers) {
  struct { double v; int d; const char* s; } cases[] = {
      {1.2, 2, "1.20"}, {10, 3, "10.000"}, {0.5, 3, "0.500"}, {0.125, 2, "0.13"},
      {2.675, 2, "2.67"},  // binary value lies below the half
      {-0.125, 2, "-0.13"}, {1234.5678, 2, "1234.57"}, {0, 2, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatFixedDecimals(c.v, c.d), c.s) << c.v;
}

}  // namespace
}  // namespace zq::test

namespace zq::test {
namespace {

// The main window's grid: whatever section an editor asks for, every section
// shows the current record afterwards; a motor clear stays a motor clear.
TEST_F(SummaryGridTest, WholeRenewalRewritesEverySectionForAnyRefresh) {
  // With this on, a refresh of one section renews them all. The tests above run with it off and
  // see a single section change.
  grid.SetWholeRenewal(true);
  Select(kZQ);
  record().Motor.PartNoX = "ZM-23-2";
  record().IdleCurrentPct = 50;
  record().StallDetect = true;
  using Refresh = void (SummaryGrid::*)();
  for (Refresh refresh : {&SummaryGrid::SummarizeMotor, &SummaryGrid::SummarizeMotion,
                          &SummaryGrid::SummarizeIO, &SummaryGrid::SummarizeEncoder}) {
    // Clears the texts of the previous round, so what is found below was written by this one
    // refresh.
    grid.SummaryInit();
    // Reset for each round, so the expected 1 means exactly one announcement per refresh.
    configNameShown = 0;
    (grid.*refresh)();
    EXPECT_EQ(Row(0), "Motor: ZM-23-2 | Motor: ZM-23-2");
    EXPECT_EQ(Row(3), "50 | % idle");
    EXPECT_TRUE(Text(5, 0).startsWith("Mode: "));
    EXPECT_EQ(Text(10, 0), "Fault Out");
    EXPECT_EQ(Text(19, 0), "Fault drive if motor stalls");
    EXPECT_EQ(configNameShown, 1);
  }
  // A motor clear (another port, address or interface; the records stay)
  // leaves no half row: the record's motor across the grid, the lines light
  // yellow until the motor is summarised for the drive again.
  grid.ClearMotorSummary();
  // Differs from the plain clear tested above, which leaves "Motor: " in column 0 beside the old
  // name in column 1.
  EXPECT_EQ(Row(0), "Motor: ZM-23-2 | Motor: ZM-23-2");
  EXPECT_EQ(ColumnSpan(0, 0), 2);
  EXPECT_EQ(lines[SummaryLines::Motor], QColor(255, 255, 128));
}

// A band whose forms are not part of the program is disabled, saying so; it
// comes back when one of its forms is declared.
TEST(SummaryGridBands, BandWithoutItsFormsIsDisabledWithItsToolTip) {
  AppState app;
  QTableWidget table;
  SummaryGrid grid(app, &table);
  grid.SummaryInit();
  FormRegistry& forms = FormRegistry::instance();
  for (const SummaryBand& band : SummaryBands()) {
    // The registry is shared by the whole process. A form still declared by another test would
    // enable its band, so the test stops here if that is the case.
    for (const QString& name : band.forms) ASSERT_FALSE(forms.IsDeclared(name)) << name.toStdString();
    for (int r = band.first; r <= band.last; ++r) {
      EXPECT_FALSE(grid.RowEnabled(r)) << r;
      EXPECT_EQ(table.item(r, 1)->toolTip(), FormRegistry::NotAvailableText()) << r;
    }
  }
  {
    // The declaration lasts as long as this object; leaving the block ends it and must disable the
    // band again.
    QObject owner;
    forms.Declare(QStringLiteral("CANopenNodeIDSelect"), [] { return new QWidget; }, &owner);
    // Declaring one form is enough for the whole band: rows 5 and 7 become enabled and row 6 loses
    // its tool tip.
    EXPECT_TRUE(grid.RowEnabled(5));
    EXPECT_TRUE(grid.RowEnabled(7));
    EXPECT_EQ(table.item(6, 0)->toolTip(), QString());
    EXPECT_FALSE(grid.RowEnabled(0));  // the motor band still has none
  }
  EXPECT_FALSE(grid.RowEnabled(5));  // its owner gone, the declaration went too
}

// A value or a name longer than its cell shows a form that fits: a number with
// fewer decimals or in exponent form, other text cut with an ellipsis; the
// cell's tool tip holds the whole text. What fits is shown whole, no tip.
TEST_F(SummaryGridTest, TextsLongerThanTheirCellShowAFormThatFits) {
  // A change that makes one cell's text too long, the cell to look at, its full text, and whether
  // it has to remain readable as a number.
  struct FitCase {
    const char* name;
    std::function<void()> set;
    int row, column;
    QString whole;
    bool number;
  };
  // The changes are stored as functions and run later, after the baseline with short texts has
  // been checked.
  const FitCase cases[] = {
      {"large speed", [this] { record().Speed = 123118336; }, 7, 0, "123118336.000", true},
      {"large negative speed", [this] { record().Speed = -98765432.25; }, 7, 0,
       "-98765432.250", true},
      {"huge speed", [this] { record().Speed = 1.5e300; }, 7, 0,
       FormatFixedDecimals(1.5e300, 3), true},
      {"long custom motor name", [this] {
         record().UseCustomMotor = true;
         record().Custom.partNo = "A custom motor with a name far longer than the grid";
       }, 0, 0, "Motor: A custom motor with a name far longer than the grid", false},
      {"long node-ID text", [this] {
         Select(kKOBCan);
         nodeIdRange = "0x10-0x1F (extended node-ID range)";
       }, 7, 1, "0x10-0x1F (extended node-ID range)", false},
  };
  // Every band's forms are part of the program, as in the program itself.
  QObject owner;
  for (const SummaryBand& band : SummaryBands())
    for (const QString& form : band.forms) FormRegistry::instance().Declare(form, [] { return new QWidget; }, &owner);
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Select(kZQ);
    // Sets the records up anew, so the custom motor or a huge speed from one case does not reach
    // the next.
    InitVars(app);
    nodeIdRange = "0x10-0x1F";
    record().OpMode = OpModeCode::HardwareMode;
    record().ControlClass = ControlMode::AnalogVel;
    record().Speed = 10;
    grid.SummaryInit();
    grid.SummarizeAll();
    // The baseline: with a short text there is no tip, so the tip found later comes from the
    // change.
    EXPECT_EQ(table.item(c.row, c.column)->toolTip(), "");
    c.set();
    grid.SummarizeAll();
    EXPECT_TRUE(GridTextsFit());
    // Text() gives the full text although the cell displays less; ShownText() gives what is
    // displayed. Code that reads the grid back is not affected by the shortening.
    EXPECT_EQ(Text(c.row, c.column), c.whole);
    const QString shown = grid.ShownText(c.row, c.column);
    EXPECT_NE(shown, c.whole);
    EXPECT_EQ(table.item(c.row, c.column)->toolTip(), c.whole);
    if (c.number) {
      bool ok = false;
      const double value = shown.toDouble(&ok);
      EXPECT_TRUE(ok) << shown.toStdString();
      // The shortened number may be off by 0.1 percent, about 123000 for the speed of 123118336.
      // The tolerance is relative, so it also works for 1.5e300.
      EXPECT_NEAR(value, c.whole.toDouble(), std::fabs(c.whole.toDouble()) * 1e-3) << shown.toStdString();
    } else {
      EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
      // With the ellipsis (U+2026) taken off, the rest must be the beginning of the full text: it
      // is cut at the end, not in the middle.
      EXPECT_TRUE(c.whole.startsWith(shown.chopped(1))) << shown.toStdString();
    }
  }
}

}  // namespace
}  // namespace zq::test
