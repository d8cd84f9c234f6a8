/*
 * Packs a configurable point into one byte and unpacks it again, with the command mode settling
 * what the byte alone cannot tell. DedicatedFlexIOFunction is the shared rule: packing asks it
 * whether a function above 7 may carry into the priority bits, reading asks it whether to undo
 * that carry, and the conflict text asks it for the reason of a refusal.
 */
#include "model/FlexIOPacking.h"

#include "model/ControlModeCodec.h"

namespace zq {

int32_t FlexIOPointSum(const FlexIOPoint& p) {
  return p.IOFunction + 8 * p.Priority + (p.InputOrOutput == 1 ? 32 : 0) + 64 * p.State;
}

FlexIOPoint UnpackFlexIOPoint(uint8_t b) {
  FlexIOPoint p;
  // A byte with state 0 therefore does not pack back to the same value: 0 reads as state 3 and
  // sums to 192.
  p.State = static_cast<uint8_t>(b / 64 == 0 ? 3 : b / 64);
  p.InputOrOutput = static_cast<uint8_t>((b % 64) / 32);
  p.Priority = static_cast<uint8_t>((b % 32) / 8);
  p.IOFunction = static_cast<uint8_t>(b % 8);
  return p;
}

int32_t DedicatedFlexIOFunction(int32_t m, int point) {
  if (m == ControlMode::StepDirection) return point == 1 || point == 2 ? FlexIOFunction::None : -1;
  if (m < ControlMode::AnalogVel || m > ControlMode::FixedVelRunSpeed2) return -1;
  // The offset from the first velocity mode is used as a set of bits that tell which inputs the
  // mode uses.
  const int32_t v = m - ControlMode::AnalogVel;
  if (point == 1) return (v & VelocityModeBit::RunStop) != 0 ? FlexIOFunction::None : -1;
  if (point == 2) return FlexIOFunction::None;
  if (point == 3) return (v & VelocityModeBit::Speed2) != 0 ? FlexIOFunction::Speed2Input : -1;
  return -1;
}

FlexIOPoint ReadFlexIOPoint(uint8_t b, int32_t commandMode, int point) {
  FlexIOPoint p = UnpackFlexIOPoint(b);
  const int32_t code = DedicatedFlexIOFunction(commandMode, point);
  // Codes are ten times the function number, so 80 means function 8.
  const int32_t function = code / 10;
  // The dedicated functions beyond the function bits are inputs: an output byte is not their sum.
  if (code < 0 || function <= 7 || p.InputOrOutput != 0) return p;
  // The sum put function / 8 into the priority bits and function % 8 below them.
  const int32_t carried = function / 8;
  // Function 8, priority 1, state 3 as an input sums to 208, which unpacks as function 0, priority
  // 2. The carry is 1, so priority 1 and function 8 come back. A priority below the carry cannot
  // stem from such a sum.
  if (b % 8 != function % 8 || p.Priority < carried) return p;
  p.Priority = static_cast<uint8_t>(p.Priority - carried);
  p.IOFunction = static_cast<uint8_t>(function);
  return p;
}

std::optional<uint8_t> PackFlexIOPoint(const FlexIOPoint& p, int32_t commandMode, int point) {
  if (p.InputOrOutput > 1 || p.State > 3 || p.Priority > 3) return std::nullopt;
  if (p.IOFunction > 7) {
    // Only the mode's own function may carry, and only as far as the priority bits reach.
    const int32_t code = DedicatedFlexIOFunction(commandMode, point);
    // A free point gives -1 / 10 = 0, which never equals a function above 7, so it is refused too.
    // Function 8 carries 1 and so fits only with a priority up to 2.
    if (code / 10 != p.IOFunction || p.Priority + p.IOFunction / 8 > 3) return std::nullopt;
  }
  return static_cast<uint8_t>(FlexIOPointSum(p));
}

std::string FlexIOModeConflict(const FlexIOPoint& p, int32_t commandMode, int point) {
  const bool speed2 = p.IOFunction * 10 == FlexIOFunction::Speed2Input;
  if (speed2 && DedicatedFlexIOFunction(commandMode, point) != FlexIOFunction::Speed2Input)
    return "only command modes 13, 14, 17 and 18 make point 3 the change-speed input";
  return std::string();
}

}  // namespace zq
