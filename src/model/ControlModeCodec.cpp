/*
 * Translates between one velocity command mode and the record's three separate choices, and sets
 * ControlClass alongside. Encoding groups the class as 11, while decoding leaves it equal to
 * CommandMode. The two tests at the end therefore accept a range of classes.
 */
#include "model/ControlModeCodec.h"

namespace zq {

int32_t FoldedVelocityMode(const DriveConfig& c) {
  int32_t mode = ControlMode::AnalogVel;
  if (c.UseSpeed2) mode += VelocityModeBit::Speed2;
  if (c.RunStopInput) mode += VelocityModeBit::RunStop;
  if (!c.AnalogVelocity) mode += VelocityModeBit::FixedSpeed;
  return mode;
}

void EncodeControlMode(DriveConfig& c) {
  // Only a stored 11 is folded, so a CommandMode already folded to 14 stays 14 on a second call,
  // but ControlClass then becomes 14.
  if (c.CommandMode != ControlMode::AnalogVel) {
    c.ControlClass = c.CommandMode;
    return;
  }
  c.CommandMode = FoldedVelocityMode(c);
  c.ControlClass = ControlMode::AnalogVel;
}

void DecodeControlMode(DriveConfig& c) {
  // 19 (d = 8) is no velocity mode of its own; by the bit layout it reads as
  // analog speed with neither input.
  if (c.CommandMode >= 11 && c.CommandMode <= 19) {
    // For 17, d is 6 = 4 + 2: fixed speed, second speed, no run/stop input.
    const int32_t d = c.CommandMode - ControlMode::AnalogVel;
    c.AnalogVelocity = (d & VelocityModeBit::FixedSpeed) == 0;
    c.UseSpeed2 = (d & VelocityModeBit::Speed2) != 0;
    c.RunStopInput = (d & VelocityModeBit::RunStop) != 0;
  }
  c.ControlClass = c.CommandMode;
}

bool IsVelocityRecord(const DriveConfig& c) {
  return c.ControlClass >= ControlMode::AnalogVel && c.ControlClass <= ControlMode::FixedVelRunSpeed2;
}

bool IsVelocitySummaryClass(const DriveConfig& c) {
  return c.ControlClass >= 10 && c.ControlClass <= ControlMode::FixedVelRunSpeed2;
}

}  // namespace zq
