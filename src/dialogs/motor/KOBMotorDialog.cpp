/*
 * Shows an integrated drive's own motor and edits the currents, idle, inertia and switch settings
 * of one pinned record. LoadMotorInfo copies the catalogue row into the records, then
 * ShowMotorSettings pins the current record and fills the widgets from it. From there a typed
 * value goes through LeaveBox and a slider move through the Scroll and Change handlers, both held
 * to limits computed from Peak. StoreInto reads the boxes, not the sliders, so a limit applied to
 * a slider has to reach its box first. Smoothing reported by the other dialog waits in
 * reportedSmoothing_ until OK stores it or a refill or Cancel drops it.
 */
#include "dialogs/motor/KOBMotorDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

#include "catalogue/Catalogue.h"
#include "catalogue/MotorRows.h"
#include "common/FormRegistry.h"
#include "common/RecordWatch.h"
#include "dialogs/motor/MotorWidgets.h"
#include "model/DriveFamilies.h"
#include "model/Units.h"

namespace zq {

namespace {

// The motor columns of the integrated-motor table but the smoothing.
bool SameIntegratedMotor(const MotorParams& a, const MotorParams& b) {
  // Gain and phase are left out on purpose: with them in the comparison, a record with tuned
  // smoothing would look like it held another motor and LoadMotorInfo would overwrite the tuning.
  return a.Current == b.Current && a.Torque == b.Torque && a.TorqueUnit == b.TorqueUnit && a.Inertia == b.Inertia &&
         a.InertiaUnit == b.InertiaUnit && a.LeadangleDeg == b.LeadangleDeg && a.LeadangleRps == b.LeadangleRps &&
         a.PWMmaxPct == b.PWMmaxPct;
}

const DriveTableView* Table(DialogHost& host) {
  Catalogue* cat = host.catalogue();
  return cat ? &cat->DriveModels() : nullptr;
}

}  // namespace

KOBMotorDialog::KOBMotorDialog(DialogHost& host, QWidget* parent)
    : SettingsForm(host, QStringLiteral("KOBMotorDialog"), CancelRule::Hide, parent) {
  ui.setupUi(this);
  // Each upper bound is the slider's top position divided by the slider's scale, so box and slider
  // end at the same value: currents and delay count in hundredths, the ratio in tenths, idle
  // percent in whole steps.
  boxes().Add({{ui.txtDriveCurrent, 0, kCurrentSliderMax / 100.0, 2},
               {ui.txtAccelDecelCurrent, 0, kCurrentSliderMax / 100.0, 2},
               {ui.txtIdlePercent, 0, kIdleSliderMax, 0},
               {ui.IdleDelayTime, 0, kIdleDelaySliderMax / 100.0, 2},
               {ui.txtLoadInertia, 0, 999999},
               {ui.txtInertiaRatio, 0, kRatioSliderMax / 10.0}});
  // The coupled current rules read the typed text: they run in place of the clamp.
  boxes().OnLeaving({ui.txtDriveCurrent, ui.txtAccelDecelCurrent, ui.txtIdlePercent, ui.IdleDelayTime,
                     ui.txtLoadInertia, ui.txtInertiaRatio},
                    [this](QLineEdit* box) { LeaveBox(box); });
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  connect(ui.Advance, &QPushButton::clicked, this,
          [this] { this->host().OpenDialog(QStringLiteral("MotorAdvanceDialogKBO23")); });
  FormRegistry::instance().BindControl(ui.Advance, {QStringLiteral("MotorAdvanceDialogKBO23")});

  connect(ui.SliderMaxCurrent, &QSlider::valueChanged, this, [this](int v) { RunSlider_Change(v); });
  // Qt emits actionTriggered after the slider position has moved but before the value follows, so
  // the Scroll handlers can still correct the position; valueChanged then reports the corrected
  // one.
  connect(ui.SliderMaxCurrent, &QSlider::actionTriggered, this, [this] { RunSlider_Scroll(); });
  connect(ui.SliderAccelDecelCurrent, &QSlider::valueChanged, this, [this](int v) { AccelSlider_Change(v); });
  connect(ui.SliderAccelDecelCurrent, &QSlider::actionTriggered, this, [this] { AccelSlider_Scroll(); });
  WireIdleAndInertia(this, ui, InertiaChanged);
  connect(ui.optValue, &QRadioButton::toggled, this, [this] { optValue_Click(); });
  connect(ui.chkSmoothingOff, &QCheckBox::toggled, this, [this] { chkSmoothingOff_Click(); });
}

KOBMotorDialog::~KOBMotorDialog() = default;

void KOBMotorDialog::setInitVarFlag(bool on) {
  // For a hidden window the flag waits for the next Activate. An open window gets no new
  // activation, so the fill is run here at once.
  initVarFlag_ = on;
  if (on && isVisible()) Activate();
}

void KOBMotorDialog::FormLoad() {
  LoadMotorInfo();
  ShowMotorSettings();
}

// ---- the integrated motor ----

void KOBMotorDialog::LoadMotorInfo() {
  AppState& st = state();
  // An open window is the program's to change only through the record
  // watch's keeping refill: the records take the motor, the window its labels.
  const bool open = isVisible();
  // An open window stays on the record it was filled from, even if another configuration has
  // become current since.
  if (!open) PinCurrentRecord();
  Catalogue* cat = host().catalogue();
  const int model = st.sel.ModelNumber, subModel = st.sel.SubModelID;
  const auto row = cat ? cat->KOBRow(model, subModel) : std::nullopt;
  if (!row) return;  // no row: labels, fields and records keep their values
  MotorParams m;
  CopyKobMotorRow(*row, m);
  Current = m.Current;
  Torque = m.Torque;
  TorqueUnit = m.TorqueUnit;
  Inertia = m.Inertia;
  InertiaUnit = m.InertiaUnit;
  HarmonicGain = m.HarmonicGain;
  Harmonicphase = m.Harmonicphase;
  LeadangleDeg = m.LeadangleDeg;
  LeadangleRps = m.LeadangleRps;
  PWMmaxPct = m.PWMmaxPct;
  // Loaded again for the same model and sub-model, a record that still holds
  // this motor keeps its smoothing (tuned or not); every other record gets the
  // drive's own motor.
  const bool samePair = model == loadedModel_ && subModel == loadedSubModel_;
  // Smoothing reported for another motor is not this one's.
  if (!samePair) reportedSmoothing_.reset();
  loadedModel_ = model;
  loadedSubModel_ = subModel;
  // The whole motor is the drive's, under the drive's own part number as an
  // upload from the drive names it: nothing of a motor held before (its name,
  // connection, resistance) stays beside the drive's values.
  const std::string part = row->value(QStringLiteral("PartNoX")).toString().toStdString();
  // Example: the row has gain 40 and one record was tuned to 55. Loading the same pair again
  // leaves that record at 55, since the other columns match; after a change of sub-model it is
  // reset and gets the new row's gain.
  for (DriveConfig& r : st.doc.Configs) {
    if (!samePair || !SameIntegratedMotor(r.Motor, m)) {
      r.Motor = MotorParams{};
      CopyKobMotorRow(*row, r.Motor);
    }
    r.Motor.PartNoX = r.Motor.partNo = part;
  }
  st.CurrentMotorName = part;
  ui.lblTorqueUnit->setText(QString::fromStdString(TorqueUnitName(m.TorqueUnit)));
  ui.RotorInertiaUnit->setText(QString::fromStdString(InertiaUnitName(m.InertiaUnit)));
  const float driveMax = GetDriveMaxCurrent(Table(host()));
  // The slider starts at the smaller of rated current and drive maximum: a motor rated 5 A on a
  // drive limited to 4.2 A gives position 420. An open window is skipped, so the user's running
  // current stays.
  if (!open)
    SetSliderValue(ui.SliderMaxCurrent,
                   m.Current > driveMax ? SliderPosition(driveMax, 100) : SliderPosition(m.Current, 100));
  ui.lblRatedTorque->setText(row->value(QStringLiteral("Torque")).toString());
  ui.lblRatedCurrent->setText(row->value(QStringLiteral("Current")).toString());
  ui.lblRotorInertia->setText(row->value(QStringLiteral("inertia")).toString());
  ui.lblDeg->setText(row->value(QStringLiteral("leadangle deg")).toString());
  ui.lblrps->setText(Amps(row->value(QStringLiteral("leadangle rps")).toDouble()));
  ShowSmoothing();
}

void KOBMotorDialog::ShowSmoothing() {
  // What OK leaves the drive: the reported values, else the record's motor's (tuned or as loaded).
  ui.lblSmoothingGain->setText(QString::number(ShownGain()));
  ui.lblSmoothingPhase->setText(QString::number(ShownPhase()));
}

void KOBMotorDialog::TakeSmoothing(int gain, int phase) {
  // Reported, not stored: this window's OK stores them.
  reportedSmoothing_ = std::make_pair(gain, phase);
  ShowSmoothing();
}

void KOBMotorDialog::HeldInto(DriveConfig& r) const {
  // With nothing reported, the record's own smoothing is left as it is.
  if (!reportedSmoothing_) return;
  r.Motor.HarmonicGain = reportedSmoothing_->first;
  r.Motor.Harmonicphase = reportedSmoothing_->second;
}

void KOBMotorDialog::Hold(const DriveConfig& r) {
  const MotorParams& m = Record().Motor;
  // The counterpart of HeldInto: smoothing that differs from the pinned record's is taken over as
  // reported, so it survives until OK. Equal values need no holding. The two numbers travel as a
  // pair, even if one of them differs.
  if (r.Motor.HarmonicGain == m.HarmonicGain && r.Motor.Harmonicphase == m.Harmonicphase) return;
  reportedSmoothing_ = std::make_pair(int(r.Motor.HarmonicGain), int(r.Motor.Harmonicphase));
  ShowSmoothing();
}

int KOBMotorDialog::ShownGain() const {
  return reportedSmoothing_ ? reportedSmoothing_->first : Record().Motor.HarmonicGain;
}

int KOBMotorDialog::ShownPhase() const {
  return reportedSmoothing_ ? reportedSmoothing_->second : Record().Motor.Harmonicphase;
}

// Worked out from the pinned record as stored, not from what is typed in the boxes.
float KOBMotorDialog::Peak() const { return CalcPeakCurrent(Record(), Table(host())); }

// ---- the fill ----

void KOBMotorDialog::Activate() {
  AppState& st = state();
  // Without the flag the window is not filled again, so coming back to it keeps edits not yet
  // confirmed.
  if (initVarFlag_) ShowMotorSettings();
  const bool reverse = DriveIsKOB11(st) ? st.fw.Fw120N : st.fw.Fw107A;
  ui.chk_ReverseMotor->setVisible(reverse);
  ui.lbl_ReverseMotor->setVisible(reverse);
  // Run on every activation, this brings the ratio within its limits and puts its slider on the
  // same value.
  LeaveBox(ui.txtInertiaRatio);
}

void KOBMotorDialog::ShowMotorSettings() {
  // Pinning comes first because Record() below has to be the current configuration, and smoothing
  // reported for the earlier fill must not carry over to it.
  PinCurrentRecord();
  reportedSmoothing_.reset();
  AppState& st = state();
  const DriveConfig& r = Record();
  st.FillingDialog = true;
  SetSliderValue(ui.SliderIdleDelay, SliderPosition(r.IdleCurrentDelay, 100));
  // A stored running current of 0 is shown as the drive's maximum: with a 4.2 A limit the slider
  // goes to 420. OK then stores what the box shows, not the 0.
  const double run = r.RunCurrent == 0 ? GetDriveMaxCurrent(Table(host())) : r.RunCurrent;
  SetSliderValue(ui.SliderMaxCurrent, SliderPosition(run, 100));
  // The box is filled after its slider because the slider's change handler writes its own
  // position, in whole hundredths, into the same box.
  boxes().FillText(ui.txtDriveCurrent, Amps(run));
  st.FillingDialog = true;
  SetSliderValue(ui.SliderAccelDecelCurrent, SliderPosition(r.AccelDecelCurrent, 100));
  boxes().FillText(ui.txtAccelDecelCurrent, Amps(r.AccelDecelCurrent));
  st.FillingDialog = true;
  SetSliderValue(ui.SliderIdleCurrent, r.IdleCurrentPct);
  const int unit = InertiaUnitShown(r.InertiaUnitIndex);
  ui.JUnits->setCurrentIndex(unit);
  // The record keeps load inertia in kg·m² whatever the unit shown; StoreInto converts it back.
  boxes().FillText(ui.txtLoadInertia, QString::fromStdString(FormatSignificant(KgM2ToInertia(r.LoadInertia, unit))));
  SetSliderValue(ui.SliderInertiaRatio, SliderPosition(r.InertiaRatio, 10));
  ChooseOption(r.UseInertiaRatio ? ui.optRatio : ui.optValue, [this] { optValue_Click(); });
  ui.chkDampingOff->setChecked(!r.Damping);
  // toggled fires just on a change, so when the box already has the right state the handler is
  // called directly; otherwise the Advance button could keep the enabled state of an earlier
  // record.
  if (ui.chkSmoothingOff->isChecked() == !r.Smoothing) chkSmoothingOff_Click();
  else ui.chkSmoothingOff->setChecked(!r.Smoothing);
  ui.chk_ReverseMotor->setChecked(r.ReverseMotor);
  ShowSmoothing();
  initVarFlag_ = false;
  // Filled again while open (the Motor button clicked again): it shows the record.
  RecordWatch::instance().FormFilled(this);
}

// ---- currents ----

void KOBMotorDialog::RunSlider_Scroll() {
  QSlider* s = ui.SliderMaxCurrent;
  const int position = s->sliderPosition();
  // Caps the position during the drag, then writes the text straight away. Once this returns, Qt
  // carries the position into the value, and RunSlider_Change applies the coupled rule.
  const int capped = std::max(s->minimum(), KobRunSliderScroll(position, Peak()));
  if (capped != position) s->setSliderPosition(capped);
  boxes().FillText(ui.txtDriveCurrent, Amps(capped / 100.0));
}

void KOBMotorDialog::RunSlider_Change(int value) {
  // During a fill the limits are skipped and the position is just copied to the box, so a stored
  // value is shown without being altered by the current rules.
  if (!state().FillingDialog) {
    const KobCurrents c = KobRunSliderChange({value, ui.SliderAccelDecelCurrent->value()}, Peak());
    const int run = std::clamp(c.run, ui.SliderMaxCurrent->minimum(), ui.SliderMaxCurrent->maximum());
    if (run != value) {
      ui.SliderMaxCurrent->setValue(run);  // this notification again, with the capped position
      // The nested call has already written the box and adjusted accel/decel. Going on would put
      // the uncapped value back: if 450 is capped to 400, the text would end at 4.5 A.
      return;
    }
    if (c.accel != ui.SliderAccelDecelCurrent->value()) SetSliderValue(ui.SliderAccelDecelCurrent, c.accel);
  }
  boxes().FillText(ui.txtDriveCurrent, Amps(value / 100.0));
}

void KOBMotorDialog::AccelSlider_Scroll() {
  QSlider* s = ui.SliderAccelDecelCurrent;
  const int position = s->sliderPosition();
  // The running current is taken from its box, so 3.5 becomes 350, the same scale as the position
  // it is compared with.
  const int run = SliderPosition(BoxNumber(ui.txtDriveCurrent->text()), 100);
  const int capped = std::clamp(KobAccelSliderScroll({run, position}, Peak()), s->minimum(), s->maximum());
  if (capped != position) s->setSliderPosition(capped);
  boxes().FillText(ui.txtAccelDecelCurrent, Amps(capped / 100.0));
}

void KOBMotorDialog::AccelSlider_Change(int value) {
  if (!state().FillingDialog) {
    // Unlike the drag handler, this one applies the peak without looking at the running current.
    const int capped = std::clamp(KobAccelSliderChange(value, Peak()), ui.SliderAccelDecelCurrent->minimum(),
                                  ui.SliderAccelDecelCurrent->maximum());
    if (capped != value) {
      ui.SliderAccelDecelCurrent->setValue(capped);
      return;
    }
  }
  boxes().FillText(ui.txtAccelDecelCurrent, Amps(value / 100.0));
}

// ---- switches ----

void KOBMotorDialog::chkSmoothingOff_Click() {
  const bool off = ui.chkSmoothingOff->isChecked();
  ui.Advance->setEnabled(!off);
  Record().Smoothing = !off;  // at once, kept even by Cancel
}

void KOBMotorDialog::optValue_Click() {
  const bool value = ui.optValue->isChecked();
  ui.txtLoadInertia->setEnabled(value);
  ui.JUnits->setEnabled(value);
  ui.txtInertiaRatio->setEnabled(!value);
  ui.SliderInertiaRatio->setEnabled(!value);
}

// ---- boxes ----

void KOBMotorDialog::LeaveBox(QLineEdit* box) {
  // The text is read before any branch rewrites the box, because the limit rules work on what the
  // user typed.
  const QString typed = box->text();
  const float peak = Peak();
  if (box == ui.txtDriveCurrent) {
    const KobBoxes b = LeaveKobRunBox(typed, BoxNumber(ui.txtAccelDecelCurrent->text()), peak);
    boxes().FillText(box, Amps(b.run));
    if (b.accel) {
      boxes().FillText(ui.txtAccelDecelCurrent, Amps(*b.accel));
      SetSliderValue(ui.SliderAccelDecelCurrent, SliderPosition(*b.accel, 100));
    }
    // Moved last: RunSlider_Change reads the accel/decel slider, which must already hold the new
    // value or the coupled rule would work with the old one.
    SetSliderValue(ui.SliderMaxCurrent, SliderPosition(b.run, 100));
  } else if (box == ui.txtAccelDecelCurrent) {
    const double a = LeaveKobAccelBox(typed, BoxNumber(ui.txtDriveCurrent->text()), peak);
    boxes().FillText(box, Amps(a));
    SetSliderValue(ui.SliderAccelDecelCurrent, SliderPosition(a, 100));
  } else if (box == ui.txtIdlePercent) {
    const int pct = LimitIdlePercent(typed);
    boxes().FillText(box, QString::number(pct));
    SetSliderValue(ui.SliderIdleCurrent, pct);
  } else if (box == ui.IdleDelayTime) {
    const double s = LimitIdleDelay(typed);
    boxes().FillText(box, Amps(s));
    // The slider follows the text as formatted, not the unrounded number.
    SetSliderValue(ui.SliderIdleDelay, SliderPosition(BoxNumber(box->text()), 100));
  } else if (box == ui.txtInertiaRatio) {
    const double ratio = LimitInertiaRatio(typed);
    boxes().FillText(box, PlainNumber(ratio));
    SetSliderValue(ui.SliderInertiaRatio, SliderPosition(ratio, 10));
  } else if (box == ui.txtLoadInertia) {
    boxes().FillText(box, QString::fromStdString(FormatSignificant(LimitLoadInertia(typed))));
  }
}

QString KOBMotorDialog::CheckedRunningCurrent() {
  boxes().LeaveIfChanged(ui.txtDriveCurrent);
  return ui.txtDriveCurrent->text();
}

// ---- buttons ----

void KOBMotorDialog::OkClicked() {
  // A box still being edited (the download presses OK) counts as left.
  boxes().LeaveAllChanged();
  RunOk();
}

void KOBMotorDialog::Ok() {
  const float peak = Peak();
  // Compared in slider units: a peak of 4.2 A allows 420, so a slider at 450 is pulled back. This
  // has to precede StoreInto, which reads the box that the slider's handler updates.
  if (ui.SliderMaxCurrent->value() > 100.0 * peak)
    SetSliderValue(ui.SliderMaxCurrent, SliderPosition(peak, 100));
  StoreInto(state());
  // Cleared after StoreInto, which still needs the pair through HeldInto.
  reportedSmoothing_.reset();
  FinishOk(All);
}

void KOBMotorDialog::StoreInto(AppState& st) {
  // The record the window was filled from, which need not be the current one; at() throws if the
  // index is out of range.
  DriveConfig& r = st.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  r.IdleCurrentDelay = boxes().Value(ui.IdleDelayTime);
  r.IdleCurrentPct = boxes().WholeValue(ui.txtIdlePercent);
  r.RunCurrent = boxes().Value(ui.txtDriveCurrent);
  r.AccelDecelCurrent = boxes().Value(ui.txtAccelDecelCurrent);
  // The unit is stored first because the next line converts the typed inertia with it.
  r.InertiaUnitIndex = static_cast<int16_t>(InertiaUnitShown(ui.JUnits->currentIndex()));
  r.LoadInertia = InertiaToKgm2(boxes().Value(ui.txtLoadInertia), r.InertiaUnitIndex);
  r.UseInertiaRatio = ui.optRatio->isChecked();
  r.InertiaRatio = boxes().Value(ui.txtInertiaRatio);
  r.Damping = !ui.chkDampingOff->isChecked();
  r.Smoothing = !ui.chkSmoothingOff->isChecked();
  r.ReverseMotor = ui.chk_ReverseMotor->isChecked();
  HeldInto(r);
  // Raised here but not lowered: an OK without an inertia change leaves an earlier mark standing.
  if (InertiaChanged) st.InertiaSet = true;
}

// Cancel hides the window instead of destroying it, so a pair left here would still be returned by
// ShownGain and ShownPhase.
void KOBMotorDialog::OnCancel() { reportedSmoothing_.reset(); }

}  // namespace zq
