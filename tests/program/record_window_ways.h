#pragma once
// The program started on one kind of drive of the catalogue, and the user's
// way to each record window that drive offers: the steps that open it from
// the main window, and those that close it with OK or Cancel.
#include <QApplication>
#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/DialogLaunch.h"
#include "common/FormRegistry.h"
#include "program/drive_kinds.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {

// ---- the user's way to each window -------------------------------------------------

// A step of a way: a control of a window clicked (or a box ticked), which
// must be there, shown and usable for the drive to offer the window.
struct RecordWindowWay {
  std::vector<Step> open;
  std::vector<Step> ok;      // the window's OK, then its opener's
  std::vector<Step> cancel;  // the window's Cancel, then its opener's OK
};

// ---- the program on one kind of drive, and the user's way to its windows ----

class RecordWindowRig : public ProgramRig {
 protected:
  // The kind of drive the test is about.
  virtual const DriveKind& TheKind() const = 0;

  QWidget* Main() { return &run->form(); }
  NoDrawing noDrawing;

  // A fresh program on the drive's interface. The drive answers at once,
  // whole: the quiet after each answer (which shows a stray byte behind it)
  // needs no more than the shortest wait.
  AppRun& Start() {
    AppRun& r = TheKind().ethernet ? StartEthernet() : StartSerial();
    LinkTimings lt = link().Timings();
    lt.replyQuietMs = 1;
    link().SetTimings(lt);
    return r;
  }
  // The drive selected in the program started, 16 configuration buttons
  // shown, the drive identified with every firmware feature (so each window
  // offers all it has).
  AppRun& Select(const std::string& subModel) {
    const DriveKind& k = TheKind();
    AppRun* r = run.get();
    Drive d = k.ethernet ? Ethernet(k.model.c_str(), subModel.c_str()) : Serial(k.model.c_str(), subModel.c_str());
    d.identified = [](AppState& s) { s.fw.Fw106B = s.fw.Fw106D = s.fw.Fw106K = s.fw.Fw107A = s.fw.Fw120N = true; };
    SelectDrive(*r, d);
    r->state().InertiaSet = true;
    r->ui().MenuMultipleConfigs->setChecked(true);
    r->form().ShowHideConfigButtons();
    r->state().doc.DataChanged = false;
    prompt.Clear();
    return *r;
  }
  // A fresh program on the drive, selected without a sub-model: false when
  // this version's model list lacks the drive. The sub-models to try, one
  // empty entry for a drive without them.
  bool StartOnTheDrive(QStringList& subModels) {
    const DriveKind& k = TheKind();
    {
      AppRun& r = Start();
      QComboBox* list = k.ethernet ? r.ui().eModelList : r.ui().ModelList;
      if (list->findText(QString::fromStdString(k.model)) < 0) return false;
    }
    Select("");
    subModels.clear();
    for (int i = 0; i < run->ui().SubModelList->count(); ++i) subModels << run->ui().SubModelList->itemText(i);
    if (subModels.isEmpty()) subModels << QString();
    return true;
  }
  AppRun& Begin(const std::string& subModel) {
    Start();
    return Select(subModel);
  }


  // The record windows the selected drive opens, by the launcher's choice
  // (the advanced settings wherever the velocity window leads to them).
  std::vector<QString> WindowsOfTheDrive() { return RecordWindowsOf(run->form(), /*advancedEverywhere=*/true); }

  // The way to the window; empty `open` when the drive offers none.
  RecordWindowWay WayTo(const QString& form) {
    RecordWindowWay w;
    auto okThen = [&](const char* opener) {
      w.ok = {Click(nullptr, "OK"), Click(opener, "OK")};
      w.cancel = {Click(nullptr, "Cancel"), Click(opener, "OK")};
    };
    w.ok = {Click(nullptr, "OK")};
    w.cancel = {Click(nullptr, "Cancel")};
    if (form == QLatin1String("MotorDialog") || form == QLatin1String("KOBMotorDialog")) {
      w.open = {Click("", "Motor")};
    } else if (form == QLatin1String("EditMotor")) {
      w.open = {Click("", "Motor"), Click("MotorDialog", "optCustom"), Click("MotorDialog", "DefineNewMotor")};
      okThen("MotorDialog");
    } else if (form == QLatin1String("MotorAdvanceDialogKBO23")) {
      w.open = {Click("", "Motor"), Click("KOBMotorDialog", "Advance")};
      okThen("KOBMotorDialog");
    } else if (form.startsWith(QLatin1String("Encoder"))) {
      w.open = {Click("", "Encoder")};
    } else if (form.startsWith(QLatin1String("IO"))) {
      w.open = {Click("", "IO")};
    } else if (form.startsWith(QLatin1String("CANopenNodeIDSelect"))) {
      w.open = {Click("", "Motion")};
      w.cancel = {Click(nullptr, "Close")};
    } else if (form == QLatin1String("AdvancedSettings")) {
      const char* velocity = VelocityFormFor(run->state());
      w.open = {Click("", "Motion"), Click("MotionMenu", "VelocityMode"), Tick(velocity, "chkAnalog"),
                Click(velocity, "Advanced")};
      okThen(velocity);
    } else if (const char* button = MotionMenuButton(form)) {
      w.open = {Click("", "Motion"), Click("MotionMenu", button)};
    }
    return w;
  }

  // Whether the drive offers the window: each step's control shown and
  // usable, as the steps go. A control the drive hides or disables is the
  // window not offered; one that is not there at all, that a click cannot
  // reach, or steps that end without the window shown are a way that broke
  // where the drive offers it, and fail.
  bool Offered(const QString& form, const RecordWindowWay& w) {
    const std::string name = form.toStdString();
    if (w.open.empty()) {
      ADD_FAILURE() << name << " is a record window of this drive, but there is no way to it";
      return false;
    }
    for (const Step& s : w.open) {
      QWidget* window = Window(Main(), s.form ? QString::fromLatin1(s.form) : form);
      if ((!window || !window->isVisible()) && AnotherRecordWindowShown(s.form ? QString::fromLatin1(s.form) : form)) {
        CloseAll(form);
        return false;
      }
      if (!window || !window->isVisible()) {
        ADD_FAILURE() << name << ": the step before " << s.control << " opened no " << (s.form ? s.form : name)
                      << "; open: " << OpenWindows() << "; said: " << prompt.Texts().join(" | ").toStdString();
        CloseAll(form);
        return false;
      }
      QWidget* c = Control(window, s.control);
      // The text-command button of a drive with the Z program is its KWL/Z button.
      if (c && c->isHidden() && s.control == "KWLmode") c = Control(window, "Z_KWLmode");
      if (!c) {
        ADD_FAILURE() << name << ": " << (s.form ? s.form : name) << " has no " << s.control;
        CloseAll(form);
        return false;
      }
      if (!c->isVisible() || !c->isEnabled()) {
        CloseAll(form);
        return false;
      }
      if (!ClickReaches(*c)) {
        ADD_FAILURE() << name << ": " << s.control << " is offered but a click does not reach it";
        CloseAll(form);
        return false;
      }
      Step step = s;
      step.control = c->objectName().toStdString();
      Perform(Main(), form, step);
      if (HasFatalFailure()) return false;
    }
    QWidget* shown = Window(Main(), form);
    if ((!shown || !shown->isVisible()) && AnotherRecordWindowShown(form)) {
      CloseAll(form);
      return false;
    }
    if (!shown || !shown->isVisible()) {
      ADD_FAILURE() << name << " did not open at the end of its way; open: " << OpenWindows()
                    << "; said: " << prompt.Texts().join(" | ").toStdString();
      CloseAll(form);
      return false;
    }
    return true;
  }
  void Open(const QString& form, const RecordWindowWay& w) {
    ASSERT_TRUE(Offered(form, w)) << form.toStdString() << " is not offered again";
  }
  // Whether a record window other than `form` is shown: the step led to
  // the window this drive has in that place (the node-ID window under the
  // Motion button of a CANopen drive, the text-command window under the
  // Modbus button of a drive without Modbus).
  static bool AnotherRecordWindowShown(const QString& form) {
    for (const QString& name : DialogLauncher::RecordFormNames())
      if (QWidget* f = FormRegistry::instance().Loaded(name); name != form && f && f->isVisible()) return true;
    return false;
  }
  // The names of the windows open besides the main window.
  std::string OpenWindows() {
    std::string open;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != Main() && top->isVisible()) open += top->objectName().toStdString() + " ";
    return open;
  }
  // Closes what a way that went astray left open.
  void CloseAll(const QString& form) {
    for (const QString& name : {form, QStringLiteral("MotionMenu")})
      if (QWidget* f = FormRegistry::instance().Loaded(name); f && f->isVisible()) f->hide();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != Main() && top->isVisible() && top->isWindow() && qobject_cast<QDialog*>(top)) top->hide();
    prompt.Clear();
  }
};

}  // namespace zq::test
