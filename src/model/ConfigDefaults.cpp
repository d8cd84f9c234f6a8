/*
 * Puts configuration records back to their starting values. InitVars resets every record, while
 * ResetRecordsAfterFirst spares record 0 and hands its motor to the others. Both work through
 * ResetRecord, which writes the fixed values first and then those that depend on the interface,
 * family and model. These are read from the AppState during the call, so the drive selection must
 * be in place beforehand.
 */
#include "model/ConfigDefaults.h"

#include "model/DriveFamilies.h"

namespace zq {

std::string DefaultConfigName(int index) {
  static const char kHex[] = "0123456789ABCDEF";
  // The mask keeps the lookup inside the 16 digits: index 10 gives "Switch Position A
  // Configuration", and 16 would wrap round to 0.
  return std::string("Switch Position ") + kHex[index & 15] + " Configuration";
}

namespace {

void SetPoint(FlexIOPoint& p, uint8_t state, uint8_t io, uint8_t priority, uint8_t function) {
  p.State = state;
  p.InputOrOutput = io;
  p.Priority = priority;
  p.IOFunction = function;
}

// Assigns field by field instead of replacing the record, so whatever is not named here, such as
// Motor and NodeID, survives a reset. A field added to DriveConfig needs a line here if a reset is
// to restore it.
void ApplyDefaults(const AppState& app, DriveConfig& c, int index) {
  c.Unconfigured = true;
  c.ConfigName = DefaultConfigName(index);
  c.OpMode = OpModeCode::HardwareMode;
  c.PulseType = PulseTypeCode::StepAndDirection;
  c.CmdScale = 10;
  c.ImageParam56 = 8000;
  c.FallingEdge = false;
  c.EncoderDirection = false;
  c.StallTorquePct = 100;
  c.EncoderResolution = 4000;
  c.SingleEnded = c.StallDetect = c.StallPrevention = c.HardStopFault = false;
  c.HardStopTime = 20;
  c.ReportedSpeed = 25;
  c.ReportedAccel = 120;
  c.StepsPerRev = 20000;
  c.RegenPeakTime = 0.3125;
  c.RegenExternal = false;
  c.AnalogFilter = 500;
  c.FileSpareLong = 10;
  c.IdleCurrentDelay = 0.4;
  c.IdleCurrentPct = 50;
  c.LoadInertia = 0;
  c.InertiaUnitIndex = InertiaUnitCode::GCm2;
  c.InertiaRatio = 1.0;
  c.UseInertiaRatio = true;
  c.UseCustomMotor = false;
  c.Smoothing = c.Damping = true;
  c.QuickDecel = 1000;
  c.MaxSpeed = 50;
  c.Speed = 10;
  c.Accel = c.Decel = 100;
  c.UseSpeed2 = false;
  c.RunStopInput = true;
  c.AnalogVelocity = false;
  c.Speed2 = 5;
  c.CmdOffset = 0;
  c.VelocityConfigured = true;
  c.AnalogRange = AnalogRangeCode::Unipolar10V;
  c.AnalogDeadband = 5;
  c.BrakeDelay = c.BrakeEngageDelay = 200;
  c.RS485Address = "0";
  c.EnableInput = c.AlarmResetInput = c.FaultOutput = c.BrakeOutput = c.MotionOutput =
      c.LimitInputs = FixedIOCode::NotUsed;
  c.TxDelay = 0;
  c.BitRate = BitRateCode::Baud9600;
  c.ImageParam78 = 625;
  c.ImageParam80 = 30;
  c.ImageParam82 = 5000;
  c.ImageParam84 = 250;
  c.ImageParam86 = 250;

  CustomMotorParams& m = c.Custom;
  m.Current = 2.0;
  m.Torque = 118.0;
  m.TorqueUnit = TorqueUnitCode::OzIn;
  m.Inertia = 300.0;
  m.InertiaUnit = InertiaUnitCode::GCm2;
  m.Volts = 16000.0 / 170.0;
  m.R = 3.6;
  m.L = 10.0;
  m.partNo = "custom motor";
  m.HarmonicGain = m.Harmonicphase = 0;
  m.LeadangleDeg = 120;
  m.LeadangleRps = 25;

  // Points are numbered from 1; element 0 is not written.
  SetPoint(c.FlexIO[1], 3, 0, 0, 0);
  SetPoint(c.FlexIO[2], 3, 0, 0, 0);
  SetPoint(c.FlexIO[3], 3, 0, 2, 0);
  SetPoint(c.FlexIO[4], 1, 1, 2, 0);

  // Defaults that follow the interface, family and model, in this order.
  if (InterfaceIsEthernet(app)) {
    c.RegenOhms = 10;
    c.RegenWatts = 100;
  } else {
    c.RegenOhms = 40;
    c.RegenWatts = 50;
  }

  const int32_t mode = (DriveIsCanOpen(app) || DriveIsPEX(app)) ? ControlMode::PointToPoint
                                                                : ControlMode::AnalogVel;
  c.CommandMode = c.ControlClass = mode;

  c.NoiseFilter = DriveIsKOB17(app) ? 1800 : 2143;

  // The order matters: the first branch takes every drive that is neither KOB nor DAV, so the
  // later ones only tell models of those two families apart. The last branch catches the rest of
  // them; a DAV that is not a DAV24, for instance, gets a run current of 3.0.
  if (!DriveIsKOB(app) && !DriveIsDAV(app)) {
    c.StepFilterFreq = 2500; c.RunCurrent = 1.2; c.AccelDecelCurrent = 5.0;
  } else if (DriveIsKOB17(app)) {
    c.StepFilterFreq = 2000; c.RunCurrent = 1.4; c.AccelDecelCurrent = 2.0;
  } else if (DriveIsKOB11(app)) {
    c.StepFilterFreq = 2000; c.RunCurrent = 1.2; c.AccelDecelCurrent = 1.2;
  } else if (DriveIsKOB24(app) || DriveIsDAV24(app)) {
    c.StepFilterFreq = 2500; c.RunCurrent = 5.0; c.AccelDecelCurrent = 6.0;
  } else {
    c.StepFilterFreq = 2500; c.RunCurrent = 3.0; c.AccelDecelCurrent = 5.0;
  }

  c.ProtocolFlags = DriveIsKOB11(app) ? (ProtocolFlag::ProtocolBase | ProtocolFlag::AckNak)
                                      : ProtocolFlag::ProtocolBase;
}

}  // namespace

namespace {

// Resets record i in place for the drive selected now. With a MaxNodeID of 31, say, a node ID of
// 31 would stay and 40 would become 0.
void ResetRecord(AppState& app, int i) {
  DriveConfig& c = app.doc.Configs[static_cast<size_t>(i)];
  ApplyDefaults(app, c, i);
  // The node ID stays unless the drive cannot keep it (a DAV's whole node ID
  // on a drive of ranges): then it starts again as on a fresh start.
  if (c.NodeID < 0 || c.NodeID > MaxNodeID(app)) c.NodeID = 0;
}

}  // namespace

// Each record keeps the motor it had, and the selected index and CurrentMotorName stay as they
// are.
void InitVars(AppState& app) {
  for (int i = 0; i < kConfigCount; ++i) ResetRecord(app, i);
}

// Starts at 1 because record 0 is the source. Only Motor is copied; the custom motor values in
// Custom stay each record's own.
void GiveEveryRecordFirstMotor(AppState& app) {
  for (int i = 1; i < kConfigCount; ++i) app.doc.Configs[static_cast<size_t>(i)].Motor = app.doc.Configs[0].Motor;
}

// The reset leaves Motor alone, so without the copy that follows it these records would keep their
// earlier motors.
void ResetRecordsAfterFirst(AppState& app) {
  for (int i = 1; i < kConfigCount; ++i) ResetRecord(app, i);
  GiveEveryRecordFirstMotor(app);
}

}  // namespace zq
