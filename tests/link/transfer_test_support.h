#pragma once
// Shared set-up of the transfer tests: program state with a selected model, the
// serial link (optionally on the simulated drive's pseudo-terminal), the UDP link
// pointed at the simulated drive on 127.0.0.1, and the transfer with short waits.
#include <QByteArray>
#include <QPushButton>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Prompt.h"
#include "link/DriveLink.h"
#include "link/Transfer.h"
#include "link/TransferProgress.h"
#include "link/UdpLink.h"
#include "model/AppState.h"
#include "model/ConfigDefaults.h"
#include "model/DriveFamilies.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"
#include "sim/UdpDrive.h"
#include "support/no_ports.h"
#include "support/user_input.h"
#include "udp_test_support.h"

namespace zq::test {

// What the user is told when the drive refuses a download.
inline constexpr const char* kNakText =
    "The data did not download correctly.  Make sure the cable connections are secure and that you are "
    "not working around electrical noise, such as a welder, a high powered motor or big relays.";

struct Lists : ModelListView {
  bool ethernet = true;
  int model = 20;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return {}; }
};

struct Host : TransferHost {
  bool modelSelected = true;
  int pingStatus = 0;
  float maxCurrent = 1e9f;
  bool multipleConfigs = false;
  std::vector<std::string> calls;
  bool ModelSelected() const override { return modelSelected; }
  void SetDownloadEnabled(bool on) override { calls.push_back(on ? "enable" : "disable"); }
  bool CommitOpenEditors() override {
    calls.push_back("commit");
    return true;
  }
  void ResolveIOConflicts() override { calls.push_back("resolve"); }
  float DriveMaxCurrent() const override { return maxCurrent; }
  bool MultipleConfigsChecked() const override { return multipleConfigs; }
  void ResetConfigSelection() override { calls.push_back("resetSelection"); }
  void RefreshModelSelection() override { calls.push_back("refresh"); }
  void SummarizeAll() override { calls.push_back("summarize"); }
  int IcmpPing(const QString&) override { return pingStatus; }
};

// The model lists of a small catalogue, the same for both interfaces; the
// selected entry is the one of the rig's model. Selections by identification
// are only recorded.
struct TestCatalogue : DriveModelSelector {
  const Lists* lists = nullptr;
  const AppState* state = nullptr;
  std::vector<int> models{20, 41, 34, 73, 74, 55, 49, 16, 75};
  std::vector<std::string> names{"ZQ2-24S", "ZQ3-48S",  "PEX2-24", "KEVA6-Q-220", "KEVA6-Z-220",
                                 "KOB1711", "KOB2311", "ZQ5-48-VxE", "ZQ5-48-VxIP"};
  std::map<std::pair<int, int>, std::string> kobParts{{{55, 5}, "KOB1711-1E"}, {{49, 5}, "KOB2311-1E"}};
  std::vector<int> selections;

  int IndexOf(int model) const {
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i] == model) return static_cast<int>(i);
    return -1;
  }
  int IndexOfName(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::string NameOf(int index) const {
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : std::string();
  }
  int SerialIndexOfModel(int model) const override { return IndexOf(model); }
  int SelectedSerialIndex() const override { return IndexOf(lists->model); }
  int SerialIndexOfName(const std::string& name) const override { return IndexOfName(name); }
  std::string SerialNameOfIndex(int index) const override { return NameOf(index); }
  void SelectSerialIndex(int index) override { selections.push_back(index); }
  int EthernetIndexOfModel(int model) const override { return IndexOf(model); }
  int SelectedEthernetIndex() const override { return IndexOf(lists->model); }
  int EthernetIndexOfName(const std::string& name) const override { return IndexOfName(name); }
  std::string EthernetNameOfIndex(int index) const override { return NameOf(index); }
  void SelectEthernetIndex(int index) override { selections.push_back(index); }
  std::string KobPartNo(int model, int subModel) const override {
    auto it = kobParts.find({model, subModel});
    return it == kobParts.end() ? std::string() : it->second;
  }
  bool DriveIsKOB() const override { return zq::DriveIsKOB(*state); }
  bool DriveIsKOB11() const override { return zq::DriveIsKOB11(*state); }
  bool DriveIsDAV() const override { return zq::DriveIsDAV(*state); }
  bool DriveIsKEVA5CN() const override { return zq::DriveIsKEVA5CN(*state); }
  bool DriveIsKEVA6() const override { return zq::DriveIsKEVA6(*state); }
  bool DriveIsZQ() const override { return zq::DriveIsZQ(*state); }
  int EIPmodel(int model) const override { return zq::EIPmodel(model); }
};

// Waits shortened so a silent drive costs little; the steps stay in proportion.
inline TransferTimings FastTimings() {
  TransferTimings t;
  t.skPauseMs = 20;
  t.ackWaitMs = 600;
  t.afterReplyMs = 20;
  t.progressStepMs = 5;
  t.kob11ProgressStepMs = 10;
  t.kob11PauseMs = 30;
  t.serialEndWaitMs = 20;
  t.serialUploadMs = 600;
  t.udpUploadMs = 1000;
  t.udpFullPauseMs = 20;
  t.slotReadMs = 1000;
  return t;
}

// The progress window's Cancel clicked where the user clicks it; false when
// the window does not offer it.
inline bool ClickProgressCancel(ConfigTransfer& transfer) {
  ProgressBarForm& bar = transfer.Progress();
  auto* cancel = bar.findChild<QPushButton*>(QStringLiteral("Cancel"));
  if (!bar.isVisible() || !cancel || !cancel->isVisible()) return false;
  ClickAt(cancel);
  return true;
}

struct TransferRig {
  Lists lists;
  NoPorts noPorts;
  UdpRig udp{500};
  AppState& state = udp.state;
  DriveLink serial{udp.state, noPorts};
  ConfigTransfer transfer{udp.state, serial, *udp.link};
  Host host;
  TestCatalogue catalogue;
  std::vector<int> fills;

  explicit TransferRig(DriveFamilyCode family = DriveFamilyCode::ZVx, int model = 20, bool ethernet = true) {
    lists.ethernet = ethernet;
    lists.model = model;
    udp.drive.modelNumber = static_cast<uint8_t>(model);  // the drive of the selected model answers
    state.lists = &lists;
    state.sel.DriveFamily = family;
    state.sel.ModelNumber = model;
    InitVars(state);
    state.InertiaSet = true;
    // As identification of the simulated drive (firmware 1.07A) leaves them.
    state.fw.Fw106B = state.fw.Fw106D = state.fw.Fw106K = state.fw.Fw107A = true;
    serial.SetEthernet(udp.link.get());
    catalogue.lists = &lists;
    catalogue.state = &state;
    serial.SetSelector(&catalogue);
    udp.link->SetEthernetTest([this] { return lists.ethernet; });
    transfer.SetHost(&host);
    transfer.SetTimings(FastTimings());
    QObject::connect(&transfer.Progress(), &ProgressBarForm::fillChanged,
                     [this](int v) { fills.push_back(v); });
  }

  // Rigs of one model (Kob11EthernetRig ...) are held as a TransferRig too.
  virtual ~TransferRig() = default;

  // The image the encoder gives for the current record now (without changing it).
  QByteArray ImageOfCurrent() {
    AppState copy = state;
    DriveConfig rec = copy.doc.Current();
    const ImageBuildResult r =
        DriveIsKEVA(copy) ? BuildDownloadImageKEVA(copy, rec) : BuildDownloadImage(copy, rec);
    return QByteArray(reinterpret_cast<const char*>(r.image.data()), static_cast<int>(r.image.size()));
  }
};

}  // namespace zq::test
