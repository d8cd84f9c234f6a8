#pragma once
// Velocity command modes 11..18 <-> the three choices the velocity dialogs show:
// CM = 11 + 2*(second speed) + 1*(run/stop input) + 4*(fixed speed).
#include "model/DriveConfig.h"

namespace zq {

// What each choice adds to 11 in a velocity mode.
namespace VelocityModeBit {
constexpr int32_t RunStop = 1;
constexpr int32_t Speed2 = 2;
constexpr int32_t FixedSpeed = 4;
}  // namespace VelocityModeBit

// The velocity mode 11..18 of the record's three choices.
int32_t FoldedVelocityMode(const DriveConfig& config);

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

// The summary grid's mode line names class 10 "Velocity Mode" as well, where
// every other place (the caption, the report, the openers) does not; the two
// are kept apart so neither changes what the other shows.
bool IsVelocitySummaryClass(const DriveConfig& config);

}  // namespace zq
