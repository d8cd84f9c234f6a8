// The program's motor follows the configuration selected, however the
// selection moves: a click on a configuration button or a key, the
// 16-configuration entry switched off, another model picked. A motor chosen
// for configuration E never reaches configuration 0 once E is left. The 16
// buttons are one stop of the Tab key, and the arrow keys select as a click
// does.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <set>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/FormRegistry.h"
#include "model/KevaImage.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "program/user_look.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kMotorWindow = "MotorDialog";
const std::string kFirstMotor = " CV17-2S";  // the motor a fresh KEVA5-48E job carries (its list's first)
const std::string kOtherMotor = " CV23-1S";

// How configuration E is left before the next model is picked.
enum class Leave {
  ByThePick,        // the model picked at once
  SwitchedOff,      // the 16-configuration entry switched off
  UploadUnanswered  // an Upload into configuration 0 that the drive does not answer
};

struct LeaveRow {
  const char* name;
  // Configuration 0 clicked before E is left: the program's motor is 0's already.
  bool zeroClickedFirst;
  Leave leave;
};

void PrintTo(const LeaveRow& r, std::ostream* os) { *os << r.name; }

class SelectedConfigurationRig : public RecordsRig {
 protected:
  QWidget* Main() { return &run->form(); }
  Ui::MainForm& ui() { return run->ui(); }
  static QWidget* Window(const char* name) { return FormRegistry::instance().Loaded(QString::fromLatin1(name)); }

  void ClickSixteenConfigurations() {
    ASSERT_TRUE(ui().MenuMultipleConfigs->isVisible());
    ASSERT_TRUE(ui().MenuMultipleConfigs->isEnabled());
    ActivateWindowOf(Main());
    ClickMenuEntry(ui().MenuDrive, ui().MenuMultipleConfigs);
    QApplication::processEvents();
  }
  // The motor list's entry of the Motor window, opened from the main window and closed again.
  std::string MotorWindowShows() {
    PerformAll(Main(), QString(), {Click("", "Motor")});
    QWidget* w = Window(kMotorWindow);
    if (!w || !w->isVisible()) {
      ADD_FAILURE() << "the Motor window did not open";
      return {};
    }
    // A motor the list does not offer for this drive shows as the list's placeholder.
    const auto* list = w->findChild<QComboBox*>(QStringLiteral("MotorList"));
    const std::string shown = (list->currentIndex() >= 0 ? list->currentText() : list->placeholderText()).toStdString();
    PerformAll(Main(), QString(), {Click(kMotorWindow, "Cancel")});
    return shown;
  }
  // The summary's motor line.
  std::string SummaryMotor() {
    const QStringList cells = SummaryCells(ui().Summary);
    return cells.isEmpty() ? std::string() : cells.first().toStdString();
  }
  // Whether a cell of the summary shows `text`.
  bool SummaryShows(const QString& text) {
    for (const QString& cell : SummaryCells(ui().Summary))
      if (cell.endsWith(QStringLiteral(": ") + text)) return true;
    return false;
  }
  static std::string Trimmed(const std::string& name) { return QString::fromStdString(name).trimmed().toStdString(); }
  // Every record's motor, one after the other.
  std::string RecordMotors() {
    std::string motors;
    for (const DriveConfig& c : run->state().doc.Configs) motors += c.Motor.PartNoX + "|";
    return motors;
  }
  static std::string Every(const std::string& motor) {
    std::string motors;
    for (int k = 0; k < kConfigCount; ++k) motors += motor + "|";
    return motors;
  }

  // Ethernet KEVA5-48E with its 16 configurations shown; E selected and
  // given the other motor in the Motor window.
  // The Motor window opened from the main window, with a value typed in it.
  QWidget* MotorWindowHoldingAChange() {
    PerformAll(Main(), QString(), {Click("", "Motor"), Type(kMotorWindow, "txtIdlePercent", "40")});
    return HasFatalFailure() ? nullptr : Window(kMotorWindow);
  }
  AppRun& StartWithEsMotor() {
    AppRun& r = StartEthernet();
    PerformAll(Main(), QString(), {Pick("", "eModelList", "KEVA5-48E")});
    prompt.Clear();
    EXPECT_EQ(r.state().doc.Configs[0].Motor.PartNoX, kFirstMotor);
    ClickSixteenConfigurations();
    EXPECT_TRUE(ui().MenuMultipleConfigs->isChecked());
    Click(r.form().configButton(14));
    EXPECT_EQ(r.state().doc.CurrentConfigIndex, 14);
    PerformAll(Main(), QString(),
               {Click("", "Motor"), Pick(kMotorWindow, "MotorList", Trimmed(kOtherMotor)), Click(kMotorWindow, "OK")});
    EXPECT_EQ(r.state().doc.Configs[14].Motor.PartNoX, kOtherMotor);
    EXPECT_EQ(r.state().doc.Configs[0].Motor.PartNoX, kFirstMotor);
    NoPrompts("E's motor chosen");
    return r;
  }
  // Each configuration named, with a speed of its own, as a file holds them.
  void NameConfigurations() {
    for (int k = 0; k < kConfigCount; ++k) {
      DriveConfig& c = run->state().doc.Configs[static_cast<size_t>(k)];
      c.ConfigName = "Station " + std::to_string(k);
      c.Speed = 1.25 + k;
    }
  }
  // A key as the keyboard sends it: to whatever has the focus.
  void Key(Qt::Key key) {
    ActivateWindowOf(Main());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
    QApplication::processEvents();
  }
  // The configuration button that has the focus, or -1.
  int FocusedButton() {
    for (int k = 0; k < kConfigCount; ++k)
      if (run->form().configButton(k)->hasFocus()) return k;
    return -1;
  }

  // KEVA5-48IP picked, the reset of the unsaved records taken.
  void PickTheNextModel() {
    prompt.Push(PromptAnswer::Ok);
    PerformAll(Main(), QString(), {Pick("", "eModelList", "KEVA5-48IP")});
    if (HasFatalFailure()) return;
    EXPECT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
  }
};

class SelectedConfiguration : public SelectedConfigurationRig, public ::testing::WithParamInterface<LeaveRow> {};

// Ethernet KEVA5-48E, 16 configurations; E gets another motor in the Motor
// window; E is left; KEVA5-48IP picked: the fresh set carries configuration
// 0's motor, as the Motor window, the summary and every record show.
TEST_P(SelectedConfiguration, TheNextModelGetsConfigurationZerosMotorAfterELeft) {
  const LeaveRow& row = GetParam();
  AppRun& r = StartWithEsMotor();
  if (HasFailure()) return;

  if (row.zeroClickedFirst) {
    Click(r.form().configButton(0));
    if (HasFatalFailure()) return;
  }
  if (row.leave == Leave::SwitchedOff) {
    ClickSixteenConfigurations();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ui().MenuMultipleConfigs->isChecked());
    EXPECT_FALSE(r.form().configButton(14)->isVisible());
    NoPrompts("switched off");
  } else if (row.leave == Leave::UploadUnanswered) {
    udpDrive.eipText = "none";
    udpDrive.silent = true;
    prompt.Push(PromptAnswer::Ok);  // configuration 0 replaced, not E
    ClickAt(ui().Upload);
    QApplication::processEvents();
    ASSERT_EQ(prompt.Texts().size(), 2) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(prompt.Texts()[1], "The drive is not responding.  Is the IP address correct?");
    EXPECT_TRUE(r.form().configButton(0)->pressed());
    EXPECT_FALSE(r.form().configButton(14)->pressed());
    prompt.Clear();
  }
  if (row.leave != Leave::ByThePick) {
    EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
    EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kFirstMotor));
    EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + Trimmed(kFirstMotor));
  }

  // E's motor is an unsaved change: the reset is asked about, and taken.
  PickTheNextModel();
  if (HasFatalFailure()) return;
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kFirstMotor));
  EXPECT_EQ(RecordMotors(), Every(kFirstMotor));
  EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + Trimmed(kFirstMotor));
  EXPECT_EQ(MotorWindowShows(), Trimmed(kFirstMotor));
}

INSTANTIATE_TEST_SUITE_P(Leave, SelectedConfiguration,
                         ::testing::Values(LeaveRow{"SwitchedOff", false, Leave::SwitchedOff},
                                           LeaveRow{"ModelPickedOnE", false, Leave::ByThePick},
                                           LeaveRow{"UploadUnansweredOnE", false, Leave::UploadUnanswered},
                                           LeaveRow{"ZeroClickedFirstThenSwitchedOff", true, Leave::SwitchedOff}),
                         [](const ::testing::TestParamInfo<LeaveRow>& i) { return std::string(i.param.name); });

// A configuration dragged onto another with the mouse: configuration 3
// given the other motor, 0 selected, 3 dropped on `target` and the copy
// taken. Onto the selected configuration the program's motor is the copy's:
// the summary and the Motor window show it, and the next model's fresh set
// carries it in every record; onto another one it stays 0's own.
struct CopyTargetRow {
  const char* name;
  int target;
  bool targetConfigured;  // the target holds settings: the copy is asked about, not told
  const std::string* motorAfter;
};

void PrintTo(const CopyTargetRow& r, std::ostream* os) { *os << r.name; }

class CopyOntoConfiguration : public SelectedConfigurationRig, public ::testing::WithParamInterface<CopyTargetRow> {};

TEST_P(CopyOntoConfiguration, TheProgramsMotorIsTheSelectedConfigurationsAsTheCopyLeftIt) {
  const CopyTargetRow& row = GetParam();
  const std::string motor = Trimmed(*row.motorAfter);
  AppRun& r = StartEthernet();
  PerformAll(Main(), QString(), {Pick("", "eModelList", "KEVA5-48E")});
  prompt.Clear();
  ClickSixteenConfigurations();
  if (HasFatalFailure()) return;
  SelectConfig(3);
  if (HasFatalFailure()) return;
  PerformAll(Main(), QString(),
             {Click("", "Motor"), Pick(kMotorWindow, "MotorList", Trimmed(kOtherMotor)), Click(kMotorWindow, "OK")});
  if (HasFatalFailure()) return;
  ASSERT_EQ(r.state().doc.Configs[3].Motor.PartNoX, kOtherMotor);
  SelectConfig(row.target);
  if (row.targetConfigured)
    PerformAll(Main(), QString(),
               {Click("", "Motor"), Type(kMotorWindow, "txtIdlePercent", "40"), Click(kMotorWindow, "OK")});
  SelectConfig(0);
  if (HasFatalFailure()) return;
  ASSERT_EQ(r.state().doc.Configs[static_cast<size_t>(row.target)].Unconfigured, !row.targetConfigured);
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kFirstMotor));
  NoPrompts("configuration 3's motor chosen");

  DragConfigButton(3, row.target);
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  const QString said = row.targetConfigured
                           ? CopyQuestion(3, row.target)
                           : QStringLiteral("Configuration 3 copied to configuration %1.").arg(row.target, 0, 16);
  EXPECT_EQ(prompt.Texts(), QStringList{said});
  prompt.Clear();
  EXPECT_EQ(r.state().doc.Configs[static_cast<size_t>(row.target)].Motor.PartNoX, kOtherMotor);
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), motor);
  EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + motor);

  PickTheNextModel();
  if (HasFatalFailure()) return;
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), motor);
  EXPECT_EQ(RecordMotors(), Every(*row.motorAfter));
  EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + motor);
  EXPECT_EQ(MotorWindowShows(), motor);
}

INSTANTIATE_TEST_SUITE_P(Targets, CopyOntoConfiguration,
                         ::testing::Values(CopyTargetRow{"OntoTheSelected", 0, false, &kOtherMotor},
                                           CopyTargetRow{"OntoTheSelectedAsked", 0, true, &kOtherMotor},
                                           CopyTargetRow{"OntoAnother", 5, false, &kFirstMotor},
                                           CopyTargetRow{"OntoAnotherAsked", 5, true, &kFirstMotor}),
                         [](const ::testing::TestParamInfo<CopyTargetRow>& i) { return std::string(i.param.name); });

using SelectedConfigurationWindows = SelectedConfigurationRig;

// The Motor window open on E holding a change when the 16-configuration entry
// is switched off: it keeps E and says so, while the main window shows
// configuration 0 with its own motor; its OK stores into E alone, and the
// next model's fresh set carries configuration 0's motor.
TEST_F(SelectedConfigurationWindows, AMotorWindowKeptOnEStoresThereAndTheProgramsMotorIsZeros) {
  AppRun& r = StartWithEsMotor();
  if (HasFailure()) return;
  QWidget* motor = MotorWindowHoldingAChange();
  if (!motor) return;
  const QString title = motor->windowTitle();
  ClickSixteenConfigurations();
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("The %1 window keeps your changes to configuration E: its OK "
                                                       "stores them there, its Cancel drops them.")
                                            .arg(title)});
  prompt.Clear();
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(motor->windowTitle(), title + " - configuration E");
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kFirstMotor));
  EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + Trimmed(kFirstMotor));

  PerformAll(Main(), QString(), {Click(kMotorWindow, "OK")});
  if (HasFatalFailure()) return;
  NoPrompts("the kept window's OK");
  EXPECT_EQ(r.state().doc.Configs[14].IdleCurrentPct, 40);
  EXPECT_EQ(r.state().doc.Configs[14].Motor.PartNoX, kOtherMotor);
  EXPECT_NE(r.state().doc.Configs[0].IdleCurrentPct, 40);
  EXPECT_EQ(r.state().doc.Configs[0].Motor.PartNoX, kFirstMotor);
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kFirstMotor));

  PickTheNextModel();
  if (HasFatalFailure()) return;
  EXPECT_EQ(RecordMotors(), Every(kFirstMotor));
  EXPECT_EQ(MotorWindowShows(), Trimmed(kFirstMotor));
}

// Drive > Restore Factory Defaults on E of 16, its replacement of E taken:
// the drive's record goes into E, and the program's motor is E's new motor,
// as the summary and the Motor window show; configuration 0 keeps its own,
// which is the program's motor once 0 is clicked and which the next model's
// fresh set carries.
TEST_F(SelectedConfigurationWindows, AFactoryRestoreOnEGivesTheProgramEsNewMotorAndZeroKeepsItsOwn) {
  const std::string kThirdMotor = " CV23-2S";
  AppRun& r = StartWithEsMotor();
  if (HasFailure()) return;
  // The drive holds E's record as it is now, with the other motor; E then
  // gets a third one here.
  {
    AppState copy = r.state();
    DriveConfig drives = copy.doc.Configs[14];
    const ImageBuildResult built = BuildDownloadImageKEVA(copy, drives);
    ASSERT_TRUE(built.ok()) << built.Message();
    udpDrive.image = QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
  }
  udpDrive.modelNumber = 79;
  udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
  PerformAll(Main(), QString(),
             {Click("", "Motor"), Pick(kMotorWindow, "MotorList", Trimmed(kThirdMotor)), Click(kMotorWindow, "OK")});
  if (HasFatalFailure()) return;
  ASSERT_EQ(r.state().doc.Configs[14].Motor.PartNoX, kThirdMotor);
  ASSERT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kThirdMotor));
  NoPrompts("E's third motor chosen");

  prompt.Push(PromptAnswer::Ok);  // erase the drive
  prompt.Push(PromptAnswer::Ok);  // replace configuration E
  ClickDriveMenu(ui().MenuRestore);
  QApplication::processEvents();
  ASSERT_EQ(prompt.Texts().size(), 3) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(prompt.Texts()[2], "All drive settings have been reset to the factory defaults.  Your motor selection "
                               "may also have changed.");
  prompt.Clear();
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 14);
  EXPECT_EQ(Trimmed(r.state().doc.Configs[14].Motor.PartNoX), Trimmed(kOtherMotor));
  EXPECT_EQ(r.state().doc.Configs[0].Motor.PartNoX, kFirstMotor);
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kOtherMotor));
  EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + Trimmed(kOtherMotor));
  EXPECT_EQ(MotorWindowShows(), Trimmed(kOtherMotor));
  // E is the drive's now: nothing is left unsaved.
  EXPECT_FALSE(r.state().doc.DataChanged);

  Click(r.form().configButton(0));
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trimmed(r.state().CurrentMotorName), Trimmed(kFirstMotor));
  EXPECT_EQ(SummaryMotor(), "0,0: Motor: " + Trimmed(kFirstMotor));
  PerformAll(Main(), QString(), {Pick("", "eModelList", "KEVA5-48IP")});
  if (HasFatalFailure()) return;
  NoPrompts("the next model picked");
  EXPECT_EQ(RecordMotors(), Every(kFirstMotor));
  EXPECT_EQ(MotorWindowShows(), Trimmed(kFirstMotor));
}

// The Motion window on a 16-configuration job names no configuration while it
// is on the one selected: opened on one configuration and then on another
// (closed between, or kept open while another button is clicked), its title
// is its own.
struct MotionTitleRow {
  const char* name;
  int first;          // the configuration it is first opened on
  int then;           // the one selected next
  bool closeBetween;  // closed before the next is selected, and opened again
};

void PrintTo(const MotionTitleRow& r, std::ostream* os) { *os << r.name; }

class MotionWindowTitle : public SelectedConfigurationRig, public ::testing::WithParamInterface<MotionTitleRow> {};

TEST_P(MotionWindowTitle, NamesNoConfigurationWhileOnTheSelectedOne) {
  const MotionTitleRow& row = GetParam();
  const char* const kMenu = "MotionMenu";
  AppRun& r = StartEthernet();
  PerformAll(Main(), QString(), {Pick("", "eModelList", "KEVA5-48E")});
  prompt.Clear();
  ClickSixteenConfigurations();
  if (HasFatalFailure()) return;
  Click(r.form().configButton(row.first));
  PerformAll(Main(), QString(), {Click("", "Motion")});
  if (HasFatalFailure()) return;
  QWidget* menu = Window(kMenu);
  ASSERT_TRUE(menu && menu->isVisible());
  const QString own = QStringLiteral("Motion Control Mode");
  EXPECT_EQ(menu->windowTitle(), own);
  if (row.closeBetween) PerformAll(Main(), QString(), {Click(kMenu, "Cancel")});
  Click(r.form().configButton(row.then));
  if (HasFatalFailure()) return;
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, row.then);
  if (row.closeBetween) PerformAll(Main(), QString(), {Click("", "Motion")});
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  ASSERT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->windowTitle(), own);
  NoPrompts("another configuration selected");
}

INSTANTIATE_TEST_SUITE_P(Ways, MotionWindowTitle,
                         ::testing::Values(MotionTitleRow{"ZeroThenFiveClosedBetween", 0, 5, true},
                                           MotionTitleRow{"ZeroThenFiveKeptOpen", 0, 5, false},
                                           MotionTitleRow{"FiveThenZeroClosedBetween", 5, 0, true},
                                           MotionTitleRow{"FiveThenZeroKeptOpen", 5, 0, false}),
                         [](const ::testing::TestParamInfo<MotionTitleRow>& i) { return std::string(i.param.name); });

// ---- the keyboard ---------------------------------------------------------------------------

// Tab goes round the main window's controls and stops at the 16 buttons once
// a round, at the one selected.
TEST_F(SelectedConfigurationWindows, TabReachesTheButtonsOnceAtTheSelectedOne) {
  AppRun& r = StartWithEsMotor();
  if (HasFailure()) return;
  ActivateWindowOf(Main());
  std::multiset<int> reached;
  int presses = 0;
  for (; presses < 400 && !(reached.count(14) == 2); ++presses) {
    Key(Qt::Key_Tab);
    if (HasFatalFailure()) return;
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_EQ(focus->window(), Main()) << focus->objectName().toStdString();
    if (const int k = FocusedButton(); k >= 0) reached.insert(k);
  }
  // Twice round: button E alone, once a round.
  EXPECT_EQ(reached, (std::multiset<int>{14, 14})) << presses << " presses";
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 14);
  NoPrompts("Tab");
}

// The arrow keys select the next configuration or the one before, down to 0
// and up to F and no further; each selection shows what a click on that
// button shows (the buttons, the name, the summary, the mode caption, the
// program's motor), and the focus goes with it.
TEST_F(SelectedConfigurationWindows, TheArrowKeysSelectAsAClickDoes) {
  struct Move {
    Qt::Key key;
    int to;
  };
  const Move moves[] = {{Qt::Key_Down, 15}, {Qt::Key_Down, 15}, {Qt::Key_Up, 14}, {Qt::Key_Left, 13},
                        {Qt::Key_Right, 14}, {Qt::Key_Up, 13},  {Qt::Key_Up, 12}};
  AppRun& r = StartWithEsMotor();
  if (HasFailure()) return;
  NameConfigurations();
  // Tab to the group.
  for (int presses = 0; presses < 200 && FocusedButton() < 0; ++presses) {
    Key(Qt::Key_Tab);
    if (HasFatalFailure()) return;
  }
  ASSERT_EQ(FocusedButton(), 14);
  std::vector<std::string> motors;
  for (size_t i = 0; i < std::size(moves); ++i) {
    SCOPED_TRACE("move " + std::to_string(i + 1) + " to " + std::to_string(moves[i].to));
    const int from = r.state().doc.CurrentConfigIndex;
    const int k = moves[i].to;
    Key(moves[i].key);
    if (HasFatalFailure()) return;
    EXPECT_EQ(r.state().doc.CurrentConfigIndex, k);
    EXPECT_EQ(FocusedButton(), k);
    EXPECT_EQ(r.ui().lblConfigName->text().toStdString(), "Station " + std::to_string(k));
    EXPECT_TRUE(SummaryShows(QString::number(1.25 + k, 'f', 3)))
        << SummaryCells(r.ui().Summary).join(" | ").toStdString();
    const Held keyed = HeldBy(r);
    const std::string motor = r.state().CurrentMotorName;
    motors.push_back(motor);
    // The same selection with the mouse, from the same configuration.
    Click(r.form().configButton(from));
    Click(r.form().configButton(k));
    if (HasFatalFailure()) return;
    ExpectSame(HeldBy(r), keyed);
    EXPECT_EQ(r.state().CurrentMotorName, motor);
    EXPECT_EQ(FocusedButton(), k);
  }
  // E's own motor and F's, as each selection showed them.
  EXPECT_EQ(Trimmed(motors[0]), Trimmed(kFirstMotor));
  EXPECT_EQ(Trimmed(motors[2]), Trimmed(kOtherMotor));
  NoPrompts("the keys");
}

// A window holding a change on the configuration left: a key that selects
// another one is told what a click is told, and the window keeps its record.
struct AwayRow {
  const char* name;
  bool byKey;
};

void PrintTo(const AwayRow& r, std::ostream* os) { *os << r.name; }

class SelectedConfigurationAway : public SelectedConfigurationRig, public ::testing::WithParamInterface<AwayRow> {};

TEST_P(SelectedConfigurationAway, AWindowHoldingAChangeKeepsItsConfigurationAndSaysSo) {
  AppRun& r = StartWithEsMotor();
  if (HasFailure()) return;
  QWidget* motor = MotorWindowHoldingAChange();
  if (!motor) return;
  const QString title = motor->windowTitle();
  prompt.Clear();
  if (GetParam().byKey) {
    // Back to the main window with a click on the button selected, then a key.
    Click(r.form().configButton(14));
    if (HasFatalFailure()) return;
    NoPrompts("E again");
    Key(Qt::Key_Down);
  } else {
    Click(r.form().configButton(15));
  }
  if (HasFatalFailure()) return;
  QApplication::processEvents();
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 15);
  EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("The %1 window keeps your changes to configuration E: its OK "
                                                       "stores them there, its Cancel drops them.")
                                            .arg(title)});
  prompt.Clear();
  EXPECT_EQ(motor->windowTitle(), title + " - configuration E");
  PerformAll(Main(), QString(), {Click(kMotorWindow, "OK")});
  if (HasFatalFailure()) return;
  EXPECT_EQ(r.state().doc.Configs[14].IdleCurrentPct, 40);
  EXPECT_NE(r.state().doc.Configs[15].IdleCurrentPct, 40);
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 15);
}

INSTANTIATE_TEST_SUITE_P(Ways, SelectedConfigurationAway,
                         ::testing::Values(AwayRow{"Click", false}, AwayRow{"DownKey", true}),
                         [](const ::testing::TestParamInfo<AwayRow>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace zq::test
