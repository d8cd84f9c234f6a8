#pragma once
// Velocity command modes 11..18 <-> the three choices the velocity dialogs show:
// CM = 11 + 2*(second speed) + 1*(run/stop input) + 4*(fixed speed).
#include "model/DriveConfig.h"

namespace zq {

// Choices -> CommandMode when the velocity dialogs stored 11; ControlClass
// becomes 11 then, otherwise it takes CommandMode.
void EncodeControlMode(DriveConfig& config);

// CommandMode 11..19 -> choices; ControlClass always takes CommandMode.
void DecodeControlMode(DriveConfig& config);

// Whether the record holds a velocity mode: ControlClass 11 as the velocity
// dialogs store it, or 12..18 as a decoded upload (and earlier builds' KOB11
// form with points) left it. The summary, the report and the openers that
// pick a form by the record ask this one question.
bool IsVelocityRecord(const DriveConfig& config);

}  // namespace zq
