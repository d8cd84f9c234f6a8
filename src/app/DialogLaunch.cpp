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
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/RecordWatch.h"
#include "model/ControlModeCodec.h"
#include "model/DialogCodes.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"

namespace zq {

namespace {

const char* const kLauncherObjectName = "DialogLauncher";

}  // namespace

DialogLauncher::DialogLauncher(MainForm& form) : QObject(&form), form_(form), state_(form.state()) {
  setObjectName(QString::fromLatin1(kLauncherObjectName));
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
  forms.BindControl(ui->Motion, MotionFormNames());
  // The motion menu itself belongs to the command-mode dialogs; here only the
  // face a CANopen drive's node-ID command leaves on the button.
  connect(ui->Motion, &QPushButton::clicked, this, [this] {
    if (!state_.guards.Busy && DriveIsCanOpen(state_)) SetFace(form_.ui()->Motion, QStringLiteral("CANopenUp"));
  });
  // The row that was clicked, not the grid's current cell: refreshes move that.
  connect(ui->Summary, &QTableWidget::cellClicked, this, [this](int row, int) { Summary_Click(row); });
  forms.SetRefillRule(RecordFormNames(), [this](const QString& name) { return RefillOf(name); }, this);
  // The one place that notices the records changed behind the open forms,
  // whoever changed them: the forms are refilled and the main window shows
  // the record at once.
  RecordWatch::Watched watched;
  watched.state = &state_;
  watched.formNames = RecordFormNames();
  watched.renewMainWindow = [this] {
    if (form_.hooks.summarizeAll) form_.hooks.summarizeAll();
    if (form_.hooks.showMotionMode) form_.hooks.showMotionMode();
    form_.ShowConfigName();
  };
  RecordWatch::instance().Watch(std::move(watched), this);
}

const QStringList& DialogLauncher::RecordFormNames() {
  // A window opened from another one after it: it is filled from what that one shows.
  static const QStringList names = [] {
    QStringList n = {QStringLiteral("MotorDialog"), QStringLiteral("KOBMotorDialog"), QStringLiteral("EditMotor"),
                     QStringLiteral("MotorAdvanceDialogKBO23")};
    n << MotionFormNames();
    for (const QString& form : ProgramFormNames())
      if (form.startsWith(QLatin1String("Modbus"))) n << form;
    n << QStringLiteral("EncoderDialog") << QStringLiteral("EncoderDialogKOB") << QStringLiteral("IOdialog")
      << QStringLiteral("IODialogKOBC") << QStringLiteral("IODialog_KEVA5") << QStringLiteral("AdvancedSettings");
    return n;
  }();
  return names;
}

FormRegistry::RefillAction DialogLauncher::RefillOf(const QString& name) const {
  using A = FormRegistry::RefillAction;
  // The motor window of the other kind of drive is not this drive's: its OK
  // would store another motor into an integrated drive's records, or the
  // reverse.
  const bool integrated = DriveIsKOB(state_) || DriveIsDAV(state_);
  if (name == QLatin1String("MotorDialog") || name == QLatin1String("EditMotor")) return integrated ? A::Close : A::Refill;
  if (name == QLatin1String("KOBMotorDialog") || name == QLatin1String("MotorAdvanceDialogKBO23"))
    return integrated ? A::Refill : A::Close;
  // Likewise every window the selected drive opens under another name (its
  // encoder, I/O, node-ID, velocity, pulse-and-direction, KWL or Modbus
  // window): the open one is another kind of drive's, and its OK would store
  // that kind's settings into these records.
  if (const std::optional<QString> own = KindChoice(name)) return name == *own ? A::Refill : A::Close;
  // The advanced analog settings are filled again from the window that opened them, and closed with it.
  return A::Refill;
}

std::optional<QString> DialogLauncher::KindChoice(const QString& name) const {
  auto is = [&name](const char* prefix) { return name.startsWith(QLatin1String(prefix)); };
  if (name == QLatin1String("EncoderDialog") || name == QLatin1String("EncoderDialogKOB")) return EncoderForm();
  if (name == QLatin1String("IOdialog") || name == QLatin1String("IODialogKOBC") ||
      name == QLatin1String("IODialog_KEVA5"))
    return IoForm();
  if (is("CANopenNodeIDSelect")) return QString::fromLatin1(NodeIdFormFor(state_));
  if (is("Velocity")) return QString::fromLatin1(VelocityFormFor(state_));
  if (is("PulseDir")) return QString::fromStdString(PulseDirFormFor(state_));
  if (is("KWLdialog")) return QString::fromLatin1(KwlFormFor(state_));
  if (is("Modbus")) return QString::fromLatin1(ModbusFormFor(state_));
  return std::nullopt;
}

QString DialogLauncher::EncoderForm() const {
  // The GIR family has no encoder window.
  if (state_.sel.DriveFamily == DriveFamilyCode::GIR) return QString();
  return DriveIsKOB(state_) || DriveIsDAV(state_) ? QStringLiteral("EncoderDialogKOB") : QStringLiteral("EncoderDialog");
}

QString DialogLauncher::IoForm() const {
  if ((DriveIsKOB(state_) || DriveIsDAV(state_)) && DriveIsCanOpen(state_)) return QStringLiteral("IODialogKOBC");
  if (DriveIsKEVA5(state_) || DriveIsKEVA5CN(state_)) return QStringLiteral("IODialog_KEVA5");
  return QStringLiteral("IOdialog");
}

DialogLauncher::~DialogLauncher() = default;

const QStringList& DialogLauncher::MotionFormNames() {
  static const QStringList names = [] {
    QStringList n = {QStringLiteral("MotionMenu"), QStringLiteral("CANopenNodeIDSelect"),
                     QStringLiteral("CANopenNodeIDSelectDAV")};
    for (const QString& form : ProgramFormNames())
      if (form.startsWith(QLatin1String("Velocity")) || form.startsWith(QLatin1String("PulseDir")) ||
          form.startsWith(QLatin1String("KWLdialog")))
        n << form;
    return n;
  }();
  return names;
}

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
      // A decoded upload keeps the velocity mode itself, 12..18, as the class.
      if (IsVelocityRecord(r)) {
        // The menu's dialog for the drive: each class keeps its own alarm-reset
        // and I/O lists whichever way the dialog is opened.
        OpenSettingsDialog(QString::fromLatin1(VelocityFormFor(state_)));
      } else {
        OpenSettingsDialog(QString::fromStdString(PulseDirFormFor(state_)));
      }
      break;
    default:
      break;  // program, hub and Modbus modes have no dialog of their own here
  }
}

bool DialogLauncher::OpenSettingsDialog(const QString& name) { return FormRegistry::instance().Open(name); }

void DialogLauncher::Motor_Click() {
  if (state_.guards.Busy) return;
  const QString name = DriveIsKOB(state_) || DriveIsDAV(state_) ? QStringLiteral("KOBMotorDialog")
                                                                 : QStringLiteral("MotorDialog");
  FormRegistry::instance().Open(name, [](QWidget* d) {
    d->setProperty("InitVarFlag", true);
    ShowModeless(d);
  });
}

void DialogLauncher::Encoder_Click() {
  if (state_.guards.Busy) return;
  if (state_.sel.DriveFamily == DriveFamilyCode::GIR) {
    Prompt::Message(QStringLiteral("Encoder feedback is only available on -Z and -I models."),
                    QStringLiteral("DARododo"), PromptButtons::Ok);
    return;
  }
  // The dialog fills itself from the current record when it opens.
  FormRegistry::instance().Open(EncoderForm());
}

void DialogLauncher::IO_Click() {
  if (state_.guards.Busy) return;
  FormRegistry::instance().Open(IoForm());
}

void DialogLauncher::Summary_Click(int row) {
  const bool gir = state_.sel.DriveFamily == DriveFamilyCode::GIR;
  Ui::MainForm* ui = form_.ui();
  // A band whose forms are not part of the program is disabled (the grid says so in its tool tip).
  if (const QTableWidgetItem* item = ui->Summary->item(row, 0); item && !(item->flags() & Qt::ItemIsEnabled)) return;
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
  // The output list's own rule (DialogCodes), so the download keeps the
  // function the I/O dialog shows for the record.
  if (!KeepOneOutput(state_.doc.Current())) return;
  if (form_.hooks.summarizeIO) form_.hooks.summarizeIO();
}

DialogLauncher* LauncherOf(MainForm& form) {
  return form.findChild<DialogLauncher*>(QString::fromLatin1(kLauncherObjectName), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
