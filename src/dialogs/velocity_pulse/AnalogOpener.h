#pragma once
// What the advanced analog settings know of the dialog that opened them.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "dialogs/velocity_pulse/VelocityCore.h"

namespace zq {

// The dialog whose Advanced button filled and showed the window last.
struct AnalogOpener {
  QPointer<QWidget> window;                        // given the focus by OK when visible
  std::function<void(const AnalogLocals&)> done;   // OK hands the edited values back
  std::function<int()> analogRange;                // its analog range entry (Auto Offset's limits)
};

}  // namespace zq
