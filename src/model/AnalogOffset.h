#pragma once
// The analog input offset: the limits of the offset the user types, and the
// drive's own measurement (Auto Offset). The drive counts the offset in half
// millivolts; the record and the dialogs hold millivolts.
#include <optional>
#include <string>

#include "model/AppState.h"

namespace zq {

// Drives whose analog input is read as 0..5 V at most (GIR, KOB, DAV and their
// CANopen forms): their offset box holds -5000..5000 mV, their measured offset
// 0..10000 counts.
bool AnalogOffsetIsNarrow(DriveFamilyCode family);

// Limit of the offset box, mV: 5000 for the narrow drives, else 10000.
int OffsetBoxLimitMv(DriveFamilyCode family);

// Half-millivolt counts a measured offset is held to.
struct OffsetCountRange {
  int lowest = 0;
  int highest = 0;
};
// Narrow drives 0..10000; the others by the analog range chosen in the
// velocity dialog: 0 (+-10 V) -20000..20000, 1 (0..10 V) 0..20000,
// 2 (+-5 V) -10000..10000, any other index 0..10000.
OffsetCountRange MeasuredOffsetRange(DriveFamilyCode family, int analogRangeIndex);

// The serial reply: the first two bytes, high byte first, as a signed 16-bit
// count; nullopt with fewer than two bytes. Later bytes are not looked at.
std::optional<int> OffsetCountsFromReply(const std::string& bytes);

// A measured count as the box shows it: held to `range`, then halved (mV).
double MeasuredOffsetMv(int counts, OffsetCountRange range);

// The Ethernet reply to "AV": the text between the first "=" and the first
// carriage return after it. Incomplete while that CR has not come; Garbled
// when the text between is not a plain decimal number.
enum class OffsetTextState { Incomplete, Number, Garbled };
struct OffsetText {
  OffsetTextState state = OffsetTextState::Incomplete;
  double value = 0;  // the number as sent (Number only)
};
OffsetText ParseOffsetReplyText(const std::string& reply);

// A value in mV held to the millivolt form of `range` (half its counts).
double ClampOffsetMv(double mv, OffsetCountRange range);

}  // namespace zq
