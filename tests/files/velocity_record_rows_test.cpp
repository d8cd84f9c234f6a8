// A velocity record whose class is the velocity mode itself (12..18, as a
// decoded upload and earlier builds' KOB11 form with points left it) reads
// as a velocity record in the summary grid and the printed report, the same
// as class 11: speed or scale, the points' velocity roles, the velocity lines.
#include <vector>

#include "files/Report.h"
#include "model/ControlModeCodec.h"
#include "summary_test_support.h"

namespace zq::test {
namespace {

const DriveCase kKob11Flex{"KOB11 with points", DriveFamilyCode::KOB, 170, true};

struct ModeCase {
  int32_t mode;
  bool classIsMode;  // class 12..18 (upload) or 11 (a velocity dialog)
  const char* row7;
  const char* io1;
  const char* io3;
  const char* ain;
};

const std::vector<ModeCase> kVelocityModes = {
    {11, false, "2.500 | rev/sec @ 5V", "GP Input", "GP Input", "Speed"},
    {12, true, "2.500 | rev/sec @ 5V", "Run/Stop", "GP Input", "Speed"},
    {13, true, "2.500 | rev/sec @ 5V", "GP Input", "Change Speed", "Speed"},
    {14, true, "2.500 | rev/sec @ 5V", "Run/Stop", "Change Speed", "Speed"},
    {15, true, "12.000 | rev/sec", "GP Input", "GP Input", "General Purpose"},
    {16, true, "12.000 | rev/sec", "Run/Stop", "GP Input", "General Purpose"},
    {17, true, "12.000 | rev/sec", "GP Input", "Change Speed", "General Purpose"},
    {18, true, "12.000 | rev/sec", "Run/Stop", "Change Speed", "General Purpose"},
    {18, false, "12.000 | rev/sec", "Run/Stop", "Change Speed", "General Purpose"},
};

// The record as the velocity form or an upload leaves it.
void VelocityRecord(DriveConfig& r, const ModeCase& m) {
  r.OpMode = OpModeCode::HardwareMode;
  r.CommandMode = m.mode;
  DecodeControlMode(r);
  if (!m.classIsMode) r.ControlClass = ControlMode::AnalogVel;
  r.StepsPerRev = 20000;
  r.Speed = 12;
  r.Speed2 = 15.5;
  r.CmdScale = 2.5;
  r.AnalogRange = AnalogRangeCode::Unipolar5V;
  for (int n = 1; n <= 4; ++n) r.FlexIO[static_cast<size_t>(n)] = {3, 0, 1, 0};
}

using VelocityRecordRows = SummaryFixture;

TEST_F(VelocityRecordRows, SummaryShowsEveryVelocityClassAsVelocity) {
  Select(kKob11Flex);
  for (const ModeCase& m : kVelocityModes) {
    SCOPED_TRACE(testing::Message() << "mode " << m.mode << (m.classIsMode ? " class = mode" : " class 11"));
    VelocityRecord(record(), m);
    grid.SummarizeAll();
    EXPECT_EQ(Row(6), "20000 | steps/rev");
    EXPECT_EQ(Row(7), m.row7);
    EXPECT_EQ(Row(10), QStringLiteral("I/O #1 | ") + m.io1);
    EXPECT_EQ(Row(11), "I/O #2 | Direction");
    EXPECT_EQ(Row(12), QStringLiteral("I/O #3 | ") + m.io3);
    EXPECT_EQ(Row(13), "I/O #4 | GP Input");
    EXPECT_EQ(Row(14), QStringLiteral("AIN | ") + m.ain);
    EXPECT_TRUE(GridTextsFit());
  }
  // Class 19 and the pulse class stay what they are.
  record().ControlClass = 19;
  grid.SummarizeAll();
  EXPECT_EQ(Row(7), " | ");
  EXPECT_EQ(Row(11), "I/O #2 | GP Input");
}

TEST_F(VelocityRecordRows, ReportPrintsVelocityLinesForEveryVelocityClass) {
  Select(kKob11Flex);
  for (const ModeCase& m : kVelocityModes) {
    SCOPED_TRACE(testing::Message() << "mode " << m.mode << (m.classIsMode ? " class = mode" : " class 11"));
    VelocityRecord(record(), m);
    QStringList texts;
    for (const ReportLine& l : PrintConfiguration(app, record())) texts << l.text;
    EXPECT_TRUE(texts.contains("Velocity/oscillator mode:")) << texts.join(" | ").toStdString();
    // The inputs as the KOB11 velocity window with points names them.
    EXPECT_EQ(texts.contains("Run when I/O #1 input closed"), m.mode % 2 == 0);
    EXPECT_EQ(texts.contains("When I/O #3 closed, change speed to  15.5  rev/sec"), m.mode == 13 || m.mode == 14 ||
                                                                                      m.mode == 17 || m.mode == 18);
    EXPECT_TRUE(texts.contains("I/O #2: Direction"));
    EXPECT_TRUE(texts.contains(QStringLiteral("I/O #1: ") + m.io1));
  }
}

}  // namespace
}  // namespace zq::test
