#pragma once
// The byte of a configurable I/O point, in the drive's parameter image and in
// the configuration file alike: function + 8 x priority + 32 when an output +
// 64 x state, summed as the drive and other writers' files have it. The
// change-speed input (function 8) has no code of its own: it carries into the
// priority bits, and the command mode that dedicates the point gives its
// function back on reading.
#include <cstdint>
#include <optional>
#include <string>

#include "model/DriveConfig.h"

namespace zq {

// The plain sum of the point's parts (above 255 when it does not fit a byte).
int32_t FlexIOPointSum(const FlexIOPoint& p);

// The four fields of a byte; a state of 0 reads as 3.
FlexIOPoint UnpackFlexIOPoint(uint8_t b);

// The function code (FlexIOFunction) a command mode dedicates point n (1..4)
// to, or -1 when the point is free in that mode: the step input and the
// direction, the run/stop input, and in the second-speed modes 13, 14, 17, 18
// point #3 as the change-speed input (80).
int32_t DedicatedFlexIOFunction(int32_t commandMode, int point);

// A byte read back for point n of a record in `commandMode`: unpacked; when
// the mode dedicates the point to a function beyond the function bits and the
// byte is that input's sum (its low bits, the priority carried one up), the
// point gets the function back with its own priority. Another byte reads as
// its plain fields.
FlexIOPoint ReadFlexIOPoint(uint8_t b, int32_t commandMode, int point);

// The byte of point n of a record in `commandMode`: the sum of its parts, or
// nullopt when a part does not fit its bits (a direction above 1, a state or a
// priority above 3, a function above 7). The one function beyond its bits that
// fits is the one the mode dedicates the point to (the change-speed input on
// point #3 of modes 13, 14, 17, 18), carried into a priority that still fits.
// Whatever else such a point holds goes as its plain sum: the mode gives the
// point its meaning, and reading gives the dedicated function back.
std::optional<uint8_t> PackFlexIOPoint(const FlexIOPoint& p, int32_t commandMode, int point);

// Why a refused point does not fit, when the command mode is the reason:
// "only command modes 13, 14, 17 and 18 make point 3 the change-speed input";
// else "".
std::string FlexIOModeConflict(const FlexIOPoint& p, int32_t commandMode, int point);

}  // namespace zq
