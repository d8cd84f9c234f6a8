#pragma once
// The configuration record of one rotary-switch position, its nested motor
// records and configurable I/O points, and the code sets its fields hold.
//
// Kinds: Boolean -> bool (the image and file codecs turn it into -1/0),
// Byte -> uint8_t, Integer -> int16_t, Long -> int32_t, Single -> float,
// Double -> double, String -> std::string. The record is plain data: copying
// one copies every field, strings and nested records included.
#include <array>
#include <cstdint>
#include <string>

namespace zq {

// Command mode (CM) of the drive; also the values of ControlClass.
namespace ControlMode {
constexpr int32_t StepDirection = 7;
constexpr int32_t CommandVelocity = 10;     // KOB11 lists only
constexpr int32_t AnalogVel = 11;           // also ControlClass of every velocity mode
constexpr int32_t AnalogVelRun = 12;
constexpr int32_t AnalogVelSpeed2 = 13;
constexpr int32_t AnalogVelRunSpeed2 = 14;
constexpr int32_t FixedVel = 15;
constexpr int32_t FixedVelRun = 16;
constexpr int32_t FixedVelSpeed2 = 17;
constexpr int32_t FixedVelRunSpeed2 = 18;
constexpr int32_t PointToPoint = 21;
constexpr int32_t AnalogPositioning = 22;
}  // namespace ControlMode

// Power-up operating mode (OpMode).
namespace OpModeCode {
constexpr int32_t ProgramMode = 1;
constexpr int32_t KwlMode = 2;
constexpr int32_t HardwareMode = 3;
constexpr int32_t HubMode = 4;
constexpr int32_t ZProgramMode = 7;
constexpr int32_t ModbusMode = 8;
constexpr int32_t ModbusZProgramMode = 9;
}  // namespace OpModeCode

// Step input type (PulseType).
namespace PulseTypeCode {
constexpr int32_t StepAndDirection = 0;
constexpr int32_t CwCcwPulse = 1;
constexpr int32_t Quadrature = 2;
}  // namespace PulseTypeCode

// Analog input range (AnalogRange).
namespace AnalogRangeCode {
constexpr int16_t Bipolar10V = 0;   // "+/- 10V"
constexpr int16_t Unipolar10V = 1;  // "0 to 10V"
constexpr int16_t Bipolar5V = 2;    // "+/- 5V"
constexpr int16_t Unipolar5V = 3;   // "0 to 5V"
}  // namespace AnalogRangeCode

// Serial bit rate (BitRate).
namespace BitRateCode {
constexpr int32_t Baud9600 = 1;
constexpr int32_t Baud19200 = 2;
constexpr int32_t Baud38400 = 3;
constexpr int32_t Baud57600 = 4;
constexpr int32_t Baud115200 = 5;
}  // namespace BitRateCode

// CANopen bit rate (CanBitRate).
namespace CanBitRateCode {
constexpr int16_t Can1M = 0;  // "1 Mbps"
constexpr int16_t Can800k = 1;
constexpr int16_t Can500k = 2;
constexpr int16_t Can250k = 3;
constexpr int16_t Can125k = 4;
constexpr int16_t Can50k = 5;
constexpr int16_t Can20k = 6;
constexpr int16_t Can12k5 = 7;  // "12.5 kbps"
}  // namespace CanBitRateCode

// Bits of the serial protocol word (ProtocolFlags).
namespace ProtocolFlag {
constexpr int32_t ProtocolBase = 1;         // always set by the serial dialogs
constexpr int32_t PrefixReplies = 2;        // "Prefix all responses with address character"
constexpr int32_t AckNak = 4;               // "Respond to all commands with ack or nak"
constexpr int32_t Converter = 16;           // "Use this drive as RS-232 to RS-485 converter"
constexpr int32_t ThreeDigitRegisters = 32;
constexpr int32_t LittleEndianFlexIO = 64;  // word order, FlexIO Modbus dialogs
constexpr int32_t LittleEndian = 128;       // word order, other Modbus dialogs
constexpr int32_t FullDuplex = 256;         // 4-wire RS-485
}  // namespace ProtocolFlag

// Codes of the fixed I/O fields (EnableInput, AlarmResetInput, FaultOutput,
// BrakeOutput, MotionOutput, LimitInputs). What 1 and 2 mean depends on the
// field (see the field comments in DriveConfig); 3 always means "not used".
namespace FixedIOCode {
constexpr int32_t Sense1 = 1;
constexpr int32_t Sense2 = 2;
constexpr int32_t NotUsed = 3;
// MotionOutput only: 4 + TachPPR is a tach output.
constexpr int32_t TachBase = 4;
}  // namespace FixedIOCode

// Tach pulses per revolution of MotionOutput = FixedIOCode::TachBase + TachPPR.
namespace TachPPR {
constexpr int32_t Ppr100 = 0;
constexpr int32_t Ppr200 = 1;
constexpr int32_t Ppr400 = 2;
constexpr int32_t Ppr800 = 3;
constexpr int32_t Ppr1600 = 4;
}  // namespace TachPPR

// Pulses per revolution of a tach code 0..4 (100 << code).
constexpr int32_t TachPulsesPerRev(int32_t tachPpr) { return 100 << tachPpr; }

// Function of a configurable I/O point. FlexIOPoint::IOFunction holds code / 10.
namespace FlexIOFunction {
constexpr int32_t None = 0;
// outputs
constexpr int32_t FaultClosed = 10;
constexpr int32_t FaultOpen = 11;
constexpr int32_t BrakeClose = 20;
constexpr int32_t BrakeOpen = 21;
constexpr int32_t MotionClosed = 30;
constexpr int32_t MotionOpen = 31;
constexpr int32_t TachOut = 40;
// inputs
constexpr int32_t AlarmResetClosing = 50;
constexpr int32_t AlarmResetOpening = 51;
constexpr int32_t LimitLow = 60;
constexpr int32_t LimitHigh = 61;
constexpr int32_t EnableClosed = 70;
constexpr int32_t EnableOpen = 71;
constexpr int32_t Speed2Input = 80;
}  // namespace FlexIOFunction

// Torque unit codes (MotorParams/CustomMotorParams::TorqueUnit).
namespace TorqueUnitCode {
constexpr int32_t OzIn = 0;
constexpr int32_t LbIn = 1;
constexpr int32_t GCm = 2;
constexpr int32_t KgCm = 3;
constexpr int32_t Nm = 4;
}  // namespace TorqueUnitCode

// Inertia unit codes (InertiaUnit, DriveConfig::InertiaUnitIndex).
namespace InertiaUnitCode {
constexpr int32_t OzInSec2 = 0;
constexpr int32_t GCm2 = 1;
constexpr int32_t KgCm2 = 2;
constexpr int32_t KgM2 = 3;
}  // namespace InertiaUnitCode

// The catalogue motor; fields in the column order of the motor tables.
struct MotorParams {
  double Current = 0;          // rated current, A
  int32_t HarmonicGain = 0;
  int32_t Harmonicphase = 0;
  double Inertia = 0;          // in InertiaUnit
  std::string partNo;
  double Torque = 0;           // in TorqueUnit
  std::string PartNoX;         // part number as listed and saved
  int32_t TorqueUnit = 0;
  int32_t InertiaUnit = 0;
  double R = 0;                // ohms
  double L = 0;                // mH
  double PWMmaxPct = 0;
  int32_t LeadangleDeg = 0;
  int32_t LeadangleRps = 0;
  std::string MotorFlag;       // "M" or "A"
  std::string Connection;

  // Names a catalogue motor (an older file's record may hold none: a blank name).
  bool Named() const { return PartNoX.find_first_not_of(' ') != std::string::npos; }
  // The part number as the motor list shows it: without the blanks a file
  // or an image pads it with.
  std::string ListedName() const {
    const size_t first = PartNoX.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return PartNoX.substr(first, PartNoX.find_last_not_of(' ') - first + 1);
  }
};

// The user-defined motor.
struct CustomMotorParams {
  double Current = 0;          // A
  double Torque = 0;           // in TorqueUnit
  double Inertia = 0;          // in InertiaUnit
  double Volts = 0;
  double R = 0;                // ohms
  double L = 0;                // mH
  std::string partNo;          // name of the custom motor
  int32_t HarmonicGain = 0;
  int32_t Harmonicphase = 0;
  int16_t TorqueUnit = 0;
  int16_t InertiaUnit = 0;
  int32_t LeadangleDeg = 0;
  int32_t LeadangleRps = 0;
};

// One configurable I/O point.
struct FlexIOPoint {
  uint8_t State = 0;
  uint8_t InputOrOutput = 0;   // 1 = output, 0 = input
  uint8_t Priority = 0;
  uint8_t IOFunction = 0;      // FlexIOFunction code / 10
};

// Number of configurable I/O points of a record.
constexpr int kFlexIOPoints = 4;

struct DriveConfig {
  bool Unconfigured = false;
  std::string ConfigName;
  int32_t OpMode = 0;              // OpModeCode
  int32_t ControlClass = 0;        // CommandMode, velocity modes grouped as 11
  int32_t CommandMode = 0;         // ControlMode
  int32_t PulseType = 0;           // PulseTypeCode
  double CmdScale = 0;             // rev/s at full-scale analog input
  int32_t ImageParam56 = 0;
  bool DirectionSense = false;
  bool FallingEdge = false;
  bool EncoderDirection = false;
  int32_t StallTorquePct = 0;
  int32_t EncoderResolution = 0;
  bool SingleEnded = false;
  bool StallDetect = false;
  bool StallPrevention = false;
  bool HardStopFault = false;
  int32_t HardStopTime = 0;        // ms
  float ReportedSpeed = 0;         // set only by an upload
  float ReportedAccel = 0;         // set only by an upload
  bool ReverseMotor = false;
  int32_t StepsPerRev = 0;
  double RegenOhms = 0;
  double RegenWatts = 0;
  double RegenPeakTime = 0;        // s
  bool RegenExternal = false;
  double AnalogFilter = 0;         // Hz
  int32_t FileSpareLong = 0;
  double IdleCurrentDelay = 0;     // s
  int32_t StepFilterFreq = 0;      // Hz
  int32_t NoiseFilter = 0;         // kHz
  double RunCurrent = 0;           // A
  int32_t IdleCurrentPct = 0;      // % of RunCurrent, at most 90
  double LoadInertia = 0;          // kg m2
  int16_t InertiaUnitIndex = 0;    // InertiaUnitCode shown by the motor dialog
  double InertiaRatio = 0;
  bool UseInertiaRatio = false;
  MotorParams Motor;
  CustomMotorParams Custom;
  bool UseCustomMotor = false;
  bool Smoothing = false;
  bool Damping = false;
  double QuickDecel = 0;           // rev/s2
  double MaxSpeed = 0;             // rev/s
  double Speed = 0;                // rev/s
  double Accel = 0;                // rev/s2
  double Decel = 0;                // rev/s2
  bool UseSpeed2 = false;
  bool RunStopInput = false;
  bool AnalogVelocity = false;
  double Speed2 = 0;               // rev/s
  int16_t NodeID = 0;
  int16_t CanBitRate = 0;          // CanBitRateCode
  int32_t CmdOffset = 0;           // mV
  bool VelocityConfigured = false;
  int16_t AnalogRange = 0;         // AnalogRangeCode
  int32_t AnalogDeadband = 0;      // mV
  int32_t BrakeDelay = 0;          // ms
  int32_t BrakeEngageDelay = 0;    // ms
  std::string RS485Address;        // one address character
  // Fixed I/O codes. 1/2 per field; 3 = not used for the function.
  int32_t EnableInput = 0;         // 1 enable when open, 2 enable when closed
  int32_t AlarmResetInput = 0;     // 1 reset on closing, 2 reset on opening
  int32_t FaultOutput = 0;         // 1 closes on fault, 2 opens on fault
  int32_t BrakeOutput = 0;         // 1 closes to release, 2 opens to release
  int32_t MotionOutput = 0;        // 1 open when moving, 2 closed; 4 + TachPPR tach
  int32_t LimitInputs = 0;         // 1 closed at end of travel, 2 open
  int32_t TxDelay = 0;             // ms
  int32_t ProtocolFlags = 0;       // sum of ProtocolFlag bits
  int32_t BitRate = 0;             // BitRateCode
  double AccelDecelCurrent = 0;    // A
  // Configurable points are numbered 1..4: FlexIO[n] is point n, FlexIO[0] is
  // unused (kept zero). Loop with `for (int n = 1; n <= kFlexIOPoints; ++n)`.
  std::array<FlexIOPoint, kFlexIOPoints + 1> FlexIO{};
  bool StepSmoothingFilterNotUsed = false;
  int32_t ImageParam78 = 0;
  int32_t ImageParam80 = 0;
  int32_t ImageParam82 = 0;
  int32_t ImageParam84 = 0;
  int32_t ImageParam86 = 0;
};

// Number of records: one per rotary-switch position 0..F.
constexpr int kConfigCount = 16;

}  // namespace zq
