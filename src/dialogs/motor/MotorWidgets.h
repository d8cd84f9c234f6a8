#pragma once
// Setting the motor windows' controls from code the way the user's action
// would: the control's handler runs, also when the value does not change, so
// a fill always leaves each box showing its slider and each option's enabling
// in force.
#include <functional>

class QRadioButton;
class QSlider;

namespace zq {

// Moves the slider; its change notification (valueChanged) runs even when it
// already stood there. Positions beyond the slider's range stop at its end.
void SetSliderValue(QSlider* slider, int position);

// Chooses the option; `handler` runs also when it was already chosen.
void ChooseOption(QRadioButton* option, const std::function<void()>& handler);

}  // namespace zq
