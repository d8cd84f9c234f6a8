/*
 * Chooses the caption by testing the selected drive first and the current record's operating mode
 * second, then writes it to the label. Two results look alike but differ: nullopt leaves the label
 * as it is, an empty string clears it.
 */
#include "files/MotionCaption.h"

#include <QLabel>

#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"

namespace zq {

std::optional<QString> MotionModeCaption(const AppState& app) {
  if (DriveIsCanOpen(app)) return QStringLiteral("CANopen");
  if (DriveIsPEX(app)) return QStringLiteral("Velocity Mode");
  const DriveConfig& c = app.doc.Current();
  switch (c.OpMode) {
    case OpModeCode::ProgramMode:
      return QStringLiteral("Pel Program");
    case OpModeCode::KwlMode:
      return QStringLiteral("KWL Mode");
    case OpModeCode::HardwareMode:
      // The velocity test comes before the control class tests, so a record that passes it is
      // captioned as velocity whatever its class.
      if (IsVelocityRecord(c)) return QStringLiteral("Velocity Mode");
      if (c.ControlClass == ControlMode::PointToPoint) return QStringLiteral("KWL Mode");
      if (c.ControlClass == ControlMode::StepDirection) {
        if (c.PulseType == PulseTypeCode::Quadrature) return QStringLiteral("Quadrature Following");
        if (c.PulseType == PulseTypeCode::StepAndDirection) return QStringLiteral("Pulse & Direction");
        return QStringLiteral("CW/CCW Pulse");
      }
      return std::nullopt;
    case OpModeCode::HubMode:
      return QStringLiteral("PelNet Hub");
    case OpModeCode::ZProgramMode:
      return QString::fromStdString(app.ZMotionDesc);
    case OpModeCode::ModbusMode:
      return QStringLiteral("Modbus");
    case OpModeCode::ModbusZProgramMode:
      return QStringLiteral("Modbus + Z Program");
    default:
      return QString();
  }
}

void ShowMotionMode(const AppState& app, QLabel& motionDesc,
                    const std::function<void()>& showCanOpenPicture) {
  const std::optional<QString> caption = MotionModeCaption(app);
  // This return cannot skip the CANopen picture below, because a CANopen drive gets its caption
  // before the record is looked at.
  if (!caption) return;
  motionDesc.setText(*caption);
  if (DriveIsCanOpen(app) && showCanOpenPicture) showCanOpenPicture();
}

}  // namespace zq
