/*
 * Converts motor torque and inertia to and from SI units, formats numbers for display, and derives
 * peak current and tuning values from a record. The tuning functions get their motor figures
 * through MotorInertiaKgm2 and MotorTorqueNm, which choose the custom or the catalogue motor and
 * settle its units, so the formulas work in N m and kg m2 alone. CalcLoadInertia runs the formula
 * of NaturalFrequency backwards to recover the load.
 */
#include "model/Units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "model/Rounding.h"

namespace zq {

// A unit code without a case is taken as N m already and passes unchanged. 283.2 oz in gives 2 N
// m.
double TorqueToNm(double value, int32_t unit) {
  switch (unit) {
    case TorqueUnitCode::OzIn: return value / 141.6;
    case TorqueUnitCode::LbIn: return value * 0.113;
    case TorqueUnitCode::GCm: return value * 9.8066e-05;
    case TorqueUnitCode::KgCm: return value * 0.098066;
    default: return value;
  }
}

double InertiaToKgm2(double value, int32_t unit) {
  switch (unit) {
    case InertiaUnitCode::OzInSec2: return value * 0.0070616;
    case InertiaUnitCode::GCm2: return value / 10000000.0;
    case InertiaUnitCode::KgCm2: return value / 10000.0;
    default: return value;
  }
}

// Inverse of InertiaToKgm2; the factors must stay equal in both, or a value changes on each
// conversion there and back.
double KgM2ToInertia(double value, int32_t unit) {
  switch (unit) {
    case InertiaUnitCode::OzInSec2: return value / 0.0070616;
    case InertiaUnitCode::GCm2: return value * 10000000.0;
    case InertiaUnitCode::KgCm2: return value * 10000.0;
    default: return value;
  }
}

std::string TorqueUnitName(int32_t unit) {
  switch (unit) {
    case TorqueUnitCode::OzIn: return "oz in";
    case TorqueUnitCode::LbIn: return "lb in";
    case TorqueUnitCode::GCm: return "g cm";
    case TorqueUnitCode::KgCm: return "kg cm";
    default: return "N m";
  }
}

std::string InertiaUnitName(int32_t unit) {
  switch (unit) {
    case InertiaUnitCode::OzInSec2: return "oz in sec2";
    case InertiaUnitCode::GCm2: return "g cm2";
    case InertiaUnitCode::KgCm2: return "kg cm2";
    default: return "kg m2";
  }
}

namespace {
// Fixed-point text with at most maxDecimals (correctly rounded, halves to even
// on the binary value) and at least minDecimals; a zero integer part is left out
// when dropLeadingZero is set.
std::string FormatFixed(double value, int minDecimals, int maxDecimals, bool dropLeadingZero) {
  // Large enough for any double: up to 309 digits before the point, plus sign, point and the few
  // decimals asked for.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, maxDecimals);
  if (res.ec != std::errc()) return "";
  std::string s(buf, res.ptr);
  if (maxDecimals > 0) {
    const size_t point = s.find('.');
    size_t keep = s.size();
    while (keep > point + 1 + static_cast<size_t>(minDecimals) && s[keep - 1] == '0') --keep;
    // Trailing zeros go, but `minDecimals` digits stay: with a minimum of 1, "1.500" becomes "1.5"
    // and "2.000" becomes "2.0".
    s.resize(keep);
    if (minDecimals == 0 && s.back() == '.') s.pop_back();
  }
  const bool negative = !s.empty() && s[0] == '-';
  std::string digits = negative ? s.substr(1) : s;
  if (dropLeadingZero && digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  // No minus sign on a value that rounds to zero.
  const bool allZero = digits.find_first_not_of("0.") == std::string::npos;
  return (negative && !allZero) ? "-" + digits : digits;
}
}  // namespace

std::string FormatSignificant(double value) {
  if (value >= 100) return FormatFixed(value, 0, 0, false);
  if (value >= 10) return FormatFixed(value, 1, 1, false);
  if (value >= 1) return FormatFixed(value, 1, 3, false);
  if (value >= 0.1) return FormatFixed(value, 1, 4, true);
  if (value >= 0.01) return FormatFixed(value, 2, 5, true);
  if (value >= 0.001) return FormatFixed(value, 3, 6, true);
  if (value >= 0.0001) return FormatFixed(value, 4, 7, true);
  return FormatFixed(value, 5, 8, true);
}

// Without a table, or a current row with a maximum, the limit falls back to 1.0.
float GetDriveMaxCurrent(const DriveTableView* driveTable) {
  if (!driveTable) return 1.0f;
  return driveTable->CurrentRowMaxCurrent().value_or(1.0f);
}

float CalcPeakCurrent(const DriveConfig& config, const DriveTableView* driveTable,
                      std::optional<MotorDialogChoice> activeMotorDialog) {
  // While a motor dialog is open its selection overrides the record's flag.
  const bool custom = activeMotorDialog ? activeMotorDialog->customMotorSelected : config.UseCustomMotor;
  double peak;
  if (custom) {
    peak = 1.5 * config.Custom.Current;
  } else {
    std::string part = config.Motor.PartNoX;
    if (!config.Motor.Named()) {
      // No catalogue motor (an older file's record): no rating holds the
      // current below the drive's own maximum.
      peak = GetDriveMaxCurrent(driveTable);
    } else {
      // Leading blanks would hide the prefix tested next. For an all-blank name the search returns
      // npos, and the min turns that into erasing the whole string.
      if (activeMotorDialog) part.erase(0, std::min(part.size(), part.find_first_not_of(' ')));
      // Motors whose part number starts with "CV" get no 1.5 factor: a current of 4 peaks at 4,
      // otherwise at 6. The drive's maximum caps either result below.
      peak = part.compare(0, 2, "CV") == 0 ? config.Motor.Current : 1.5 * config.Motor.Current;
    }
  }
  const float maxCurrent = GetDriveMaxCurrent(driveTable);
  if (maxCurrent < peak) peak = maxCurrent;
  return static_cast<float>(peak);
}

double MotorInertiaKgm2(const DriveConfig& c) {
  return c.UseCustomMotor ? InertiaToKgm2(c.Custom.Inertia, c.Custom.InertiaUnit)
                          : InertiaToKgm2(c.Motor.Inertia, c.Motor.InertiaUnit);
}

double MotorTorqueNm(const DriveConfig& c) {
  return c.UseCustomMotor ? TorqueToNm(c.Custom.Torque, c.Custom.TorqueUnit)
                          : TorqueToNm(c.Motor.Torque, c.Motor.TorqueUnit);
}

// Rises linearly from 12000 at ratio 0 to 32000 at ratio 20, and is held at those ends outside
// that range; a ratio of 5 gives 17000. A motor inertia of zero allows no ratio and takes the
// upper end.
int32_t InertiaRatioGain(const DriveConfig& c) {
  double ratio;
  if (c.UseInertiaRatio) {
    ratio = c.InertiaRatio;
  } else {
    const double j = MotorInertiaKgm2(c);
    if (j == 0) return 32000;
    ratio = c.LoadInertia / j;
  }
  if (ratio > 20) return 32000;
  if (ratio <= 0) return 12000;
  return RoundToLong(ratio / 20 * 20000 + 12000);
}

// Computes sqrt(50 * torque / total inertia) / 2π. With 1 N m and 0.0005 kg m2 that is 316.2 /
// 6.2832 = 50.3, so 50. A total of zero would divide by zero and returns 200.
int32_t NaturalFrequency(const DriveConfig& c) {
  const double j = MotorInertiaKgm2(c);
  const double jt = c.UseInertiaRatio ? (c.InertiaRatio + 1) * j : j + c.LoadInertia;
  if (jt == 0) return 200;
  return RoundToLong(std::sqrt(50 * MotorTorqueNm(c) / jt) / 2 / 3.1416);
}

// The frequency was rounded, so the load comes back only approximately: 50 with 1 N m gives a
// total of 0.000507 where 0.0005 went in. The motor must already be in the record, since its
// torque and inertia enter the result.
void CalcLoadInertia(DriveConfig& c, int32_t frequency) {
  double jt = 0;
  if (frequency != 0) {
    const double w = frequency * 6.2832;
    jt = 50 * MotorTorqueNm(c) / (w * w);
  }
  const double j = MotorInertiaKgm2(c);
  if (c.UseInertiaRatio) {
    // With no motor inertia the ratio cannot be formed, and the record keeps its old one.
    if (j != 0) c.InertiaRatio = jt / j - 1;
  } else {
    c.LoadInertia = jt - j;
  }
}

}  // namespace zq
