#include "app/DialogLaunch.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

#include "common/DialogHelpers.h"
#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "model/DialogCodes.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"

namespace zq {

namespace {

const char* const kObjectName = "DialogLauncher";

QString Num(double v) { return QString::number(v, 'g', 15); }

template <class T>
T* Child(QWidget* dialog, const char* name) {
  return dialog ? dialog->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

void SetText(QWidget* d, const char* name, const QString& text) {
  if (auto* box = Child<QLineEdit>(d, name)) box->setText(text);
  else if (auto* label = Child<QLabel>(d, name)) label->setText(text);
  else if (auto* frame = Child<QGroupBox>(d, name)) frame->setTitle(text);
}

void SetChecked(QWidget* d, const char* name, bool on) {
  if (auto* b = Child<QAbstractButton>(d, name)) b->setChecked(on);
}

void SetEnabled(QWidget* d, const char* name, bool on) {
  if (auto* w = Child<QWidget>(d, name)) w->setEnabled(on);
}

void SetEntry(QWidget* d, const char* name, int index) {
  if (auto* list = Child<QComboBox>(d, name)) list->setCurrentIndex(index < list->count() ? index : -1);
}

// The first entry whose item data is `data`; none selected when there is none.
void SetEntryByData(QWidget* d, const char* name, int data) {
  if (auto* list = Child<QComboBox>(d, name)) {
    int found = -1;
    for (int i = 0; i < list->count() && found < 0; ++i)
      if (list->itemData(i).toInt() == data) found = i;
    list->setCurrentIndex(found);
  }
}

}  // namespace

DialogLauncher::DialogLauncher(MainForm& form) : QObject(&form), form_(form), state_(form.state()) {
  setObjectName(QString::fromLatin1(kObjectName));
  Ui::MainForm* ui = form.ui();
  for (QWidget* b : {static_cast<QWidget*>(ui->Motion), static_cast<QWidget*>(ui->Motor),
                     static_cast<QWidget*>(ui->Encoder), static_cast<QWidget*>(ui->IO),
                     static_cast<QWidget*>(ui->Download), static_cast<QWidget*>(ui->Upload)})
    b->installEventFilter(this);
  connect(ui->Motor, &QPushButton::clicked, this, [this] { Motor_Click(); });
  connect(ui->Encoder, &QPushButton::clicked, this, [this] { Encoder_Click(); });
  connect(ui->IO, &QPushButton::clicked, this, [this] { IO_Click(); });
  // A picture button whose dialogs are not part of the program is disabled, saying so.
  FormRegistry& forms = FormRegistry::instance();
  forms.BindControl(ui->Motor, {QStringLiteral("MotorDialog"), QStringLiteral("KOBMotorDialog")});
  forms.BindControl(ui->Encoder, {QStringLiteral("EncoderDialog"), QStringLiteral("EncoderDialogKOB")});
  forms.BindControl(ui->IO, {QStringLiteral("IOdialog"), QStringLiteral("IODialogKOBC"), QStringLiteral("IODialog_KEVA5")});
  // The motion menu itself belongs to the command-mode dialogs; here only the
  // face a CANopen drive's node-ID command leaves on the button.
  connect(ui->Motion, &QPushButton::clicked, this, [this] {
    if (!state_.guards.Busy && DriveIsCanOpen(state_)) SetFace(form_.ui()->Motion, QStringLiteral("CANopenUp"));
  });
  // The row that was clicked, not the grid's current cell: refreshes move that.
  connect(ui->Summary, &QTableWidget::cellClicked, this, [this](int row, int) { Summary_Click(row); });
}

DialogLauncher::~DialogLauncher() = default;

// ---- registry ----

void DialogLauncher::RegisterForm(const QString& name, FormFactory factory) {
  // Opened by name, a velocity or pulse-and-direction form runs its own fill first.
  FormRegistry::instance().Declare(name, std::move(factory), this, [name](QWidget* form) {
    if (name.startsWith(QLatin1String("Velocity")))
      QMetaObject::invokeMethod(form, "LoadVel", Qt::DirectConnection);
    else if (name.startsWith(QLatin1String("PulseDir")))
      QMetaObject::invokeMethod(form, "LoadPulseDir", Qt::DirectConnection);
    ShowModeless(form);
  });
}

bool DialogLauncher::HasForm(const QString& name) const { return FormRegistry::instance().IsDeclared(name); }

QWidget* DialogLauncher::Form(const QString& name) { return FormRegistry::instance().Form(name); }

void DialogLauncher::ShowModeless(QWidget* form) {
  if (!form) return;
  form->show();
  form->raise();
  form->activateWindow();
}

void DialogLauncher::ShowModal(QWidget* form) {
  if (!form) return;
  if (auto* dialog = qobject_cast<QDialog*>(form)) {
    dialog->exec();
    return;
  }
  form->setWindowModality(Qt::ApplicationModal);
  ShowModeless(form);
}

// ---- picture buttons ----

QString DialogLauncher::MotionFaceName(bool pressed) const {
  const bool dd = state_.sel.DriveFamily == DriveFamilyCode::GIR || DriveIsKOB(state_) || DriveIsDAV(state_);
  if (dd) return pressed ? QStringLiteral("MotionDownDD") : QStringLiteral("MotionUpDD");
  if (DriveIsCanOpen(state_)) return pressed ? QStringLiteral("CANopenDown") : QStringLiteral("CANopenUp");
  return pressed ? QStringLiteral("MotionDown") : QStringLiteral("MotionUp");
}

void DialogLauncher::SetFace(QWidget* button, const QString& faceName) {
  button->setProperty("face", faceName);
  auto* picture = form_.findChild<QLabel*>(faceName);
  auto* push = qobject_cast<QAbstractButton*>(button);
  if (picture && push && !picture->pixmap().isNull()) push->setIcon(QIcon(picture->pixmap()));
}

bool DialogLauncher::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
    return QObject::eventFilter(watched, event);
  auto* me = static_cast<QMouseEvent*>(event);
  if (me->button() != Qt::LeftButton) return QObject::eventFilter(watched, event);
  const bool pressed = type == QEvent::MouseButtonPress;
  Ui::MainForm* ui = form_.ui();
  auto* button = qobject_cast<QPushButton*>(watched);
  if (!button) return QObject::eventFilter(watched, event);

  if (button == ui->Motion) {
    SetFace(button, MotionFaceName(pressed));
    // Shift skips the menu and opens the dialog of the record's mode. The
    // modifiers come with the event: the key state at the click.
    if (!pressed && (me->modifiers() & Qt::ShiftModifier) && button->isEnabled() &&
        button->rect().contains(me->position().toPoint()) && !state_.guards.Busy &&
        !DriveIsCanOpen(state_)) {
      button->setDown(false);
      Motion_ShiftClick();
      return true;  // no click: the menu stays closed
    }
  } else if (button == ui->Motor) {
    SetFace(button, pressed ? QStringLiteral("MotorDown") : QStringLiteral("MotorUp"));
  } else if (button == ui->Encoder) {
    SetFace(button, pressed ? QStringLiteral("EncoderDown") : QStringLiteral("EncoderUp"));
  } else if (button == ui->IO) {
    SetFace(button, pressed ? QStringLiteral("IOdown") : QStringLiteral("IOup"));
  } else if (button == ui->Download) {
    SetFace(button, pressed ? QStringLiteral("DownloadDown") : QStringLiteral("DownloadUp"));
  } else if (button == ui->Upload) {
    SetFace(button, pressed ? QStringLiteral("UploadDown") : QStringLiteral("UploadUp"));
  }
  return QObject::eventFilter(watched, event);
}

// ---- the section buttons ----

void DialogLauncher::Motion_ShiftClick() {
  if (state_.guards.Busy) return;
  const DriveConfig& r = state_.doc.Current();
  switch (r.OpMode) {
    case OpModeCode::KwlMode:
    case 5:
      if (openKwlDialog) openKwlDialog(OpModeCode::KwlMode);
      break;
    case OpModeCode::ZProgramMode:
      if (openKwlDialog) openKwlDialog(OpModeCode::ZProgramMode);
      break;
    case OpModeCode::HardwareMode:
      if (r.ControlClass == ControlMode::AnalogVel) {
        const bool dd = DriveIsKOB(state_) || state_.sel.DriveFamily == DriveFamilyCode::GIR ||
                        (DriveIsDAV(state_) && !DriveIsFlexIO(state_));
        OpenSettingsDialog(dd ? QStringLiteral("VelocityDialogDD")
                              : DriveIsFlexIO(state_) ? QStringLiteral("VelocityDialogFlexIO")
                                                      : QStringLiteral("VelocityDialog"));
      } else {
        const std::string& pd = state_.sel.PulseDirDialogForModel;
        OpenSettingsDialog(pd.empty() ? QStringLiteral("PulseDirDialog") : QString::fromStdString(pd));
      }
      break;
    default:
      break;  // program, hub and Modbus modes have no dialog of their own here
  }
}

bool DialogLauncher::OpenSettingsDialog(const QString& name) { return FormRegistry::instance().Open(name); }

void DialogLauncher::Motor_Click() {
  if (state_.guards.Busy) return;
  QWidget* d = Form(DriveIsKOB(state_) || DriveIsDAV(state_) ? QStringLiteral("KOBMotorDialog")
                                                             : QStringLiteral("MotorDialog"));
  if (!d) return;
  d->setProperty("InitVarFlag", true);
  ShowModeless(d);
}

void DialogLauncher::Encoder_Click() {
  if (state_.guards.Busy) return;
  if (state_.sel.DriveFamily == DriveFamilyCode::GIR) {
    Prompt::Message(QStringLiteral("Encoder feedback is only available on -Z and -I models."),
                    QStringLiteral("DARododo"), PromptButtons::Ok);
    return;
  }
  const bool kob = DriveIsKOB(state_) || DriveIsDAV(state_);
  if (kob) {
    // The integrated motor's encoder decides; the catalogue's defaults stand for a missing row.
    if (MainFormModels* models = ModelsOf(form_)) {
      Catalogue& c = models->catalogue();
      const QString part = c.GetKOBPartNoX(state_.sel.ModelNumber, state_.sel.SubModelID);
      state_.doc.Current().EncoderResolution = c.GetKOBEncoderResolution(part);
    }
  }
  QWidget* d = Form(kob ? QStringLiteral("EncoderDialogKOB") : QStringLiteral("EncoderDialog"));
  if (!d) return;
  FillEncoderDialog(d, kob);
  ShowModeless(d);
}

void DialogLauncher::FillEncoderDialog(QWidget* d, bool kob) {
  const DriveConfig& r = state_.doc.Current();
  SetText(d, "txtEncCounts", QString::number(r.EncoderResolution));
  const auto* counts = Child<QLineEdit>(d, "txtEncCounts");
  const double lines = LeadingNumber(counts ? counts->text() : QString::number(r.EncoderResolution)) / 4;
  SetText(d, "lblLines", QStringLiteral("counts/turn (") + Num(lines) + QStringLiteral(" lines)"));
  SetText(d, "txtMaxTorque", QString::number(r.StallTorquePct));
  SetChecked(d, "chkStallDetect", r.StallDetect);
  SetText(d, "txtAttempts", QString::number(r.HardStopTime));
  if (kob && DriveIsKOB11(state_) && r.ControlClass == ControlMode::StepDirection) {
    SetEnabled(d, "chkCorrect", false);
    SetChecked(d, "chkCorrect", false);
    SetEnabled(d, "txtMaxTorque", false);
    SetChecked(d, "chkAttemptsFault", false);
    SetEnabled(d, "txtAttempts", false);
  } else {
    SetEnabled(d, "chkCorrect", true);
    SetChecked(d, "chkCorrect", r.StallPrevention);
    SetEnabled(d, "txtMaxTorque", r.StallPrevention);
    SetChecked(d, "chkAttemptsFault", r.HardStopFault && r.StallPrevention);
  }
  if (!kob) {
    SetChecked(d, r.EncoderDirection ? "optCW" : "optCCW", true);
    SetChecked(d, "ChkSingleEnded", r.SingleEnded);
  }
}

void DialogLauncher::IO_Click() {
  if (state_.guards.Busy) return;
  QString name;
  if ((DriveIsKOB(state_) || DriveIsDAV(state_)) && DriveIsCanOpen(state_)) name = QStringLiteral("IODialogKOBC");
  else if (DriveIsKEVA5(state_) || DriveIsKEVA5CN(state_)) name = QStringLiteral("IODialog_KEVA5");
  else name = QStringLiteral("IOdialog");
  QWidget* d = Form(name);
  if (!d) return;
  FillIODialog(d, name);
  ShowModeless(d);
}

void DialogLauncher::FillIODialog(QWidget* d, const QString& name) {
  const DriveConfig& r = state_.doc.Current();
  SetEntry(d, "ListLimits", LimitIndex(r.LimitInputs));
  SetText(d, "txtBrakeDelay", QString::number(r.BrakeDelay));
  SetText(d, "txtBrakeEngage", QString::number(r.BrakeEngageDelay));
  SetEntry(d, "TachPPR", TachIndex(r.MotionOutput));

  if (name == QLatin1String("IODialogKOBC")) {
    // The record's codes as defined (AlarmResetInput 1 = reset by closing).
    SetEntry(d, "ListX3", EnInputIndex(r, EnInputList{}));
    const int y1 = OutputCode(r);
    SetEntryByData(d, "ListY1", y1);
    return;
  }

  SetChecked(d, r.EnableInput == 3 ? "optEnableAuto" : r.EnableInput == 2 ? "optServoClosed" : "optServoOpen", true);
  if (r.AlarmResetInput == 3) {
    SetChecked(d, "chkAlarmInput", false);
    if (name == QLatin1String("IOdialog")) SetEntry(d, "cmbAlarmResetInput", 0);
  } else {
    SetChecked(d, "chkAlarmInput", true);
    SetEntry(d, "cmbAlarmResetInput", r.AlarmResetInput == 1 ? 0 : 1);
  }
  SetChecked(d, r.FaultOutput == 1 ? "optCloseAlarm" : r.FaultOutput == 2 ? "optOpenAlarm" : "optNoAlarm", true);
  if (r.BrakeOutput == 1 || r.BrakeOutput == 2) {
    SetChecked(d, r.BrakeOutput == 1 ? "optBrakeClose" : "optBrakeOpen", true);
    SetChecked(d, "chkBrake", true);
  } else {
    SetChecked(d, "chkBrake", false);
  }
  if (r.MotionOutput < 4) {
    SetChecked(d, r.MotionOutput == 1 ? "optMotionOpen" : r.MotionOutput == 2 ? "optMotionClosed" : "optMotionOff",
               true);
  } else {
    SetChecked(d, "optMotionTach", true);
  }
  SetText(d, "txtMaxAccel", Num(r.QuickDecel));

  if (name == QLatin1String("IODialog_KEVA5")) {
    bool inOut;  // limits on IN7/IN8, motion output on OUT1
    if (DriveIsKEVA5CN(state_)) {
      const QComboBox* sub = form_.ui()->SubModelList;
      const int code = sub->currentIndex() < 0 ? 0 : sub->currentData().toInt();
      inOut = code == 5 || code == 6;
    } else {
      MainFormModels* models = ModelsOf(form_);
      inOut = !(models ? models->selection().IsPlainModel() : true);
    }
    SetText(d, "FrameLimits", inOut ? QStringLiteral("Limit sensors (IN7, IN8)") : QStringLiteral("Limit sensors (X1, X2)"));
    SetText(d, "FrameInPosition", inOut ? QStringLiteral("Motion Output (OUT1)") : QStringLiteral("Motion Output (Y2)"));
  }
}

void DialogLauncher::Summary_Click(int row) {
  const bool gir = state_.sel.DriveFamily == DriveFamilyCode::GIR;
  Ui::MainForm* ui = form_.ui();
  if (row >= 0 && row <= 3) Motor_Click();
  // The motion button's own handlers (menu, node ID), whoever connected them.
  else if (row >= 5 && row <= 7) emit ui->Motion->clicked(false);
  else if (row >= 9 && row <= 15) {
    if (!gir && !DriveIsKOB(state_) && !DriveIsDAV(state_)) IO_Click();
  } else if (row >= 17 && row <= 19) {
    if (!gir) Encoder_Click();
  }
}

void DialogLauncher::ResolveIOConflicts() {
  DriveConfig& r = state_.doc.Current();
  bool changed = false;
  if (r.FaultOutput != FixedIOCode::NotUsed) {
    changed = r.BrakeOutput != FixedIOCode::NotUsed || r.MotionOutput != FixedIOCode::NotUsed;
    r.BrakeOutput = FixedIOCode::NotUsed;
    r.MotionOutput = FixedIOCode::NotUsed;
  } else if (r.BrakeOutput != FixedIOCode::NotUsed) {
    changed = r.MotionOutput != FixedIOCode::NotUsed;
    r.MotionOutput = FixedIOCode::NotUsed;
  }
  if (!changed) return;
  if (MainFormModels* models = ModelsOf(form_)) models->SummarizeIO();
}

DialogLauncher* LauncherOf(MainForm& form) {
  return form.findChild<DialogLauncher*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
