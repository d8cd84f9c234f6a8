#include "dialogs/motor/MotorDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <functional>

#include "catalogue/Catalogue.h"
#include "catalogue/MotorRows.h"
#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/RecordWatch.h"
#include "dialogs/motor/MotorWidgets.h"
#include "files/SummaryGrid.h"
#include "model/RecordFields.h"
#include "model/DriveFamilies.h"
#include "model/Units.h"

namespace zq {

namespace {
// What the motor list shows for a record without a catalogue motor.
const QString kNoMotorText = QStringLiteral("(none)");
}  // namespace

MotorDialog::MotorDialog(DialogHost& host, QWidget* parent)
    : SettingsForm(host, QStringLiteral("MotorDialog"), CancelRule::Hide, parent) {
  ui.setupUi(this);
  // The range the running current is clamped to, as the box takes the focus.
  ui.txtDriveCurrent->installEventFilter(this);
  boxes().Add({{ui.txtDriveCurrent, 0.1, kCurrentSliderMax / 100.0, 2},
               {ui.txtIdlePercent, 0, kIdleSliderMax, 0},
               {ui.IdleDelayTime, 0, kIdleDelaySliderMax / 100.0, 2},
               {ui.txtLoadInertia, 0, 999999},
               {ui.txtInertiaRatio, 0, kRatioSliderMax / 10.0}});
  boxes().OnLeaving({ui.txtDriveCurrent, ui.txtIdlePercent, ui.IdleDelayTime, ui.txtLoadInertia, ui.txtInertiaRatio},
                    [this](QLineEdit* box) { LeaveBox(box); });
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  connect(ui.Wiring, &QPushButton::clicked, this, [this] { Wiring_Click(); });
  connect(ui.DefineNewMotor, &QPushButton::clicked, this, [this] { DefineNewMotor_Click(); });
  connect(ui.MoreOrLess, &QPushButton::clicked, this, [this] { MoreOrLess_Click(); });
  FormRegistry::instance().BindControl(ui.DefineNewMotor, {QStringLiteral("EditMotor")});

  connect(ui.MotorList, &QComboBox::currentIndexChanged, this, [this] { MotorList_Click(); });
  // The motor options are a pair of their own: without a group Qt counts the
  // inertia options in the frame below as theirs, so a click on the chosen
  // option cleared it and choosing one cleared the inertia option.
  auto* motorKind = new QButtonGroup(this);
  motorKind->addButton(ui.optStandard);
  motorKind->addButton(ui.optCustom);
  connect(ui.optStandard, &QRadioButton::toggled, this, [this](bool on) { if (on) optStandard_Click(); });
  connect(ui.optCustom, &QRadioButton::toggled, this, [this](bool on) { if (on) optCustom_Click(); });
  connect(ui.optValue, &QRadioButton::toggled, this, [this] { optValue_Click(); });

  connect(ui.SliderMaxCurrent, &QSlider::valueChanged, this, [this](int v) { SliderMaxCurrent_Change(v); });
  connect(ui.SliderMaxCurrent, &QSlider::actionTriggered, this, [this] { SliderMaxCurrent_Scroll(); });
  WireIdleAndInertia(this, ui, InertiaChanged);
}

MotorDialog::~MotorDialog() = default;

void MotorDialog::setInitVarFlag(bool on) {
  initVarFlag_ = on;
  // Shown again while open: the activation that follows a show comes now.
  if (on && isVisible()) Activate();
}

// ---- start-up and the list ----

void MotorDialog::FormLoad() {
  startUpLoad_ = true;
  LoadMotorList(1);
  startUpLoad_ = false;
  state().FillingDialog = true;
  ShowMotorSettings();
  state().FillingDialog = false;
  MoreOrLess_Click();
}

void MotorDialog::MoreOrLess_Click() {
  // The window always shows the full motor data.
  ui.FrameMotorSpecs->resize(ui.FrameMotorSpecs->width(), 2355 / 15);
  ui.FrameOtherMotor->resize(ui.FrameOtherMotor->width(), 2115 / 15);
  ui.MotorMore->show();
  ui.OtherMore->show();
}

QStringList MotorDialog::ListEntries() const {
  QStringList entries;
  for (int i = 0; i < ui.MotorList->count(); ++i) entries << ui.MotorList->itemText(i);
  return entries;
}

bool MotorDialog::ProgramCallWhileOpen() const { return isVisible() && !filling_; }

void MotorDialog::LoadMotorList(int motorTable, bool freshRecords) {
  (void)motorTable;
  const bool open = ProgramCallWhileOpen();
  // The entry the open window shows, chosen again in the new list.
  const QString shown = ui.MotorList->currentIndex() >= 0 ? ui.MotorList->currentText() : QString();
  const QString placeholder = ui.MotorList->placeholderText();
  if (!open) PinCurrentRecord();
  Catalogue* cat = host().catalogue();
  const auto rows = cat ? cat->SelectMotors(MotorListSQL(QString(), DriveIs3Phase(state()))) : std::nullopt;
  if (!rows || rows->Empty()) {
    // Every model pick loads the list again; the user hears of it once.
    if (!noMotorTableTold_)
      Prompt::Message(rows ? QStringLiteral("Fail to get motor database.")
                           : QStringLiteral("Fail to get Motor database."),
                      QString());
    noMotorTableTold_ = true;
    return;
  }
  const int volts = static_cast<int>(state().sel.DriveVoltage);
  const bool low = IsLowCurrentModel(SelectedModelNumber(state()));
  listFilling_ = true;
  ui.MotorList->clear();
  for (const QSqlRecord& r : rows->Rows()) {
    MotorListRow row;
    row.partNoX = r.value(QStringLiteral("PartNoX")).toString();
    bool ok = false;
    const QVariant current = r.value(QStringLiteral("Current"));
    if (!current.isNull() && (current.toDouble(&ok), ok)) row.current = current.toDouble();
    const QVariant v = r.value(QStringLiteral("Volts"));
    if (!v.isNull() && (v.toDouble(&ok), ok)) row.volts = v.toDouble();
    if (MotorListed(row, volts, low)) ui.MotorList->addItem(MotorListEntry(row.partNoX));
  }
  if (open) {
    const int index = shown.isEmpty() ? -1 : ui.MotorList->findText(shown);
    ui.MotorList->setPlaceholderText(index < 0 ? (shown.isEmpty() ? placeholder : shown) : QString());
    ui.MotorList->setCurrentIndex(index);
  }
  listFilling_ = false;
  if (ui.MotorList->count() == 0) {
    // No motor suits the drive: nothing to select.
    Prompt::Message(QStringLiteral("Invalid property value"), QString());
    return;
  }
  freshRecords_ = freshRecords;
  SetMotorList(QString::fromStdString(state().CurrentMotorName));
  freshRecords_ = false;
}

void MotorDialog::SetMotorList(const QString& mtrname) {
  if (ProgramCallWhileOpen()) {
    // The current record takes the motor; the open window, whichever record
    // it edits, shows it by the record watch's keeping refill, as any change
    // behind it, never by a fill of its own that drops the user's changes.
    DriveConfig& current = state().doc.Current();
    const QStringList entries = ListEntries();
    int index = FindMotorEntry(entries, mtrname);
    const bool first = index < 0 && freshRecords_ && !entries.isEmpty();
    if (first) index = 0;
    if (!MotorListEntry(QString::fromStdString(current.Motor.PartNoX)).isEmpty() && index >= 0)
      TakeListedMotor(entries[index], current);
    // The program's motor is the selected configuration's.
    if (first) state().CurrentMotorName = current.Motor.ListedName();
    return;
  }
  PinCurrentRecord();
  const QStringList entries = ListEntries();
  int index = FindMotorEntry(entries, mtrname);
  const QString recordMotor = MotorListEntry(QString::fromStdString(Record().Motor.PartNoX));
  if (recordMotor.isEmpty() && !startUpLoad_) {
    // Only the start-up gives a record without a motor one; later such a
    // record (an older file's, an upload's) shows none and gets none.
    ShowListedRecordMotor();
    UpdateCurrentRange();
    return;
  }
  // At start-up a record without a motor takes the first entry, and so does a
  // record just reset for another drive whose list does not offer its motor
  // (a two-phase motor on a three-phase drive); a record's own motor from a
  // file or a drive is kept, never swapped for another.
  const bool first = index < 0 && (recordMotor.isEmpty() || freshRecords_) && !entries.isEmpty();
  if (first) index = 0;
  listFilling_ = true;
  ui.MotorList->setCurrentIndex(index);
  listFilling_ = false;
  ui.MotorList->setPlaceholderText(index < 0 ? recordMotor : QString());
  MotorList_Click();
  // The program's motor is the selected configuration's.
  if (first && freshRecords_) state().CurrentMotorName = Record().Motor.ListedName();
}

void MotorDialog::TakeListedMotor(const QString& entry, DriveConfig& r) {
  Catalogue* cat = host().catalogue();
  const auto rows =
      cat ? cat->SelectMotors(MotorListSQL(MotorQueryPart(entry), DriveIs3Phase(state()))) : std::nullopt;
  if (!rows || rows->Empty()) return;
  // Where the catalogue tunes one motor for several supply classes, the
  // row of the drive's class.
  const QSqlRecord* chosen = &rows->Row(0);
  const int volts = static_cast<int>(state().sel.DriveVoltage);
  for (const QSqlRecord& row : rows->Rows()) {
    MotorListRow probe;
    bool ok = false;
    const QVariant v = row.value(QStringLiteral("Volts"));
    if (!v.isNull() && (v.toDouble(&ok), ok)) probe.volts = v.toDouble();
    if (volts >= 1 && MotorListed(probe, volts, false)) {
      chosen = &row;
      break;
    }
  }
  CopyMotorRow(*chosen, r.Motor);
  HarmonicGain = r.Motor.HarmonicGain;
  Harmonicphase = r.Motor.Harmonicphase;
  LeadangleDeg = r.Motor.LeadangleDeg;
  LeadangleRps = r.Motor.LeadangleRps;
}

void MotorDialog::MotorList_Click() {
  if (listFilling_) return;
  if (ui.MotorList->currentIndex() >= 0) {
    ui.MotorList->setPlaceholderText(QString());
    TakeListedMotor(ui.MotorList->currentText(), Record());
  }
  ShowRecordMotor();
  UpdateCurrentRange();
}

void MotorDialog::ShowRecordMotor() {
  const MotorParams& m = Record().Motor;
  if (m.PartNoX.empty()) return;
  const CurrentLimits l = Limits();
  SetSliderValue(ui.SliderMaxCurrent, l.driveMax < static_cast<float>(m.Current) ? SliderPosition(l.driveMax, 100)
                                                                                  : SliderPosition(m.Current, 100));
  ShowMotorLabels();
}

bool MotorDialog::RecordHasMotor() const { return Record().Motor.Named(); }

void MotorDialog::ShowMotorLabels() {
  const MotorParams& m = Record().Motor;
  if (!RecordHasMotor()) {
    // A record without a catalogue motor (an older file's) shows none, not
    // what the window showed for another record.
    for (QLabel* l : {ui.RotorInertiaUnit, ui.lblTorqueUnit, ui.lblRatedTorque, ui.lblRatedCurrent, ui.lblRotorInertia,
                      ui.lblSmoothingGain, ui.lblSmoothingPhase, ui.lblDeg, ui.lblrps, ui.Connection})
      l->clear();
    return;
  }
  ui.RotorInertiaUnit->setText(QString::fromStdString(InertiaUnitName(m.InertiaUnit)));
  ui.lblTorqueUnit->setText(QString::fromStdString(TorqueUnitName(m.TorqueUnit)));
  ui.lblRatedTorque->setText(FormatFixedDecimals(m.Torque, 1));
  ui.lblRatedCurrent->setText(PlainNumber(m.Current));
  ui.lblRotorInertia->setText(FormatFixedDecimals(m.Inertia, 1));
  ui.lblSmoothingGain->setText(QString::number(m.HarmonicGain));
  ui.lblSmoothingPhase->setText(QString::number(m.Harmonicphase));
  ui.lblDeg->setText(QString::number(m.LeadangleDeg));
  ui.lblrps->setText(QString::number(m.LeadangleRps));
  ui.Connection->setText(QString::fromStdString(m.Connection));
}

void MotorDialog::ShowListedRecordMotor() {
  const QString recordMotor = MotorListEntry(QString::fromStdString(Record().Motor.PartNoX));
  const int index = recordMotor.isEmpty() ? -1 : FindMotorEntry(ListEntries(), recordMotor);
  listFilling_ = true;
  // A list that chooses nothing needs a placeholder: without one Qt chooses
  // its first entry, the motor of no record.
  if (index < 0) ui.MotorList->setPlaceholderText(recordMotor.isEmpty() ? kNoMotorText : recordMotor);
  ui.MotorList->setCurrentIndex(index);
  if (index >= 0) ui.MotorList->setPlaceholderText(QString());
  listFilling_ = false;
  ShowMotorLabels();
}

// ---- the fill ----

void MotorDialog::Activate() {
  ui.chk_ReverseMotor->setVisible(state().fw.Fw107A);
  if (initVarFlag_) ShowMotorSettings();
}

void MotorDialog::ShowMotorSettings() {
  PinCurrentRecord();
  reportedCustom_.reset();
  filling_ = true;
  AppState& st = state();
  DriveConfig& r = Record();
  if (r.UseCustomMotor) ChooseOption(ui.optCustom, [this] { optCustom_Click(); });
  else ChooseOption(ui.optStandard, [this] { optStandard_Click(); });
  // A record that holds no catalogue motor is shown with none: no other
  // record's motor is put into it, and its current stays as it is.
  if (RecordHasMotor()) {
    st.CurrentMotorName = r.Motor.PartNoX;
    if (!r.UseCustomMotor) SetMotorList(QString::fromStdString(st.CurrentMotorName));
  } else if (!r.UseCustomMotor) {
    ShowListedRecordMotor();
  }
  st.FillingDialog = false;
  SetSliderValue(ui.SliderIdleDelay, SliderPosition(r.IdleCurrentDelay, 100));
  if (r.UseCustomMotor) {
    boxes().FillText(ui.txtDriveCurrent, Amps(std::min(r.RunCurrent, ShownCustom().Current)));
    ShowCustomSpecs();
  } else {
    boxes().FillText(ui.txtDriveCurrent, Amps(r.RunCurrent));
  }
  SetSliderValue(ui.SliderMaxCurrent, SliderPosition(BoxNumber(ui.txtDriveCurrent->text()), 100));
  st.FillingDialog = true;
  SetSliderValue(ui.SliderIdleCurrent, r.IdleCurrentPct);
  const int unit = InertiaUnitShown(r.InertiaUnitIndex);
  ui.JUnits->setCurrentIndex(unit);
  boxes().FillText(ui.txtLoadInertia, QString::fromStdString(FormatSignificant(KgM2ToInertia(r.LoadInertia, unit))));
  LeaveBox(ui.txtLoadInertia);
  SetSliderValue(ui.SliderInertiaRatio, SliderPosition(r.InertiaRatio, 10));
  if (r.UseInertiaRatio) ChooseOption(ui.optRatio, [this] { optValue_Click(); });
  else ChooseOption(ui.optValue, [this] { optValue_Click(); });
  ui.chkDampingOff->setChecked(!r.Damping);
  ui.chkSmoothingOff->setChecked(!r.Smoothing);
  ui.chk_ReverseMotor->setChecked(r.ReverseMotor);
  initVarFlag_ = false;
  filling_ = false;
  UpdateCurrentRange();
  // Filled again while open (the Motor button clicked again): it shows the record.
  RecordWatch::instance().FormFilled(this);
}

void MotorDialog::ShowCustomSpecs() {
  const CustomMotorParams& c = ShownCustom();
  ui.OtherTorque->setText(QString::fromStdString(FormatSignificant(c.Torque)));
  ui.OtherTorqueUnit->setText(QString::fromStdString(TorqueUnitName(c.TorqueUnit)));
  ui.OtherInertia->setText(QString::fromStdString(FormatSignificant(c.Inertia)));
  ui.OtherInertiaUnit->setText(QString::fromStdString(InertiaUnitName(c.InertiaUnit)));
  ui.OtherCurrent->setText(PlainNumber(c.Current));
  ui.OtherHarmonicGain->setText(QString::number(c.HarmonicGain));
  ui.OtherHarmonicPhase->setText(QString::number(c.Harmonicphase));
  ui.OtherDeg->setText(QString::number(c.LeadangleDeg));
  ui.OtherRPS->setText(QString::number(c.LeadangleRps));
}

// ---- options ----

void MotorDialog::optStandard_Click() {
  AppState& st = state();
  const DriveConfig& r = Record();
  ui.MotorList->setEnabled(true);
  ui.DefineNewMotor->setEnabled(false);
  st.FillingDialog = false;
  const float driveMax = Limits().driveMax;
  // Without a catalogue motor there is no rated current to go to.
  const double rated = RecordHasMotor() ? r.Motor.Current : r.RunCurrent;
  SetSliderValue(ui.SliderMaxCurrent, driveMax >= static_cast<float>(r.RunCurrent) ? SliderPosition(rated, 100)
                                                                              : SliderPosition(driveMax, 100));
  st.FillingDialog = true;
  ui.FrameOtherMotor->hide();
  ui.FrameMotorSpecs->show();
  // The list and the specs name the record's motor, whichever record they showed before.
  ShowListedRecordMotor();
  UpdateCurrentRange();
}

void MotorDialog::optCustom_Click() {
  AppState& st = state();
  const CustomMotorParams& custom = ShownCustom();
  ui.MotorList->setEnabled(false);
  ui.DefineNewMotor->setEnabled(true);
  ui.FrameOtherMotor->show();
  ui.FrameMotorSpecs->hide();
  st.FillingDialog = false;
  const float driveMax = Limits().driveMax;
  if (driveMax >= static_cast<float>(custom.Current)) {
    SetSliderValue(ui.SliderMaxCurrent, SliderPosition(custom.Current, 100));
    st.FillingDialog = true;
  } else {
    SetSliderValue(ui.SliderMaxCurrent, SliderPosition(driveMax, 100));
  }
  ShowCustomSpecs();
  UpdateCurrentRange();
}

void MotorDialog::optValue_Click() {
  const bool value = ui.optValue->isChecked();
  ui.txtLoadInertia->setEnabled(value);
  ui.JUnits->setEnabled(value);
  ui.txtInertiaRatio->setEnabled(!value);
  ui.SliderInertiaRatio->setEnabled(!value);
}

// ---- running current ----

CurrentLimits MotorDialog::Limits() const {
  Catalogue* cat = host().catalogue();
  const DriveTableView* table = cat ? &cat->DriveModels() : nullptr;
  CurrentLimits l;
  l.driveMax = GetDriveMaxCurrent(table);
  l.custom = ui.optCustom->isChecked();
  if (reportedCustom_) {
    DriveConfig shown = Record();
    shown.Custom = *reportedCustom_;
    l.peak = CalcPeakCurrent(shown, table, MotorDialogChoice{l.custom});
  } else {
    l.peak = CalcPeakCurrent(Record(), table, MotorDialogChoice{l.custom});
  }
  l.customRated = ShownCustom().Current;
  return l;
}

const CustomMotorParams& MotorDialog::ShownCustom() const {
  return reportedCustom_ ? *reportedCustom_ : Record().Custom;
}

void MotorDialog::TakeCustom(const CustomMotorParams& custom) {
  // Handed back, not stored: this window's OK stores it.
  reportedCustom_ = custom;
}

void MotorDialog::HeldInto(DriveConfig& r) const {
  if (reportedCustom_) r.Custom = *reportedCustom_;
}

void MotorDialog::Hold(const DriveConfig& r) {
  if (SameCustomMotor(r.Custom, Record().Custom)) return;
  reportedCustom_ = r.Custom;
  ShowCustomSpecs();
  UpdateCurrentRange();
}

void MotorDialog::UpdateCurrentRange() {
  const float top = std::min(Limits().peak, static_cast<float>(kCurrentSliderMax / 100.0));
  boxes().SetRange(ui.txtDriveCurrent, std::min(0.1, static_cast<double>(top)), top);
}

void MotorDialog::SetCurrentSlider(int position) { SetSliderValue(ui.SliderMaxCurrent, position); }

void MotorDialog::SliderMaxCurrent_Change(int value) {
  if (!state().FillingDialog) {
    const int capped = std::clamp(CapRunningCurrentSlider(value, Limits()), ui.SliderMaxCurrent->minimum(),
                                  ui.SliderMaxCurrent->maximum());
    if (capped != value) {
      ui.SliderMaxCurrent->setValue(capped);  // runs this notification again with the capped value
      return;
    }
  }
  boxes().FillText(ui.txtDriveCurrent, Amps(value / 100.0));
}

void MotorDialog::SliderMaxCurrent_Scroll() {
  QSlider* s = ui.SliderMaxCurrent;
  const int position = s->sliderPosition();
  const int capped = std::clamp(CapRunningCurrentSlider(position, Limits()), s->minimum(), s->maximum());
  if (capped != position) s->setSliderPosition(capped);
  boxes().FillText(ui.txtDriveCurrent, Amps(capped / 100.0));
}

// ---- boxes ----

bool MotorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.txtDriveCurrent && event->type() == QEvent::FocusIn) UpdateCurrentRange();
  return SettingsForm::eventFilter(watched, event);
}

void MotorDialog::LeaveBox(QLineEdit* box) {
  if (box == ui.txtDriveCurrent) UpdateCurrentRange();
  boxes().Leave(box);
  const double v = BoxNumber(box->text());
  if (box == ui.txtDriveCurrent) {
    SetSliderValue(ui.SliderMaxCurrent, SliderPosition(v, 100));
  } else if (box == ui.txtIdlePercent) {
    SetSliderValue(ui.SliderIdleCurrent, SliderPosition(v, 1));
  } else if (box == ui.IdleDelayTime) {
    SetSliderValue(ui.SliderIdleDelay, SliderPosition(v, 100));
  } else if (box == ui.txtInertiaRatio) {
    SetSliderValue(ui.SliderInertiaRatio, SliderPosition(v, 10));
  } else if (box == ui.txtLoadInertia) {
    boxes().FillText(box, QString::fromStdString(FormatSignificant(v)));
  }
}

QString MotorDialog::CheckedRunningCurrent() {
  boxes().LeaveIfChanged(ui.txtDriveCurrent);
  return ui.txtDriveCurrent->text();
}

// ---- buttons ----

void MotorDialog::OkClicked() {
  // A box still being edited (a command taking the window's change presses OK) counts as left.
  boxes().LeaveAllChanged();
  RunOk();
}

void MotorDialog::Ok() {
  const CurrentLimits l = Limits();
  if (!Record().UseCustomMotor && 100.0 * l.peak < ui.SliderMaxCurrent->value())
    SetSliderValue(ui.SliderMaxCurrent, SliderPosition(l.peak, 100));
  StoreInto(state());
  reportedCustom_.reset();
  FinishOk(All);
}

void MotorDialog::StoreInto(AppState& st) {
  DriveConfig& r = st.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  if (reportedCustom_) r.Custom = *reportedCustom_;
  r.Unconfigured = false;
  r.IdleCurrentDelay = boxes().Value(ui.IdleDelayTime);
  r.IdleCurrentPct = boxes().WholeValue(ui.txtIdlePercent);
  r.InertiaUnitIndex = static_cast<int16_t>(InertiaUnitShown(ui.JUnits->currentIndex()));
  r.LoadInertia = InertiaToKgm2(boxes().Value(ui.txtLoadInertia), r.InertiaUnitIndex);
  r.UseInertiaRatio = ui.optRatio->isChecked();
  r.InertiaRatio = boxes().Value(ui.txtInertiaRatio);
  r.UseCustomMotor = ui.optCustom->isChecked();
  r.Damping = !ui.chkDampingOff->isChecked();
  r.Smoothing = !ui.chkSmoothingOff->isChecked();
  r.RunCurrent = boxes().Value(ui.txtDriveCurrent);
  r.ReverseMotor = ui.chk_ReverseMotor->isChecked();
  if (InertiaChanged) st.InertiaSet = true;
  // The program's motor is the selected configuration's: a window kept on
  // another one stores its motor in its record alone.
  if (ui.MotorList->isEnabled() && ui.MotorList->currentIndex() >= 0 && FilledIndex() == st.doc.CurrentConfigIndex)
    st.CurrentMotorName = ui.MotorList->currentText().toStdString();
}

void MotorDialog::DefineNewMotor_Click() {
  state().FillingDialog = true;
  host().OpenDialog(QStringLiteral("EditMotor"));
}

void MotorDialog::Wiring_Click() {
  ShowHelp(QString::fromStdString(state().HelpPath) + QStringLiteral("Connecting_the_Motor.html"));
}

}  // namespace zq
