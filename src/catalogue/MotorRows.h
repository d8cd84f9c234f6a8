#pragma once
// Rows of the motor tables copied into a record's catalogue motor. Numbers go
// to the field's type (whole numbers rounded, halves to even); an empty column
// gives 0 or an empty text. Column names are matched without regard to case.
#include <QSqlRecord>
#include <optional>
#include <string>

#include "model/DriveConfig.h"

namespace zq {

class Catalogue;

// A row of [motor params] or [phase3 motor params]: every motor column but R
// and L, which stay as they were.
void CopyMotorRow(const QSqlRecord& row, MotorParams& motor);

// A row of [kob motor params]: the motor columns of the integrated motor
// (current, torque, inertia and their units, smoothing, lead angle, PWM limit);
// part numbers, resistance, inductance, flag and connection stay as they were.
void CopyKobMotorRow(const QSqlRecord& row, MotorParams& motor);

// The row of the motor table the motor list takes for a part number (as the
// list shows it, or as a file holds it: without the leading blank of the
// maker's own motors) on a drive of `driveVolts`: the row tuned for the
// drive's supply class, else the first row of that motor. nullopt when the
// table has no such motor.
std::optional<QSqlRecord> ListedMotorRow(Catalogue& catalogue, const std::string& partNo, bool threePhase,
                                         int driveVolts);

// The columns of a motor row that a configuration file does not hold: the
// motor flag and the connection, and the part number as the catalogue spells
// it (a file keeps it without the leading blank of the maker's own motors).
void CopyUnfiledMotorColumns(const QSqlRecord& row, MotorParams& motor);

}  // namespace zq
