/*
 * Connects the reference form to the velocity core and translates its Y2 option buttons and tach
 * list to and from MotionOutput, with LoadPanel running in the base's fill and StorePanel in its
 * OK.
 */
#include "dialogs/velocity_pulse/VelocityDialog.h"

namespace zq {

namespace {

// Static because the base keeps a reference to the variant, not a copy, so the variant must
// outlive the dialog.
const VelocityVariant& Reference() {
  static const VelocityVariant v;  // the defaults are this dialog's
  return v;
}

}  // namespace

VelocityDialog::VelocityDialog(DialogHost& host) : VelocityDialogBase(host, Reference()) {
  ui.setupUi(this);
  // The order is the stored code: MotionOutput is 4 plus the entry, so 400 pulses/rev, entry 2, is
  // stored as 6.
  ui.TachPPR->addItems({QStringLiteral("100 pulses/rev"), QStringLiteral("200 pulses/rev"),
                        QStringLiteral("400 pulses/rev"), QStringLiteral("800 pulses/rev"),
                        QStringLiteral("1600 pulses/rev")});
  ui.TachPPR->setCurrentIndex(0);
  VelocityControls c = CommonVelocityControls(ui);
  c.twoSpeeds = ui.chk2Speeds;
  c.speed2Name = ui.chk2Speeds;
  c.speed2 = ui.txtSpeed2;
  c.analogRange = ui.ListAnalogRange;
  c.analogGroup.push_back(ui.ListAnalogRange);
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
  // Starts as GeneralPurpose, so a form with none of the other three options checked stores 3.
  Y2Choice y;
  if (ui.optMotionClosed->isChecked()) y.option = Y2Option::Closed;
  else if (ui.optMotionTach->isChecked()) y = {Y2Option::Tach, ui.TachPPR->currentIndex()};
  else if (ui.optMotionOpen->isChecked()) y.option = Y2Option::Open;
  r.MotionOutput = MotionOutputOf(y);
}

}  // namespace zq
