#pragma once
// Rows of the motor tables copied into a record's catalogue motor. Numbers go
// to the field's type (whole numbers rounded, halves to even); an empty column
// gives 0 or an empty text. Column names are matched without regard to case.
#include <QSqlRecord>

#include "model/DriveConfig.h"

namespace zq {

// A row of [motor params] or [phase3 motor params]: every motor column but R
// and L, which stay as they were.
void CopyMotorRow(const QSqlRecord& row, MotorParams& motor);

// A row of [kob motor params]: the motor columns of the integrated motor
// (current, torque, inertia and their units, smoothing, lead angle, PWM limit);
// part numbers, resistance, inductance, flag and connection stay as they were.
void CopyKobMotorRow(const QSqlRecord& row, MotorParams& motor);

}  // namespace zq
