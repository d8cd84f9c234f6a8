#pragma once
// Setting the motor windows' controls from code the way the user's action
// would: the control's handler runs, also when the value does not change, so
// a fill always leaves each box showing its slider and each option's enabling
// in force.
#include <QLineEdit>
#include <QSlider>
#include <functional>

#include "dialogs/common/SettingsForm.h"
#include "dialogs/motor/MotorRules.h"

class QRadioButton;

namespace zq {

// Moves the slider; its change notification (valueChanged) runs even when it
// already stood there. Positions beyond the slider's range stop at its end.
void SetSliderValue(QSlider* slider, int position);

// Chooses the option; `handler` runs also when it was already chosen.
void ChooseOption(QRadioButton* option, const std::function<void()>& handler);

// The idle current and delay sliders into their boxes, the idle amps label
// following the percentage and the running current, and every inertia edit
// noted: alike in the motor windows that have them.
template <class Ui>
void WireIdleAndInertia(SettingsForm* form, Ui& ui, bool& inertiaChanged) {
  NumericBoxes& boxes = form->boxes();
  QObject::connect(ui.SliderIdleCurrent, &QSlider::valueChanged, form,
                   [&boxes, &ui](int v) { boxes.FillText(ui.txtIdlePercent, QString::number(v)); });
  QObject::connect(ui.SliderIdleDelay, &QSlider::valueChanged, form,
                   [&boxes, &ui](int v) { boxes.FillText(ui.IdleDelayTime, Amps(v / 100.0)); });
  QObject::connect(ui.SliderInertiaRatio, &QSlider::valueChanged, form, [&boxes, &ui, &inertiaChanged](int v) {
    boxes.FillText(ui.txtInertiaRatio, PlainNumber(v / 10.0));
    inertiaChanged = true;
  });
  const auto showIdleAmps = [&ui] {
    if (auto text = IdleAmpsText(ui.txtIdlePercent->text(), ui.txtDriveCurrent->text())) ui.IdleLabel->setText(*text);
  };
  QObject::connect(ui.txtDriveCurrent, &QLineEdit::textChanged, form, showIdleAmps);
  QObject::connect(ui.txtIdlePercent, &QLineEdit::textChanged, form, showIdleAmps);
  for (QLineEdit* box : {ui.txtInertiaRatio, ui.txtLoadInertia})
    QObject::connect(box, &QLineEdit::textChanged, form, [&inertiaChanged] { inertiaChanged = true; });
}

}  // namespace zq
