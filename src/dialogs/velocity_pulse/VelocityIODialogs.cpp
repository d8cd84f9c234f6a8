/*
 * Builds the velocity dialogs for drives with fixed I/O lines: the KOB and DD twins, which share
 * one class and differ only in their constant form data, and the separate KOB11 dialog. In each, a
 * list entry rather than a check box turns the second speed on, so PanelFields reports that choice
 * to the core. The list handlers show only the parts that the selected function needs.
 * DeclareVelocityIOForms registers all three so that opening one by name fills it and then shows
 * it.
 */
#include "dialogs/velocity_pulse/VelocityIODialogs.h"
#include "dialogs/velocity_pulse/Kob11IoPanel.h"

#include "common/FormRegistry.h"
#include "model/DialogCodes.h"

namespace zq {

namespace {

constexpr EnInputList kVelocityEnList{true};  // with "Change motor speed to"
// Position of "Change motor speed to" in ListX3. The KOB11 list has it at 2, so each constant must
// follow the order of its own list.
constexpr int kEnSpeed2 = 4;
constexpr int kKob11Speed2 = 2;
constexpr double kBrakeHighest = 32000;

// Changes only what these forms need; the box limits and the run/stop and direction captions keep
// the defaults of VelocityVariant.
VelocityVariant FixedRange(const char* name, int speed2Decimals, const char* speed2Caption) {
  VelocityVariant v;
  v.name = name;
  v.fixedAnalogRange = AnalogRangeCode::Unipolar5V;
  v.speed2FillDecimals = speed2Decimals;
  v.speed2Caption = speed2Caption;
  return v;
}

// The second speed is a function of an input, chosen in the list of its frame.
constexpr const char* kEnFrame = "Choose a Function for %1 Input";
constexpr const char* kKob11InputFrame = "Choose a Function for %1";

// The KOB twin fills the second speed as "0.0000", the GIR twin as plain text.
const DedicatedVelocityForm kKob{FixedRange(VelocityDialogKOB::kName, 4, kEnFrame), false};
const DedicatedVelocityForm kDD{FixedRange(VelocityDialogDD::kName, BoxRule::kShortest, kEnFrame), true};
const VelocityVariant kVelocityKob11 =
    FixedRange(VelocityDialogForNewKOB11::kName, BoxRule::kShortest, kKob11InputFrame);

template <class Dialog>
void DeclareVelocityIOForm(DialogHost& host, QObject* owner) {
  // The factory captures the host by reference, so the host must still exist whenever a form is
  // created.
  FormRegistry::instance().Declare(
      QString::fromLatin1(Dialog::kName), [&host]() -> QWidget* { return new Dialog(host); }, owner,
      [](QWidget* form) {
        // The cast holds because the factory above creates only dialogs derived from
        // VelocityDialogBase.
        auto* d = static_cast<VelocityDialogBase*>(form);
        d->LoadVel();
        d->ShowForm();
      });
}

}  // namespace

// ---- the dedicated-I/O twins ----

VelocityDialogDedicated::VelocityDialogDedicated(DialogHost& host, const DedicatedVelocityForm& form)
    : VelocityDialogBase(host, form.core) {
  ui.setupUi(this);
  VelocityControls c = CommonVelocityControls(ui);
  // twoSpeeds stays null, as the EN list takes its place.
  c.speed2 = ui.txtSpeed2;
  c.speed2Name = ui.FrameEnableServo;
  // Left out of the group, the box is not touched by ShowHideAnalog.
  if (form.zeroTo5WithAnalog) c.analogGroup.push_back(ui.ZeroTo5);
  BindCore(c);
  boxes().Add({{ui.txtBrakeDelay, 0, kBrakeHighest}, {ui.txtBrakeEngage, 0, kBrakeHighest}});
  connect(ui.ListX3, &QComboBox::currentIndexChanged, this, [this] { ListX3_Click(); });
  connect(ui.ListY1, &QComboBox::currentIndexChanged, this, [this] { ListY1_Click(); });
  // Setting a list to the entry it already has sends no signal, so both handlers are called once
  // to give the hidden parts a correct start.
  ListX3_Click();
  ListY1_Click();
}

VelocityDialogDedicated::~VelocityDialogDedicated() = default;

void VelocityDialogDedicated::ListX3_Click() {
  // Only the display changes: a hidden second speed keeps its value, and OK still reads it.
  const bool speed2 = ui.ListX3->currentIndex() == kEnSpeed2;
  ui.txtSpeed2->setVisible(speed2);
  ui.lblRevSec->setVisible(speed2);
}

void VelocityDialogDedicated::ListY1_Click() {
  const int code = ui.ListY1->currentIndex();
  ui.TachPPR->setVisible(OutputShowsTach(code));
  ui.BrakeParams->setVisible(OutputShowsBrake(code));
}

void VelocityDialogDedicated::LoadPanel(const DriveConfig& r) {
  // Selecting the entries also runs the handlers when an entry changes, so the visible parts
  // follow the record.
  ui.ListX3->setCurrentIndex(EnInputIndex(r, kVelocityEnList));
  ui.ListY1->setCurrentIndex(OutputCode(r));
  boxes().Fill(ui.txtBrakeDelay, r.BrakeDelay);
  boxes().Fill(ui.txtBrakeEngage, r.BrakeEngageDelay);
  ui.TachPPR->setCurrentIndex(TachIndex(r.MotionOutput));
}

void VelocityDialogDedicated::StorePanel(DriveConfig& r) {
  // The tach entry is handed over even while its list is hidden, and the brake delays below are
  // likewise stored for every output function.
  StoreOutput(ui.ListY1->currentIndex(), ui.TachPPR->currentIndex(), r);
  StoreEnInput(ui.ListX3->currentIndex(), kVelocityEnList, r);
  r.BrakeDelay = boxes().WholeValue(ui.txtBrakeDelay);
  r.BrakeEngageDelay = boxes().WholeValue(ui.txtBrakeEngage);
}

void VelocityDialogDedicated::PanelFields(VelocityFields& fields, const DriveConfig&) {
  // Replaces what the core took from the absent check box; the speed itself still comes from
  // txtSpeed2.
  fields.speed2On = ui.ListX3->currentIndex() == kEnSpeed2;
}

VelocityDialogKOB::VelocityDialogKOB(DialogHost& host) : VelocityDialogDedicated(host, kKob) {}

VelocityDialogDD::VelocityDialogDD(DialogHost& host) : VelocityDialogDedicated(host, kDD) {}

// ---- the KOB11 model ----

VelocityDialogForNewKOB11::VelocityDialogForNewKOB11(DialogHost& host) : VelocityDialogBase(host, kVelocityKob11) {
  ui.setupUi(this);
  VelocityControls c = CommonVelocityControls(ui);
  c.speed2 = ui.txtSpeed2;
  c.speed2Name = ui.FrameEnableServo;
  c.analogGroup.push_back(ui.ZeroTo5);
  BindCore(c);
  boxes().Add({{ui.txtBrakeDelay, 0, kBrakeHighest}, {ui.txtBrakeEngage, 0, kBrakeHighest}});
  connect(ui.ListX3, &QComboBox::currentIndexChanged, this, [this] { ListX3_Click(); });
  connect(ui.ListY2, &QComboBox::currentIndexChanged, this, [this] { ListY2_Click(); });
  // Same start-up need as in the dedicated twins: no signal has come from the lists yet.
  ListX3_Click();
  ListY2_Click();
}

VelocityDialogForNewKOB11::~VelocityDialogForNewKOB11() = default;

void VelocityDialogForNewKOB11::ListX3_Click() {
  const bool speed2 = ui.ListX3->currentIndex() == kKob11Speed2;
  ui.txtSpeed2->setVisible(speed2);
  ui.lblRevSec->setVisible(speed2);
}

void VelocityDialogForNewKOB11::ListY2_Click() { ShowKob11Y2Parts(ui); }

void VelocityDialogForNewKOB11::Activate() {
  ui.chkAnalog->setEnabled(false);
  ui.chkAnalog->hide();
  ui.FrameAnalog->hide();
  // The base only enables or disables groups and renames inputs, so what was hidden above stays
  // hidden.
  VelocityDialogBase::Activate();
}

void VelocityDialogForNewKOB11::LoadPanel(const DriveConfig& r) { LoadKob11IoPanel(ui, boxes(), r, true); }

void VelocityDialogForNewKOB11::StorePanel(DriveConfig& r) { StoreKob11IoPanel(ui, boxes(), true, r); }

void VelocityDialogForNewKOB11::PanelFields(VelocityFields& fields, const DriveConfig&) {
  // Entry 2 turns the second speed on; another entry leaves it off, though the typed speed is
  // still passed on.
  fields.speed2On = ui.ListX3->currentIndex() == kKob11Speed2;
}

// Call this before one of these forms is opened by name, with a host that outlives the
// registrations.
void DeclareVelocityIOForms(DialogHost& host, QObject* owner) {
  DeclareVelocityIOForm<VelocityDialogKOB>(host, owner);
  DeclareVelocityIOForm<VelocityDialogDD>(host, owner);
  DeclareVelocityIOForm<VelocityDialogForNewKOB11>(host, owner);
}

}  // namespace zq
