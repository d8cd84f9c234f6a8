#pragma once
// Torque and inertia units, the compact number format of the motor dialogs,
// and the quantities worked out from the motor and the load.
#include <cstdint>
#include <optional>
#include <string>

#include "model/DriveConfig.h"

namespace zq {

double TorqueToNm(double value, int32_t unit);     // codes beyond the table: N m
double InertiaToKgm2(double value, int32_t unit);  // codes beyond the table: kg m2
double KgM2ToInertia(double value, int32_t unit);
std::string TorqueUnitName(int32_t unit);   // "oz in", "lb in", "g cm", "kg cm", "N m"
std::string InertiaUnitName(int32_t unit);  // "oz in sec2", "g cm2", "kg cm2", "kg m2"

// The value with a pattern chosen by its magnitude: whole numbers from 100 up,
// then "##.0", "#.0##", ".0###" ... ".00000###" (no leading zero below 1).
std::string FormatSignificant(double value);

// The main window's drive-table view, whose current row is the selected model's.
class DriveTableView {
 public:
  virtual ~DriveTableView() = default;
  // The "Max Current" of the current row; nullopt when the view holds no rows
  // or stands before the first or after the last row.
  virtual std::optional<float> CurrentRowMaxCurrent() const = 0;
};

// "Max Current" of the view's current row; 1.0 without a row or without a view.
float GetDriveMaxCurrent(const DriveTableView* driveTable);

// What the motor dialog shows, when it is the active window: its custom-motor
// option decides before OK.
struct MotorDialogChoice {
  bool customMotorSelected = false;
};

// Peak current allowed for the config's motor on the selected drive.
float CalcPeakCurrent(const DriveConfig& config, const DriveTableView* driveTable,
                      std::optional<MotorDialogChoice> activeMotorDialog = std::nullopt);

// Rotor inertia in kg m2 and torque in N m of the motor in use (Custom or Motor).
double MotorInertiaKgm2(const DriveConfig& config);
double MotorTorqueNm(const DriveConfig& config);

int32_t InertiaRatioGain(const DriveConfig& config);
int32_t NaturalFrequency(const DriveConfig& config);  // Hz

// Works the load back from a natural frequency (Hz) into InertiaRatio or LoadInertia.
void CalcLoadInertia(DriveConfig& config, int32_t frequency);

}  // namespace zq
