/*
 * Qt signals only a change, so both helpers take two paths: change the control, or run its
 * response directly when it already stands there.
 */
#include "dialogs/motor/MotorWidgets.h"

#include <QRadioButton>
#include <QSlider>
#include <algorithm>

namespace zq {

void SetSliderValue(QSlider* slider, int position) {
  // In a range of 0 to 100, a position of 150 becomes 100.
  const int bounded = std::clamp(position, slider->minimum(), slider->maximum());
  if (slider->value() != bounded) {
    slider->setValue(bounded);
    return;
  }
  emit slider->valueChanged(bounded);
}

void ChooseOption(QRadioButton* option, const std::function<void()>& handler) {
  if (option->isChecked()) handler();
  else option->setChecked(true);
}

}  // namespace zq
