#pragma once
// Shared by the parameter image tests: a drive selection, decoder hooks that
// record what they were asked, a record with distinct values in every field the
// image carries, and a field-by-field record comparison.
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "model/AppState.h"
#include "model/DriveConfig.h"
#include "model/ParameterImage.h"

namespace zq::testing {

class FakeLists : public ModelListView {
 public:
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return subModelText; }
  int model = 0;
  std::string subModelText;
};

// Follow-up services of the decoder. The motor copy does what the catalogue's
// copy does to the record (values, both names, PWM limit from Volts, flag "M"),
// so that a round trip shows what the image gives back.
class FakeHooks : public ImageDecodeHooks {
 public:
  std::string GetKOBPartNoX(int model, int subModel) override {
    calls.push_back("GetKOBPartNoX " + std::to_string(model) + " " + std::to_string(subModel));
    return kobPartNoX;
  }
  void CopyMotorToConfig(const CustomMotorParams& m, DriveConfig& c) override {
    calls.push_back("CopyMotorToConfig " + m.partNo);
    copied = m;
    if (m.partNo.empty()) return;
    c.Motor.Current = m.Current;
    c.Motor.HarmonicGain = m.HarmonicGain;
    c.Motor.Harmonicphase = m.Harmonicphase;
    c.Motor.Inertia = m.Inertia;
    c.Motor.Torque = m.Torque;
    c.Motor.TorqueUnit = m.TorqueUnit;
    c.Motor.InertiaUnit = m.InertiaUnit;
    c.Motor.LeadangleDeg = m.LeadangleDeg;
    c.Motor.LeadangleRps = m.LeadangleRps;
    c.Motor.partNo = m.partNo;
    c.Motor.PartNoX = m.partNo;
    c.Motor.PWMmaxPct = m.Volts;
    c.Motor.MotorFlag = "M";
  }
  void ShowSubModelList(bool visible) override {
    calls.push_back(visible ? "ShowSubModelList" : "HideSubModelList");
  }
  void QueryEIP() override { calls.push_back("QueryEIP"); }
  void LimitConfigCurrent(DriveConfig&) override { calls.push_back("LimitConfigCurrent"); }
  void LimitIdleCurrent(DriveConfig&) override { calls.push_back("LimitIdleCurrent"); }
  void ShowMotionMode() override { calls.push_back("ShowMotionMode"); }
  void SummarizeEncoder() override { calls.push_back("SummarizeEncoder"); }

  std::vector<std::string> calls;
  std::string kobPartNoX = "KOB-PART-7";
  CustomMotorParams copied;
};

// A selected drive: family, model number, firmware.
struct ImageEnv {
  ImageEnv(DriveFamilyCode family, int model, bool flexIO = false, bool fw106D = false) {
    lists.model = model;
    st.lists = &lists;
    st.sel.DriveFamily = family;
    st.sel.ModelNumber = model;
    st.sel.HasFlexIO = flexIO;
    st.sel.SubModelID = 7;
    st.fw.Fw106D = fw106D;
  }
  ImageEnv(const ImageEnv&) = delete;
  ImageEnv& operator=(const ImageEnv&) = delete;
  FakeLists lists;
  AppState st;
  FakeHooks hooks;
};

// Every field the image carries holds a value of its own, so that a field
// written to the wrong place or read from the wrong place shows.
inline DriveConfig BaseRecord() {
  DriveConfig r;
  r.Unconfigured = false;
  r.ConfigName = "Press line 4";
  r.StallTorquePct = 90;
  r.StepSmoothingFilterNotUsed = true;
  r.Speed = 10.5;
  r.StepFilterFreq = 2500;
  r.Damping = true;
  r.Smoothing = false;
  r.InertiaUnitIndex = 2;
  r.EncoderDirection = true;
  r.ReverseMotor = false;
  r.UseInertiaRatio = true;
  r.InertiaRatio = 10;
  r.LoadInertia = 0.002;
  r.RunCurrent = 1.2;
  r.IdleCurrentPct = 50;
  r.Speed2 = 5;
  r.QuickDecel = 1000;
  r.NoiseFilter = 2143;
  r.StallDetect = true;
  r.StallPrevention = false;
  r.HardStopFault = true;
  r.SingleEnded = true;
  r.EncoderResolution = 4000;
  r.HardStopTime = 20;
  r.CmdScale = -1;
  r.CmdOffset = -3;
  r.Accel = 100;
  r.Decel = 50;
  r.AnalogRange = 2;
  r.VelocityConfigured = false;
  r.AnalogDeadband = 5;
  r.BrakeDelay = 200;
  r.BrakeEngageDelay = 250;
  r.OpMode = OpModeCode::HardwareMode;
  r.ControlClass = ControlMode::AnalogVel;
  r.CommandMode = ControlMode::AnalogVel;
  r.AnalogVelocity = true;
  r.RunStopInput = true;
  r.UseSpeed2 = true;
  r.PulseType = 1;
  r.DirectionSense = true;
  r.FallingEdge = true;
  r.StepsPerRev = 20000;
  r.RS485Address = "A";
  r.EnableInput = 1;
  r.AlarmResetInput = 2;
  r.FaultOutput = 3;
  r.BrakeOutput = 1;
  r.MotionOutput = 6;
  r.LimitInputs = 2;
  r.ImageParam56 = 8000;
  r.AnalogFilter = 500;
  r.TxDelay = 10;
  r.ProtocolFlags = 5;
  r.NodeID = 3;
  r.BitRate = 2;
  r.CanBitRate = 3;
  r.RegenExternal = false;
  r.RegenWatts = 120;
  r.RegenOhms = 12;
  r.RegenPeakTime = 0.5;
  r.IdleCurrentDelay = 0.4;
  r.AccelDecelCurrent = 2.0;
  r.FlexIO[1] = {3, 0, 0, 7};
  r.FlexIO[2] = {1, 1, 2, 1};
  r.FlexIO[3] = {3, 0, 2, 6};
  r.FlexIO[4] = {2, 1, 1, 4};
  r.ImageParam78 = 625;
  r.ImageParam80 = 30;
  r.ImageParam82 = 5000;
  r.ImageParam84 = 250;
  r.ImageParam86 = 251;
  r.FileSpareLong = 10;
  r.MaxSpeed = 50;
  r.Custom.HarmonicGain = 12;
  r.Custom.Harmonicphase = -5;
  r.Custom.Current = 2.0;
  r.Custom.TorqueUnit = 0;
  r.Custom.InertiaUnit = 1;
  r.Custom.Torque = 118;
  r.Custom.Inertia = 300;
  r.Custom.Volts = 94.1;
  r.Custom.LeadangleRps = 25;
  r.Custom.LeadangleDeg = 120;
  r.Custom.partNo = "custom motor";
  r.Custom.R = 3.6;
  r.Custom.L = 10;
  r.UseCustomMotor = false;
  r.Motor.HarmonicGain = 300;
  r.Motor.Harmonicphase = -20;
  r.Motor.Current = 2.8;
  r.Motor.TorqueUnit = 4;
  r.Motor.InertiaUnit = 1;
  r.Motor.Torque = 1.0;
  r.Motor.Inertia = 118;
  r.Motor.PWMmaxPct = 80;
  r.Motor.LeadangleRps = 20;
  r.Motor.LeadangleDeg = 110;
  r.Motor.PartNoX = "CV-23-2-ABCDEFG";
  r.Motor.partNo = "CV-23-2-ABCDEFG";
  r.Motor.MotorFlag = "M";
  r.Motor.R = 1.1;
  r.Motor.L = 2.2;
  r.Motor.Connection = "series";
  return r;
}

// Bytes 0..158 of BaseRecord's image on a plain drive without the 1.06D
// firmware, worked out from the byte map.
inline std::vector<uint8_t> BaseGolden() {
  return {
      0x00, 0x5A,                          // 0 StallTorquePct 90
      0x40,                                // 2 step smoothing filter not used
      0x09, 0xD8,                          // 3 Speed 10.5 x 240 = 2520
      0x61, 0xA8,                          // 5 StepFilterFreq 2500 x 10
      0xA9,                                // 7 Damping 1 + unit 2 x 4 + EncoderDirection 32 + ratio 128
      0x01, 0x2C, 0xFF, 0xEC,              // 8 catalogue motor gain 300, phase -20
      0x00, 0x78,                          // 12 RunCurrent 1.2 A
      0x00, 0x3C,                          // 14 idle 50 % x 1.2 A = 60
      0x04, 0xB0,                          // 16 Speed2 5 x 240
      0x17, 0x70,                          // 18 QuickDecel 1000 x 6
      0x04, 0x05,                          // 20 stall detect 1 + hard stop 4 + single-ended 1024
      0x0F, 0xA0,                          // 22 EncoderResolution 4000
      0x12, 0xC0, 0x00, 0x6E,              // 24 lead angle 20 rev/s x 240, 110 deg
      0x00, 0x14,                          // 28 HardStopTime 20
      0xFF, 0x10,                          // 30 CmdScale -1 x 240
      0xFF, 0xFA,                          // 32 CmdOffset -3 x 2
      0x02, 0x58, 0x01, 0x2C,              // 34 Accel 100 x 6, Decel 50 x 6
      0x82, 0x05,                          // 38 range 2 + 128 (velocity not configured), deadband 5
      0x00, 0xC8, 0x00, 0xFA,              // 40 brake delays 200, 250
      0x0E, 0x03,                          // 44 13 (second speed) + 1 (run/stop), analog; OpMode 3
      0x0D,                                // 46 PulseType 1 + direction 4 + falling edge 8
      0x4E, 0x20,                          // 47 StepsPerRev 20000
      0x41,                                // 49 "A"
      0x01, 0x02, 0x03, 0x01, 0x06, 0x02,  // 50 fixed I/O codes
      0x1F, 0x40,                          // 56 ImageParam56 8000
      0x38, 0x52,                          // 58 500 Hz: 72090 / (2.8 + 2.2) = 14418
      0x00, 0x0A, 0x00, 0x05,              // 60 TxDelay 10, ProtocolFlags 5
      0x03, 0x02,                          // 64 NodeID 3, BitRate 2
      0x00, 0x32, 0x00, 0x28, 0x04, 0xE2,  // 66 internal resistor 50 W, 40 ohms, 1250
      0x01, 0x90,                          // 72 IdleCurrentDelay 0.4 s = 400 ms
      0x55, 0xF0,                          // 74 ratio 10: 10 / 20 x 20000 + 12000 = 22000
      0x00, 0x63,                          // 76 sqrt(50 x 1 N m / (11 x 1.18e-5)) / 2 / 3.1416 = 98.8
      0x02, 0x71, 0x00, 0x1E,              // 78 ImageParam78 625, ImageParam80 30
      0x13, 0x88, 0x00, 0xFA, 0x00, 0xFB,  // 82 5000, 250, 251
      0x00, 0x0C, 0xFF, 0xFB,              // 88 custom gain 12, phase -5
      0x00, 0xC8, 0x00, 0x01,              // 92 custom 2.0 A, oz in, g cm2
      0x10, 0x76, 0x00, 0x00,              // 96 118
      0x0E, 0x4B, 0x00, 0x00,              // 100 300
      0x03, 0xAD,                          // 104 94.1 V x 10
      0x17, 0x70, 0x00, 0x78,              // 106 25 x 240, 120
      'c', 'u', 's', 't', 'o', 'm', ' ', 'm', 'o', 't', 'o', 'r', ' ',  // 110
      0x00,                                // 123 catalogue motor in use
      0x01, 0x2C, 0xFF, 0xEC,              // 124 gain 300, phase -20
      0x01, 0x18,                          // 128 2.8 A
      0x04, 0x01,                          // 130 N m, g cm2
      0x16, 0x40, 0x00, 0x00,              // 132 1.0
      0x10, 0x76, 0x00, 0x00,              // 136 118
      0x03, 0x20,                          // 140 PWM 80 % x 10
      0x12, 0xC0, 0x00, 0x6E,              // 142 20 x 240, 110
      'C', 'V', '-', '2', '3', '-', '2', '-', 'A', 'B', 'C', 'D', 'E',  // 146 first 13
  };
}

// The KOB11 form of BaseGolden: no regeneration block, later fields 6 lower.
inline std::vector<uint8_t> ShiftedForKOB11(const std::vector<uint8_t>& golden) {
  std::vector<uint8_t> g(golden.begin(), golden.begin() + 66);
  g.insert(g.end(), golden.begin() + 72, golden.end());
  return g;
}

struct Patch {
  int offset;
  std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> Patched(std::vector<uint8_t> image, const std::vector<Patch>& patches) {
  for (const auto& p : patches)
    for (size_t i = 0; i < p.bytes.size(); ++i) image.at(static_cast<size_t>(p.offset) + i) = p.bytes[i];
  return image;
}

// The golden bytes followed by their sum, high byte first.
inline std::vector<uint8_t> WithSum(std::vector<uint8_t> bytes) {
  int s = 0;
  for (uint8_t b : bytes) s += b;
  bytes.push_back(static_cast<uint8_t>(s / 256));
  bytes.push_back(static_cast<uint8_t>(s % 256));
  return bytes;
}

// Re-sums an image after a test changed some of its bytes.
inline void Resum(std::vector<uint8_t>& image) {
  int s = 0;
  for (size_t i = 0; i + 2 < image.size(); ++i) s += image[i];
  image[image.size() - 2] = static_cast<uint8_t>(s / 256);
  image[image.size() - 1] = static_cast<uint8_t>(s % 256);
}

// ---- field-by-field comparison ----------------------------------------------

inline bool Same(double a, double b) { return a == b || std::fabs(a - b) <= 1e-9 * std::fabs(b); }
inline bool Same(float a, float b) { return a == b; }
inline bool Same(const std::string& a, const std::string& b) { return a == b; }
template <class T>
bool Same(T a, T b) {
  return a == b;
}

inline void Perturb(double& v) { v = v * 1.5 + 0.25; }
inline void Perturb(float& v) { v = v * 1.5f + 0.25f; }
inline void Perturb(bool& v) { v = !v; }
inline void Perturb(std::string& v) { v += "x"; }
inline void Perturb(uint8_t& v) { v = static_cast<uint8_t>(v == 1 ? 2 : 1); }
template <class T>
void Perturb(T& v) {
  v = static_cast<T>(v + 1);
}

struct FieldDef {
  std::string name;
  std::function<bool(const DriveConfig&, const DriveConfig&)> same;
  std::function<void(DriveConfig&)> perturb;
};

#define ZQ_FIELD(path)                                                              \
  FieldDef {                                                                        \
    #path, [](const DriveConfig& a, const DriveConfig& b) { return Same(a.path, b.path); }, \
        [](DriveConfig& c) { Perturb(c.path); }                                     \
  }

inline const std::vector<FieldDef>& AllFields() {
  static const std::vector<FieldDef> fields = {
      ZQ_FIELD(Unconfigured), ZQ_FIELD(ConfigName), ZQ_FIELD(OpMode), ZQ_FIELD(ControlClass),
      ZQ_FIELD(CommandMode), ZQ_FIELD(PulseType), ZQ_FIELD(CmdScale), ZQ_FIELD(ImageParam56),
      ZQ_FIELD(DirectionSense), ZQ_FIELD(FallingEdge), ZQ_FIELD(EncoderDirection),
      ZQ_FIELD(StallTorquePct), ZQ_FIELD(EncoderResolution), ZQ_FIELD(SingleEnded),
      ZQ_FIELD(StallDetect), ZQ_FIELD(StallPrevention), ZQ_FIELD(HardStopFault),
      ZQ_FIELD(HardStopTime), ZQ_FIELD(ReportedSpeed), ZQ_FIELD(ReportedAccel),
      ZQ_FIELD(ReverseMotor), ZQ_FIELD(StepsPerRev), ZQ_FIELD(RegenOhms), ZQ_FIELD(RegenWatts),
      ZQ_FIELD(RegenPeakTime), ZQ_FIELD(RegenExternal), ZQ_FIELD(AnalogFilter),
      ZQ_FIELD(FileSpareLong), ZQ_FIELD(IdleCurrentDelay), ZQ_FIELD(StepFilterFreq),
      ZQ_FIELD(NoiseFilter), ZQ_FIELD(RunCurrent), ZQ_FIELD(IdleCurrentPct), ZQ_FIELD(LoadInertia),
      ZQ_FIELD(InertiaUnitIndex), ZQ_FIELD(InertiaRatio), ZQ_FIELD(UseInertiaRatio),
      ZQ_FIELD(Motor.Current), ZQ_FIELD(Motor.HarmonicGain), ZQ_FIELD(Motor.Harmonicphase),
      ZQ_FIELD(Motor.Inertia), ZQ_FIELD(Motor.partNo), ZQ_FIELD(Motor.Torque),
      ZQ_FIELD(Motor.PartNoX), ZQ_FIELD(Motor.TorqueUnit), ZQ_FIELD(Motor.InertiaUnit),
      ZQ_FIELD(Motor.R), ZQ_FIELD(Motor.L), ZQ_FIELD(Motor.PWMmaxPct), ZQ_FIELD(Motor.LeadangleDeg),
      ZQ_FIELD(Motor.LeadangleRps), ZQ_FIELD(Motor.MotorFlag), ZQ_FIELD(Motor.Connection),
      ZQ_FIELD(Custom.Current), ZQ_FIELD(Custom.Torque), ZQ_FIELD(Custom.Inertia),
      ZQ_FIELD(Custom.Volts), ZQ_FIELD(Custom.R), ZQ_FIELD(Custom.L), ZQ_FIELD(Custom.partNo),
      ZQ_FIELD(Custom.HarmonicGain), ZQ_FIELD(Custom.Harmonicphase), ZQ_FIELD(Custom.TorqueUnit),
      ZQ_FIELD(Custom.InertiaUnit), ZQ_FIELD(Custom.LeadangleDeg), ZQ_FIELD(Custom.LeadangleRps),
      ZQ_FIELD(UseCustomMotor), ZQ_FIELD(Smoothing), ZQ_FIELD(Damping), ZQ_FIELD(QuickDecel),
      ZQ_FIELD(MaxSpeed), ZQ_FIELD(Speed), ZQ_FIELD(Accel), ZQ_FIELD(Decel), ZQ_FIELD(UseSpeed2),
      ZQ_FIELD(RunStopInput), ZQ_FIELD(AnalogVelocity), ZQ_FIELD(Speed2), ZQ_FIELD(NodeID),
      ZQ_FIELD(CanBitRate), ZQ_FIELD(CmdOffset), ZQ_FIELD(VelocityConfigured),
      ZQ_FIELD(AnalogRange), ZQ_FIELD(AnalogDeadband), ZQ_FIELD(BrakeDelay),
      ZQ_FIELD(BrakeEngageDelay), ZQ_FIELD(RS485Address), ZQ_FIELD(EnableInput),
      ZQ_FIELD(AlarmResetInput), ZQ_FIELD(FaultOutput), ZQ_FIELD(BrakeOutput),
      ZQ_FIELD(MotionOutput), ZQ_FIELD(LimitInputs), ZQ_FIELD(TxDelay), ZQ_FIELD(ProtocolFlags),
      ZQ_FIELD(BitRate), ZQ_FIELD(AccelDecelCurrent), ZQ_FIELD(FlexIO[1].State),
      ZQ_FIELD(FlexIO[1].InputOrOutput), ZQ_FIELD(FlexIO[1].Priority), ZQ_FIELD(FlexIO[1].IOFunction),
      ZQ_FIELD(FlexIO[2].State), ZQ_FIELD(FlexIO[2].InputOrOutput), ZQ_FIELD(FlexIO[2].Priority),
      ZQ_FIELD(FlexIO[2].IOFunction), ZQ_FIELD(FlexIO[3].State), ZQ_FIELD(FlexIO[3].InputOrOutput),
      ZQ_FIELD(FlexIO[3].Priority), ZQ_FIELD(FlexIO[3].IOFunction), ZQ_FIELD(FlexIO[4].State),
      ZQ_FIELD(FlexIO[4].InputOrOutput), ZQ_FIELD(FlexIO[4].Priority), ZQ_FIELD(FlexIO[4].IOFunction),
      ZQ_FIELD(StepSmoothingFilterNotUsed), ZQ_FIELD(ImageParam78), ZQ_FIELD(ImageParam80),
      ZQ_FIELD(ImageParam82), ZQ_FIELD(ImageParam84), ZQ_FIELD(ImageParam86),
  };
  return fields;
}

#undef ZQ_FIELD

// Names of the fields in which a and b differ; the four configurable points
// count as one name, "FlexIO".
inline std::vector<std::string> DifferingFields(const DriveConfig& a, const DriveConfig& b) {
  std::vector<std::string> out;
  for (const auto& f : AllFields()) {
    if (f.same(a, b)) continue;
    const std::string name = f.name.rfind("FlexIO", 0) == 0 ? "FlexIO" : f.name;
    if (out.empty() || out.back() != name) out.push_back(name);
  }
  return out;
}

// Field-name lists put together, sorted and each name once, to compare with
// a sorted DifferingFields.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A record that differs from r in every field.
inline DriveConfig PerturbedEverywhere(DriveConfig r) {
  for (const auto& f : AllFields()) f.perturb(r);
  return r;
}

}  // namespace zq::testing
