#pragma once
// The one-line caption under the main window's motion button that names how
// the current configuration commands the drive. Every handler that changes the
// record's mode or the selected drive renews it.
#include <QString>
#include <functional>
#include <optional>

#include "model/AppState.h"

class QLabel;

namespace zq {

// The caption for the selected drive and the current record; nullopt where
// the caption shown before stays (a hardware-mode record of a command mode
// without a name of its own).
std::optional<QString> MotionModeCaption(const AppState& app);

// Rewrites `motionDesc` from MotionModeCaption. For a CANopen drive it also
// runs `showCanOpenPicture`, which puts the CANopen picture on the motion button.
void ShowMotionMode(const AppState& app, QLabel& motionDesc,
                    const std::function<void()>& showCanOpenPicture = {});

}  // namespace zq
