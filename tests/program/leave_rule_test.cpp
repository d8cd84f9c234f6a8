// A box's rule on leaving it (the clamp, and what the form's own rule makes
// other boxes, sliders and messages do) runs when the user changed the box,
// not whenever the focus passes through it: a window opened on a record as
// an upload or a file leaves it, clicked through without typing, shows and
// stores that record as it was, and the close question finds nothing
// changed. After a real edit the rule runs as before, however the box is
// left: Tab, a click elsewhere, Enter (OK).
#include <QApplication>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "common/RecordWatch.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
// Named: the test programs compile several sources as one.
namespace leave_rule {
namespace {

const char* const kMotor = "KOBMotorDialog";
const char* const kAdvance = "MotorAdvanceDialogKBO23";

class LeaveRule : public RecordsRig {
 protected:
  static QLineEdit* Box(const char* form, const char* name) {
    QWidget* w = Shown(form);
    return w ? qobject_cast<QLineEdit*>(Control(w, name)) : nullptr;
  }
  static QString TextOf(const char* form, const char* name) {
    QWidget* w = Shown(form);
    QWidget* c = w ? Control(w, name) : nullptr;
    if (auto* box = qobject_cast<QLineEdit*>(c)) return box->text();
    if (auto* slider = qobject_cast<QSlider*>(c)) return QString::number(slider->value());
    return QStringLiteral("(no %1 shown)").arg(QString::fromLatin1(name));
  }
  static bool HoldsChange(const char* form) {
    QWidget* w = Shown(form);
    return w && RecordWatch::instance().HoldsChange(w);
  }
  // Types over the box's text without leaving it.
  static void TypeOver(QLineEdit* box, const QString& text) {
    Click(box);
    if (HasFatalFailure()) return;
    QApplication::processEvents();  // the select-all that follows the focus
    ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
    box->selectAll();
    QTest::keyClicks(box, text);
    QApplication::processEvents();
  }
};

// ---- the KOB1101 sequence ---------------------------------------------------------------

// The drive's record uploaded with Accel/Decel Current 0; Integrated Motor;
// Advance clicked (the focus leaves Running Current untouched); the Advance
// window closed. Nothing changed: the window shows 0.00, Cancel and OK keep
// the record's 0, and the close question has nothing to ask about.
TEST_F(LeaveRule, AClickOnAdvanceLeavesTheUploadedAccelCurrent) {
  AppRun& r = StartOn(Identified(Serial("KOB1101"), Fw107A), true);
  serialDrive.id.model = static_cast<uint8_t>(r.state().sel.ModelNumber);
  auto& configs = r.state().doc.Configs;
  DriveConfig drives = configs[0];
  drives.RunCurrent = 1.5;
  drives.AccelDecelCurrent = 0;
  drives.IdleCurrentPct = 45;
  serialDrive.id.image = RecordImage(r.state(), drives);
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  Click(r.ui().Upload);
  WaitUntil([&] { return configs[0].IdleCurrentPct == 45; }, 5000);
  ASSERT_EQ(configs[0].IdleCurrentPct, 45) << prompt.Texts().join(" | ").toStdString();
  Settle();
  QApplication::processEvents();
  prompt.Clear();
  ASSERT_EQ(configs[0].AccelDecelCurrent, 0);
  ASSERT_EQ(configs[0].RunCurrent, 1.5);
  r.state().doc.DataChanged = false;
  const DriveConfig uploaded = configs[0];

  for (const char* close : {"Cancel", "OK"}) {
    SCOPED_TRACE(close);
    Do({Click("", "Motor")});
    ASSERT_FALSE(HasFatalFailure());
    QWidget* motor = Shown(kMotor);
    ASSERT_NE(motor, nullptr);
    ASSERT_EQ(TextOf(kMotor, "txtAccelDecelCurrent"), "0.00");
    ASSERT_EQ(QApplication::focusWidget(), Box(kMotor, "txtDriveCurrent")) << "the running current has the focus first";
    const auto shown = NamedControlsOf(motor);
    Do({Click(kMotor, "Advance")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(Shown(kAdvance), nullptr);
    Do({Click(kAdvance, "Cancel")});
    ASSERT_FALSE(HasFatalFailure());
    NoPrompts("Advance and back");
    EXPECT_EQ(TextOf(kMotor, "txtAccelDecelCurrent"), "0.00");
    EXPECT_EQ(NamedControlsOf(motor), shown);
    EXPECT_FALSE(HoldsChange(kMotor)) << RecordWatch::instance().OpenRecordWindows().size();
    Do({Click(kMotor, close)});
    ASSERT_FALSE(HasFatalFailure());
    NoPrompts(close);
    EXPECT_EQ(configs[0].AccelDecelCurrent, 0);
    EXPECT_EQ(configs[0].RunCurrent, 1.5);
    // Cancel keeps the record whole (an untouched OK stores a computed
    // inertia ratio as the window shows it).
    if (std::string(close) == "Cancel") {
      EXPECT_TRUE(SameRecord(configs[0], uploaded));
    }
  }
  // The untouched OK stored the record as it was: DataChanged aside, nothing to ask.
  r.state().doc.DataChanged = false;
  Do({Click("", "Motor"), Click(kMotor, "Advance"), Click(kAdvance, "Cancel")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(CloseAsks()) << "the close question found a change";
}

// ---- the kit's leave rules, form by form ------------------------------------------------

// A box with a rule on leaving it, in a window opened on a record holding a
// value the rule would change (as an upload or a file leaves it).
struct LeaveRow {
  const char* name;
  Drive drive;
  std::function<void(DriveConfig&)> record;  // record 0 before the window opens
  std::vector<Step> open;                    // from the main window to the window
  const char* form;                          // the window with the box
  const char* outer;                         // the window it hands back to, or nullptr
  const char* box;
  const char* elsewhere;  // another control of the window a click goes to
  const char* typed;      // a real edit
  // What the window shows once the edited box is left, and what the rule says.
  std::vector<std::pair<const char*, const char*>> follows;
  const char* says;
  std::function<void(const DriveConfig&)> stored;  // the record after OK
  // The record after OK on the window only passed through: what the rule
  // would have changed, as it was.
  std::function<void(const DriveConfig&)> kept;
};

void PrintTo(const LeaveRow& row, std::ostream* os) { *os << row.name; }


std::vector<LeaveRow> Rows() {
  std::vector<LeaveRow> rows;
  const Drive kob = Identified(Serial("KOB1101"), Fw107A);
  // Running current 1.50 over an acceleration current of 0: leaving the
  // running current raises the acceleration current to it.
  auto kobRecord = [](DriveConfig& r) {
    r.RunCurrent = 1.5;
    r.AccelDecelCurrent = 0;
  };
  auto kobKept = [](const DriveConfig& r) {
    EXPECT_DOUBLE_EQ(r.RunCurrent, 1.5);
    EXPECT_DOUBLE_EQ(r.AccelDecelCurrent, 0);
  };
  rows.push_back({"IntegratedMotorRunningCurrent", kob, kobRecord, {Click("", "Motor")}, kMotor, nullptr,
                  "txtDriveCurrent", "txtIdlePercent", "1.2", {{"txtAccelDecelCurrent", "1.20"}, {"SliderAccelDecelCurrent", "120"}},
                  nullptr, [](const DriveConfig& r) {
                    EXPECT_DOUBLE_EQ(r.RunCurrent, 1.2);
                    EXPECT_DOUBLE_EQ(r.AccelDecelCurrent, 1.2);
                  },
                  kobKept});
  // Leaving the acceleration current raises it to the running current.
  rows.push_back({"IntegratedMotorAccelCurrent", kob, kobRecord, {Click("", "Motor")}, kMotor, nullptr,
                  "txtAccelDecelCurrent", "txtIdlePercent", "0.5", {{"txtAccelDecelCurrent", "1.50"}, {"SliderAccelDecelCurrent", "150"}},
                  nullptr, [](const DriveConfig& r) {
                    EXPECT_DOUBLE_EQ(r.RunCurrent, 1.5);
                    EXPECT_DOUBLE_EQ(r.AccelDecelCurrent, 1.5);
                  },
                  kobKept});
  // A smoothing gain beyond the box's 10000: leaving the box clamps it and moves the slider.
  rows.push_back({"SmoothingGain", kob, [](DriveConfig& r) { r.Motor.HarmonicGain = 12000; },
                  {Click("", "Motor"), Click(kMotor, "Advance")}, kAdvance, kMotor, "Gain", "Phase", "20000",
                  {{"Gain", "10000"}, {"SliderGain", "10000"}}, nullptr,
                  [](const DriveConfig& r) { EXPECT_EQ(r.Motor.HarmonicGain, 10000); },
                  [](const DriveConfig& r) { EXPECT_EQ(r.Motor.HarmonicGain, 12000); }});
  // A custom motor's rated current beyond 20 A.
  rows.push_back({"CustomMotorRatedCurrent", Serial("ZQ2-24-Z"),
                  [](DriveConfig& r) {
                    r.UseCustomMotor = true;
                    r.Custom.partNo = "Bench";
                    r.Custom.Current = 25;
                  },
                  {Click("", "Motor"), Click("MotorDialog", "DefineNewMotor")}, "EditMotor", "MotorDialog",
                  "txtRatedCurrent", "txtR", "30", {{"txtRatedCurrent", "20"}}, nullptr,
                  [](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Custom.Current, 20); },
                  [](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Custom.Current, 25); }});
  // A custom motor's smoothing gain beyond the box: the slider follows the box.
  rows.push_back({"CustomMotorGain", Serial("ZQ2-24-Z"),
                  [](DriveConfig& r) {
                    r.UseCustomMotor = true;
                    r.Custom.partNo = "Bench";
                    r.Custom.HarmonicGain = 12000;
                  },
                  {Click("", "Motor"), Click("MotorDialog", "DefineNewMotor")}, "EditMotor", "MotorDialog", "Gain",
                  "Phase", "4321", {{"Gain", "4321"}, {"SliderGain", "4321"}}, nullptr,
                  [](const DriveConfig& r) { EXPECT_EQ(r.Custom.HarmonicGain, 4321); },
                  [](const DriveConfig& r) { EXPECT_EQ(r.Custom.HarmonicGain, 12000); }});
  // Fewer than 2000 encoder counts with stall prevention on: leaving the box says so.
  rows.push_back({"EncoderCounts", Serial("ZQ5-48-Z"),
                  [](DriveConfig& r) {
                    r.StallPrevention = true;
                    r.EncoderResolution = 1000;
                  },
                  {Click("", "Encoder")}, "EncoderDialog", nullptr, "txtEncCounts", "txtMaxTorque", "1999",
                  {{"txtEncCounts", "1999"}}, "stall", [](const DriveConfig& r) { EXPECT_EQ(r.EncoderResolution, 1999); },
                  [](const DriveConfig& r) { EXPECT_EQ(r.EncoderResolution, 1000); }});
  // The separate motor's running current: leaving the box clamps it and
  // moves the slider. (Its fill already shows every record value as the
  // slider holds it, so a pass-through has nothing to change there.)
  rows.push_back({"MotorRunningCurrent", Serial("ZQ5-48-Z"), [](DriveConfig&) {}, {Click("", "Motor")},
                  "MotorDialog", nullptr, "txtDriveCurrent", "txtIdlePercent", "0.01",
                  {{"txtDriveCurrent", "0.10"}, {"SliderMaxCurrent", "10"}}, nullptr,
                  [](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.RunCurrent, 0.1); }, nullptr});
  return rows;
}

// The rows whose record holds a value the rule would change.
std::vector<LeaveRow> PassThroughRows() {
  std::vector<LeaveRow> rows;
  for (const LeaveRow& row : Rows())
    if (row.kept) rows.push_back(row);
  return rows;
}

class LeaveRules : public LeaveRule, public ::testing::WithParamInterface<LeaveRow> {
 protected:
  // The row's drive selected, its record in configuration 0, the window open.
  AppRun& Open() {
    const LeaveRow& row = GetParam();
    AppRun& r = StartOn(row.drive);
    row.record(r.state().doc.Configs[0]);
    r.state().InertiaSet = true;
    Do(row.open);
    prompt.Clear();  // what the opening says (the stall message) is the opening's
    return r;
  }
  // The window's OK, then its outer window's.
  void Ok() {
    const LeaveRow& row = GetParam();
    std::vector<Step> ok = {Click(row.form, "OK")};
    if (row.outer) ok.push_back(Click(row.outer, "OK"));
    Do(ok);
  }
};

// Clicked into and out of without typing, by a click elsewhere and by Tab:
// the window shows what it showed, says nothing and holds no change; its OK
// keeps the record.
TEST_P(LeaveRules, APassThroughChangesNothing) {
  const LeaveRow& row = GetParam();
  AppRun& r = Open();
  ASSERT_FALSE(HasFatalFailure());
  QWidget* window = Shown(row.form);
  ASSERT_NE(window, nullptr);
  QLineEdit* box = Box(row.form, row.box);
  ASSERT_NE(box, nullptr);
  QWidget* elsewhere = Control(window, row.elsewhere);
  ASSERT_NE(elsewhere, nullptr);
  const auto shown = NamedControlsOf(window);
  QWidget* outer = row.outer ? Shown(row.outer) : nullptr;
  const auto outerShown = outer ? NamedControlsOf(outer) : decltype(shown){};
  Click(box);
  Click(elsewhere);
  Click(box);
  ASSERT_FALSE(HasFatalFailure());
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
  ASSERT_FALSE(box->hasFocus());
  NoPrompts("passing through the box");
  EXPECT_EQ(NamedControlsOf(window), shown);
  if (outer) {
    EXPECT_EQ(NamedControlsOf(outer), outerShown);
    EXPECT_FALSE(HoldsChange(row.outer));
  }
  EXPECT_FALSE(HoldsChange(row.form));

  Ok();
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("OK");
  row.kept(r.state().doc.Configs[0]);
}

enum class Leave { Tab, ClickElsewhere, Enter };

struct EditCase {
  LeaveRow row;
  Leave leave;
};

std::string CaseName(const EditCase& c) {
  switch (c.leave) {
    case Leave::Tab:
      return std::string(c.row.name) + "_Tab";
    case Leave::ClickElsewhere:
      return std::string(c.row.name) + "_ClickElsewhere";
    case Leave::Enter:
      return std::string(c.row.name) + "_Enter";
  }
  return c.row.name;
}

void PrintTo(const EditCase& c, std::ostream* os) { *os << CaseName(c); }

class RuleAfterAnEdit : public LeaveRule, public ::testing::WithParamInterface<EditCase> {};

// The value typed, the box left: the rule writes what it always did there
// and in the boxes that follow it, says what it always said, and OK stores it.
TEST_P(RuleAfterAnEdit, RunsHoweverTheBoxIsLeft) {
  const LeaveRow& row = GetParam().row;
  const Leave leave = GetParam().leave;
  AppRun& r = StartOn(row.drive);
  row.record(r.state().doc.Configs[0]);
  r.state().InertiaSet = true;
  Do(row.open);
  ASSERT_FALSE(HasFatalFailure());
  prompt.Clear();
  QWidget* window = Shown(row.form);
  ASSERT_NE(window, nullptr);
  QLineEdit* box = Box(row.form, row.box);
  ASSERT_NE(box, nullptr);

  TypeOver(box, QString::fromLatin1(row.typed));
  ASSERT_FALSE(HasFatalFailure());
  switch (leave) {
    case Leave::Tab:
      QTest::keyClick(box, Qt::Key_Tab);
      break;
    case Leave::ClickElsewhere:
      Click(Control(window, row.elsewhere));
      break;
    case Leave::Enter:
      QTest::keyClick(box, Qt::Key_Return);
      break;
  }
  QApplication::processEvents();
  ASSERT_FALSE(HasFatalFailure());
  const QStringList said = prompt.Texts();
  prompt.Clear();
  if (row.says) {
    ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains(QString::fromLatin1(row.says), Qt::CaseInsensitive)) << said[0].toStdString();
  } else {
    EXPECT_EQ(said, QStringList());
  }
  if (leave == Leave::Enter) {
    EXPECT_EQ(Shown(row.form), nullptr) << "Enter did not press OK";
    if (row.outer) Do({Click(row.outer, "OK")});
  } else {
    for (const auto& [control, text] : row.follows)
      EXPECT_EQ(TextOf(row.form, control), QString::fromLatin1(text)) << control;
    std::vector<Step> ok = {Click(row.form, "OK")};
    if (row.outer) ok.push_back(Click(row.outer, "OK"));
    Do(ok);
  }
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("OK");
  row.stored(r.state().doc.Configs[0]);
}

std::vector<EditCase> EditCases() {
  std::vector<EditCase> cases;
  for (const LeaveRow& row : Rows())
    for (Leave l : {Leave::Tab, Leave::ClickElsewhere, Leave::Enter}) cases.push_back({row, l});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Forms, LeaveRules, ::testing::ValuesIn(PassThroughRows()),
                         [](const ::testing::TestParamInfo<LeaveRow>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Forms, RuleAfterAnEdit, ::testing::ValuesIn(EditCases()),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace leave_rule
}  // namespace zq::test
