/*
 * Puts the shared pulse-and-direction core on three Designer forms. Each constructor builds its
 * form, binds the core to it and, where there is an I/O panel, adds the brake boxes and wires the
 * output list. The panel hooks then translate between list entries and record codes whenever the
 * core loads or stores.
 */
#include "dialogs/velocity_pulse/PulseDirDialogs.h"
#include "dialogs/velocity_pulse/Kob11IoPanel.h"

namespace zq {

namespace {

// The base class keeps a reference to its variant, so these live at namespace scope and outlast
// the dialogs.
const PulseDirVariant kPlain{PulseDirDialog::kName, NoiseRule::Divide15, false};
const PulseDirVariant kDedicated{PulseDirDialogDD::kName, NoiseRule::Divide15, true};
// KOB17: 9 MHz / n; KOB11: the register search from 0.1 MHz; else 15 MHz / n.
const PulseDirVariant kPulseKob11{PulseDirDialogForNewKOB11::kName, NoiseRule::ByModelKwl, true};

constexpr EnInputList kPulseEnList{false};

}  // namespace

// ---- PulseDirDialog ----

PulseDirDialog::PulseDirDialog(DialogHost& host) : PulseDirDialogBase(host, kPlain) {
  ui.setupUi(this);
  PulseDirControls c = CommonPulseDirControls(ui);
  // The order is the signal type entry itself: quadrature must stay at index 2, the value for
  // which the core shows the direction controls.
  c.typeOptions = {ui.optPulseDir, ui.optPulsePulse, ui.optQuad};
  c.directionGroup = {ui.FrameDir};
  BindCore(c);
}

PulseDirDialog::~PulseDirDialog() = default;

// ---- PulseDirDialogDD ----

PulseDirDialogDD::PulseDirDialogDD(DialogHost& host) : PulseDirDialogBase(host, kDedicated) {
  ui.setupUi(this);
  BindCore(ListPulseDirControls(ui));
  boxes().Add({{ui.txtBrakeDelay, 0, 32000}, {ui.txtBrakeEngage, 0, 32000}});
  connect(ui.ListY1, &QComboBox::currentIndexChanged, this, [this] { ListY1_Click(); });
  // Connecting does not report the entry already selected, so the first show or hide is done by
  // hand.
  ListY1_Click();
}

PulseDirDialogDD::~PulseDirDialogDD() = default;

void PulseDirDialogDD::ListY1_Click() {
  const int code = ui.ListY1->currentIndex();
  ui.TachPPR->setVisible(OutputShowsTach(code));
  ui.BrakeParams->setVisible(OutputShowsBrake(code));
}

void PulseDirDialogDD::LoadPanel(const DriveConfig& r) {
  ui.ListX3->setCurrentIndex(EnInputIndex(r, kPulseEnList));
  ui.ListY1->setCurrentIndex(OutputCode(r));
  boxes().Fill(ui.txtBrakeDelay, r.BrakeDelay);
  boxes().Fill(ui.txtBrakeEngage, r.BrakeEngageDelay);
  ui.TachPPR->setCurrentIndex(TachIndex(r.MotionOutput));
}

void PulseDirDialogDD::StorePanel(DriveConfig& r) {
  r.BrakeDelay = boxes().WholeValue(ui.txtBrakeDelay);
  r.BrakeEngageDelay = boxes().WholeValue(ui.txtBrakeEngage);
  StoreOutput(ui.ListY1->currentIndex(), ui.TachPPR->currentIndex(), r);
  StoreEnInput(ui.ListX3->currentIndex(), kPulseEnList, r);
  // Set after the two store helpers, so LimitInputs ends as NotUsed whatever they wrote.
  r.LimitInputs = FixedIOCode::NotUsed;
}

// ---- PulseDirDialogForNewKOB11 ----

PulseDirDialogForNewKOB11::PulseDirDialogForNewKOB11(DialogHost& host) : PulseDirDialogBase(host, kPulseKob11) {
  ui.setupUi(this);
  BindCore(ListPulseDirControls(ui));
  boxes().Add({{ui.txtBrakeDelay, 0, 32000}, {ui.txtBrakeEngage, 0, 32000}});
  connect(ui.ListY2, &QComboBox::currentIndexChanged, this, [this] { ListY2_Click(); });
  ListY2_Click();
}

PulseDirDialogForNewKOB11::~PulseDirDialogForNewKOB11() = default;

void PulseDirDialogForNewKOB11::ListY2_Click() { ShowKob11Y2Parts(ui); }

// The flag must be the same here and in StorePanel, because the list indexes are translated to and
// from record codes with it.
void PulseDirDialogForNewKOB11::LoadPanel(const DriveConfig& r) { LoadKob11IoPanel(ui, boxes(), r, false); }

void PulseDirDialogForNewKOB11::StorePanel(DriveConfig& r) { StoreKob11IoPanel(ui, boxes(), false, r); }

}  // namespace zq
