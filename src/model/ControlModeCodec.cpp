#include "model/ControlModeCodec.h"

namespace zq {

void EncodeControlMode(DriveConfig& c) {
  if (c.CommandMode != ControlMode::AnalogVel) {
    c.ControlClass = c.CommandMode;
    return;
  }
  int32_t mode = c.UseSpeed2 ? ControlMode::AnalogVelSpeed2 : ControlMode::AnalogVel;
  if (c.RunStopInput) mode += 1;
  if (!c.AnalogVelocity) mode += 4;
  c.CommandMode = mode;
  c.ControlClass = ControlMode::AnalogVel;
}

void DecodeControlMode(DriveConfig& c) {
  // 19 (d = 8) is no velocity mode of its own; by the bit layout it reads as
  // analog speed with neither input.
  if (c.CommandMode >= 11 && c.CommandMode <= 19) {
    const int32_t d = c.CommandMode - 11;
    c.AnalogVelocity = (d & 4) == 0;
    c.UseSpeed2 = (d & 2) != 0;
    c.RunStopInput = (d & 1) != 0;
  }
  c.ControlClass = c.CommandMode;
}

bool IsVelocityRecord(const DriveConfig& c) {
  return c.ControlClass >= ControlMode::AnalogVel && c.ControlClass <= ControlMode::FixedVelRunSpeed2;
}

}  // namespace zq
