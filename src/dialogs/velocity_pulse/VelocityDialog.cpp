#include "dialogs/velocity_pulse/VelocityDialog.h"

namespace zq {

namespace {

const VelocityVariant& Reference() {
  static const VelocityVariant v;  // the defaults are this dialog's
  return v;
}

}  // namespace

VelocityDialog::VelocityDialog(DialogHost& host) : VelocityDialogBase(host, Reference()) {
  ui.setupUi(this);
  ui.TachPPR->addItems({QStringLiteral("100 pulses/rev"), QStringLiteral("200 pulses/rev"),
                        QStringLiteral("400 pulses/rev"), QStringLiteral("800 pulses/rev"),
                        QStringLiteral("1600 pulses/rev")});
  ui.TachPPR->setCurrentIndex(0);
  VelocityControls c;
  c.runStop = ui.chkRunStop;
  c.analog = ui.chkAnalog;
  c.twoSpeeds = ui.chk2Speeds;
  c.speed = ui.txtSpeed;
  c.speed2 = ui.txtSpeed2;
  c.accel = ui.txtAccel;
  c.decel = ui.txtDecel;
  c.cmdScale = ui.CmdScale;
  c.analogRange = ui.ListAnalogRange;
  c.analogUnits = ui.lblAnalogUnits;
  c.advanced = ui.Advanced;
  c.analogGroup = {ui.FrameAnalog, ui.ListAnalogRange, ui.CmdScale, ui.Advanced, ui.lblAnalogUnits, ui.lblRange,
                   ui.lblSpeed};
  c.speedGroup = {ui.lblSpeedUnit, ui.txtSpeed, ui.FrameSpeed};
  c.ok = ui.OK;
  c.cancel = ui.Cancel;
  c.help = ui.Help;
  BindCore(c);
}

VelocityDialog::~VelocityDialog() = default;

void VelocityDialog::LoadPanel(const DriveConfig& r) {
  const Y2Choice y = Y2ChoiceOf(r.MotionOutput);
  switch (y.option) {
    case Y2Option::Open: ui.optMotionOpen->setChecked(true); break;
    case Y2Option::Closed: ui.optMotionClosed->setChecked(true); break;
    case Y2Option::Tach:
      ui.optMotionTach->setChecked(true);
      ui.TachPPR->setCurrentIndex(y.tachEntry);
      break;
    case Y2Option::GeneralPurpose: ui.optMotionOff->setChecked(true); break;
  }
}

void VelocityDialog::StorePanel(DriveConfig& r) {
  Y2Choice y;
  if (ui.optMotionClosed->isChecked()) y.option = Y2Option::Closed;
  else if (ui.optMotionTach->isChecked()) y = {Y2Option::Tach, ui.TachPPR->currentIndex()};
  else if (ui.optMotionOpen->isChecked()) y.option = Y2Option::Open;
  r.MotionOutput = MotionOutputOf(y);
}

}  // namespace zq
