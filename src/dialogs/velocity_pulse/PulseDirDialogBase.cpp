/*
 * Moves the settings common to the pulse-and-direction dialogs between their controls and a drive
 * record. BindCore must run before a load, a store or a show, because the control pointers stay
 * null until then. LoadPulseDir pins the current record and fills the controls, and Ok stores them
 * back through StoreInto. The variant's panel hook runs after the shared fields in both
 * directions.
 */
#include "dialogs/velocity_pulse/PulseDirDialogBase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace zq {

PulseDirDialogBase::PulseDirDialogBase(DialogHost& host, const PulseDirVariant& variant)
    : SettingsForm(host, QString::fromLatin1(variant.name), CancelRule::Hide), variant_(variant) {}

PulseDirDialogBase::~PulseDirDialogBase() = default;

void PulseDirDialogBase::BindCore(const PulseDirControls& controls) {
  c_ = controls;
  const NoiseRule rule = variant_.noise;
  // The lambda copies `rule`, a local that is gone when a box snaps, and asks for state() on each
  // call, so the snap follows the drive then in use.
  boxes().Add({{c_.spr, 200, 51200, 0, SnapStepsPerRev},
               {c_.stepFilter, 1, 2500},
               // The rule narrows the range by the model (KOB17 9 MHz, KOB11 4 MHz).
               {c_.noiseFilter, 0.1, 15, BoxRule::kShortest,
                [this, rule](double mhz) { return SnapNoiseFilter(rule, mhz, state()); }}});
  // Changing the option fires toggled for the button going off as well as the one going on;
  // reacting to the latter alone refreshes once, with the new choice already checked.
  for (QRadioButton* o : c_.typeOptions)
    if (o) connect(o, &QRadioButton::toggled, this, [this](bool on) {
        if (on) ShowHideOptions();
      });
  if (c_.typeList) connect(c_.typeList, &QComboBox::currentIndexChanged, this, [this] { ShowHideOptions(); });
  WireButtons(c_.ok, c_.cancel, c_.help);
}

int PulseDirDialogBase::PulseTypeChosen() const {
  if (c_.typeList) return c_.typeList->currentIndex();
  for (int i = 0; i < 3; ++i)
    if (c_.typeOptions[static_cast<size_t>(i)] && c_.typeOptions[static_cast<size_t>(i)]->isChecked()) return i;
  return -1;
}

void PulseDirDialogBase::ChoosePulseType(int entry) {
  if (c_.typeList) c_.typeList->setCurrentIndex(entry);
  else if (QRadioButton* o = c_.typeOptions[static_cast<size_t>(entry)]) o->setChecked(true);
}

void PulseDirDialogBase::LoadPulseDir() {
  PinCurrentRecord();
  const DriveConfig& r = Record();
  ChoosePulseType(PulseTypeEntry(r.PulseType));
  (r.DirectionSense ? c_.dir1 : c_.dir0)->setChecked(true);
  boxes().Fill(c_.stepFilter, r.StepFilterFreq);
  boxes().Fill(c_.noiseFilter, r.NoiseFilter / 1000.0);
  boxes().Fill(c_.spr, r.StepsPerRev);
  LoadPanel(r);
  // An unchanged signal type fires no change signal, so the direction controls are refreshed here
  // explicitly.
  ShowHideOptions();
}

void PulseDirDialogBase::ShowHideOptions() {
  const bool quad = PulseTypeChosen() == 2;
  for (QWidget* w : c_.directionGroup)
    if (w) w->setVisible(quad);
}

void PulseDirDialogBase::Activate() { ShowHideOptions(); }

void PulseDirDialogBase::Ok() {
  StoreInto(state());
  FinishOk(MotionMode | Motion | (variant_.renewsIO ? IO : None));
}

void PulseDirDialogBase::StoreInto(AppState& s) {
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  r.StepsPerRev = boxes().WholeValue(c_.spr);
  r.OpMode = OpModeCode::HardwareMode;
  r.CommandMode = ControlMode::StepDirection;
  r.ControlClass = ControlMode::StepDirection;
  r.PulseType = PulseTypeToStore(PulseTypeChosen());
  r.DirectionSense = c_.dir1->isChecked();
  r.StepFilterFreq = boxes().WholeValue(c_.stepFilter);
  // The box shows MHz and the record holds whole kHz: 2.143 becomes 2143.
  r.NoiseFilter = WholeNumber(boxes().Value(c_.noiseFilter) * 1000);
  // The panel writes last, so its value wins where it sets a field also written above.
  StorePanel(r);
}

}  // namespace zq
