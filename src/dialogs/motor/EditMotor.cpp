#include "dialogs/motor/EditMotor.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "catalogue/Catalogue.h"
#include "common/FormRegistry.h"
#include "common/NameEntry.h"
#include "common/Prompt.h"
#include "dialogs/motor/MotorDialog.h"
#include "dialogs/motor/MotorRules.h"
#include "dialogs/motor/MotorWidgets.h"
#include "model/Units.h"

namespace zq {

EditMotor::EditMotor(DialogHost& host, QWidget* parent)
    : SettingsForm(host, QStringLiteral("EditMotor"), CancelRule::Hide, parent) {
  ui.setupUi(this);
  const QList<QLineEdit*> numeric = {ui.txtRatedCurrent, ui.txtRatedTorque, ui.txtRotorInertia, ui.txtR, ui.txtL,
                                     ui.txtMaxVolts,     ui.txtDeg,        ui.txtRPS,          ui.Gain, ui.Phase};
  ui.txtMotorName->installEventFilter(this);
  auto add = [this](QLineEdit* box, BoxRange r, int decimals = BoxRule::kShortest) {
    boxes().Add(box, r.lowest, r.highest, decimals);
  };
  add(ui.txtRatedCurrent, kRatedCurrentRange);
  add(ui.txtRatedTorque, kTorqueRange);
  add(ui.txtRotorInertia, kRotorInertiaRange);
  add(ui.txtR, kResistanceRange);
  add(ui.txtL, kInductanceRange);
  add(ui.txtMaxVolts, kMaxVoltsRange);  // kept as typed: the slider only shows whole percents
  add(ui.txtDeg, kLeadAngleRange);
  add(ui.txtRPS, kLeadSpeedRange);
  add(ui.Gain, kGainRange, 0);
  add(ui.Phase, kPhaseRange, 0);
  for (QLineEdit* b : numeric) boxes().OnLeaving({b}, [this](QLineEdit* box) { LeaveBox(box); });
  WireButtons(ui.OK, ui.Cancel, ui.Help);
  connect(ui.Wizard, &QPushButton::clicked, this, [this] { this->host().OpenDialog(QStringLiteral("Harmonizer")); });
  FormRegistry::instance().BindControl(ui.Wizard, {QStringLiteral("Harmonizer")});

  connect(ui.SliderGain, &QSlider::valueChanged, this, [this](int v) { boxes().FillText(ui.Gain, QString::number(v)); });
  connect(ui.SliderPhase, &QSlider::valueChanged, this, [this](int v) { boxes().FillText(ui.Phase, QString::number(v)); });
  connect(ui.SliderMaxVolts, &QSlider::valueChanged, this,
          [this](int v) { boxes().FillText(ui.txtMaxVolts, QString::number(v)); });
}

EditMotor::~EditMotor() = default;

void EditMotor::Load(MotorDialog* motorWindow) {
  dismissed_ = false;
  motorWindow_ = motorWindow;
  if (motorWindow) PinRecord(motorWindow->FilledIndex());
  else PinCurrentRecord();
  // What the motor window shows: handed back there before, else the record's.
  Fill(motorWindow ? motorWindow->ShownCustom() : Record().Custom);
}

SettingsForm* EditMotor::Outer() const { return motorWindow_.data(); }

void EditMotor::FillFrom(const DriveConfig& shown) { Fill(shown.Custom); }

void EditMotor::Fill(const CustomMotorParams& c) {
  state().FillingDialog = true;
  // A typed value as it was typed, so OK on an untouched editor keeps it; a
  // computed one in the editor's own format.
  boxes().Fill(ui.txtRatedTorque, c.Torque, QString::fromStdString(FormatSignificant(c.Torque)));
  ui.TorqueUnit->setCurrentIndex(UnitEntry(c.TorqueUnit, ui.TorqueUnit->count()));
  boxes().Fill(ui.txtRotorInertia, c.Inertia, QString::fromStdString(FormatSignificant(c.Inertia)));
  ui.JUnits->setCurrentIndex(UnitEntry(c.InertiaUnit, ui.JUnits->count()));
  SetSliderValue(ui.SliderGain, c.HarmonicGain);
  SetSliderValue(ui.SliderPhase, c.Harmonicphase);
  // The stored numbers as they are, also beyond what a slider can show.
  boxes().FillText(ui.Gain, QString::number(c.HarmonicGain));
  boxes().FillText(ui.Phase, QString::number(c.Harmonicphase));
  boxes().Fill(ui.txtRatedCurrent, c.Current, PlainNumber(c.Current));
  boxes().Fill(ui.txtR, c.R, PlainNumber(c.R));
  boxes().Fill(ui.txtL, c.L, PlainNumber(c.L));
  ui.txtMotorName->setText(QString::fromStdString(c.partNo));
  // The slider stands on whole percents and the box shows its number; a
  // voltage typed between them (55.5) is shown and kept as it is.
  SetSliderValue(ui.SliderMaxVolts, SliderPosition(c.Volts, 1));
  boxes().Fill(ui.txtMaxVolts, c.Volts, QString::number(ui.SliderMaxVolts->value()));
  boxes().FillText(ui.txtRPS, QString::number(c.LeadangleRps));
  boxes().FillText(ui.txtDeg, QString::number(c.LeadangleDeg));
}

int EditMotor::SmoothingGain() const { return ui.SliderGain->value(); }
int EditMotor::SmoothingPhase() const { return ui.SliderPhase->value(); }

void EditMotor::SetSmoothing(int gain, int phase) {
  SetSliderValue(ui.SliderGain, gain);
  SetSliderValue(ui.SliderPhase, phase);
}

bool EditMotor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.txtMotorName && event->type() == QEvent::FocusOut) LeaveBox(ui.txtMotorName);
  return SettingsForm::eventFilter(watched, event);
}

bool EditMotor::NameRefused() {
  const QString refusal = MotorNameRefusal(ui.txtMotorName->text());
  if (refusal.isEmpty()) return false;
  // The typed name stays in the box for the user to mend.
  Prompt::Message(refusal, QString(), PromptButtons::Ok, PromptIcon::Information);
  return true;
}

void EditMotor::LeaveBox(QLineEdit* box) {
  if (box == ui.txtMotorName) {
    // Left for OK, which checks the name itself, or for Cancel, which keeps
    // nothing: one word or none, never two.
    // The editor going away (Esc, the close box) keeps nothing either: the
    // box loses the focus as the window goes, after the user is done with it.
    const QWidget* next = QApplication::focusWidget();
    if (next != ui.OK && next != ui.Cancel && !dismissed_ && isVisible()) NameRefused();
    return;
  }
  boxes().Leave(box);
  // Gain and phase are whole numbers: the slider takes the box's value and
  // writes it back. The voltage box leaves its slider alone, so a typed 55.5
  // is not turned into the slider's 56.
  const int v = WholeNumber(BoxNumber(box->text()));
  if (box == ui.Gain) SetSliderValue(ui.SliderGain, v);
  else if (box == ui.Phase) SetSliderValue(ui.SliderPhase, v);
}

void EditMotor::OnCancel() { dismissed_ = true; }

void EditMotor::OkClicked() {
  boxes().LeaveAllChanged();
  // A name the file or the drive cannot carry is refused, the editor stays open.
  if (NameRefused()) return;
  RunOk();
}

CustomMotorParams EditMotor::Edited() {
  CustomMotorParams c;
  c.Torque = boxes().Value(ui.txtRatedTorque);
  c.TorqueUnit = static_cast<int16_t>(ui.TorqueUnit->currentIndex());
  c.Inertia = boxes().Value(ui.txtRotorInertia);
  c.InertiaUnit = static_cast<int16_t>(ui.JUnits->currentIndex());
  c.HarmonicGain = boxes().WholeValue(ui.Gain);
  c.Harmonicphase = boxes().WholeValue(ui.Phase);
  c.Current = boxes().Value(ui.txtRatedCurrent);
  c.R = boxes().Value(ui.txtR);
  c.L = boxes().Value(ui.txtL);
  c.Volts = boxes().Value(ui.txtMaxVolts);
  c.partNo = ui.txtMotorName->text().toStdString();
  c.LeadangleDeg = boxes().WholeValue(ui.txtDeg);
  c.LeadangleRps = boxes().WholeValue(ui.txtRPS);
  return c;
}

void EditMotor::StoreInto(AppState& s) {
  // Opened from the motor window, as that window's OK stores the motor.
  DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
  r.Custom = Edited();
  if (!(motorWindow_ && motorWindow_->isVisible())) r.UseCustomMotor = true;
}

void EditMotor::Ok() {
  AppState& st = state();
  st.FillingDialog = false;
  // Opened from the motor window, the editor hands the motor back to it: that
  // window's OK stores it, its Cancel drops it.
  MotorDialog* handBack = motorWindow_ && motorWindow_->isVisible() ? motorWindow_.data() : nullptr;
  const CustomMotorParams c = Edited();
  const int torqueUnit = c.TorqueUnit;
  const int inertiaUnit = c.InertiaUnit;
  if (handBack) handBack->TakeCustom(c);
  else StoreInto(st);

  if (MotorDialog* m = motorWindow_) {
    m->ui.OtherTorque->setText(ui.txtRatedTorque->text());
    m->ui.OtherTorqueUnit->setText(QString::fromStdString(TorqueUnitName(torqueUnit)));
    m->ui.OtherInertia->setText(ui.txtRotorInertia->text());
    m->ui.OtherInertiaUnit->setText(QString::fromStdString(InertiaUnitName(inertiaUnit)));
    m->ui.OtherCurrent->setText(ui.txtRatedCurrent->text());
    m->ui.OtherHarmonicGain->setText(ui.Gain->text());
    m->ui.OtherHarmonicPhase->setText(ui.Phase->text());
    m->ui.OtherDeg->setText(ui.txtDeg->text());
    m->ui.OtherRPS->setText(ui.txtRPS->text());
  }
  // The running current the motor window derives is held to the drive; the record keeps the rating typed.
  Catalogue* cat = host().catalogue();
  const float driveMax = GetDriveMaxCurrent(cat ? &cat->DriveModels() : nullptr);
  if (driveMax < static_cast<float>(c.Current)) boxes().FillText(ui.txtRatedCurrent, PlainNumber(driveMax));
  if (MotorDialog* m = motorWindow_) {
    m->SetCurrentSlider(SliderPosition(BoxNumber(ui.txtRatedCurrent->text()), 100));
    const int floor = RunningCurrentFloor(m->Limits());
    if (m->ui.SliderMaxCurrent->value() < floor) m->SetCurrentSlider(floor);
  }
  st.FillingDialog = true;
  if (handBack) {
    hide();
    return;
  }
  FinishOk(None);
}

}  // namespace zq
