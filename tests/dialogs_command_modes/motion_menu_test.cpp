// The control-mode menu: layout per drive class, the mode buttons and what
// they open, and the program and hub buttons.
#include "common/FormRegistry.h"
#include "modes_fixture.h"
#include "support/param_name.h"
#include "support/record_fields.h"
#include "support/user_input.h"
#include "ui_MotionMenu.h"

namespace zq::test {
namespace {

// One drive and the menu it must produce. In the table below the height goes with the number of
// buttons shown: two buttons at 2790, four at 3570 and six at 4590, so a row that gains or loses a
// pair of buttons needs its height changed as well.
struct LayoutCase {
  Drive drive;
  int height;            // outer twips
  const char* visible;   // buttons shown, in creation order
  // Expected state of the hub button, which is among the buttons shown in every row of the table,
  // so it is checked without a condition.
  bool hubEnabled;
  bool programEnabled;   // read only when the program button is shown
};

// Joins the object names of the shown buttons into one string. The order is that of the list in
// the loop, not of the places on screen, so an expected string must name its buttons in this same
// order or the comparison fails.
QString VisibleButtons(MotionMenu& m) {
  QStringList shown;
  for (QPushButton* b : {m.ui()->ModbusMode, m.ui()->Reserved2, m.ui()->VelocityMode, m.ui()->KWLmode,
                         m.ui()->HubProg, m.ui()->ZProgram, m.ui()->PulseDirMode, m.ui()->PelProgram,
                         m.ui()->VxProgram, m.ui()->Reserved1, m.ui()->Z_KWLmode})
    if (!b->isHidden()) shown << b->objectName();
  return shown.join(QLatin1Char(' '));
}

class MenuLayoutTest : public ModesTest, public ::testing::WithParamInterface<LayoutCase> {};

// Runs once for each row: chooses the drive, shows the menu and compares everything the drive
// decides, which is the set of buttons, the height, the two enabled states and the place of
// Cancel.
TEST_P(MenuLayoutTest, ButtonsHeightAndHubFollowTheDrive) {
  const LayoutCase& c = GetParam();
  Select(c.drive);
  menu.ui()->HubProg->setEnabled(!c.hubEnabled);  // whatever the main window set, activation decides
  menu.show();
  EXPECT_EQ(VisibleButtons(menu), QString::fromLatin1(c.visible));
  EXPECT_EQ(menu.OuterHeightTwips(), c.height);
  EXPECT_EQ(menu.ui()->HubProg->isEnabled(), c.hubEnabled);
  // Rows without the program button carry a programEnabled that means nothing, so the state is
  // compared only where the button is shown.
  if (!menu.ui()->PelProgram->isHidden()) {
    EXPECT_EQ(menu.ui()->PelProgram->isEnabled(), c.programEnabled);
  }
  // Cancel sits below the last row.
  const int cancelTop = c.height == 2790 ? 1080 : c.height == 3570 ? 2100 : 3120;
  // The places are in twips, 15 to a pixel, so the three heights put Cancel at y 72 (1080 / 15),
  // 140 (2100 / 15) and 208 (3120 / 15).
  EXPECT_EQ(menu.ui()->Cancel->y(), cancelTop / 15);
  // One button to a place: a click at each shown button reaches it, and
  // the menu looks right (texts fit, nothing covered, all inside the form).
  for (QPushButton* b : menu.findChildren<QPushButton*>()) {
    if (b->isVisible()) {
      EXPECT_TRUE(ClickReaches(*b));
    }
  }
  EXPECT_TRUE(FormLooksRight(menu));
}

// Makes a variant of a base drive. The drive comes in by value, so the shared constants stay as
// they are. All three flags are overwritten, also with false, while the family and whatever else
// is not named here stay those of the base.
Drive With(Drive d, const char* name, const char* options, bool dbZ, bool dbVx, bool fw106D) {
  d.name = name;
  d.options = options;
  d.dbZ = dbZ;
  d.dbVx = dbVx;
  d.fw106D = fw106D;
  return d;
}

const Drive kKobPlain{"KOB", DriveFamilyCode::KOB, 60, "Q2"};
const Drive kZvxPlain{"ZVx", DriveFamilyCode::ZVx, 10};
const Drive kPex{"PEX", DriveFamilyCode::ZVx, 34};
const Drive kKob17{"KOB17", DriveFamilyCode::KOB, 55, "Q2"};
// Adds the Ethernet flag to a copy. It is wrapped around With(), so the name and flags given there
// are kept.
Drive Ethernet(Drive d) {
  d.ethernet = true;
  return d;
}
// Changes only the sub-item number, which alone decides between two menus for kKeva5cn: 6 gives
// the six-button menu with ModbusMode, 3 the four-button one with KWLmode. The name stays the same
// in both.
Drive SubItem(Drive d, int data) {
  d.subItemData = data;
  return d;
}

// Neighbouring rows mostly differ in one property, which shows what that property does. "KOB z"
// has four buttons; "KOB modbus" adds fw106D and gains ModbusMode and PelProgram, going from 3570
// to 4590; the same flags with Ethernet fall back to the four buttons. The index at the end of
// each test name is needed because the two kKeva5cn rows share a drive name and test names must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Drives, MenuLayoutTest,
    ::testing::Values(
        LayoutCase{kKobPlain, 3570, "VelocityMode KWLmode HubProg PulseDirMode", true, false},
        LayoutCase{With(kKobPlain, "KOB vx", "", false, true, false), 4590,
                   "VelocityMode KWLmode HubProg PulseDirMode PelProgram Reserved1", true, true},
        LayoutCase{With(kKobPlain, "KOB z", "", true, false, false), 3570,
                   "VelocityMode HubProg PulseDirMode Z_KWLmode", false, false},
        LayoutCase{With(kKobPlain, "KOB modbus", "", true, false, true), 4590,
                   "ModbusMode VelocityMode HubProg PulseDirMode PelProgram Z_KWLmode", true, false},
        LayoutCase{Ethernet(With(kKobPlain, "KOB ethernet", "", true, false, true)), 3570,
                   "VelocityMode HubProg PulseDirMode Z_KWLmode", false, false},
        LayoutCase{With(kKob17, "KOB17 vx", "", false, true, false), 4590,
                   "VelocityMode KWLmode HubProg PulseDirMode PelProgram Reserved1", true, true},
        LayoutCase{With(kKob17, "KOB17 vx modbus", "", true, true, true), 4590,
                   "ModbusMode VelocityMode HubProg PulseDirMode PelProgram Z_KWLmode", false, true},
        LayoutCase{kZvxPlain, 3570, "VelocityMode KWLmode HubProg PulseDirMode", false, false},
        LayoutCase{kPex, 2790, "VelocityMode HubProg", false, false},
        LayoutCase{With(kZvxPlain, "ZVx vx", "VX Z", false, false, false), 4590,
                   "VelocityMode HubProg PulseDirMode PelProgram Reserved1 Z_KWLmode", true, true},
        LayoutCase{With(kZvxPlain, "ZVx z", "Z", false, false, false), 3570,
                   "VelocityMode HubProg PulseDirMode Z_KWLmode", false, false},
        LayoutCase{With(kZvxPlain, "ZVx modbus", "Z", false, false, true), 4590,
                   "ModbusMode VelocityMode HubProg PulseDirMode PelProgram Z_KWLmode", false, false},
        LayoutCase{SubItem(kKeva5cn, 6), 4590,
                   "ModbusMode VelocityMode HubProg PulseDirMode PelProgram Z_KWLmode", false, false},
        LayoutCase{SubItem(kKeva5cn, 3), 3570, "VelocityMode KWLmode HubProg PulseDirMode", false, false}),
    [](const auto& info) { return ParamName(info.param.drive.name) + "_" + std::to_string(info.index); });

// The button's place follows the drive at each showing: y 4 (60 / 15) for the PEX, then y 72 (1080
// / 15) once another drive is chosen. A place set for the PEX must not stick.
TEST_F(ModesTest, PexVelocityButtonMovesToTheTopRow) {
  Select(Drive{"PEX", DriveFamilyCode::ZVx, 35});
  menu.show();
  EXPECT_EQ(menu.ui()->VelocityMode->y(), 60 / 15);
  Select(kZVx);
  // show() on a window that is already visible delivers no new show event, so the menu is hidden
  // first to make this a real second showing.
  menu.hide();
  menu.show();
  EXPECT_EQ(menu.ui()->VelocityMode->y(), 1080 / 15);
}

// With OpMode at HardwareMode the control class picks the button: AnalogVel gives VelocityMode,
// StepDirection gives PulseDirMode.
TEST_F(ModesTest, HardwareModeFocusesThePulseOrVelocityButton) {
  Select(kZVx);
  record().OpMode = OpModeCode::HardwareMode;
  record().ControlClass = ControlMode::AnalogVel;
  menu.show();
  // The menu's own focusWidget() is asked, which remembers the focus child even when the window is
  // not the active one.
  EXPECT_EQ(menu.focusWidget(), menu.ui()->VelocityMode);
  record().ControlClass = ControlMode::StepDirection;
  // The menu is still on screen, so activation is called directly to make it read the changed
  // control class.
  menu.Form_Activate();
  EXPECT_EQ(menu.focusWidget(), menu.ui()->PulseDirMode);
}

// A missing form disables its own button and explains why in the tool tip, while the other buttons
// stay as they were. The state is worked out again at each activation, so it is not final.
TEST_F(ModesTest, AModeWhoseDialogIsNotPartOfTheProgramCannotBeChosen) {
  Select(kZVx);
  host.missingForms = {QStringLiteral("VelocityDialog")};
  menu.show();
  EXPECT_FALSE(menu.ui()->VelocityMode->isEnabled());
  EXPECT_EQ(menu.ui()->VelocityMode->toolTip(), FormRegistry::NotAvailableText());
  EXPECT_TRUE(menu.ui()->PulseDirMode->isEnabled());
  EXPECT_TRUE(menu.ui()->PulseDirMode->toolTip().isEmpty());
  // A disabled button emits no clicked signal, so no form is asked for and the menu stays up.
  QTest::mouseClick(menu.ui()->VelocityMode, Qt::LeftButton);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_TRUE(menu.isVisible());
  host.missingForms.clear();
  menu.Form_Activate();
  EXPECT_TRUE(menu.ui()->VelocityMode->isEnabled());
}

// One press of a mode button: the drive, the button, and the object name, title and auto-execute
// box expected of the dialog that opens.
struct OpenCase {
  Drive drive;
  const char* button;
  const char* form;
  const char* caption;
  bool autoExecuteShown;
};

class MenuOpensTest : public ModesTest, public ::testing::WithParamInterface<OpenCase> {};

// The record gets 17 and 12800 before the press, so finding them in the dialog shows that it was
// filled from this record.
TEST_P(MenuOpensTest, ModeButtonShowsTheClassDialogFilledAndCaptioned) {
  const OpenCase& c = GetParam();
  Select(c.drive);
  record().TxDelay = 17;
  record().StepsPerRev = 12800;
  // Press() may give null, so the ASSERT that follows has to come before the dialog is used.
  ModeDialog* d = Press(c.button);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->objectName(), QString::fromLatin1(c.form));
  EXPECT_EQ(d->windowTitle(), QString::fromLatin1(c.caption));
  // The dialog starts with working mode 2 in every row, the ones reached through ModbusMode
  // included.
  EXPECT_EQ(d->LocalOpMode, 2);
  EXPECT_EQ(Shown(d, "chkAutoExecute"), c.autoExecuteShown);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(Text(d, "SPR"), "12800");
  // The transmit delay is compared only where the form has a box for it.
  if (d->findChild<QLineEdit*>("txtTxDelay")) {
    EXPECT_EQ(Text(d, "txtTxDelay"), "17");
  }
  EXPECT_FALSE(app.doc.DataChanged);  // filling changes nothing
}

// Differs from kKeva5 in nothing but the name. Its ModbusMode button opens the KWL form, the
// exception that the last row here and a row of the Enter table both rely on.
const Drive kKevaModbus = [] {
  Drive d = kKeva5;
  d.name = "KEVA5 modbus";
  return d;
}();

// One form can serve two buttons: Z_KWLmode on kZVx and KWLmode on kZvxPlain both open KWLdialog,
// and only the caption and the auto-execute box tell them apart. That is why each row gives all
// three.
INSTANTIATE_TEST_SUITE_P(
    Classes, MenuOpensTest,
    ::testing::Values(OpenCase{kZVx, "Z_KWLmode", "KWLdialog", "KWL/Z Configuration", true},
                      OpenCase{kZvxPlain, "KWLmode", "KWLdialog", "KWL Configuration", false},
                      OpenCase{kZVx, "ModbusMode", "ModbusDialog", "Modebus Configuration", true},
                      OpenCase{kKeva5cn, "ModbusMode", "ModbusDialog", "Modebus Configuration", true},
                      OpenCase{kGir, "Z_KWLmode", "KWLdialogDD", "KWL/Z Configuration", true},
                      OpenCase{kGir, "ModbusMode", "ModbusDialogDD", "Modbus Configuration", true},
                      OpenCase{kKob, "Z_KWLmode", "KWLdialogKOB", "KWL/Z Configuration", true},
                      OpenCase{kKob, "ModbusMode", "ModbusDialogKOB", "Modbus Configuration", true},
                      OpenCase{kKob11, "Z_KWLmode", "KWLdialogForNewKOB11", "KWL/Z Configuration(KOB11)", true},
                      OpenCase{kKob11, "ModbusMode", "ModbusDialogNewKOB11", "Modbus Configuration(KOB11)", true},
                      OpenCase{kKevaModbus, "ModbusMode", "KWLdialog", "KWL Configuration", false}),
    [](const auto& info) { return std::string(info.param.form) + "_" + std::to_string(info.index); });

TEST_F(ModesTest, ShownDialogIsFilledEvenWhereTheFillWouldChooseAnother) {
  // A KOB11 that also has configurable points: the fill and the menu choose
  // its form with points, which carries the record.
  RegisterKWLdialogFlexIO(dialogs);
  Drive d = kKob11;
  // The only difference from the plain KOB11, so the change of form below comes from this flag.
  d.flexIO = true;
  Select(d);
  // The two functions are asked directly, and the form the menu opens is then compared with the
  // first answer. If menu and fill chose differently, the form on screen would not be the one that
  // got the record. The Modbus choice does not react to the points.
  EXPECT_EQ(KWLVariantFor(app), "KWLdialogFlexIOKOB11");
  EXPECT_EQ(ModbusVariantFor(app), "ModbusDialogNewKOB11");
  record().StepsPerRev = 4000;
  record().OpMode = OpModeCode::KwlMode;
  record().CommandMode = ControlMode::StepDirection;
  ModeDialog* kwl = Press("Z_KWLmode");
  ASSERT_NE(kwl, nullptr);
  EXPECT_EQ(kwl->objectName(), "KWLdialogFlexIOKOB11");
  EXPECT_EQ(Text(kwl, "SPR"), "4000");
  // Without points the KOB11's own form.
  Select(kKob11);
  kwl = Press("Z_KWLmode");
  ASSERT_NE(kwl, nullptr);
  EXPECT_EQ(kwl->objectName(), "KWLdialogForNewKOB11");
}

// These buttons are checked by the form names that the host was asked to open, not by a dialog
// object. Configurable points take precedence: kKob opens VelocityDialogKOB, and the same drive
// with flexIO opens VelocityDialogFlexIO.
TEST_F(ModesTest, PulseAndVelocityButtonsOpenTheClassDialogs) {
  struct Case {
    Drive drive;
    // The form name expected; the second loop uses this field for the pulse dialog as well.
    const char* velocity;
  };
  Drive flex = kKob;
  flex.flexIO = true;
  Drive kob11Flex = kKob11;
  kob11Flex.flexIO = true;
  for (const Case& c : {Case{kKob11, "VelocityDialogForNewKOB11"}, Case{kGir, "VelocityDialogDD"},
                        Case{kZVx, "VelocityDialog"}, Case{flex, "VelocityDialogFlexIO"},
                        Case{kKob, "VelocityDialogKOB"}, Case{kob11Flex, "VelocityDialogFlexIOKOB11"}}) {
    Select(c.drive);
    // Emptied for each drive, so the comparison with a one-entry list also fails when a click
    // opens two forms.
    host.opened.clear();
    menu.show();
    Click(&menu, "VelocityMode");
    EXPECT_EQ(host.opened, std::vector<QString>{QString::fromLatin1(c.velocity)}) << c.drive.name;
    EXPECT_FALSE(menu.isVisible());
  }
  // The pulse button: the model's dialog, the KOB11's form with points for a KOB11 with points.
  for (const Case& c : {Case{kKob, "PulseDirDialogDD"}, Case{kob11Flex, "PulseDirDialogFlexIOKOB11"}}) {
    Select(c.drive);
    // Set for both drives, although only kKob opens it: the KOB11 with points must take its own
    // form in spite of the name given here.
    app.sel.PulseDirDialogForModel = "PulseDirDialogDD";
    host.opened.clear();
    menu.show();
    Click(&menu, "PulseDirMode");
    EXPECT_EQ(host.opened, std::vector<QString>{QString::fromLatin1(c.velocity)}) << c.drive.name;
  }
}

// Enter in the menu presses the button of the record's mode where that button
// only opens the mode's form, so Enter in the menu and Enter in the form keep
// the record; where the mode has no such button here (none, or one that writes
// the record at once, as the program and hub buttons do), Enter falls to
// Cancel and nothing is stored. The record is one an upload leaves, with
// values no default holds; all 16 records are compared field by field.
struct EnterCase {
  // Becomes the test name through ParamName with no index added, so two rows must not come out
  // with the same name.
  const char* name;
  Drive drive;
  // A plain number, so that a row can hold 5, the older KWL code, beside the named ones.
  int opMode;
  int controlClass;    // also the command mode
  const char* button;  // the one default button, which has the focus
  const char* opened;  // the form Enter opens, "" for none
};

// GoogleTest finds this function by the type of its argument and uses it to print the parameter;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const EnterCase& c, std::ostream* os) { *os << c.name; }

// A record as an upload leaves it: values of a drive set up by hand, each one
// a form here shows as it is.
void Uploaded(DriveConfig& r, int opMode, int controlClass) {
  r.Unconfigured = false;
  r.OpMode = opMode;
  // Both fields get the same value, as the one controlClass of an EnterCase stands for the two.
  r.ControlClass = r.CommandMode = controlClass;
  r.StepsPerRev = 12800;
  r.PulseType = PulseTypeCode::CwCcwPulse;
  r.DirectionSense = true;
  r.StepFilterFreq = 1234;
  r.NoiseFilter = 2000;
  r.TxDelay = 7;
  r.RS485Address = "5";
  r.ProtocolFlags = ProtocolFlag::ProtocolBase + ProtocolFlag::AckNak;
  r.BitRate = BitRateCode::Baud38400;
  r.EnableInput = FixedIOCode::NotUsed;
  r.AlarmResetInput = FixedIOCode::Sense1;
  r.FaultOutput = r.BrakeOutput = FixedIOCode::NotUsed;
  r.MotionOutput = FixedIOCode::TachBase + TachPPR::Ppr200;
  r.LimitInputs = FixedIOCode::NotUsed;
  r.BrakeDelay = 150;
  r.BrakeEngageDelay = 250;
  r.RunCurrent = 1.37;
  r.IdleCurrentPct = 55;
  r.Speed = 3.5;
  r.Accel = r.Decel = 55.5;
  // Five decimals, so a form that stored back a rounded text would alter the record.
  r.Speed2 = 12.34567;
  r.CmdScale = -12.5;
  r.AnalogRange = AnalogRangeCode::Bipolar5V;
}

class MenuEnterTest : public ModesTest, public ::testing::WithParamInterface<EnterCase> {};

// First checks which button is default and focused, then presses Enter in the menu and, if a
// dialog came up, Enter in that dialog. The records are compared after each press, so a failure
// tells which of the two changed them.
TEST_P(MenuEnterTest, EnterPressesTheButtonOfTheRecordsModeAndKeepsTheRecord) {
  const EnterCase& c = GetParam();
  Select(c.drive);
  app.sel.PulseDirDialogForModel = "PulseDirDialogDD";
  Uploaded(record(), c.opMode, c.controlClass);
  // Cleared before the menu opens, so a true found later comes from the menu or from the form it
  // opened and not from the setup.
  app.doc.DataChanged = false;
  const auto before = app.doc.Configs;
  menu.ShowForm();
  ActivateWindowOf(&menu);
  // Collects every default button rather than looking for the expected one, so a second default
  // left over from another mode fails too.
  QStringList defaults;
  for (QPushButton* b : menu.findChildren<QPushButton*>())
    if (b->isDefault()) defaults << b->objectName();
  EXPECT_EQ(defaults, QStringList{QString::fromLatin1(c.button)});
  // The application has a focus widget only while one of its windows is active, hence the
  // activation above.
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.button));

  // Sends Return to the focused widget if it belongs to the given window, and otherwise to the
  // window itself, so the key cannot land in another window. Pending events are then run before
  // anything is checked.
  auto pressEnter = [](QWidget* window) {
    ActivateWindowOf(window);
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == window ? focus : window, Qt::Key_Return);
    QCoreApplication::processEvents();
  };
  pressEnter(&menu);
  EXPECT_FALSE(menu.isVisible());
  // An opened form shows up in one of two ways: as a name in host.opened, or as a visible dialog
  // among the loaded ones, which takes precedence. If neither is found the string is empty, which
  // matches the rows that expect Cancel.
  QString opened = host.opened.empty() ? QString() : host.opened.back();
  ModeDialog* form = nullptr;
  for (const char* n : kForms)
    if (ModeDialog* d = dialogs.Loaded(QString::fromLatin1(n)); d && d->isVisible()) {
      form = d;
      opened = d->objectName();
    }
  EXPECT_EQ(opened, QString::fromLatin1(c.opened));
  EXPECT_TRUE(SameRecords(before, app.doc.Configs)) << "after Enter";
  EXPECT_FALSE(app.doc.DataChanged) << "after Enter";
  // Null when Cancel was pressed or when only the host noted a form name; the second Enter is then
  // left out and the checks below look at the result of the first one again.
  if (form) {
    pressEnter(form);
    EXPECT_FALSE(form->isVisible());
  }
  EXPECT_TRUE(SameRecords(before, app.doc.Configs)) << "after Enter, Enter";
  // The form's OK stored what the record held: nothing is left unsaved.
  EXPECT_FALSE(app.doc.DataChanged) << "after Enter, Enter";
  // Keeping the record must not raise a message either; the texts are joined so that a failure
  // shows them.
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

// Drives that have the program option, for the rows where the program and hub buttons could be
// pressed but Enter must still go to Cancel.
const Drive kZvxVx{"ZVx vx", DriveFamilyCode::ZVx, 10, "", "VX"};
const Drive kZvxVxZ{"ZVx vx z", DriveFamilyCode::ZVx, 10, "", "VX Z"};
// For the text-command modes kStep is only a filler. With HardwareMode it counts: kStep leads to
// PulseDirMode, while kPoint has no button and leads to Cancel.
constexpr int kStep = ControlMode::StepDirection;
constexpr int kPoint = ControlMode::PointToPoint;

// Many modes come twice, with and without a usable button. ZProgramMode goes to Z_KWLmode on kZVx
// but to Cancel on kZvxPlain, whose menu has only KWLmode. Likewise pulse and direction ends at
// Cancel on the PEX, whose menu shows just VelocityMode and HubProg.
INSTANTIATE_TEST_SUITE_P(
    Modes, MenuEnterTest,
    ::testing::Values(
        EnterCase{"KWL", kZvxPlain, OpModeCode::KwlMode, kStep, "KWLmode", "KWLdialog"},
        EnterCase{"KWL on a drive with the Z program", kZVx, OpModeCode::KwlMode, kStep, "Z_KWLmode", "KWLdialog"},
        // The text-command forms store KWL as 2, so no form keeps this code.
        EnterCase{"KWL, the older code", kZvxPlain, 5, kStep, "Cancel", ""},
        EnterCase{"KWL on a GIR", kGir, OpModeCode::KwlMode, kStep, "Z_KWLmode", "KWLdialogDD"},
        EnterCase{"KWL on a KOB", kKob, OpModeCode::KwlMode, kStep, "Z_KWLmode", "KWLdialogKOB"},
        EnterCase{"KWL/Z", kZVx, OpModeCode::ZProgramMode, kStep, "Z_KWLmode", "KWLdialog"},
        EnterCase{"KWL/Z on a KOB11", kKob11, OpModeCode::ZProgramMode, kStep, "Z_KWLmode", "KWLdialogForNewKOB11"},
        EnterCase{"KWL/Z on a drive without the Z program", kZvxPlain, OpModeCode::ZProgramMode, kStep, "Cancel", ""},
        EnterCase{"Modbus", kZVx, OpModeCode::ModbusMode, kStep, "ModbusMode", "ModbusDialog"},
        EnterCase{"Modbus with the Z program", kZVx, OpModeCode::ModbusZProgramMode, kStep, "ModbusMode",
                  "ModbusDialog"},
        EnterCase{"Modbus on a KOB", kKob, OpModeCode::ModbusMode, kStep, "ModbusMode", "ModbusDialogKOB"},
        EnterCase{"Modbus on a GIR", kGir, OpModeCode::ModbusMode, kStep, "ModbusMode", "ModbusDialogDD"},
        EnterCase{"Modbus over Ethernet", Ethernet(kKob), OpModeCode::ModbusMode, kStep, "Cancel", ""},
        EnterCase{"Modbus where its button opens the KWL form", kKevaModbus, OpModeCode::ModbusMode, kStep,
                  "Cancel", ""},
        EnterCase{"program", kZvxVx, OpModeCode::ProgramMode, kPoint, "Cancel", ""},
        EnterCase{"program with the Z program", kZvxVxZ, OpModeCode::ProgramMode, kPoint, "Cancel", ""},
        EnterCase{"program without its button", kZvxPlain, OpModeCode::ProgramMode, kPoint, "Cancel", ""},
        EnterCase{"program with its button disabled", kZVx, OpModeCode::ProgramMode, kPoint, "Cancel", ""},
        EnterCase{"hub", kZvxVx, OpModeCode::HubMode, kStep, "Cancel", ""},
        EnterCase{"hub with its button disabled", kZvxPlain, OpModeCode::HubMode, kStep, "Cancel", ""},
        EnterCase{"pulse and direction", kZvxPlain, OpModeCode::HardwareMode, kStep, "PulseDirMode",
                  "PulseDirDialogDD"},
        EnterCase{"velocity", kZvxPlain, OpModeCode::HardwareMode, ControlMode::AnalogVel, "VelocityMode",
                  "VelocityDialog"},
        EnterCase{"pulse and direction on a PEX", kPex, OpModeCode::HardwareMode, kStep, "Cancel", ""},
        EnterCase{"hardware point to point", kZvxPlain, OpModeCode::HardwareMode, kPoint, "Cancel", ""}),
    [](const auto& info) { return ParamName(info.param.name); });

// Both buttons store at once, without a form in between, and only in the current record, here
// number 3; record 0 is there to show that the others are left alone.
TEST_F(ModesTest, ProgramAndHubButtonsWriteTheCurrentRecord) {
  Select(With(kZvxPlain, "ZVx vx", "VX", false, false, false));
  const DriveConfig other = app.doc.Configs[0];
  app.doc.CurrentConfigIndex = 3;
  // A value the program button has to replace: 400 becomes 20000.
  record().StepsPerRev = 400;
  menu.show();
  Click(&menu, "PelProgram");
  // An ASSERT, because the next line reads the first text and there must be one.
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].startsWith("The Pel Programmer software should be used"));
  EXPECT_EQ(record().OpMode, OpModeCode::ProgramMode);
  EXPECT_EQ(record().ControlClass, 21);
  EXPECT_EQ(record().StepsPerRev, 20000);
  EXPECT_EQ(caption.text(), "Pel Program");
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_EQ(app.doc.Configs[0].OpMode, other.OpMode);

  // Cleared again, so the flag checked below comes from the hub button alone.
  app.doc.DataChanged = false;
  menu.show();
  Click(&menu, "HubProg");
  EXPECT_EQ(record().OpMode, OpModeCode::HubMode);
  EXPECT_EQ(caption.text(), "PelNet Hub");
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_GE(host.ioRefreshes, 1);
}

}  // namespace
}  // namespace zq::test
