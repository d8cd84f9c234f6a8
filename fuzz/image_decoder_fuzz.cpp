// Feeds uploaded parameter images to both decoders (the KEVA map and the
// other families'), for any drive selection. A refused image must leave the
// document as it was; an accepted one must encode again, and what the encoder
// makes must be accepted by the decoder.
//
// Input: the drive (an entry of the table below), flags, then the image bytes.
//   flags bit 0: store the right byte sum (so most inputs get past the check)
//         bit 1: cut or pad the image to the size the selection expects
//         bit 3: 1.06D firmware
//         bit 4: the record starts from the defaults of a catalogue motor in use
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>

#include "model/DriveFamilies.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"

using namespace zq;

namespace {

struct Lists : ModelListView {
  int model = 0;
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return {}; }
};

// Drives of the catalogue: a family and a model number that belong together.
struct Drive {
  DriveFamilyCode family;
  int model;
  bool flexIO;
};
using F = DriveFamilyCode;
const Drive kDrives[] = {
    {F::GIR, 20, false},      {F::GIR, 34, false},          {F::GIR, 129, false},      {F::ZVx, 22, false},
    {F::ZVx, 130, false},     {F::IP, 28, false},           {F::ZVxCANopen, 41, false}, {F::KEVA5, 43, false},
    {F::KEVA5CN, 81, false},  {F::KEVA6, 73, false},        {F::KEVA6CANopen, 76, false}, {F::KOB, 49, false},
    {F::KOB, 50, true},       {F::KOB, 51, false},          {F::KOB, 55, false},       {F::KOB, 70, true},
    {F::KOB, 170, true},      {F::KOBCANopen, 53, false},   {F::KOBCANopen, 57, false}, {F::DAV, 128, true},
    {F::DAV, 144, false},     {F::DAVCANopen, 146, false},
};

// The follow-up services, as plain as the catalogue's without a catalogue.
struct Hooks : ImageDecodeHooks {
  std::string GetKOBPartNoX(int model, int subModel) override {
    return "KOB-" + std::to_string(model) + "-" + std::to_string(subModel);
  }
  void CopyMotorToConfig(const CustomMotorParams& m, DriveConfig& c) override {
    if (m.partNo.empty()) return;
    c.Motor.Current = m.Current;
    c.Motor.Torque = m.Torque;
    c.Motor.Inertia = m.Inertia;
    c.Motor.partNo = c.Motor.PartNoX = m.partNo;
  }
  void ShowSubModelList(bool) override {}
  void QueryEIP() override {}
  void LimitConfigCurrent(DriveConfig&) override {}
  void LimitIdleCurrent(DriveConfig&) override {}
  void ShowMotionMode() override {}
  void SummarizeEncoder() override {}
};

void Put(std::ostream& os, const std::string& v) { os << v; }
template <class T>
void Put(std::ostream& os, T v) {
  if constexpr (std::is_enum_v<T>)
    os << static_cast<int>(v);
  else
    os << +v;
}

// Every field the image carries (and the rest of the record's fields the
// decoders might touch), as text.
std::string RecordText(const DriveConfig& r) {
  std::ostringstream os;
  os.precision(17);
#define F(f)         \
  os << #f << '=';   \
  Put(os, r.f);      \
  os << '\n'
  F(Unconfigured); F(ConfigName); F(OpMode); F(ControlClass); F(CommandMode); F(PulseType); F(CmdScale);
    F(ImageParam56); F(DirectionSense); F(FallingEdge); F(EncoderDirection); F(StallTorquePct);
    F(EncoderResolution); F(SingleEnded); F(StallDetect); F(StallPrevention); F(HardStopFault);
    F(HardStopTime); F(ReportedSpeed); F(ReportedAccel); F(ReverseMotor); F(StepsPerRev); F(RegenOhms);
    F(RegenWatts); F(RegenPeakTime); F(RegenExternal); F(AnalogFilter); F(FileSpareLong);
    F(IdleCurrentDelay); F(StepFilterFreq); F(NoiseFilter); F(RunCurrent); F(IdleCurrentPct); F(LoadInertia);
    F(InertiaUnitIndex); F(InertiaRatio); F(UseInertiaRatio); F(Motor.Current); F(Motor.HarmonicGain);
    F(Motor.Harmonicphase); F(Motor.Inertia); F(Motor.partNo); F(Motor.Torque); F(Motor.PartNoX);
    F(Motor.TorqueUnit); F(Motor.InertiaUnit); F(Motor.R); F(Motor.L); F(Motor.PWMmaxPct);
    F(Motor.LeadangleDeg); F(Motor.LeadangleRps); F(Motor.MotorFlag); F(Motor.Connection); F(Custom.Current);
    F(Custom.Torque); F(Custom.Inertia); F(Custom.Volts); F(Custom.R); F(Custom.L); F(Custom.partNo);
    F(Custom.HarmonicGain); F(Custom.Harmonicphase); F(Custom.TorqueUnit); F(Custom.InertiaUnit);
    F(Custom.LeadangleDeg); F(Custom.LeadangleRps); F(UseCustomMotor); F(Smoothing); F(Damping);
    F(QuickDecel); F(MaxSpeed); F(Speed); F(Accel); F(Decel); F(UseSpeed2); F(RunStopInput);
    F(AnalogVelocity); F(Speed2); F(NodeID); F(CanBitRate); F(CmdOffset); F(VelocityConfigured);
    F(AnalogRange); F(AnalogDeadband); F(BrakeDelay); F(BrakeEngageDelay); F(RS485Address); F(EnableInput);
    F(AlarmResetInput); F(FaultOutput); F(BrakeOutput); F(MotionOutput); F(LimitInputs); F(TxDelay);
    F(ProtocolFlags); F(BitRate); F(AccelDecelCurrent); F(FlexIO[1].State); F(FlexIO[1].InputOrOutput);
    F(FlexIO[1].Priority); F(FlexIO[1].IOFunction); F(FlexIO[2].State); F(FlexIO[2].InputOrOutput);
    F(FlexIO[2].Priority); F(FlexIO[2].IOFunction); F(FlexIO[3].State); F(FlexIO[3].InputOrOutput);
    F(FlexIO[3].Priority); F(FlexIO[3].IOFunction); F(FlexIO[4].State); F(FlexIO[4].InputOrOutput);
    F(FlexIO[4].Priority); F(FlexIO[4].IOFunction); F(StepSmoothingFilterNotUsed); F(ImageParam78);
    F(ImageParam80); F(ImageParam82); F(ImageParam84); F(ImageParam86);
#undef F
  return os.str();
}

// The document: every record, and the selection the decoders may set.
std::string DocumentText(const AppState& st) {
  std::string s;
  for (const DriveConfig& r : st.doc.Configs) s += RecordText(r);
  return s + "SubModelID=" + std::to_string(st.sel.SubModelID) + "\nPrescaler=" +
         std::to_string(st.NoiseFilterPrescaler) + "\nMotorName=" + st.CurrentMotorName + "\n";
}

ImageDecodeResult Decode(AppState& st, const ImageBytes& image, Hooks& hooks) {
  return DriveIsKEVA(st) ? ParseUploadImageKEVA(st, image, hooks) : ParseUploadImage(st, image, hooks);
}

ImageBuildResult Encode(AppState& st, DriveConfig& rec) {
  return DriveIsKEVA(st) ? BuildDownloadImageKEVA(st, rec) : BuildDownloadImage(st, rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Lists lists;
  Hooks hooks;
  AppState st;
  st.lists = &lists;
  const Drive& drive = kDrives[data[0] % (sizeof kDrives / sizeof kDrives[0])];
  st.sel.DriveFamily = drive.family;
  st.sel.ModelNumber = lists.model = drive.model;
  st.sel.HasFlexIO = drive.flexIO;
  const uint8_t flags = data[1];
  st.fw.Fw106D = (flags & 8) != 0;
  st.sel.SubModelID = 7;
  if (flags & 16) {
    DriveConfig& r = st.doc.Current();
    r.Motor.Current = 2.8;
    r.Motor.Torque = 1.0;
    r.Motor.Inertia = 118;
    r.Motor.partNo = r.Motor.PartNoX = "CV-23-2";
  }

  ImageBytes image(data + 2, data + size);
  if (flags & 2) image.resize(static_cast<size_t>(DriveIsKEVA(st) ? kImageSize : ImageSize(st)), 0);
  if (flags & 1) StoreByteSum(image);

  const std::string before = DocumentText(st);
  const int subModelBefore = st.sel.SubModelID;
  const ImageDecodeResult first = Decode(st, image, hooks);
  if (!first.ok) {
    if (first.message.empty() || first.title.empty()) __builtin_trap();  // a refusal says why
    if (DocumentText(st) != before || st.sel.SubModelID != subModelBefore) __builtin_trap();
    return 0;
  }

  // What was read must write, unless a value has no place in the image; an
  // image we made is never refused by our own decoder.
  DriveConfig rec = st.doc.Current();
  const ImageBuildResult built = Encode(st, rec);
  if (!built.ok()) {
    if (built.misfits.empty() || !built.image.empty()) __builtin_trap();
    return 0;
  }
  const size_t expected = static_cast<size_t>(DriveIsKEVA(st) ? kImageSize : ImageSize(st));
  if (built.image.size() != expected || !ByteSumMatches(built.image)) __builtin_trap();
  if (!Decode(st, built.image, hooks).ok) __builtin_trap();

  // Soon the record holds: after one more trip through the drive (which may
  // still settle a value the image stores coarser, as a divisor), each further
  // trip gives the same values back. The bytes may differ where two encodings
  // mean one value.
  std::string last;
  for (int trip = 0; trip < 2; ++trip) {
    DriveConfig again = st.doc.Current();
    const ImageBuildResult rebuilt = Encode(st, again);
    if (!rebuilt.ok() || !Decode(st, rebuilt.image, hooks).ok) __builtin_trap();
    const std::string now = DocumentText(st);
    if (trip > 0 && now != last) {
      if (std::getenv("ZQ_FUZZ_SHOW")) std::fprintf(stderr, "%s\n----\n%s\n", last.c_str(), now.c_str());
      __builtin_trap();
    }
    last = now;
  }
  return 0;
}
