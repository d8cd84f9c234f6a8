/*
 * Edits a smoothing gain and phase, each as a box and slider kept in step: slider moves write the
 * box, and leaving a box moves the slider. Load pins the motor window's record and fills in the
 * values that window shows. OK passes the pair back to that window, or stores it directly when
 * there is none.
 */
#include "dialogs/motor/MotorAdvanceDialogKBO23.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "common/FormRegistry.h"
#include "dialogs/motor/KOBMotorDialog.h"
#include "dialogs/motor/MotorRules.h"
#include "dialogs/motor/MotorWidgets.h"

namespace zq {

MotorAdvanceDialogKBO23::MotorAdvanceDialogKBO23(DialogHost& host, QWidget* parent)
    : SettingsForm(host, QStringLiteral("MotorAdvanceDialogKBO23"), CancelRule::Hide, parent) {
  ui.setupUi(this);
  boxes().Add({{ui.Gain, kGainRange.lowest, kGainRange.highest, 0},
               {ui.Phase, kPhaseRange.lowest, kPhaseRange.highest, 0}});
  boxes().OnLeaving({ui.Gain, ui.Phase}, [this](QLineEdit* box) { LeaveBox(box); });
  WireButtons(ui.OK, ui.Cancel);
  connect(ui.MoreOrLess, &QPushButton::clicked, this, [this] { this->host().OpenDialog(QStringLiteral("Harmonizer")); });
  FormRegistry::instance().BindControl(ui.MoreOrLess, {QStringLiteral("Harmonizer")});
  connect(ui.SliderGain, &QSlider::valueChanged, this, [this](int v) { boxes().FillText(ui.Gain, QString::number(v)); });
  connect(ui.SliderPhase, &QSlider::valueChanged, this, [this](int v) { boxes().FillText(ui.Phase, QString::number(v)); });
}

MotorAdvanceDialogKBO23::~MotorAdvanceDialogKBO23() = default;

void MotorAdvanceDialogKBO23::Load(KOBMotorDialog* motorWindow) {
  motorWindow_ = motorWindow;
  // The motor window may be editing a record other than the current one, so its index is used.
  if (motorWindow) PinRecord(motorWindow->FilledIndex());
  else PinCurrentRecord();
  // What the motor window shows: reported there before, else the record's.
  const int gain = motorWindow ? motorWindow->ShownGain() : Record().Motor.HarmonicGain;
  const int phase = motorWindow ? motorWindow->ShownPhase() : Record().Motor.Harmonicphase;
  Fill(gain, phase);
}

void MotorAdvanceDialogKBO23::Fill(int gain, int phase) {
  // The sliders go first, since their handlers overwrite the boxes. If a slider ends at 100 and
  // the stored gain is 120, the box first gets 100 and then 120.
  SetSmoothing(gain, phase);
  // The stored numbers as they are, also beyond what a slider can show.
  boxes().FillText(ui.Gain, QString::number(gain));
  boxes().FillText(ui.Phase, QString::number(phase));
}

SettingsForm* MotorAdvanceDialogKBO23::Outer() const { return motorWindow_.data(); }

void MotorAdvanceDialogKBO23::FillFrom(const DriveConfig& shown) {
  Fill(shown.Motor.HarmonicGain, shown.Motor.Harmonicphase);
}

void MotorAdvanceDialogKBO23::StoreInto(AppState& s) {
  // As the motor window stores them.
  MotorParams& m = s.doc.Configs.at(static_cast<size_t>(FilledIndex())).Motor;
  m.HarmonicGain = boxes().WholeValue(ui.Gain);
  m.Harmonicphase = boxes().WholeValue(ui.Phase);
}

// These two read the sliders, so a number beyond the slider's range comes back limited, whereas OK
// takes the box text.
int MotorAdvanceDialogKBO23::SmoothingGain() const { return ui.SliderGain->value(); }
int MotorAdvanceDialogKBO23::SmoothingPhase() const { return ui.SliderPhase->value(); }

void MotorAdvanceDialogKBO23::SetSmoothing(int gain, int phase) {
  SetSliderValue(ui.SliderGain, gain);
  SetSliderValue(ui.SliderPhase, phase);
}

void MotorAdvanceDialogKBO23::LeaveBox(QLineEdit* box) {
  // The box is brought into range first; the slider is then set from the corrected text.
  boxes().Leave(box);
  // The box and its slider show one value.
  const int v = WholeNumber(BoxNumber(box->text()));
  SetSliderValue(box == ui.Gain ? ui.SliderGain : ui.SliderPhase, v);
}

void MotorAdvanceDialogKBO23::OkClicked() {
  // Ok reads the boxes, so one still being edited has to be checked before it runs.
  boxes().LeaveAllChanged();
  RunOk();
}

void MotorAdvanceDialogKBO23::Ok() {
  const int gain = boxes().WholeValue(ui.Gain);
  const int phase = boxes().WholeValue(ui.Phase);
  // The QPointer turns null if the motor window has been destroyed, and the values then go
  // straight into the record.
  if (KOBMotorDialog* w = motorWindow_) {
    // The motor window stores them at its OK; its Cancel drops them.
    w->TakeSmoothing(gain, phase);
    // No record has changed yet on this path, so the dialog just hides without FinishOk.
    hide();
    return;
  }
  StoreInto(state());
  FinishOk(None);
}

}  // namespace zq
