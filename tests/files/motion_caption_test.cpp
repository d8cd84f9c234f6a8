// The motion-mode caption under the motion button and the grid's mode row, for
// every drive family and every command mode. The two name some modes
// differently ("Pel Program" / "Vx Program"); each keeps its own names.
#include <QLabel>

#include "files/MotionCaption.h"
#include "summary_test_support.h"

namespace zq::test {
namespace {

// Compared by text, so a row that expects it passes only if the call left the label's text as it
// was.
constexpr const char* kUnchanged = "(caption shown before)";

struct ModeRow {
  int32_t opMode;
  // Both ends are included: 10 to 18 runs nine command modes, and equal ends run one.
  int32_t ccFrom, ccTo;  // command modes (ControlClass) this row covers
  // Tells rows apart only at command mode 7; with OpMode 3 there, 5 gives the same name as 1,
  // while with OpMode 2 the caption stays "KWL Mode" whatever the pulse type.
  int32_t pulseType;
  const char* caption;   // motion-mode caption; kUnchanged: left as it was
  const char* gridDesc;  // grid row 5 after "Mode: "
};

// OpMode 3 and 2 over every command mode, and the other operating modes.
const ModeRow kModes[] = {
    {1, 11, 11, 0, "Pel Program", "Vx Program"},
    {2, 7, 7, 0, "KWL Mode", "Pulse & Direction"},
    {2, 7, 7, 1, "KWL Mode", "CW/CCW Pulse"},
    {2, 7, 7, 2, "KWL Mode", "Quadrature Following"},
    {2, 10, 18, 0, "KWL Mode", "Velocity Mode"},
    {2, 21, 21, 0, "KWL Mode", "KWL Mode"},
    {2, 22, 22, 0, "KWL Mode", ""},
    {3, 7, 7, 0, "Pulse & Direction", "Pulse & Direction"},
    {3, 7, 7, 1, "CW/CCW Pulse", "CW/CCW Pulse"},
    {3, 7, 7, 2, "Quadrature Following", "Quadrature Following"},
    {3, 7, 7, 5, "CW/CCW Pulse", "CW/CCW Pulse"},
    {3, 10, 10, 0, kUnchanged, "Velocity Mode"},
    {3, 11, 18, 0, "Velocity Mode", "Velocity Mode"},
    {3, 21, 21, 0, "KWL Mode", "KWL Mode"},
    {3, 22, 22, 0, kUnchanged, ""},
    {4, 11, 11, 0, "PelNet Hub", "VxNet Hub"},
    {5, 11, 11, 0, "", ""},
    {6, 11, 11, 0, "", ""},
    {7, 21, 21, 0, "Z Program", "Z Program"},
    {8, 11, 11, 0, "Modbus", "Modbus"},
    {9, 21, 21, 0, "Modbus + Z Program", "Modbus + Z Prog"},
    {0, 11, 11, 0, "", ""},
    {10, 11, 11, 0, "", ""},
    {-1, 7, 7, 0, "", ""},
};

struct FamilyRow {
  DriveCase drive;
  // When set, it replaces both names of every mode row, including the rows that otherwise expect
  // the caption untouched.
  const char* fixed;  // the name every mode shows, or nullptr
};

// The family code alone does not decide the fixed name: ZVx with 22 follows the mode but with 34
// shows "Velocity Mode", and KEVA5CN follows it with "S" but shows "CANopen" with "SC".
const FamilyRow kFamilies[] = {
    {{"GIR", DriveFamilyCode::GIR, 20}, nullptr},
    {{"ZVx", DriveFamilyCode::ZVx, 22}, nullptr},
    {{"KOB", DriveFamilyCode::KOB, 49}, nullptr},
    {{"KOB FlexIO", DriveFamilyCode::KOB, 50, true}, nullptr},
    {{"IP", DriveFamilyCode::IP, 30}, nullptr},
    {{"KEVA5", DriveFamilyCode::KEVA5, 40}, nullptr},
    {{"KEVA6", DriveFamilyCode::KEVA6, 41}, nullptr},
    {{"KEVA5CN plain", DriveFamilyCode::KEVA5CN, 42, false, "S"}, nullptr},
    {{"DAV", DriveFamilyCode::DAV, 60}, nullptr},
    {{"unknown class", DriveFamilyCode::Unknown, 99}, nullptr},
    {{"PEX", DriveFamilyCode::ZVx, 34}, "Velocity Mode"},
    {{"PEX 35", DriveFamilyCode::GIR, 35}, "Velocity Mode"},
    {{"KEVA6 CANopen", DriveFamilyCode::KEVA6CANopen, 43}, "CANopen"},
    {{"ZVx CANopen", DriveFamilyCode::ZVxCANopen, 23}, "CANopen"},
    {{"KOB CANopen", DriveFamilyCode::KOBCANopen, 49}, "CANopen"},
    {{"DAV CANopen", DriveFamilyCode::DAVCANopen, 144}, "CANopen"},
    {{"KEVA5CN CANopen sub-model", DriveFamilyCode::KEVA5CN, 42, false, "SC"}, "CANopen"},
};

class MotionCaptionTest : public SummaryFixture {
 protected:
  // Renews the caption from `previous`; returns what it shows.
  QString Caption(const QString& previous = kUnchanged) {
    // Without this the text of an earlier call would remain, and a caption left alone could not be
    // told from one written again.
    label.setText(previous);
    ShowMotionMode(app, label, [this] { ++canOpenPictures; });
    return label.text();
  }
  QLabel label;
  // Counts the callback's runs and is not reset between calls, so a check has to compare it with
  // its value just before.
  int canOpenPictures = 0;
};

TEST_F(MotionCaptionTest, EveryFamilyAndCommandModeInCaptionAndGrid) {
  for (const FamilyRow& f : kFamilies) {
    for (const ModeRow& m : kModes) {
      for (int32_t cc = m.ccFrom; cc <= m.ccTo; ++cc) {
        SCOPED_TRACE(std::string(f.drive.name) + ", OpMode " + std::to_string(m.opMode) +
                     ", command mode " + std::to_string(cc) + ", pulse " +
                     std::to_string(m.pulseType));
        Select(f.drive);
        DriveConfig& r = record();
        r.OpMode = m.opMode;
        r.ControlClass = cc;
        r.PulseType = m.pulseType;
        const int picturesBefore = canOpenPictures;
        EXPECT_EQ(Caption(), f.fixed ? f.fixed : m.caption);
        // The callback is expected once per call for "CANopen" and not at all otherwise; a null
        // `fixed` makes a null QString, which differs from "CANopen" and so expects 0.
        EXPECT_EQ(canOpenPictures - picturesBefore, QString(f.fixed) == "CANopen" ? 1 : 0);
        grid.SummarizeMotion();
        // For GIR in OpMode 1 the caption is "Pel Program" while this cell reads "Mode: Vx
        // Program"; an empty description leaves just "Mode: " with its trailing space.
        EXPECT_EQ(Text(5, 0), QString("Mode: ") + (f.fixed ? f.fixed : m.gridDesc));
        EXPECT_EQ(Text(5, 1), Text(5, 0));
      }
    }
  }
}

TEST_F(MotionCaptionTest, ZProgramNameComesFromTheMainWindowField) {
  Select({"ZVx", DriveFamilyCode::ZVx, 22});
  record().OpMode = OpModeCode::ZProgramMode;
  app.ZMotionDesc = "Z Program";
  EXPECT_EQ(Caption(), "Z Program");
  // Only the field changes here, not the record, so a name kept from the first call would fail the
  // next check.
  app.ZMotionDesc = "Stored Program";
  EXPECT_EQ(Caption(), "Stored Program");
  grid.SummarizeMotion();
  EXPECT_EQ(Text(5, 0), "Mode: Stored Program");
}

TEST_F(MotionCaptionTest, CaptionFollowsTheCurrentRecord) {
  Select({"ZVx", DriveFamilyCode::ZVx, 22});
  app.doc.Configs[0].OpMode = OpModeCode::ModbusMode;
  app.doc.Configs[5].OpMode = OpModeCode::HubMode;
  // Records 0 and 5 hold different modes and only this index moves between the calls; code that
  // read record 0 regardless would show "Modbus" at the first check.
  app.doc.CurrentConfigIndex = 5;
  EXPECT_EQ(Caption(), "PelNet Hub");
  app.doc.CurrentConfigIndex = 0;
  EXPECT_EQ(Caption(), "Modbus");
}

}  // namespace
}  // namespace zq::test
