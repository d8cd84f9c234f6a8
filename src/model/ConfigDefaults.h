#pragma once
// Defaults of the 16 configuration records.
#include <string>

#include "model/AppState.h"

namespace zq {

// "Switch Position " + index in upper-case hexadecimal + " Configuration".
std::string DefaultConfigName(int index);

// Gives all 16 records their defaults, some of which follow the selected
// family, model and interface. Keeps Motor, DirectionSense, ReverseMotor,
// CanBitRate and StepSmoothingFilterNotUsed as they are, and NodeID where the
// selected drive can keep it (MaxNodeID), else 0. Touches neither
// CurrentConfigIndex nor DataChanged.
void InitVars(AppState& app);

// Gives records 1-15 the catalogue motor of record 0, so that every record of
// a fresh set carries a whole motor.
void GiveEveryRecordFirstMotor(AppState& app);

// Records 1-15 as a fresh set of the selected drive has them beside record 0:
// their defaults (what InitVars keeps, kept) and record 0's motor.
void ResetRecordsAfterFirst(AppState& app);

}  // namespace zq
