#include "dialogs/command_modes/MotionMenu.h"

#include <QCoreApplication>
#include <QPushButton>

#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/command_modes/FormGeometry.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "ui_MotionMenu.h"

namespace zq {

namespace {
constexpr int kTwips = kTwipsPerPixel;
}

MotionMenu::MotionMenu(CommandModeHost& host, CommandModeDialogs& dialogs, QWidget* parent)
    : SettingsForm(host, QStringLiteral("MotionMenu"), CancelRule::Hide, parent),
      ui_(new Ui::MotionMenu),
      dialogs_(dialogs) {
  ui_->setupUi(this);
  setObjectName(name());
  // The placeholders stand where the Modbus and program buttons stand; where
  // both show, the button is in front and takes the click.
  ui_->Reserved1->lower();
  ui_->Reserved2->lower();
  programButton_ = ui_->PelProgram;
  ui_->VxProgram->hide();
  // Placeholders of an empty place: they do nothing, so they take no click.
  ui_->Reserved1->setEnabled(false);
  ui_->Reserved2->setEnabled(false);
  ui_->HubProg->setText(QStringLiteral("Multiaxis PelNet Hub"));
  connect(ui_->PulseDirMode, &QPushButton::clicked, this, [this] { PulseDirMode_Click(); });
  connect(ui_->VelocityMode, &QPushButton::clicked, this, [this] { VelocityMode_Click(); });
  connect(ui_->KWLmode, &QPushButton::clicked, this, [this] { KWLmode_Click(); });
  connect(ui_->Z_KWLmode, &QPushButton::clicked, this, [this] { Z_KWLmode_Click(); });
  connect(ui_->ModbusMode, &QPushButton::clicked, this, [this] { ModbusMode_Click(); });
  connect(ui_->PelProgram, &QPushButton::clicked, this, [this] { PelProgram_Click(); });
  connect(ui_->HubProg, &QPushButton::clicked, this, [this] { HubProg_Click(); });
  WireButtons(nullptr, ui_->Cancel);
}

MotionMenu::~MotionMenu() { delete ui_; }

void MotionMenu::SetHeight(int twips, int cancelTopTwips) {
  outerHeightTwips_ = twips;
  resize(width(), ClientHeightForOuterTwips(twips));
  ui_->Cancel->move(ui_->Cancel->x(), cancelTopTwips / kTwips);
}

void MotionMenu::Form_Activate() {
  // It shows the selected record's mode: the record it was opened on.
  PinCurrentRecord();
  AppState& app = state();
  const bool serial = !InterfaceIsEthernet(app);
  QPushButton* program = programButton_;

  // 1. Reset.
  ui_->ZProgram->hide();
  ui_->ModbusMode->hide();
  ui_->PulseDirMode->show();
  ui_->PulseDirMode->setEnabled(true);
  ui_->VelocityMode->show();
  ui_->VelocityMode->setEnabled(true);
  for (QPushButton* b : {ui_->Z_KWLmode, ui_->KWLmode, program, ui_->HubProg, ui_->Reserved1, ui_->Reserved2})
    b->show();
  ui_->VelocityMode->move(ui_->VelocityMode->x(), 1080 / kTwips);
  flags_ = {};

  const bool kobOrDav = DriveIsKOB(app) || DriveIsDAV(app);
  if (kobOrDav) {
    // 2. Integrated drives: the catalogue says which programs the part has.
    const QString model = host().ModelText();
    const QString sub = host().SubModelText();
    flags_.z = host().KOBHasZProgram(model, sub);
    if (serial) flags_.modbus = flags_.z && (DriveIsKOB11(app) || DriveIsFlexIO(app) || app.fw.Fw106D);
    flags_.vx = host().KOBHasVxProgram(model, sub);
    ui_->HubProg->setEnabled(serial && !sub.contains(QLatin1Char('R')) && !DriveIsKOB11(app) &&
                             !DriveIsKOB24(app) && !DriveIsKOB17(app) && !DriveIsDAV24(app) &&
                             !DriveIsKOB23(app));
  } else {
    // 3. Other drives.
    if (DriveIsKEVA5CN(app)) {
      const int sub = host().SubModelItemData();
      flags_.z = sub >= 5 && sub <= 8;
      flags_.modbus = serial && flags_.z && app.fw.Fw106B;
    } else {
      const std::string& options = app.sel.MotionOptions;
      flags_.z = options.find("IP") != std::string::npos || options.find('Z') != std::string::npos;
      flags_.vx = options.find("VX") != std::string::npos;
    }
    if (flags_.vx) {
      SetHeight(4590, 3120);
      ui_->Z_KWLmode->show();
      ui_->KWLmode->hide();
      program->show();
      program->setEnabled(true);
      ui_->HubProg->setEnabled(true);
      ui_->Reserved1->show();
      ui_->Reserved2->hide();
    } else if (flags_.z) {
      SetHeight(3570, 2100);
      ui_->Z_KWLmode->show();
      ui_->KWLmode->hide();
      program->hide();
      program->setEnabled(false);
      ui_->HubProg->setEnabled(false);
      ui_->Reserved1->hide();
      ui_->Reserved2->hide();
      if (serial && app.fw.Fw106D && !DriveIsKEVA6(app)) flags_.modbus = true;
    } else if (DriveIsPEX(app)) {
      ui_->VelocityMode->move(ui_->VelocityMode->x(), 60 / kTwips);
      SetHeight(2790, 1080);
      for (QPushButton* b : {ui_->PulseDirMode, ui_->Z_KWLmode, ui_->KWLmode, program, ui_->Reserved1, ui_->Reserved2})
        b->hide();
      ui_->HubProg->setEnabled(false);
    } else {
      SetHeight(3570, 2100);
      ui_->Z_KWLmode->hide();
      ui_->KWLmode->show();
      program->hide();
      ui_->HubProg->setEnabled(false);
      ui_->Reserved1->hide();
      ui_->Reserved2->hide();
    }
  }

  // 4. Final layout, every drive.
  if (flags_.modbus) {
    SetHeight(4590, 3120);
    ui_->ZProgram->hide();
    ui_->KWLmode->hide();
    ui_->Z_KWLmode->show();
    ui_->ModbusMode->show();
    program->show();
    program->setEnabled(flags_.vx);
    // Placeholders are only ever shown here, never hidden.
    if (!flags_.z) ui_->Reserved1->show();
    if (!flags_.vx) ui_->Reserved2->show();
  } else if (flags_.vx) {
    SetHeight(4590, 3120);
    ui_->ModbusMode->hide();
    ui_->KWLmode->hide();
    ui_->ZProgram->hide();
    ui_->Z_KWLmode->show();
    program->show();
    program->setEnabled(true);
    ui_->HubProg->setEnabled(true);
    if (!flags_.z) ui_->Reserved1->show();
  } else if (flags_.z) {
    SetHeight(3570, 2100);
    ui_->ModbusMode->hide();
    ui_->KWLmode->hide();
    ui_->ZProgram->hide();
    ui_->Z_KWLmode->show();
    program->hide();
    ui_->HubProg->setEnabled(false);
    ui_->Reserved1->hide();
    ui_->Reserved2->hide();
  } else {
    ui_->ModbusMode->hide();
    if (DriveIsPEX(app)) {
      SetHeight(2790, 1080);
      ui_->KWLmode->hide();
    } else {
      SetHeight(3570, 2100);
      ui_->KWLmode->show();
    }
    ui_->ZProgram->hide();
    program->hide();
    ui_->Reserved1->hide();
    ui_->Reserved2->hide();
  }

  // One button to a place: the text-command place holds the KWL/Z button
  // only for a drive with the Z program; a placeholder gives way to a button.
  if (!ui_->KWLmode->isHidden() || !ui_->Z_KWLmode->isHidden()) {
    ui_->Z_KWLmode->setVisible(flags_.z);
    ui_->KWLmode->setVisible(!flags_.z);
  }
  if (!program->isHidden() || !ui_->VxProgram->isHidden()) ui_->Reserved2->hide();
  if (!ui_->ModbusMode->isHidden() || !ui_->ZProgram->isHidden()) ui_->Reserved1->hide();

  // A mode whose dialog for this drive is not part of the program cannot be chosen.
  for (auto [button, form] : {std::pair{ui_->VelocityMode, VelocityFormName()},
                              std::pair{ui_->PulseDirMode, PulseDirFormName()}}) {
    const bool available = host().HasForm(form);
    button->setEnabled(available);
    button->setToolTip(available ? QString() : FormRegistry::NotAvailableText());
  }

  // 5. Enter presses the button of the record's mode: it takes the focus and
  // is the default. A mode without a usable button here, or whose button
  // would write the record, leaves both to Cancel, so Enter never changes it.
  QPushButton* current = CurrentModeButton();
  if (current && (current->isHidden() || !current->isEnabled())) current = nullptr;
  QPushButton* target = current ? current : ui_->Cancel;
  SetDefaultButton(target);
  target->setFocus();
}

QPushButton* MotionMenu::CurrentModeButton() const {
  const DriveConfig& r = host().state().doc.Current();
  switch (r.OpMode) {
    case OpModeCode::ProgramMode:
    case OpModeCode::HubMode:
      // These buttons write the record at once and mark it changed (the
      // program button also its class and steps per revolution): Enter on a
      // record already in the mode must not.
      return nullptr;
    case OpModeCode::KwlMode:
      // Both text-command buttons store this mode; one of them shows.
      return ui_->KWLmode->isHidden() ? ui_->Z_KWLmode : ui_->KWLmode;
    case OpModeCode::ZProgramMode:
      return ui_->Z_KWLmode;
    case OpModeCode::ModbusMode:
    case OpModeCode::ModbusZProgramMode:
      // Where the Modbus button opens the text-command form, its OK would store KWL.
      return ModbusTarget().kwlFill ? nullptr : ui_->ModbusMode;
    case OpModeCode::HardwareMode:
      if (r.ControlClass == ControlMode::StepDirection) return ui_->PulseDirMode;
      if (IsVelocityRecord(r)) return ui_->VelocityMode;
      return nullptr;
    default:
      return nullptr;
  }
}

QString MotionMenu::PulseDirFormName() const {
  return QString::fromStdString(PulseDirFormFor(host().state()));
}

QString MotionMenu::VelocityFormName() const {
  return QString::fromLatin1(VelocityFormFor(host().state()));
}

void MotionMenu::PulseDirMode_Click() {
  host().OpenDialog(PulseDirFormName());
  hide();
}

void MotionMenu::VelocityMode_Click() {
  host().OpenDialog(VelocityFormName());
  hide();
}

MotionMenu::Target MotionMenu::KWLTarget(bool withZ) const {
  const AppState& app = host().state();
  const QString plain = withZ ? QStringLiteral("KWL/Z Configuration") : QStringLiteral("KWL Configuration");
  // A KOB11 with configurable points: the KOB11 form with points, under the KOB11 caption.
  if (DriveIsKOB11FlexIO(app))
    return {QStringLiteral("KWLdialogFlexIOKOB11"),
            withZ ? QStringLiteral("KWL/Z Configuration(KOB11)") : QStringLiteral("KWL Configuration(KOB11)"), true};
  if (DriveIsKOB11(app))
    return {QStringLiteral("KWLdialogForNewKOB11"),
            withZ ? QStringLiteral("KWL/Z Configuration(KOB11)") : QStringLiteral("KWL Configuration(KOB11)"), true};
  if (app.sel.DriveFamily == DriveFamilyCode::GIR) return {QStringLiteral("KWLdialogDD"), plain, true};
  if (!DriveIsKOB(app) && !DriveIsDAV(app)) return {QStringLiteral("KWLdialog"), plain, true};
  if (DriveIsFlexIO(app)) return {QStringLiteral("KWLdialogFlexIO"), plain, true};
  return {QStringLiteral("KWLdialogKOB"), plain, true};
}

MotionMenu::Target MotionMenu::ModbusTarget() const {
  const AppState& app = host().state();
  const DriveFamilyCode f = app.sel.DriveFamily;
  if (DriveIsKOB11(app)) return {QStringLiteral("ModbusDialogNewKOB11"), QStringLiteral("Modbus Configuration(KOB11)")};
  if (f == DriveFamilyCode::GIR) return {QStringLiteral("ModbusDialogDD"), QStringLiteral("Modbus Configuration")};
  if (f == DriveFamilyCode::ZVx || f == DriveFamilyCode::KEVA5CN)
    return {QStringLiteral("ModbusDialog"), QStringLiteral("Modebus Configuration")};
  if (!DriveIsKOB(app) && !DriveIsDAV(app))
    return {QStringLiteral("KWLdialog"), QStringLiteral("KWL Configuration"), true};
  if (DriveIsFlexIO(app)) return {QStringLiteral("ModbusDialogFlexIO"), QString()};
  return {QStringLiteral("ModbusDialogKOB"), QStringLiteral("Modbus Configuration")};
}

void MotionMenu::OpenKWL(bool withZ) {
  // The form shown is the one filled, whatever the fill alone would choose.
  const Target t = KWLTarget(withZ);
  dialogs_.Open(t.form, [this, &t, withZ](ModeDialog& d) {
    FillKWL(d, host());
    d.LocalOpMode = OpModeCode::KwlMode;
    d.setWindowTitle(t.caption);
    d.Control<QWidget>("chkAutoExecute")->setVisible(withZ);
    d.ShowForm();
  });
  hide();
}

void MotionMenu::KWLmode_Click() { OpenKWL(false); }
void MotionMenu::Z_KWLmode_Click() { OpenKWL(true); }

void MotionMenu::ModbusMode_Click() {
  const Target t = ModbusTarget();
  dialogs_.Open(t.form, [this, &t](ModeDialog& form) {
    ModeDialog* d = &form;
    if (t.kwlFill) FillKWL(*d, host());
    else FillModbus(*d, host());
    d->LocalOpMode = OpModeCode::KwlMode;
    if (!t.caption.isEmpty()) d->setWindowTitle(t.caption);
    QWidget* autoExec = d->Control<QWidget>("chkAutoExecute");
    if (t.kwlFill) {
      // The text-command form in place of Modbus: a Z-program record keeps its
      // auto-execute box, else OK would turn it into text-command mode unasked.
      autoExec->setVisible(host().state().doc.Current().OpMode == OpModeCode::ZProgramMode);
    } else if (t.form == QLatin1String("ModbusDialogFlexIO")) {
      autoExec->show();
    }
    d->ShowForm();
  });
  hide();
}

void MotionMenu::SetProgramMode() {
  hide();
  Prompt::Message(QStringLiteral(
                      "The Pel Programmer software should be used to program and configure an I drive unless "
                      "you need to use your I drive in a non-I mode such as Z, KWL, pulse & direction or velocity."),
                  QStringLiteral("DARododo"));
  QCoreApplication::processEvents();
  // A user's choice like any other: the quit question must protect it (the
  // mode the record already holds is nothing new).
  StoreNoting([this] {
    DriveConfig& r = host().state().doc.Current();
    r.OpMode = OpModeCode::ProgramMode;
    r.ControlClass = ControlMode::PointToPoint;
    r.StepsPerRev = 20000;
  });
  host().ShowMotionMode();
  host().SummarizeMotion();
}

void MotionMenu::PelProgram_Click() { SetProgramMode(); }

void MotionMenu::HubProg_Click() {
  StoreNoting([this] { host().state().doc.Current().OpMode = OpModeCode::HubMode; });
  host().ShowMotionMode();
  hide();
  host().SummarizeMotion();
  host().SummarizeIO();
}

void MotionMenu::Cancel_Click() { Cancel(); }

}  // namespace zq
