#include "dialogs/command_modes/MotionMenu.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/command_modes/FormGeometry.h"
#include "model/DriveFamilies.h"
#include "ui_MotionMenu.h"

namespace zq {

namespace {
constexpr int kTwips = kTwipsPerPixel;
}

MotionMenu::MotionMenu(CommandModeHost& host, CommandModeDialogs& dialogs, QWidget* parent)
    : QDialog(parent), ui_(new Ui::MotionMenu), host_(host), dialogs_(dialogs) {
  ui_->setupUi(this);
  setModal(false);
  // Load.
  CenterOnMainForm(this);
  programButton_ = ui_->PelProgram;
  ui_->VxProgram->hide();
  ui_->HubProg->setText(QStringLiteral("Multiaxis PelNet Hub"));
  connect(ui_->PulseDirMode, &QPushButton::clicked, this, [this] { PulseDirMode_Click(); });
  connect(ui_->VelocityMode, &QPushButton::clicked, this, [this] { VelocityMode_Click(); });
  connect(ui_->KWLmode, &QPushButton::clicked, this, [this] { KWLmode_Click(); });
  connect(ui_->Z_KWLmode, &QPushButton::clicked, this, [this] { Z_KWLmode_Click(); });
  connect(ui_->ModbusMode, &QPushButton::clicked, this, [this] { ModbusMode_Click(); });
  connect(ui_->PelProgram, &QPushButton::clicked, this, [this] { PelProgram_Click(); });
  connect(ui_->HubProg, &QPushButton::clicked, this, [this] { HubProg_Click(); });
  connect(ui_->Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
  FormRegistry::instance().Register(this, QStringLiteral("MotionMenu"));
}

MotionMenu::~MotionMenu() {
  FormRegistry::instance().Unregister(this);
  delete ui_;
}

void MotionMenu::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  Form_Activate();
}

bool MotionMenu::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QDialog::event(e);
}

void MotionMenu::SetHeight(int twips, int cancelTopTwips) {
  outerHeightTwips_ = twips;
  resize(width(), ClientHeightForOuterTwips(twips));
  ui_->Cancel->move(ui_->Cancel->x(), cancelTopTwips / kTwips);
}

void MotionMenu::Form_Activate() {
  AppState& app = host_.state();
  const DriveConfig& r = app.doc.Current();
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
    const QString model = host_.ModelText();
    const QString sub = host_.SubModelText();
    flags_.z = host_.KOBHasZProgram(model, sub);
    if (serial) flags_.modbus = flags_.z && (DriveIsKOB11(app) || DriveIsFlexIO(app) || app.fw.Fw106D);
    flags_.vx = host_.KOBHasVxProgram(model, sub);
    ui_->HubProg->setEnabled(serial && !sub.contains(QLatin1Char('R')) && !DriveIsKOB11(app) &&
                             !DriveIsKOB24(app) && !DriveIsKOB17(app) && !DriveIsDAV24(app) &&
                             !DriveIsKOB23(app));
  } else {
    // 3. Other drives.
    if (DriveIsKEVA5CN(app)) {
      const int sub = host_.SubModelItemData();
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

  // 5. Focus on the button of the record's mode. The mode buttons are not
  // latching, so the program and KWL rows never find theirs pressed.
  QPushButton* focus = nullptr;
  switch (r.OpMode) {
    case OpModeCode::ProgramMode: {
      QPushButton* b = flags_.vx ? program : ui_->KWLmode;
      if (b->isDown()) focus = b;
      break;
    }
    case OpModeCode::KwlMode:
    case 5:
    case OpModeCode::ZProgramMode: {
      QPushButton* b = app.sel.DriveFamily == DriveFamilyCode::GIR && !flags_.z ? ui_->KWLmode : ui_->Z_KWLmode;
      if (b->isDown()) focus = b;
      break;
    }
    case OpModeCode::HardwareMode:
      if (r.ControlClass == ControlMode::StepDirection) focus = ui_->PulseDirMode;
      else if (r.ControlClass == ControlMode::AnalogVel) focus = ui_->VelocityMode;
      break;
    default:
      break;
  }
  // A hidden button (a PEX drive's pulse button) takes no focus.
  if (focus && !focus->isHidden()) focus->setFocus();
}

void MotionMenu::PulseDirMode_Click() {
  const std::string& form = host_.state().sel.PulseDirDialogForModel;
  host_.OpenDialog(form.empty() ? QStringLiteral("PulseDirDialog") : QString::fromStdString(form));
  hide();
}

void MotionMenu::VelocityMode_Click() {
  const AppState& app = host_.state();
  QString form;
  if (DriveIsKOB11(app)) form = QStringLiteral("VelocityDialogForNewKOB11");
  else if (app.sel.DriveFamily == DriveFamilyCode::GIR) form = QStringLiteral("VelocityDialogDD");
  else if (!DriveIsKOB(app) && !DriveIsDAV(app)) form = QStringLiteral("VelocityDialog");
  else if (DriveIsFlexIO(app)) form = QStringLiteral("VelocityDialogFlexIO");
  else form = QStringLiteral("VelocityDialogKOB");
  host_.OpenDialog(form);
  hide();
}

MotionMenu::Target MotionMenu::KWLTarget(bool withZ) const {
  const AppState& app = host_.state();
  const QString plain = withZ ? QStringLiteral("KWL/Z Configuration") : QStringLiteral("KWL Configuration");
  if (DriveIsKOB11(app))
    return {QStringLiteral("KWLdialogForNewKOB11"),
            withZ ? QStringLiteral("KWL/Z Configuration(KOB11)") : QStringLiteral("KWL Configuration(KOB11)"), true};
  if (app.sel.DriveFamily == DriveFamilyCode::GIR) return {QStringLiteral("KWLdialogDD"), plain, true};
  if (!DriveIsKOB(app) && !DriveIsDAV(app)) return {QStringLiteral("KWLdialog"), plain, true};
  if (DriveIsFlexIO(app)) return {QStringLiteral("KWLdialogFlexIO"), plain, true};
  return {QStringLiteral("KWLdialogKOB"), plain, true};
}

MotionMenu::Target MotionMenu::ModbusTarget() const {
  const AppState& app = host_.state();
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
  ModeDialog* d = dialogs_.Form(t.form);
  if (d) {
    FillKWL(*d, host_);
    d->LocalOpMode = OpModeCode::KwlMode;
    d->setWindowTitle(t.caption);
    QWidget* autoExec = d->Control<QWidget>("chkAutoExecute");
    const bool afterShow = !withZ && t.form == QLatin1String("KWLdialog");
    if (autoExec && !afterShow) autoExec->setVisible(withZ);
    d->ShowActivated();
    if (autoExec && afterShow) autoExec->hide();
  }
  hide();
}

void MotionMenu::KWLmode_Click() { OpenKWL(false); }
void MotionMenu::Z_KWLmode_Click() { OpenKWL(true); }

void MotionMenu::ModbusMode_Click() {
  const Target t = ModbusTarget();
  ModeDialog* d = dialogs_.Form(t.form);
  if (d) {
    if (t.kwlFill) FillKWL(*d, host_);
    else FillModbus(*d, host_);
    d->LocalOpMode = OpModeCode::KwlMode;
    if (!t.caption.isEmpty()) d->setWindowTitle(t.caption);
    if (t.kwlFill) {
      if (QWidget* autoExec = d->Control<QWidget>("chkAutoExecute")) autoExec->hide();
    } else if (t.form == QLatin1String("ModbusDialogFlexIO")) {
      if (QWidget* autoExec = d->Control<QWidget>("chkAutoExecute")) autoExec->show();
    }
    d->ShowActivated();
  }
  hide();
}

void MotionMenu::SetProgramMode() {
  hide();
  Prompt::Message(QStringLiteral(
                      "The Pel Programmer software should be used to program and configure an I drive unless "
                      "you need to use your I drive in a non-I mode such as Z, KWL, pulse & direction or velocity."),
                  QStringLiteral("DARododo"));
  QCoreApplication::processEvents();
  AppState& app = host_.state();
  DriveConfig& r = app.doc.Current();
  r.OpMode = OpModeCode::ProgramMode;
  r.ControlClass = ControlMode::PointToPoint;
  r.StepsPerRev = 20000;
  // A user's choice like any other: the quit question must protect it.
  app.doc.DataChanged = true;
  host_.ShowMotionMode();
  host_.SummarizeMotion();
}

void MotionMenu::PelProgram_Click() { SetProgramMode(); }

void MotionMenu::HubProg_Click() {
  AppState& app = host_.state();
  app.doc.Current().OpMode = OpModeCode::HubMode;
  app.doc.DataChanged = true;
  host_.ShowMotionMode();
  hide();
  host_.SummarizeMotion();
  host_.SummarizeIO();
}

void MotionMenu::Cancel_Click() { hide(); }

}  // namespace zq
