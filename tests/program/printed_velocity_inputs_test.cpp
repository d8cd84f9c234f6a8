// The printed report names the run/stop input and the change-speed input of a
// velocity record as the Velocity window of the drive names them.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "files/Report.h"
#include "files/SummaryWiring.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/pdf_text.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// One drive with the way through its Velocity window. The test selects the drive, plays the steps
// in choose, looks for runStop and speed2 in the window's captions, then expects the same two
// names in the printed lines. The names are thus fixed here and checked on both sides, so window
// and report cannot agree on a wrong one.
struct InputsRow {
  const char* name;
  Drive drive;
  const char* window;          // the Velocity window the motion menu opens
  std::vector<Step> choose;    // run/stop and the second speed chosen in it
  const char* speed2Control;   // the box or frame that names the change-speed input
  const char* runStop;         // the inputs' names
  const char* speed2;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the row's namespace; without
// it a failure would dump the row's raw bytes.
void PrintTo(const InputsRow& r, std::ostream* os) { *os << r.name; }

// For windows where the second speed is a check box of its own.
std::vector<Step> Boxes(const char* window, const char* speed2Box) {
  return {Tick(window, "chkRunStop"), Tick(window, speed2Box)};
}
// For windows where the second speed is an entry of the ListX3 list, picked by its text.
std::vector<Step> EnList(const char* window) {
  return {Tick(window, "chkRunStop"), Pick(window, "ListX3", "Change motor speed to")};
}

// The window alone does not settle the names: VelocityDialog has X5 for the ZVx and KEVA6 rows but
// X4 for the three KEVA5 rows.
const InputsRow kRows[] = {
    {"ZVx", Serial("ZQ5-48-Z"), "VelocityDialog", Boxes("VelocityDialog", "chk2Speeds"), "chk2Speeds", "X1/STEP", "X5"},
    {"KEVA5", Serial("KEVA5-48"), "VelocityDialog", Boxes("VelocityDialog", "chk2Speeds"), "chk2Speeds", "X1/STEP",
     "X4"},
    {"KEVA5Ethernet", Ethernet("KEVA5-48E"), "VelocityDialog", Boxes("VelocityDialog", "chk2Speeds"), "chk2Speeds",
     "X1/STEP", "X4"},
    {"KEVA5CN", Serial("KEVA5CN48", "SA"), "VelocityDialog", Boxes("VelocityDialog", "chk2Speeds"), "chk2Speeds",
     "X1/STEP", "X4"},
    {"KEVA6", Serial("KEVA6-Q-220"), "VelocityDialog", Boxes("VelocityDialog", "chk2Speeds"), "chk2Speeds", "X1/STEP",
     "X5"},
    {"GIR", Serial("ZQ2-24S"), "VelocityDialogDD", EnList("VelocityDialogDD"), "FrameEnableServo", "STEP", "EN"},
    {"KOB", Serial("KOB2311", "00"), "VelocityDialogKOB", EnList("VelocityDialogKOB"), "FrameEnableServo", "STEP",
     "EN"},
    {"DAV", Serial("DAV2411", "00"), "VelocityDialogKOB", EnList("VelocityDialogKOB"), "FrameEnableServo", "STEP",
     "EN"},
    {"KOB11", Serial("KOB1101", "00"), "VelocityDialogForNewKOB11", EnList("VelocityDialogForNewKOB11"),
     "FrameEnableServo", "STEP", "Input #3"},
    {"KOBWithPoints", Serial("KOB2321", "01"), "VelocityDialogFlexIO",
     Boxes("VelocityDialogFlexIO", "chkChangeSpeedto"), "chkChangeSpeedto", "I/O #1", "I/O #3"},
    {"KOB11WithPoints", Ethernet("KOB1101", "1E"), "VelocityDialogFlexIOKOB11",
     Boxes("VelocityDialogFlexIOKOB11", "chkChangeSpeedto"), "chkChangeSpeedto", "I/O #1", "I/O #3"},
};

// The caption names the input: its name stands as words of its own.
bool Names(const QString& caption, const char* input) {
  // Only white space or an end of the caption may border the name, so STEP is not found in
  // "X1/STEP", where a slash precedes it. The name is escaped to be matched literally.
  const QRegularExpression word(QStringLiteral("(^|\\s)") + QRegularExpression::escape(QString::fromLatin1(input)) +
                                QStringLiteral("(\\s|$)"));
  return caption.contains(word);
}

// Any other widget, or null, gives an empty caption, which Names then rejects for every input in
// the table.
QString CaptionOf(QWidget* w) {
  if (auto* box = qobject_cast<QAbstractButton*>(w)) return box->text();
  if (auto* frame = qobject_cast<QGroupBox*>(w)) return frame->title();
  return QString();
}

class PrintedVelocityInputs : public ProgramRig, public ::testing::WithParamInterface<InputsRow> {};

TEST_P(PrintedVelocityInputs, TheReportNamesTheInputsAsTheVelocityWindowDoes) {
  const InputsRow& row = GetParam();
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial();
  // SelectDrive ends by clearing the prompts, so what picking the drive said does not count in the
  // NoPrompts check below.
  ASSERT_NO_FATAL_FAILURE(SelectDrive(r, row.drive));
  QWidget* main = &r.form();
  PerformAll(main, QString(), {Click("", "Motion"), Click("MotionMenu", "VelocityMode")});
  if (HasFatalFailure()) return;
  QWidget* window = FormRegistry::instance().Loaded(QString::fromLatin1(row.window));
  // Checked before the captions are read: a lookup that found nothing, or a different window
  // opened for this drive, stops the row here.
  ASSERT_TRUE(window && window->isVisible()) << row.window << " did not open";
  PerformAll(main, QString(), row.choose);
  if (HasFatalFailure()) return;
  // Both captions are taken after the choices are made and before OK ends the dialog.
  const QString runStopShown = CaptionOf(Control(window, "chkRunStop"));
  const QString speed2Shown = CaptionOf(Control(window, row.speed2Control));
  EXPECT_TRUE(Names(runStopShown, row.runStop)) << runStopShown.toStdString();
  EXPECT_TRUE(Names(speed2Shown, row.speed2)) << speed2Shown.toStdString();
  PerformAll(main, QString(), {Click(row.window, "OK")});
  if (HasFatalFailure()) return;
  // Has to come before printing, because PrintReport clears the prompts first and a message from
  // OK would be lost.
  NoPrompts("the Velocity window's OK");

  const QStringList lines = PrintedLines(r, dir.filePath(QStringLiteral("report.pdf")));
  const QStringList run = lines.filter(QRegularExpression(QStringLiteral("^Run when ")));
  const QStringList speed2 = lines.filter(QStringLiteral("change speed to"));
  // The whole line is known, so it is compared exactly: the ZVx row needs "Run when X1/STEP input
  // closed", once.
  EXPECT_EQ(run, QStringList{QStringLiteral("Run when %1 input closed").arg(QString::fromLatin1(row.runStop))});
  // Fatal, since the next check indexes the first entry.
  ASSERT_EQ(speed2.size(), 1) << lines.join(" | ").toStdString();
  // Only the start is compared, as the rows do not state the speed that follows; for ZVx it is
  // "When X5 closed, change speed to ".
  EXPECT_TRUE(speed2[0].startsWith(QStringLiteral("When %1 closed, change speed to ").arg(QString::fromLatin1(row.speed2))))
      << speed2[0].toStdString() << "; the window shows '" << speed2Shown.toStdString() << "'";
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(DriveKinds, PrintedVelocityInputs, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<InputsRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
