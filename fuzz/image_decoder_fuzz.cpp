// Feeds uploaded parameter images to both decoders (the KEVA map and the
// other families'), for any drive selection. A refused image must leave the
// document as it was; an accepted one must encode again, and what the encoder
// makes must be accepted by the decoder.
//
// Input: family, model number, flags, then the image bytes.
//   flags bit 0: store the right byte sum (so most inputs get past the check)
//         bit 1: cut or pad the image to the size the selection expects
//         bit 2: the model has configurable I/O points
//         bit 3: 1.06D firmware
//         bit 4: the record starts from the defaults of a catalogue motor in use
#include <cstddef>
#include <cstdint>
#include <string>

#include "files/ConfigFile.h"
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

// The document as text: every record the file carries, to see whether it changed.
std::string DocumentText(const AppState& st) {
  cfgfile::SaveHeader h;
  h.version = "3.3.10";
  cfgfile::Records records;
  for (size_t i = 0; i < records.size(); ++i) records[i] = st.doc.Configs[i];
  return cfgfile::WriteConfigFile(h, records);
}

ImageDecodeResult Decode(AppState& st, const ImageBytes& image, Hooks& hooks) {
  return DriveIsKEVA(st) ? ParseUploadImageKEVA(st, image, hooks) : ParseUploadImage(st, image, hooks);
}

ImageBuildResult Encode(AppState& st, DriveConfig& rec) {
  return DriveIsKEVA(st) ? BuildDownloadImageKEVA(st, rec) : BuildDownloadImage(st, rec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  Lists lists;
  Hooks hooks;
  AppState st;
  st.lists = &lists;
  st.sel.DriveFamily = static_cast<DriveFamilyCode>(data[0] % 13);
  st.sel.ModelNumber = lists.model = data[1];
  const uint8_t flags = data[2];
  st.sel.HasFlexIO = (flags & 4) != 0;
  st.fw.Fw106D = (flags & 8) != 0;
  st.sel.SubModelID = 7;
  if (flags & 16) {
    DriveConfig& r = st.doc.Current();
    r.Motor.Current = 2.8;
    r.Motor.Torque = 1.0;
    r.Motor.Inertia = 118;
    r.Motor.partNo = r.Motor.PartNoX = "CV-23-2";
  }

  ImageBytes image(data + 3, data + size);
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
  return 0;
}
