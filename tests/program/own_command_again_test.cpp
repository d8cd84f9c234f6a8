// The command that opened a record window, given again while the window is
// open: a window holding what the user changed comes to the front as it
// stands (the windows opened from it in front of it), and its OK stores the
// change; a window holding no change is filled as the command fills it.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/DialogLaunch.h"
#include "common/FormRegistry.h"
#include "common/RecordWatch.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "program/drive_kinds.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/records_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

// A namespace of its own: the test files are compiled several to a unit.
namespace zq::test::command_again {
namespace {

void AllFirmware(AppState& s) { s.fw.Fw106B = s.fw.Fw106D = s.fw.Fw106K = s.fw.Fw107A = s.fw.Fw120N = true; }

class OwnCommandAgain : public RecordsRig {
 protected:
  void Do(const std::vector<Step>& steps, const QString& form = QString()) { PerformAll(Main(), form, steps); }
  template <class T>
  T* In(const char* form, const char* name) {
    QWidget* w = Shown(form);
    return w ? w->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  // The window the keyboard goes to, once the events of the command are served.
  static QWidget* Active() {
    QApplication::processEvents();
    return QApplication::activeWindow();
  }
  static bool HoldsChange(QWidget* form) { return form && RecordWatch::instance().HoldsChange(form); }
};

// ---- the tester's sequences ------------------------------------------------------------

// ZQ5-48-Z, Motion > KWL/Z, RS-485 address "5"; the close box, Cancel; Motion >
// KWL/Z again: the window in front with the 5, its OK stores it.
TEST_F(OwnCommandAgain, TheKwlWindowKeepsItsAddressAfterTheCloseQuestion) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  Do(ModeSteps("Z_KWLmode"));
  ASSERT_FALSE(HasFatalFailure());
  QWidget* kwl = Shown("KWLdialog");
  ASSERT_NE(kwl, nullptr);
  QPushButton* five = nullptr;
  for (QPushButton* b : kwl->findChildren<QPushButton*>())
    if (b->objectName().startsWith(QLatin1String("RSchar_")) && b->text() == QLatin1String("5")) five = b;
  ASSERT_NE(five, nullptr);
  ASSERT_NE(r.state().doc.Configs[0].RS485Address, "5");
  Click(five);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(In<QLabel>("KWLdialog", "txtRS485addr")->text(), "5");
  ASSERT_TRUE(CloseAsks());

  Do(ModeSteps("Z_KWLmode"));
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the command again");
  ASSERT_EQ(Shown("KWLdialog"), kwl);
  EXPECT_EQ(Active(), kwl);
  EXPECT_EQ(In<QLabel>("KWLdialog", "txtRS485addr")->text(), "5");
  Do({Click("KWLdialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.state().doc.Configs[0].RS485Address, "5");
}

// ZQ5-48-Z, configuration 0, Velocity, speed 9.75; configuration 5 selected
// (the window says it keeps its changes to 0); Motion > Velocity Mode: the
// window still holds 0 with 9.75, in front; its OK stores 9.75 into 0, 5 untouched.
TEST_F(OwnCommandAgain, TheVelocityWindowKeepsItsSpeedWhileAnotherConfigurationIsSelected) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"));
  auto& configs = r.state().doc.Configs;
  const char* velocity = VelocityFormFor(r.state());
  const DriveConfig five = configs[5];
  Do(Chain({ModeSteps("VelocityMode"), {Type(velocity, "txtSpeed", "9.75")}}));
  ASSERT_FALSE(HasFatalFailure());
  QWidget* window = Shown(velocity);
  ASSERT_NE(window, nullptr);
  SelectConfig(5);
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  ASSERT_EQ(prompt.Texts().size(), 1);
  EXPECT_TRUE(prompt.Texts()[0].contains(QStringLiteral("keeps your changes to configuration 0")))
      << prompt.Texts()[0].toStdString();
  prompt.Clear();

  Do(ModeSteps("VelocityMode"));
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the command again");
  ASSERT_EQ(Shown(velocity), window);
  EXPECT_EQ(Active(), window);
  EXPECT_EQ(In<QLineEdit>(velocity, "txtSpeed")->text(), "9.75");
  Do({Click(velocity, "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(configs[0].Speed, 9.75);
  EXPECT_TRUE(SameRecord(configs[5], five));
}

// KOB1101, Integrated Motor, Advance, gain 2500; configuration 3 dragged onto
// 0 (the window keeps the gain and says so); Integrated Motor: the Motor window
// in front with the Advance window in front of it; Advance: the 2500 still
// there; the OKs store it.
TEST_F(OwnCommandAgain, TheAdvanceWindowKeepsItsGainAfterACopyBehind) {
  AppRun& r = StartOn(Identified(Serial("KOB1101"), AllFirmware));
  auto& configs = r.state().doc.Configs;
  configs[3].Motor.HarmonicGain = 22;
  configs[3].ConfigName = "Press";
  Do({Click("", "Motor"), Click("KOBMotorDialog", "Advance"), Type("MotorAdvanceDialogKBO23", "Gain", "2500")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* motor = Shown("KOBMotorDialog");
  QWidget* advance = Shown("MotorAdvanceDialogKBO23");
  ASSERT_NE(motor, nullptr);
  ASSERT_NE(advance, nullptr);
  QStringList said;
  CopyConfig(3, 0, true, &said);
  ASSERT_FALSE(HasFatalFailure());
  QApplication::processEvents();
  said << prompt.Texts();
  prompt.Clear();
  ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("The window keeps your values"))) << said[0].toStdString();
  ASSERT_EQ(In<QLineEdit>("MotorAdvanceDialogKBO23", "Gain")->text(), "2500");

  RaiseOrder order({motor, advance});
  Do({Click("", "Motor")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("Integrated Motor again");
  ASSERT_EQ(Shown("KOBMotorDialog"), motor);
  ASSERT_EQ(Shown("MotorAdvanceDialogKBO23"), advance);
  EXPECT_EQ(Active(), motor);
  ASSERT_FALSE(order.raised.empty());
  EXPECT_EQ(order.raised.back(), advance) << "the Advance window went behind its Motor window";
  Do({Click("KOBMotorDialog", "Advance")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("Advance again");
  EXPECT_EQ(Active(), advance);
  EXPECT_EQ(In<QLineEdit>("MotorAdvanceDialogKBO23", "Gain")->text(), "2500");
  Do({Click("MotorAdvanceDialogKBO23", "OK"), Click("KOBMotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(configs[0].Motor.HarmonicGain, 2500);
}

// ZQ2-24-Z, a record with the custom motor "EditX": Define Custom Motor,
// "Zed" typed; the close box, Cancel; Define Custom Motor again: "Zed" still
// there, the editor in front; its OK and the Motor window's store it.
TEST_F(OwnCommandAgain, TheCustomMotorEditorKeepsItsNameAfterTheCloseQuestion) {
  AppRun& r = StartOn(Serial("ZQ2-24-Z"));
  Do({Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor"),
      Type("EditMotor", "txtMotorName", "EditX"), Click("EditMotor", "OK"), Click("MotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(r.state().doc.Configs[0].Custom.partNo, "EditX");
  r.state().doc.DataChanged = false;
  prompt.Clear();
  Do({Click("", "Motor"), Click("MotorDialog", "DefineNewMotor"), Type("EditMotor", "txtMotorName", "Zed")});
  ASSERT_FALSE(HasFatalFailure());
  QWidget* editor = Shown("EditMotor");
  ASSERT_NE(editor, nullptr);
  ASSERT_TRUE(CloseAsks());

  Do({Click("MotorDialog", "DefineNewMotor")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("Define Custom Motor again");
  ASSERT_EQ(Shown("EditMotor"), editor);
  EXPECT_EQ(Active(), editor);
  EXPECT_EQ(In<QLineEdit>("EditMotor", "txtMotorName")->text(), "Zed");
  Do({Click("EditMotor", "OK"), Click("MotorDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.state().doc.Configs[0].Custom.partNo, "Zed");
}


// ---- every record window: its command again ----------------------------------------------

// A change the user made in a window, and how the user takes it back.
struct Change {
  std::string what;
  std::function<void()> undo;
};

class EveryWindowAgain : public OwnCommandAgain {
 protected:
  struct Way {
    std::vector<Step> open;       // the command, from the main window on
    const char* outer = nullptr;  // the window it is opened from,
    size_t outerBack = 0;         // back in front after this step
    // The window's other commands: a row of the summary grid, a menu entry.
    std::vector<std::pair<std::string, std::function<void()>>> also;
  };

  // A row of the main window's summary grid clicked, where it is shown.
  std::function<void()> SummaryRow(int row) {
    return [this, row] {
      QTableWidget* grid = run->ui().Summary;
      QTableWidgetItem* item = grid->item(row, 0);
      ASSERT_NE(item, nullptr);
      grid->scrollToItem(item);
      ActivateWindowOf(grid);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualItemRect(item).center());
      QApplication::processEvents();
    };
  }

  // The record windows the selected drive opens, by the launcher's choice.
  std::vector<QString> WindowsOfTheDrive() { return RecordWindowsOf(run->form(), /*advancedEverywhere=*/false); }

  Way WayTo(const QString& form) {
    Way w;
    if (form == QLatin1String("MotorDialog") || form == QLatin1String("KOBMotorDialog")) {
      w.open = {Click("", "Motor")};
      w.also = {{"summary", SummaryRow(0)}};
    } else if (form == QLatin1String("EditMotor")) {
      w.open = {Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")};
      w.outer = "MotorDialog";
    } else if (form == QLatin1String("MotorAdvanceDialogKBO23")) {
      w.open = {Click("", "Motor"), Click("KOBMotorDialog", "Advance")};
      w.outer = "KOBMotorDialog";
    } else if (form.startsWith(QLatin1String("Encoder"))) {
      w.open = {Click("", "Encoder")};
      w.also = {{"summary", SummaryRow(17)}};
    } else if (form.startsWith(QLatin1String("IO"))) {
      w.open = {Click("", "IO")};
      // The grid's I/O rows open the window but on an integrated or GIR drive.
      const AppState& s = run->state();
      if (!DriveIsKOB(s) && !DriveIsDAV(s) && s.sel.DriveFamily != DriveFamilyCode::GIR)
        w.also = {{"summary", SummaryRow(9)}};
    } else if (form.startsWith(QLatin1String("CANopenNodeIDSelect"))) {
      w.open = {Click("", "Motion")};
      w.also = {{"summary", SummaryRow(5)},
                {"Drive > Node ID", [this] {
                   ActivateWindowOf(Main());
                   ClickMenuEntry(run->ui().MenuDrive, run->ui().MenuNodeID);
                   QApplication::processEvents();
                 }}};
    } else if (form == QLatin1String("AdvancedSettings")) {
      w.outer = VelocityFormFor(run->state());
      w.open = {Click("", "Motion"), Click("MotionMenu", "VelocityMode"), Tick(w.outer, "chkAnalog"),
                Click(w.outer, "Advanced")};
      w.outerBack = 1;
    } else if (const char* button = MotionMenuButton(form)) {
      w.open = {Click("", "Motion"), Click("MotionMenu", button)};
    }
    return w;
  }

  // Whether the drive offers the window and its way ends in it.
  enum class Reach { Offered, NotOffered, Broken };

  // The way's steps, each control there, shown and usable (the text-command
  // button of a drive with the Z program is its KWL/Z button). A control the
  // drive hides or disables, or a step that leads to the record window this
  // drive has in that place (the node-ID window under the Motion button of a
  // CANopen drive), is the window not offered: nothing left open. A control
  // that is not there at all, that a click cannot reach, or steps that end
  // without the window shown are a way that broke where the drive offers it,
  // and fail.
  Reach Go(const QString& form, const Way& w, const std::function<void(size_t)>& after = {}) {
    const std::string name = form.toStdString();
    if (w.open.empty()) {
      ADD_FAILURE() << name << " is a record window of this drive, but there is no way to it";
      return Reach::Broken;
    }
    for (size_t i = 0; i < w.open.size(); ++i) {
      Step step = w.open[i];
      const QString stepForm = step.form ? QString::fromLatin1(step.form) : form;
      QWidget* window = Window(Main(), stepForm);
      if (!window || !window->isVisible()) {
        if (AnotherRecordWindowShown(stepForm)) return Closed(Reach::NotOffered);
        ADD_FAILURE() << name << ": the step before " << step.control << " opened no " << stepForm.toStdString();
        return Closed(Reach::Broken);
      }
      QWidget* c = Control(window, step.control);
      if (c && c->isHidden() && step.control == "KWLmode") c = Control(window, "Z_KWLmode");
      if (!c) {
        ADD_FAILURE() << name << ": " << stepForm.toStdString() << " has no " << step.control;
        return Closed(Reach::Broken);
      }
      if (!c->isVisible() || !c->isEnabled()) return Closed(Reach::NotOffered);
      if (!ClickReaches(*c)) {
        ADD_FAILURE() << name << ": " << step.control << " is offered but a click does not reach it";
        return Closed(Reach::Broken);
      }
      step.control = c->objectName().toStdString();
      Perform(Main(), form, step);
      if (HasFatalFailure()) return Reach::Broken;
      if (after) after(i);
    }
    if (Shown(form)) return Reach::Offered;
    if (AnotherRecordWindowShown(form)) return Closed(Reach::NotOffered);
    ADD_FAILURE() << name << " is not open at the end of its way";
    return Closed(Reach::Broken);
  }
  // The way again to a window it reached before: it must reach it.
  bool GoAgain(const QString& form, const Way& w, const std::function<void(size_t)>& after = {}) {
    const Reach reach = Go(form, w, after);
    if (reach == Reach::NotOffered) ADD_FAILURE() << form.toStdString() << " is no longer offered";
    return reach == Reach::Offered;
  }
  // `reach`, every window of the way closed.
  Reach Closed(Reach reach) {
    CloseAll();
    return reach;
  }
  // Whether a record window other than `form` is shown.
  static bool AnotherRecordWindowShown(const QString& form) {
    for (const QString& name : DialogLauncher::RecordFormNames())
      if (QWidget* f = FormRegistry::instance().Loaded(name); name != form && f && f->isVisible()) return true;
    return false;
  }

  void CloseAll() {
    for (QWidget* f : RecordWatch::instance().OpenRecordWindows()) f->close();
    if (QWidget* menu = Shown("MotionMenu")) menu->close();
    QApplication::processEvents();
    prompt.Clear();
  }

  static bool Usable(QWidget* w) {
    return !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")) && w->isVisible() &&
           w->isEnabled() && bool(ClickReaches(*w));
  }

  // The first input of the window, boxes first, that makes it hold a change.
  std::optional<Change> MakeChange(QWidget* form) {
    const QList<QWidget*> all = form->findChildren<QWidget*>();
    for (int pass = 0; pass < 3; ++pass) {
      for (QWidget* w : all) {
        if (!Usable(w)) continue;
        const std::string name = ControlName(*w).toStdString();
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && pass == 0 && !edit->isReadOnly()) {
          const QString was = edit->text();
          bool number = false;
          const double v = was.toDouble(&number);
          QStringList tries;
          if (number) tries << QString::number(v + 1, 'g', 8) << QString::number(v - 1, 'g', 8) << "1" << "7";
          else if (!was.isEmpty()) tries << was.left(10) + QStringLiteral("7");
          for (const QString& t : tries) {
            TypeInto(edit, t);
            if (HasFatalFailure()) return std::nullopt;
            prompt.Clear();
            if (HoldsChange(form))
              return Change{name + "=" + edit->text().toStdString(), [edit, was] { TypeInto(edit, was); }};
          }
          if (!tries.isEmpty()) TypeInto(edit, was);
        } else if (auto* box = qobject_cast<QCheckBox*>(w); box && pass == 1) {
          Click(box);
          prompt.Clear();
          if (HoldsChange(form)) return Change{name, [box] { Click(box); }};
          Click(box);
        } else if (auto* list = qobject_cast<QComboBox*>(w); list && pass == 2 && list->count() > 1 &&
                                                              !list->isEditable()) {
          const QString was = list->currentText();
          PickFrom(list, list->itemText((list->currentIndex() + 1) % list->count()));
          prompt.Clear();
          if (HoldsChange(form))
            return Change{name + "=" + list->currentText().toStdString(), [list, was] { PickFrom(list, was); }};
          PickFrom(list, was);
        }
        if (HasFatalFailure()) return std::nullopt;
        prompt.Clear();
      }
    }
    return std::nullopt;
  }

  // The window the motion button opens with Shift held, for the current record.
  QString ShiftOpens() {
    const AppState& s = run->state();
    if (DriveIsCanOpen(s)) return {};
    const DriveConfig& r = s.doc.Current();
    if (r.OpMode == OpModeCode::KwlMode || r.OpMode == 5 || r.OpMode == OpModeCode::ZProgramMode)
      return QString::fromLatin1(KwlFormFor(s));
    if (r.OpMode != OpModeCode::HardwareMode) return {};
    return IsVelocityRecord(r) ? QString::fromLatin1(VelocityFormFor(s)) : QString::fromStdString(PulseDirFormFor(s));
  }

  void ShiftClickMotion() {
    QPushButton* motion = run->ui().Motion;
    ActivateWindowOf(motion);
    QTest::mouseClick(motion, Qt::LeftButton, Qt::ShiftModifier, motion->rect().center());
    QApplication::processEvents();
  }

  // The window with a change, the close question answered Cancel (the main
  // window in front), its command again: in front as it stood; its OK stores
  // the change. Whether the drive offers the window.
  Reach KeptAndInFront(const QString& form) {
    AppState& s = run->state();
    const Way w = WayTo(form);
    const Reach first = Go(form, w);
    if (first != Reach::Offered) return first;
    if (!w.outer && MotionMenuButton(form)) {
      // Its untouched OK puts the record in the window's mode: Shift+Motion opens it too.
      Do({Click(nullptr, "OK")}, form);
      if (HasFatalFailure()) return first;
      prompt.Clear();
      if (!GoAgain(form, w)) return first;
    }
    QWidget* window = Shown(form);
    std::optional<Change> change = MakeChange(window);
    if (HasFatalFailure()) return first;
    if (!change) {
      ADD_FAILURE() << "no input of the window makes a change";
      CloseAll();
      return first;
    }
    SCOPED_TRACE(change->what);
    const auto shown = NamedControlsOf(window);
    const DriveConfig before = s.doc.Configs[0];
    if (!CloseAsks()) {
      ADD_FAILURE() << "closing the program did not ask";
      CloseAll();
      return first;
    }

    QWidget* outer = w.outer ? Shown(w.outer) : nullptr;
    RaiseOrder order({window, outer});
    GoAgain(form, w, [&](size_t step) {
      // The window it was opened from, its command given: the window stays in front of it.
      if (step != w.outerBack || !outer) return;
      EXPECT_EQ(Active(), outer);
      EXPECT_FALSE(order.raised.empty() || order.raised.back() != window) << "behind the window it was opened from";
    });
    if (HasFatalFailure()) return first;
    NoPrompts("the command again");
    EXPECT_EQ(Shown(form), window);
    EXPECT_EQ(Active(), window);
    EXPECT_EQ(NamedControlsOf(window), shown);
    if (!w.outer && ShiftOpens() == form) {
      ++shifted;
      SCOPED_TRACE("Shift+Motion");
      ShiftClickMotion();
      NoPrompts("Shift+Motion");
      EXPECT_EQ(Active(), window);
      EXPECT_EQ(NamedControlsOf(window), shown);
    }
    for (const auto& [name, command] : w.also) {
      SCOPED_TRACE(name);
      command();
      if (HasFatalFailure()) return first;
      NoPrompts(name.c_str());
      EXPECT_EQ(Active(), window);
      EXPECT_EQ(NamedControlsOf(window), shown);
    }
    std::vector<Step> ok = {Click(nullptr, "OK")};
    if (w.outer) ok.push_back(Click(w.outer, "OK"));
    Do(ok, form);
    if (HasFatalFailure()) return first;
    prompt.Clear();
    EXPECT_FALSE(SameRecord(before, s.doc.Configs[0])) << "the OK stored nothing";
    CloseAll();
    return first;
  }

  // The window with a change that another configuration selected leaves on
  // its record; the change taken back: its command again fills it as it
  // fills it today, from the configuration selected.
  void FilledWithoutAChange(const QString& form) {
    const Way w = WayTo(form);
    SelectConfig(0);
    if (HasFatalFailure() || Go(form, w) != Reach::Offered) return;
    QWidget* window = Shown(form);
    if (w.outer && HoldsChange(Shown(w.outer))) {
      CloseAll();  // its way changes the window it is opened from, which keeps its record
      return;
    }
    std::optional<Change> change = MakeChange(window);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(change.has_value());
    SCOPED_TRACE(change->what);
    SelectConfig(5);
    if (HasFatalFailure()) return;
    QApplication::processEvents();
    prompt.Clear();
    auto* record = dynamic_cast<RecordWindow*>(window);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->EditedRecord(), 0);
    change->undo();
    if (HasFatalFailure()) return;
    prompt.Clear();
    ASSERT_FALSE(HoldsChange(window)) << "taken back, still a change";
    GoAgain(form, w);
    if (HasFatalFailure()) return;
    NoPrompts("the command again");
    EXPECT_EQ(Shown(form), window);
    EXPECT_EQ(record->EditedRecord(), 5) << "not filled from the configuration selected";
    CloseAll();
    SelectConfig(0);
  }

  // Runs `each` for every record window the launcher names for each drive
  // kind of the catalogue that `takes` (each sub-model picked in turn), the
  // drive selected, identified with every firmware feature, 16
  // configurations shown. The windows named.
  std::set<QString> OnEveryDrive(const std::function<bool(const DriveKind&)>& takes,
                                 const std::function<void(const QString& form)>& each) {
    std::set<QString> named;
    EXPECT_TRUE(kProgramInstalled);
    const std::vector<DriveKind> kinds = CatalogueDriveKinds();
    EXPECT_FALSE(kinds.empty());
    for (const DriveKind& k : kinds) {
      if (!takes(k)) continue;
      SCOPED_TRACE(k.model);
      AppRun& r = k.ethernet ? StartEthernet() : StartSerial(false);
      QComboBox* list = k.ethernet ? r.ui().eModelList : r.ui().ModelList;
      if (list->findText(QString::fromStdString(k.model)) < 0) continue;
      Drive d = k.ethernet ? Ethernet(k.model.c_str()) : Serial(k.model.c_str());
      d.identified = AllFirmware;
      SelectDrive(r, d);
      if (HasFatalFailure()) return named;
      r.state().InertiaSet = true;
      r.ui().MenuMultipleConfigs->setChecked(true);
      r.form().ShowHideConfigButtons();
      QStringList subModels;
      for (int i = 0; i < r.ui().SubModelList->count(); ++i) subModels << r.ui().SubModelList->itemText(i);
      if (subModels.isEmpty()) subModels << QString();
      for (const QString& sub : subModels) {
        SCOPED_TRACE(sub.toStdString());
        PickSubModel(sub);
        if (HasFatalFailure()) return named;
        for (const QString& form : WindowsOfTheDrive()) {
          named.insert(form);
          SCOPED_TRACE(form.toStdString());
          each(form);
          if (HasFatalFailure()) return named;
        }
      }
    }
    return named;
  }

  int shifted = 0;  // windows given Shift+Motion again
};

// Each record window the launcher names for a drive of the catalogue (each
// sub-model tried): on the first drive that offers it, changed and given its
// command again; on every other drive that offers it, reached by its way. A
// window a drive offers that its way does not reach fails. The serial drives
// with a separate motor, those with the motor built in, and the Ethernet
// drives are a row each.
struct DriveRow {
  const char* name;
  bool ethernet;
  bool integrated;  // serial drives only
};

void PrintTo(const DriveRow& row, std::ostream* os) { *os << row.name; }

class EveryDriveAgain : public EveryWindowAgain, public ::testing::WithParamInterface<DriveRow> {};

TEST_P(EveryDriveAgain, AChangedWindowComesBackAsItStands) {
  const DriveRow& row = GetParam();
  std::set<QString> checked;
  const auto inRow = [&row](const DriveKind& k) {
    return k.ethernet == row.ethernet && (row.ethernet || k.integrated == row.integrated);
  };
  const std::set<QString> named = OnEveryDrive(inRow, [&](const QString& form) {
    if (checked.count(form)) {
      // Checked on a drive before: this drive's way to it must still end in it.
      Go(form, WayTo(form));
      CloseAll();
      return;
    }
    run->state().doc.DataChanged = false;
    FilledWithoutAChange(form);
    if (HasFatalFailure()) return;
    if (KeptAndInFront(form) == Reach::Offered) checked.insert(form);
  });
  // A window no drive offers (its controls hidden on each) is only listed.
  std::string missed;
  for (const QString& form : named)
    if (!checked.count(form)) missed += form.toStdString() + " ";
  std::cout << "[ windows  ] " << checked.size() << " of " << named.size() << ", " << shifted << " by Shift+Motion"
            << (missed.empty() ? "" : ", not offered: " + missed) << "\n";
  EXPECT_FALSE(checked.empty());
  EXPECT_GT(shifted, 0);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryDriveAgain,
                         ::testing::Values(DriveRow{"SerialSeparateMotor", false, false},
                                           DriveRow{"SerialIntegratedMotor", false, true},
                                           DriveRow{"Ethernet", true, false}),
                         [](const ::testing::TestParamInfo<DriveRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test::command_again
