/*
 * Registers four motor windows with a factory and an opening step each, and passes calls from the
 * main form and the model selection on to them. Calls that need a window use Form(), which makes
 * it on first reference, while the current slider and active-window calls use Loaded() and leave
 * an unmade window unmade. Changes to lists and sliders run inside ChangedByProgram, so they don't
 * count as the user's edits. The load hook set by InstallMotorWindows must run before
 * PutStartMotors has motors to put back.
 */
#include "dialogs/motor/MotorWindows.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "app/MainWindowHost.h"
#include "common/FormRegistry.h"
#include "dialogs/motor/EditMotor.h"
#include "dialogs/motor/KOBMotorDialog.h"
#include "dialogs/motor/MotorAdvanceDialogKBO23.h"
#include "dialogs/motor/MotorDialog.h"
#include "dialogs/motor/MotorWidgets.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"

namespace zq {

namespace {
const char* const kMotorWindowsName = "MotorWindows";
const QString kMotorDialog = QStringLiteral("MotorDialog");
const QString kEditMotor = QStringLiteral("EditMotor");
const QString kKobMotorDialog = QStringLiteral("KOBMotorDialog");
const QString kSmoothing = QStringLiteral("MotorAdvanceDialogKBO23");

// qobject_cast turns both a missing window and one of another type into null, so callers need just
// one check.
template <class T>
T* Made(const QString& name) { return qobject_cast<T*>(FormRegistry::instance().Loaded(name)); }
}  // namespace

MotorWindows::MotorWindows(DialogHost& host, QObject* parent) : QObject(parent), host_(host) {
  // MotorWindowsOf finds the object by this name, so it has to be set before anyone looks.
  setObjectName(QString::fromLatin1(kMotorWindowsName));
  FormRegistry& forms = FormRegistry::instance();
  forms.Declare(
      kMotorDialog,
      [this] {
        auto* d = new MotorDialog(host_);
        d->FormLoad();
        return d;
      },
      this,
      [](QWidget* f) {
        auto* d = static_cast<MotorDialog*>(f);
        // Raised before ShowForm, because opening by name has to refill the window from the
        // current record.
        d->setInitVarFlag(true);
        d->ShowForm();
      });
  forms.Declare(
      kEditMotor, [this] { return new EditMotor(host_); }, this,
      [this](QWidget* f) {
        auto* e = static_cast<EditMotor*>(f);
        // Asking for motorDialog() makes the motor window if needed, so the editor can be opened
        // by name before it.
        e->Load(motorDialog());
        e->ShowForm();
      });
  forms.Declare(
      kKobMotorDialog,
      [this] {
        auto* d = new KOBMotorDialog(host_);
        d->FormLoad();
        return d;
      },
      this,
      [](QWidget* f) {
        auto* d = static_cast<KOBMotorDialog*>(f);
        d->setInitVarFlag(true);
        d->ShowForm();
      });
  forms.Declare(
      kSmoothing, [this] { return new MotorAdvanceDialogKBO23(host_); }, this,
      [this](QWidget* f) {
        auto* s = static_cast<MotorAdvanceDialogKBO23*>(f);
        s->Load(kobMotorDialog());
        s->ShowForm();
      });
}

MotorWindows::~MotorWindows() = default;

MotorDialog* MotorWindows::motorDialog() {
  return qobject_cast<MotorDialog*>(FormRegistry::instance().Form(kMotorDialog));
}
KOBMotorDialog* MotorWindows::kobMotorDialog() {
  return qobject_cast<KOBMotorDialog*>(FormRegistry::instance().Form(kKobMotorDialog));
}
EditMotor* MotorWindows::editMotor() { return qobject_cast<EditMotor*>(FormRegistry::instance().Form(kEditMotor)); }
MotorAdvanceDialogKBO23* MotorWindows::smoothingDialog() {
  return qobject_cast<MotorAdvanceDialogKBO23*>(FormRegistry::instance().Form(kSmoothing));
}

// The model selection fills the motor windows' lists and currents: the
// program's doing, not the user's.

void MotorWindows::LoadMotorList(bool freshRecords) {
  if (MotorDialog* d = motorDialog()) d->ChangedByProgram([d, freshRecords] { d->LoadMotorList(1, freshRecords); });
}

void MotorWindows::SetMotorList(const std::string& partNo) {
  // partNo is captured by reference, so the change has to run before this call returns.
  if (MotorDialog* d = motorDialog())
    d->ChangedByProgram([d, &partNo] { d->SetMotorList(QString::fromStdString(partNo)); });
}

void MotorWindows::LoadMotorInfo() {
  // Made on the first call, which loads the motor already; loading again does no harm.
  if (KOBMotorDialog* d = kobMotorDialog()) d->ChangedByProgram([d] { d->LoadMotorInfo(); });
}

void MotorWindows::KeepStartMotors() {
  const AppState& st = host_.state();
  // startMotors_ has kConfigCount places, so Configs may hold no more records than that.
  for (size_t i = 0; i < st.doc.Configs.size(); ++i) startMotors_[i] = st.doc.Configs[i].Motor;
  startMotorName_ = st.CurrentMotorName;
}

void MotorWindows::PutStartMotors() {
  AppState& st = host_.state();
  // Just the motor goes back; the other settings of each record stay. Before KeepStartMotors has
  // run, this would write default motors and an empty name.
  for (size_t i = 0; i < st.doc.Configs.size(); ++i) st.doc.Configs[i].Motor = startMotors_[i];
  st.CurrentMotorName = startMotorName_;
}

std::optional<int> MotorWindows::MotorSliderMaxCurrent(bool integrated) {
  if (integrated) {
    auto* d = Made<KOBMotorDialog>(kKobMotorDialog);
    if (d && d->isVisible()) return d->ui.SliderMaxCurrent->value();
  } else {
    auto* d = Made<MotorDialog>(kMotorDialog);
    if (d && d->isVisible()) return d->ui.SliderMaxCurrent->value();
  }
  return std::nullopt;
}

void MotorWindows::SetMotorSliderMaxCurrent(bool integrated, int value) {
  if (integrated) {
    // Visibility doesn't matter here, unlike in the query: a made but hidden window is moved too.
    // SetSliderValue stops at the slider's ends, so the position reached can differ from the value
    // asked for.
    if (auto* d = Made<KOBMotorDialog>(kKobMotorDialog))
      d->ChangedByProgram([d, value] { SetSliderValue(d->ui.SliderMaxCurrent, value); });
  } else if (auto* d = Made<MotorDialog>(kMotorDialog)) {
    d->ChangedByProgram([d, value] { d->SetCurrentSlider(value); });
  }
}

std::optional<bool> MotorWindows::ActiveMotorDialogCustom() {
  // nullopt means the question doesn't apply, while false means the window is active with its
  // custom option off.
  if (FormRegistry::instance().ActiveName() != kMotorDialog) return std::nullopt;
  auto* d = Made<MotorDialog>(kMotorDialog);
  if (!d) return std::nullopt;
  return d->ui.optCustom->isChecked();
}

SmoothingSliders* MotorWindows::SmoothingTarget() {
  const AppState& st = host_.state();
  // Both drive families use one smoothing window; RunningCurrentText makes the same split, so the
  // two must be changed together.
  if (DriveIsKOB(st) || DriveIsDAV(st)) return smoothingDialog();
  return editMotor();
}

QString MotorWindows::RunningCurrentText() {
  const AppState& st = host_.state();
  if (DriveIsKOB(st) || DriveIsDAV(st)) {
    KOBMotorDialog* d = kobMotorDialog();
    return d ? d->CheckedRunningCurrent() : QString();
  }
  MotorDialog* d = motorDialog();
  return d ? d->CheckedRunningCurrent() : QString();
}

void MotorWindows::ClearSmoothingOff() {
  if (MotorDialog* d = motorDialog()) d->ui.chkSmoothingOff->setChecked(false);
}

// ---- installation ----

void InstallMotorWindows(Application& app) {
  MainForm& form = app.mainForm();
  if (MotorWindowsOf(form)) return;
  auto* w = new MotorWindows(MainWindowHostOf(form), &form);
  form.hooks.loadMotorDialog = [w, &app] {
    // Called for its side effect: making the window loads a motor into record 0. KeepStartMotors
    // comes last, after the copy, or it would keep the other records as they were before it.
    w->motorDialog();
    // The motor the window's load gave record 0 is every record's.
    GiveEveryRecordFirstMotor(app.state());
    w->KeepStartMotors();
  };
  // The hooks hold w as a plain pointer, which is valid as long as its parent, the main form,
  // lives.
  if (MainFormModels* models = ModelsOf(form)) {
    ModelSelectionHooks& h = models->hooks;
    h.loadMotorList = [w](bool freshRecords) { w->LoadMotorList(freshRecords); };
    h.setMotorList = [w](const std::string& partNo) { w->SetMotorList(partNo); };
    h.loadMotorInfo = [w] { w->LoadMotorInfo(); };
    h.putStartMotors = [w] { w->PutStartMotors(); };
    h.motorSliderMaxCurrent = [w](bool integrated) { return w->MotorSliderMaxCurrent(integrated); };
    h.setMotorSliderMaxCurrent = [w](bool integrated, int value) { w->SetMotorSliderMaxCurrent(integrated, value); };
    h.activeMotorDialogCustom = [w] { return w->ActiveMotorDialogCustom(); };
  }
}

MotorWindows* MotorWindowsOf(MainForm& form) {
  return form.findChild<MotorWindows*>(QString::fromLatin1(kMotorWindowsName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
