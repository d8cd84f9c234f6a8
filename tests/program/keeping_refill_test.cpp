// What the user changed in an open record window stays there whoever fills
// it again: an upload that names a catalogue motor under a Motor window on
// another configuration, a mode changed behind a Velocity window. After such
// a change the window names every setting its OK would store differently
// from the records as they now are, the mode as well; while it holds another
// configuration than the selected one, its title says which.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "dialogs/motor/MotorRules.h"
#include "model/ControlModeCodec.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "program/user_look.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace keeping_refill {
namespace {

// The notes of `said` that name `window`.
QStringList NotesNaming(const QStringList& said, const QString& window) {
  return said.filter(QLatin1Char(' ') + window + QStringLiteral(" window"));
}

QString KeepsNote(const QString& window, const char* record) {
  return QStringLiteral(
             "The %1 window keeps your changes to configuration %2: its OK stores them there, its Cancel drops them.")
      .arg(window, QString::fromLatin1(record));
}

QString AwayTitle(const QString& own, const char* record) {
  return QStringLiteral("%1 - configuration %2").arg(own, QString::fromLatin1(record));
}

class KeepingRefill : public RecordsRig {
 protected:
  AppRun& Start(const Drive& drive = Serial("ZQ5-48-Z")) {
    AppRun& r = StartOn(drive, true);
    r.state().fw.Fw107A = true;
    // The drive on the line is of the model selected.
    serialDrive.id.model = static_cast<uint8_t>(r.state().sel.ModelNumber);
    return r;
  }
  QLineEdit* Box(const char* form, const char* name) {
    QWidget* w = Shown(form);
    return w ? qobject_cast<QLineEdit*>(Control(w, name)) : nullptr;
  }
  // The drive answers an upload with `rec`; Upload clicked, every question
  // answered OK, until configuration 0 holds it. What was said meanwhile.
  QStringList Upload(const DriveConfig& rec, const std::function<bool(const DriveConfig&)>& arrived) {
    serialDrive.id.image = RecordImage(run->state(), rec);
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    Click(run->ui().Upload);
    WaitUntil([&] { return arrived(run->state().doc.Configs[0]); }, 5000);
    EXPECT_TRUE(arrived(run->state().doc.Configs[0])) << prompt.Texts().join(" | ").toStdString();
    Settle();
    QApplication::processEvents();
    const QStringList said = prompt.Texts();
    prompt.Clear();
    return said;
  }
  // Another model of the same supply picked, its question answered OK: every
  // record reset with `motor` (the selected configuration's), and the summary
  // shows it.
  void AnotherModelGivesMotor(const std::string& motor) {
    prompt.fallback.answer = PromptAnswer::Ok;
    PickFrom(run->ui().ModelList, QStringLiteral("ZQ5-48-I"));
    ASSERT_FALSE(HasFatalFailure());
    QApplication::processEvents();
    prompt.Clear();
    const auto& configs = run->state().doc.Configs;
    EXPECT_EQ(configs[0].Motor.PartNoX, motor) << "configuration E's motor";
    EXPECT_EQ(configs[14].Motor.PartNoX, motor);
    const QString summary = SummaryCells(run->ui().Summary).join(QLatin1Char('\n'));
    EXPECT_TRUE(summary.contains(QStringLiteral("Motor: ") + QString::fromStdString(motor).trimmed()))
        << summary.toStdString();
  }
};

// The motor windows, each on a drive of its kind.
struct MotorRow {
  const char* name;
  Drive drive;
  const char* form;
};

void PrintTo(const MotorRow& row, std::ostream* os) { *os << row.name; }

class UploadUnderMotorWindow : public KeepingRefill, public ::testing::WithParamInterface<MotorRow> {};

// Configuration E selected, the Motor window open on it, 55 typed as the idle
// current; the drive's image (its motor, idle current 50) uploaded into
// configuration 0 after the question. The window stays on E with the 55,
// says so and names E in its title; its OK stores into E, and 0 keeps the
// drive's 50.
TEST_P(UploadUnderMotorWindow, TheWindowKeepsItsConfigurationAndTheTypedValue) {
  const MotorRow& row = GetParam();
  AppRun& r = Start(row.drive);
  auto& configs = r.state().doc.Configs;
  configs[14].ConfigName = "Outfeed";
  configs[14].Unconfigured = false;
  configs[14].IdleCurrentPct = 40;
  DriveConfig drives = configs[0];
  drives.IdleCurrentPct = 50;
  ASSERT_FALSE(drives.Motor.PartNoX.empty()) << "the image names no motor";
  SelectConfig(14);
  ASSERT_FALSE(HasFatalFailure());
  Do({Click("", "Motor"), Type(row.form, "txtIdlePercent", "55")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* motor = Shown(row.form);
  ASSERT_NE(motor, nullptr);
  const QString own = motor->windowTitle();

  const QStringList said = Upload(drives, [](const DriveConfig& c) { return c.IdleCurrentPct == 50; });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 0);
  ASSERT_EQ(Shown(row.form), motor);
  EXPECT_EQ(Box(row.form, "txtIdlePercent")->text(), "55");
  EXPECT_EQ(NotesNaming(said, own), QStringList{KeepsNote(own, "E")}) << said.join(" | ").toStdString();
  EXPECT_EQ(motor->windowTitle(), AwayTitle(own, "E"));

  Do({Click(row.form, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("OK");
  EXPECT_EQ(configs[14].IdleCurrentPct, 55);
  EXPECT_EQ(configs[0].IdleCurrentPct, 50);
  EXPECT_EQ(motor->windowTitle(), own);
}

INSTANTIATE_TEST_SUITE_P(MotorWindows, UploadUnderMotorWindow,
                         ::testing::Values(MotorRow{"Motor", Serial("ZQ5-48-Z"), "MotorDialog"},
                                           MotorRow{"IntegratedMotor", Serial("KOB2311", "01"), "KOBMotorDialog"}),
                         [](const ::testing::TestParamInfo<MotorRow>& info) { return std::string(info.param.name); });

// ---- the program's motor after a window on another configuration is refilled ---------

// Configuration E holds another catalogue motor than the drive's; the Motor
// window open on E with a change; the drive's image uploaded into
// configuration 0, which the upload selects. The window's refill fills it from
// E, but the program's motor stays configuration 0's: the next model picked
// gives its fresh records the drive's motor, not E's.
TEST_F(KeepingRefill, TheProgramsMotorStaysTheSelectedConfigurationsThroughTheRefill) {
  AppRun& r = Start();
  auto& configs = r.state().doc.Configs;
  const std::string drives = configs[0].Motor.PartNoX;
  ASSERT_FALSE(drives.empty());
  SelectConfig(14);
  ASSERT_FALSE(HasFatalFailure());
  Do({Click("", "Motor")});
  ASSERT_FALSE(HasFatalFailure());
  auto* list = Shown("MotorDialog")->findChild<QComboBox*>(QStringLiteral("MotorList"));
  ASSERT_NE(list, nullptr);
  QString other;
  for (int i = 0; i < list->count() && other.isEmpty(); ++i)
    if (list->itemText(i) != QString::fromStdString(drives).trimmed()) other = list->itemText(i);
  ASSERT_FALSE(other.isEmpty()) << "one motor listed";
  Do({Pick("MotorDialog", "MotorList", other.toStdString()), Click("MotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  const std::string e = configs[14].Motor.PartNoX;
  ASSERT_NE(e, drives);
  Do({Click("", "Motor"), Type("MotorDialog", "txtIdlePercent", "55")});
  ASSERT_FALSE(HasFatalFailure());

  DriveConfig image = configs[0];
  image.IdleCurrentPct = 50;
  Upload(image, [](const DriveConfig& c) { return c.IdleCurrentPct == 50; });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 0);
  ASSERT_EQ(configs[0].Motor.PartNoX, drives);
  ASSERT_EQ(Box("MotorDialog", "txtIdlePercent")->text(), "55") << "the window on E was not kept";
  Do({Click("MotorDialog", "Cancel")});
  ASSERT_FALSE(HasFatalFailure());

  // Another model of the same supply: every record reset, with the program's motor.
  AnotherModelGivesMotor(drives);
}

// ---- the program's motor is the selected configuration's ------------------------------

// How configuration E came to hold another catalogue motor than 0 before 0 is selected.
struct EMotorRow {
  const char* name;
  const char* before;  // the motor stored into E first with E selected ("": none)
  const char* picked;  // the motor then picked in a Motor window on E
  bool keptAway;       // 0 selected before that window's OK (it stays on E); else OK, then 0 selected
};

void PrintTo(const EMotorRow& row, std::ostream* os) { *os << row.name; }

class ProgramsMotor : public KeepingRefill, public ::testing::WithParamInterface<EMotorRow> {
 protected:
  // A catalogue motor of the window's list other than `motor`.
  static QString OtherMotor(const std::string& motor) {
    auto* list = Shown("MotorDialog")->findChild<QComboBox*>(QStringLiteral("MotorList"));
    if (!list) return {};
    for (int i = 0; i < list->count(); ++i)
      if (!list->itemText(i).contains(QString::fromStdString(motor).trimmed())) return list->itemText(i);
    return {};
  }
};

// Configuration 0 holds the drive's first motor; E is given another catalogue
// motor in a Motor window, and configuration 0 is selected. A window kept on E
// by its change stays there and says so, and its OK stores into E alone.
// Another model of the same supply picked, its question answered OK: the
// fresh records carry the motor of the configuration that was selected, 0's,
// not E's, and so does the summary.
TEST_P(ProgramsMotor, AModelPickAfterConfigurationZeroIsSelectedGivesZerosMotor) {
  const EMotorRow& row = GetParam();
  AppRun& r = Start();
  auto& configs = r.state().doc.Configs;
  const std::string zeros = configs[0].Motor.PartNoX;
  ASSERT_FALSE(zeros.empty());
  SelectConfig(14);
  ASSERT_FALSE(HasFatalFailure());
  if (*row.before) {
    Do({Click("", "Motor"), Pick("MotorDialog", "MotorList", row.before), Click("MotorDialog", "OK")});
    ASSERT_FALSE(HasFatalFailure());
    r.state().doc.DataChanged = false;  // as saved: only the window's change is unsaved
  }
  Do({Click("", "Motor")});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(Shown("MotorDialog"), nullptr);
  const QString own = Shown("MotorDialog")->windowTitle();
  const std::string picked = *row.picked ? std::string(row.picked) : OtherMotor(zeros).toStdString();
  ASSERT_FALSE(picked.empty()) << "one motor listed";
  const QString current = Box("MotorDialog", "txtDriveCurrent")->text();
  Do({Pick("MotorDialog", "MotorList", picked)});
  ASSERT_FALSE(HasFatalFailure());
  if (*row.before) {
    ASSERT_EQ(Box("MotorDialog", "txtDriveCurrent")->text(), current) << "the pick changed the current";
  }
  if (row.keptAway) {
    SelectConfig(0);
    ASSERT_FALSE(HasFatalFailure());
    QApplication::processEvents();
    QWidget* motor = Shown("MotorDialog");
    ASSERT_NE(motor, nullptr);
    // Nothing changed behind the window: it says only that it keeps E.
    ASSERT_EQ(prompt.Texts(), QStringList{KeepsNote(own, "E")}) << "the window did not stay on E";
    EXPECT_EQ(motor->windowTitle(), AwayTitle(own, "E"));
    prompt.Clear();
    EXPECT_TRUE(CloseAsks()) << "the pick kept in the window is not counted";
    Do({Click("MotorDialog", "OK")});
  } else {
    Do({Click("MotorDialog", "OK")});
    ASSERT_FALSE(HasFatalFailure());
    SelectConfig(0);
  }
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  NoPrompts("configuration 0 selected");
  ASSERT_EQ(Shown("MotorDialog"), nullptr);
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(MotorListEntry(QString::fromStdString(configs[14].Motor.PartNoX)).toStdString(), picked);
  ASSERT_EQ(configs[0].Motor.PartNoX, zeros);

  AnotherModelGivesMotor(zeros);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramsMotor,
    ::testing::Values(EMotorRow{"OkOfAWindowKeptOnE", "", "", true},
                      // Both motors above the drive's 5 A: the running current stays, the motor is the one change.
                      EMotorRow{"OkOfAWindowKeptOnEByThePickAlone", "CV23-2S", "CV23-3S", true},
                      EMotorRow{"StoredOnEThenZeroSelected", "", "", false}),
    [](const ::testing::TestParamInfo<EMotorRow>& info) { return std::string(info.param.name); });

// ---- the mode changed behind a Velocity window holding a speed ----------------------

enum class Behind { Upload, Copy };

class ModeBehind : public KeepingRefill, public ::testing::WithParamInterface<Behind> {};

// Configuration 0 a velocity record, 5 a pulse-and-direction one with
// another speed. Motion > Velocity, 3.75 typed (no OK); then 5's record
// reaches 0 behind the window (the drive's image uploaded, or 5 dragged onto
// 0). The one note names the speed and the control mode the window's OK puts
// back; the window keeps 3.75, and its OK stores a velocity record with it.
TEST_P(ModeBehind, TheNoteNamesTheModeTheWindowsOkPutsBack) {
  AppRun& r = Start();
  auto& configs = r.state().doc.Configs;
  Do(Chain({ModeSteps("VelocityMode"), {Click("VelocityDialog", "OK")}}));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(IsVelocityRecord(configs[0]));
  SelectConfig(5);
  ASSERT_FALSE(HasFatalFailure());
  Do(Chain({ModeSteps("PulseDirMode"), {Click("PulseDirDialog", "OK")}}));
  ASSERT_FALSE(HasFatalFailure());
  configs[5].Speed = 2.5;
  ASSERT_FALSE(IsVelocityRecord(configs[5]));
  const DriveConfig stepDir = configs[5];
  SelectConfig(0);
  ASSERT_FALSE(HasFatalFailure());
  Do(Chain({ModeSteps("VelocityMode"), {Type("VelocityDialog", "txtSpeed", "3.75")}}));
  ASSERT_FALSE(HasFatalFailure());
  QWidget* velocity = Shown("VelocityDialog");
  ASSERT_NE(velocity, nullptr);
  const QString own = velocity->windowTitle();
  prompt.Clear();

  QStringList said;
  if (GetParam() == Behind::Upload) {
    said = Upload(stepDir, [](const DriveConfig& c) { return !IsVelocityRecord(c); });
  } else {
    CopyConfig(5, 0, true, &said);
    QApplication::processEvents();
    said << prompt.Texts();
    prompt.Clear();
  }
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(IsVelocityRecord(configs[0])) << "the mode did not change behind the window";
  ASSERT_EQ(Shown("VelocityDialog"), velocity);
  EXPECT_EQ(Box("VelocityDialog", "txtSpeed")->text(), "3.75");
  const QStringList notes = NotesNaming(said, own);
  ASSERT_EQ(notes.size(), 1) << said.join(" | ").toStdString();
  const QStringList settings = NamedSettings(notes[0]);
  EXPECT_TRUE(settings.contains(QStringLiteral("speed"))) << notes[0].toStdString();
  EXPECT_TRUE(settings.contains(QStringLiteral("control mode"))) << notes[0].toStdString();
  EXPECT_EQ(velocity->windowTitle(), own) << "the window is on the selected configuration";

  Do({Click("VelocityDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("OK");
  EXPECT_TRUE(IsVelocityRecord(configs[0]));
  EXPECT_EQ(configs[0].Speed, 3.75);
}

INSTANTIATE_TEST_SUITE_P(Ways, ModeBehind, ::testing::Values(Behind::Upload, Behind::Copy),
                         [](const ::testing::TestParamInfo<Behind>& info) {
                           return std::string(info.param == Behind::Upload ? "Upload" : "DragCopy");
                         });

// ---- the title ------------------------------------------------------------------------

// A window holding a change names its configuration in its title while
// another one is selected, each time it is away, and not when back on it nor
// once closed; a window holding no change follows the selection and names none.
TEST_F(KeepingRefill, TheTitleNamesTheConfigurationWhileAway) {
  Start();
  Do(Chain({ModeSteps("VelocityMode"), {Type("VelocityDialog", "txtSpeed", "9.75"), Click("", "IO")}}));
  ASSERT_FALSE(HasFatalFailure());
  QWidget* velocity = Shown("VelocityDialog");
  QWidget* io = Shown("IOdialog");
  ASSERT_NE(velocity, nullptr);
  ASSERT_NE(io, nullptr);
  const QString own = velocity->windowTitle();
  const QString ioOwn = io->windowTitle();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("away " + std::to_string(round + 1));
    SelectConfig(5);
    ASSERT_FALSE(HasFatalFailure());
    QApplication::processEvents();
    // Said each time it leaves.
    EXPECT_EQ(prompt.Texts(), QStringList{KeepsNote(own, "0")});
    prompt.Clear();
    EXPECT_EQ(velocity->windowTitle(), AwayTitle(own, "0"));
    EXPECT_EQ(io->windowTitle(), ioOwn);
    EXPECT_EQ(Box("VelocityDialog", "txtSpeed")->text(), "9.75");
    SelectConfig(0);
    ASSERT_FALSE(HasFatalFailure());
    QApplication::processEvents();
    NoPrompts("back on configuration 0");
    EXPECT_EQ(velocity->windowTitle(), own);
  }
  SelectConfig(5);
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  prompt.Clear();
  ASSERT_EQ(velocity->windowTitle(), AwayTitle(own, "0"));
  Do({Click("VelocityDialog", "Cancel")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(velocity->windowTitle(), own);
  Do(ModeSteps("VelocityMode"));
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(Shown("VelocityDialog"), velocity);
  EXPECT_EQ(velocity->windowTitle(), own) << "opened again on the selected configuration";
}

}  // namespace
}  // namespace keeping_refill
}  // namespace zq::test
