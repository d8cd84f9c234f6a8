// Every settings form from the keyboard, opened from the main window as the
// user opens it: a value typed into a box and Enter stores it and closes the
// form; other values and Esc store nothing and close it; and the focus at an
// opening after OK is where the first opening put it, so digits typed at once
// land in the same control.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "common/FormRegistry.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/qt_print.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

struct Row {
  Row(const char* n, const char* f, Drive d) : name(n), form(f), drive(d) {}
  Row& Open(std::vector<Step> s) { return open = std::move(s), *this; }
  Row& Before(std::vector<Step> s) { return before = std::move(s), *this; }
  // The box typed into before Enter (left with Enter, not Tab), and what Esc follows.
  Row& Box(std::string b, std::string value, std::string other) {
    box = std::move(b), text = std::move(value), otherText = std::move(other);
    return *this;
  }
  // A form opened from another one: Enter and Esc close it, then the opener's
  // OK stores (or Esc there leaves everything).
  Row& Opener(const char* f) { return opener = f, *this; }
  // Tab until this control has the focus, before Enter.
  Row& TabTo(const char* control) { return tabTo = control, *this; }
  Row& Stored(std::function<void(const DriveConfig&)> check) { return stored = std::move(check), *this; }
  // Where the focus is at the next opening, when it follows what Enter stored.
  Row& FocusThen(const char* control) { return focusThen = control, *this; }

  const char* name;
  const char* form;
  Drive drive;
  std::vector<Step> open;
  std::vector<Step> before;  // steps on the form before the box is typed into
  std::string box;           // "": Enter on whatever has the focus
  std::string text;
  std::string otherText;
  const char* opener = nullptr;
  const char* tabTo = nullptr;
  const char* focusThen = nullptr;
  std::function<void(const DriveConfig&)> stored;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<Step> Menu(const char* button) { return {Click("", "Motion"), Click("MotionMenu", button)}; }
Step P(const char* list, const char* entry) { return Pick(nullptr, list, entry); }
Step On(const char* box) { return Tick(nullptr, box, true); }

std::vector<Row> Rows() {
  std::vector<Row> rows;
  auto steps = [](const DriveConfig& r) { EXPECT_EQ(r.StepsPerRev, 20000); };
  auto speed = [](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Speed, 3.5); };
  auto accel = [](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Accel, 55.5); };

  // The control-mode menu has no OK: Enter presses the focused mode button,
  // here the one that stores a mode at once. A record in hub mode gives the
  // focus to Cancel, so a stray Enter does not press the hub button again.
  rows.push_back(Row("MotionMenu", "MotionMenu", Serial("ZQ5-48-I"))
                     .Open({Click("", "Motion")})
                     .TabTo("HubProg")
                     .FocusThen("Cancel")
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.OpMode, OpModeCode::HubMode); }));

  // ---- command modes ----
  rows.push_back(Row("KWLdialog", "KWLdialog", Serial("KEVA6-Q-220"))
                     .Open(Menu("KWLmode"))
                     .Before({P("ListCM", "7: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("KWLdialogKOB", "KWLdialogKOB", Serial("KOB2311", "01"))
                     .Open(Menu("KWLmode"))
                     .Before({P("ListCM", "7: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("KWLdialogForNewKOB11", "KWLdialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("KWLmode"))
                     .Before({P("ListCM", "07: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("KWLdialogDD", "KWLdialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("KWLmode"))
                     .Before({P("ListCM", "7: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("KWLdialogFlexIO", "KWLdialogFlexIO", Serial("KOB2321", "01"))
                     .Open(Menu("KWLmode"))
                     .Before({P("ListCM", "13: Analog Vel, I/O3=change speed")})
                     .Box("UCFlexIO_2/txtSpeed2", "12.34567", "3")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Speed2, 12.34567); }));
  rows.push_back(Row("KWLdialogFlexIOKOB11", "KWLdialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
                     .Open(Menu("KWLmode"))
                     .Before({P("ListCM", "07: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("ModbusDialog", "ModbusDialog", Identified(Serial("ZQ2-24-Z", ""), Fw106D))
                     .Open(Menu("ModbusMode"))
                     .Before({P("ListCM", "7: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("ModbusDialogKOB", "ModbusDialogKOB", Identified(Serial("KOB2311", "Q1"), Fw106D))
                     .Open(Menu("ModbusMode"))
                     .Before({P("ListCM", "7: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("ModbusDialogNewKOB11", "ModbusDialogNewKOB11", Serial("KOB1101", "Q0"))
                     .Open(Menu("ModbusMode"))
                     .Before({P("ListCM", "07: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  // No drive of the catalogue offers this form in the menu.
  rows.push_back(Row("ModbusDialogDD", "ModbusDialogDD", Serial("ZQ3-48S"))
                     .Open({OpenByName("ModbusDialogDD")})
                     .Before({P("ListCM", "7: Step & Direction")})
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("ModbusDialogFlexIO", "ModbusDialogFlexIO", Serial("KOB2321", "Q1"))
                     .Open(Menu("ModbusMode"))
                     .Before({P("ListCM", "16: Fixed Vel, I/O1=run")})
                     .Box("txtAccel", "55.5", "10")
                     .Stored(accel));
  rows.push_back(Row("CANopenNodeIDSelect", "CANopenNodeIDSelect", Serial("ZQ5-48-CAN"))
                     .Open({Click("", "Motion")})
                     .Before({P("UpperNodeID", "0x30 - 0x3F")})
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.NodeID, 3); }));
  // A number above the box's range: Enter stores it clamped, as leaving the box shows it.
  rows.push_back(Row("CANopenNodeIDSelectDAV", "CANopenNodeIDSelectDAV", Serial("DAV2431C", "00"))
                     .Open({Click("", "Motion")})
                     .Box("txtNodeID", "555", "7")
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.NodeID, 127); }));

  // ---- velocity and pulse/direction ----
  rows.push_back(Row("VelocityDialog", "VelocityDialog", Serial("ZQ5-48-I"))
                     .Open(Menu("VelocityMode"))
                     .Box("txtSpeed", "3.5", "1")
                     .Stored(speed));
  rows.push_back(Row("VelocityDialogKOB", "VelocityDialogKOB", Serial("KOB2311", "01"))
                     .Open(Menu("VelocityMode"))
                     .Box("txtSpeed", "3.5", "1")
                     .Stored(speed));
  rows.push_back(Row("VelocityDialogDD", "VelocityDialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("VelocityMode"))
                     .Before({On("chkAnalog")})
                     .Box("CmdScale", "-12.5", "3")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.CmdScale, -12.5); }));
  rows.push_back(Row("VelocityDialogForNewKOB11", "VelocityDialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("VelocityMode"))
                     .Box("txtSpeed", "3.5", "1")
                     .Stored(speed));
  rows.push_back(Row("VelocityDialogFlexIO", "VelocityDialogFlexIO", Serial("KOB2321", "01"))
                     .Open(Menu("VelocityMode"))
                     .Box("txtSpeed", "3.5", "1")
                     .Stored(speed));
  rows.push_back(Row("VelocityDialogFlexIOKOB11", "VelocityDialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
                     .Open(Menu("VelocityMode"))
                     .Box("txtSpeed", "3.5", "1")
                     .Stored(speed));
  rows.push_back(Row("AdvancedSettings", "AdvancedSettings", Serial("ZQ5-48-I"))
                     .Open(Join({Menu("VelocityMode"),
                                 {Tick("VelocityDialog", "chkAnalog"), Click("VelocityDialog", "Advanced")}}))
                     .Box("txtAnalogFilter", "1234", "99")
                     .Opener("VelocityDialog")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.AnalogFilter, 1234); }));
  rows.push_back(Row("PulseDirDialog", "PulseDirDialog", Serial("ZQ5-48-I"))
                     .Open(Menu("PulseDirMode"))
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("PulseDirDialogDD", "PulseDirDialogDD", Serial("ZQ3-48S"))
                     .Open(Menu("PulseDirMode"))
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("PulseDirDialogForNewKOB11", "PulseDirDialogForNewKOB11", Serial("KOB1101", "00"))
                     .Open(Menu("PulseDirMode"))
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("PulseDirDialogFlexIO", "PulseDirDialogFlexIO", Serial("KOB2321", "01"))
                     .Open(Menu("PulseDirMode"))
                     .Box("SPR", "20000", "400")
                     .Stored(steps));
  rows.push_back(Row("PulseDirDialogFlexIOKOB11", "PulseDirDialogFlexIOKOB11", Ethernet("KOB1101", "1E"))
                     .Open(Menu("PulseDirMode"))
                     .Box("SPR", "20000", "400")
                     .Stored(steps));

  // ---- motor ----
  rows.push_back(Row("MotorDialog", "MotorDialog", Identified(Serial("ZQ5-48-I", ""), Fw107A))
                     .Open({Click("", "Motor")})
                     .Box("txtDriveCurrent", "1.37", "2.5")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.RunCurrent, 1.37); }));
  rows.push_back(Row("EditMotor", "EditMotor", Serial("ZQ5-48-I"))
                     .Open({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")})
                     .Box("txtMaxVolts", "55.5", "70")
                     .Opener("MotorDialog")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.Custom.Volts, 55.5); }));
  rows.push_back(Row("KOBMotorDialog", "KOBMotorDialog", Identified(Serial("KOB2311", "01"), Fw107A))
                     .Open({Click("", "Motor")})
                     .Box("txtDriveCurrent", "1.37", "1")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.RunCurrent, 1.37); }));
  rows.push_back(Row("MotorAdvanceDialogKBO23", "MotorAdvanceDialogKBO23", Serial("KOB2311", "01"))
                     .Open({Click("", "Motor"), Click("KOBMotorDialog", "Advance")})
                     .Box("Gain", "1234", "5")
                     .Opener("KOBMotorDialog")
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.Motor.HarmonicGain, 1234); }));

  // ---- I/O and encoder ----
  rows.push_back(Row("IOdialog", "IOdialog", Serial("ZQ5-48-I"))
                     .Open({Click("", "IO")})
                     .Box("txtMaxAccel", "1234", "7")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.QuickDecel, 1234); }));
  rows.push_back(Row("IODialog_KEVA5", "IODialog_KEVA5", Serial("KEVA5-48"))
                     .Open({Click("", "IO")})
                     .Box("txtMaxAccel", "1234", "7")
                     .Stored([](const DriveConfig& r) { EXPECT_DOUBLE_EQ(r.QuickDecel, 1234); }));
  rows.push_back(Row("IODialogKOBC", "IODialogKOBC", Serial("KOB2431C", "00"))
                     .Open({Click("", "IO")})
                     .Before({P("ListY1", "Open to release brake")})
                     .Box("txtBrakeDelay", "150", "9")
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.BrakeDelay, 150); }));
  rows.push_back(Row("EncoderDialog", "EncoderDialog", Serial("ZQ5-48-I"))
                     .Open({Click("", "Encoder")})
                     .Box("txtEncCounts", "4321", "8000")
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.EncoderResolution, 4321); }));
  rows.push_back(Row("EncoderDialogKOB", "EncoderDialogKOB", Serial("KOB2311", "01"))
                     .Open({Click("", "Encoder")})
                     .Before({On("chkCorrect")})
                     .Box("txtMaxTorque", "66", "10")
                     .Stored([](const DriveConfig& r) { EXPECT_EQ(r.StallTorquePct, 66); }));
  return rows;
}

// Forms that are no settings forms: no OK stores from them.
const std::map<QString, const char*>& NotSettingsForms() {
  static const std::map<QString, const char*> forms = {
      {"Harmonizer", "the smoothing wizard"},   {"SelfTest", "the drive's self test"},
      {"ExecStatus", "status monitor"},         {"ExecStatusDD", "status monitor"},
      {"ExecStatusFlexIO", "status monitor"},   {"ExecStatusKEVA", "status monitor"},
      {"ExecStatusKOB", "status monitor"},      {"ExecStatusNewKOB11", "status monitor"},
      {"ServoFault", "the drive's fault window"}, {"AlarmHistory", "the drive's alarm history"},
  };
  return forms;
}

// The control's object-name path inside `form` ("UCFlexIO_2/txtSpeed2").
QString PathIn(QWidget* form, QWidget* w) {
  QStringList parts;
  for (; w && w != form; w = w->parentWidget()) parts.prepend(w->objectName());
  return w == form ? parts.join(QLatin1Char('/')) : QStringLiteral("<outside %1>").arg(form->objectName());
}

class Keyboard : public ProgramRig, public ::testing::WithParamInterface<Row> {
 protected:

  QWidget* Form(AppRun& r, const char* name) { return Window(&r.form(), QString::fromLatin1(name)); }

  // Opened the user's way and active: returns the control that has the focus.
  QWidget* Open(AppRun& r, const Row& row) {
    PerformAll(&r.form(), QString::fromLatin1(row.form), row.open);
    if (HasFatalFailure()) return nullptr;
    QWidget* form = Form(r, row.form);
    EXPECT_TRUE(form && form->isVisible()) << row.form << " is not shown";
    if (!form || !form->isVisible()) return nullptr;
    ActivateWindowOf(form);
    if (HasFatalFailure()) return nullptr;
    QWidget* focus = QApplication::focusWidget();
    EXPECT_TRUE(focus && form->isAncestorOf(focus))
        << row.form << ": the focus is on " << (focus ? focus->objectName().toStdString() : "nothing");
    return focus && form->isAncestorOf(focus) ? focus : nullptr;
  }

  // Clicks into the box and types over its text; the box keeps the focus.
  void TypeIn(AppRun& r, const Row& row, const std::string& text) {
    QWidget* box = Control(Form(r, row.form), row.box);
    ASSERT_NE(box, nullptr) << row.form << " has no " << row.box;
    Click(box);
    if (HasFatalFailure()) return;
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus()) << row.box;
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(text));
    ASSERT_TRUE(box->hasFocus()) << row.box;
  }

  // A key on whatever has the focus, as the keyboard gives it.
  static void Key(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key);
    QApplication::processEvents();
  }

  void TabTo(AppRun& r, const Row& row) {
    QWidget* target = Control(Form(r, row.form), row.tabTo);
    ASSERT_NE(target, nullptr) << row.tabTo;
    for (int i = 0; i < 40 && !target->hasFocus(); ++i) Key(Qt::Key_Tab);
    ASSERT_TRUE(target->hasFocus()) << "Tab never reached " << row.tabTo;
  }

  void Closed(AppRun& r, const char* form, const char* how) {
    QWidget* f = Form(r, form);
    ASSERT_FALSE(f && f->isVisible()) << how << " left " << form << " open";
  }

  // The button shown as the default is OK and no other (with no OK, none but
  // a focused button).
  static void DefaultIsOk(QWidget* form) {
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
      const bool ok = b->objectName() == QLatin1String("OK");
      if (ok || !b->hasFocus()) {
        EXPECT_EQ(b->isDefault(), ok) << PathIn(form, b).toStdString();
      }
    }
  }

  // The focus at a later opening is where the first opening put it, and
  // digits typed at once land in a box that has it.
  static void SameFocus(QWidget* form, QWidget* focus, const QString& firstPath) {
    EXPECT_EQ(PathIn(form, focus), firstPath) << "first opening: " << firstPath.toStdString();
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
      QTest::keyClicks(focus, QStringLiteral("73"));
      EXPECT_EQ(line->text(), QStringLiteral("73")) << firstPath.toStdString();
    }
  }
};

TEST_P(Keyboard, EnterStoresEscStoresNothingFocusStays) {
  const Row& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  const auto before = r.state().doc.Configs;

  // First opening: a value typed into a box, then Enter.
  QWidget* first = Open(r, row);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(first, nullptr);
  QWidget* form = Form(r, row.form);
  const QString firstPath = PathIn(form, first);
  DefaultIsOk(form);
  PerformAll(&r.form(), QString::fromLatin1(row.form), row.before);
  ASSERT_FALSE(HasFatalFailure());
  if (!row.box.empty()) TypeIn(r, row, row.text);
  ASSERT_FALSE(HasFatalFailure());
  if (row.tabTo) TabTo(r, row);
  ASSERT_FALSE(HasFatalFailure());
  Key(Qt::Key_Return);
  ASSERT_FALSE(HasFatalFailure());
  Closed(r, row.form, "Enter");
  ASSERT_FALSE(HasFatalFailure());
  if (row.opener) {
    Perform(&r.form(), QString(), Click(row.opener, "OK"));
    ASSERT_FALSE(HasFatalFailure());
    Closed(r, row.opener, "OK");
    ASSERT_FALSE(HasFatalFailure());
  }
  NoPrompts("Enter");
  const auto stored = r.state().doc.Configs;
  EXPECT_FALSE(SameRecords(before, stored)) << "Enter stored nothing";
  if (row.stored) row.stored(stored.at(static_cast<size_t>(r.state().doc.CurrentConfigIndex)));

  // Opened again after that OK: the focus is where it was, and digits typed at
  // once land there; then other values and Esc.
  QWidget* second = Open(r, row);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(second, nullptr);
  SameFocus(form, second, row.focusThen ? QString::fromLatin1(row.focusThen) : firstPath);
  if (!row.box.empty()) TypeIn(r, row, row.otherText);
  ASSERT_FALSE(HasFatalFailure());
  Key(Qt::Key_Escape);
  ASSERT_FALSE(HasFatalFailure());
  Closed(r, row.form, "Esc");
  ASSERT_FALSE(HasFatalFailure());
  if (row.opener) {
    ActivateWindowOf(Form(r, row.opener));
    ASSERT_FALSE(HasFatalFailure());
    Key(Qt::Key_Escape);
    ASSERT_FALSE(HasFatalFailure());
    Closed(r, row.opener, "Esc");
    ASSERT_FALSE(HasFatalFailure());
  }
  NoPrompts("Esc");
  EXPECT_TRUE(SameRecords(stored, r.state().doc.Configs)) << "Esc";
}

// The user's mouse on OK, as the issue had it: OK kept the focus, so the next
// opening gave it to OK.
TEST_P(Keyboard, FocusComesBackAfterOkClicked) {
  const Row& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = row.drive.ethernet ? StartEthernet() : StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  QWidget* first = Open(r, row);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(first, nullptr);
  QWidget* form = Form(r, row.form);
  const QString firstPath = PathIn(form, first);
  // The control-mode menu has no OK; its Cancel closes it.
  Perform(&r.form(), QString::fromLatin1(row.form), Click(nullptr, row.tabTo ? "Cancel" : "OK"));
  ASSERT_FALSE(HasFatalFailure());
  Closed(r, row.form, "OK");
  ASSERT_FALSE(HasFatalFailure());
  if (row.opener) {
    Perform(&r.form(), QString(), Click(row.opener, "OK"));
    ASSERT_FALSE(HasFatalFailure());
  }
  QWidget* second = Open(r, row);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(second, nullptr);
  SameFocus(form, second, firstPath);
}

INSTANTIATE_TEST_SUITE_P(EverySettingsForm, Keyboard, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Every form the program declares has a row, or is no settings form.
TEST(KeyboardTable, EveryDeclaredSettingsFormHasARow) {
  std::set<QString> covered;
  for (const Row& row : Rows()) covered.insert(QString::fromLatin1(row.form));
  const QStringList& declared = DeclaredFormNames();
  for (const QString& name : declared)
    EXPECT_TRUE(covered.count(name) || NotSettingsForms().count(name)) << name.toStdString() << " has no row";
  for (const QString& name : covered) EXPECT_TRUE(declared.contains(name)) << name.toStdString();
  for (const auto& [name, why] : NotSettingsForms()) EXPECT_TRUE(declared.contains(name)) << name.toStdString();
}

}  // namespace
}  // namespace zq::test
