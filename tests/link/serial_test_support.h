#pragma once
// Shared set-up of the serial tests: the simulated drive on a pseudo-terminal,
// a link with short waits pointed at it, and recording stand-ins for the
// windows around the link.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "model/AppState.h"
#include "sim/SimDrive.h"
#include "support/tick_watch.h"

namespace zq::test {

// Ports from a list of our own (a pseudo-terminal is not in the system's list).
struct ListedPorts : PortProvider {
  QStringList names;
  QStringList PortNames() const override { return names; }
  bool Exists(const QString& name) const override { return QFileInfo::exists(PortDevicePath(name)); }
  std::unique_ptr<PortIo> Create() const override { return std::make_unique<QtPortIo>(); }
};

// A model-list view that tells only which interface is in use.
struct InterfaceFlagView : ModelListView {
  bool ethernet = false;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return 0; }
  std::string SelectedSubModelText() const override { return {}; }
};

// Model lists of a small catalogue: entry i of the serial list holds models[i].
struct FakeSelector : DriveModelSelector {
  std::vector<int> models{20, 41, 55, 81, 170, 73};
  std::vector<std::string> names{"ZQ-20", "ZQ-41", "KOB17", "KEVA5CN", "KOB11", "KEVA6"};
  int selected = 0;
  std::vector<int> selections;    // every SelectSerialIndex
  std::vector<int> subSelections;  // every SelectSubModel
  bool subListVisible = true;
  std::map<std::pair<int, int>, std::string> kobParts{{{55, 13}, "KOB17-C-E-13"}, {{55, 3}, "KOB17-C-3"}};
  std::map<std::pair<int, int>, std::string> kevaParts{{{81, 13}, "KEVA5CN-R-13"}, {{81, 3}, "KEVA5CN-R-3"}};
  // Family of the selected model, as the tests set it.
  bool kob = false, kob11 = false, dav = false, keva5cn = false, keva6 = false, zq = true;
  int mnCalls = 0;

  int SerialIndexOfModel(int model) const override {
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i] == model) return static_cast<int>(i);
    return -1;
  }
  int SelectedSerialIndex() const override { return selected; }
  int SerialIndexOfName(const std::string& name) const override {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::string SerialNameOfIndex(int index) const override {
    return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : std::string();
  }
  void SelectSerialIndex(int index) override {
    selected = index;
    selections.push_back(index);
  }
  bool SubModelListVisible() const override { return subListVisible; }
  void SelectSubModel(int sub) override { subSelections.push_back(sub); }
  std::string KobPartNo(int model, int sub) const override {
    auto it = kobParts.find({model, sub});
    return it == kobParts.end() ? std::string() : it->second;
  }
  std::string Keva5PartNo(int model, int sub) const override {
    auto it = kevaParts.find({model, sub});
    return it == kevaParts.end() ? std::string() : it->second;
  }
  int GetModelNumMN() override { return ++mnCalls; }
  bool DriveIsKOB() const override { return kob; }
  bool DriveIsKOB11() const override { return kob11; }
  bool DriveIsDAV() const override { return dav; }
  bool DriveIsKEVA5CN() const override { return keva5cn; }
  bool DriveIsKEVA6() const override { return keva6; }
  bool DriveIsZQ() const override { return zq; }
};

struct RecordingHost : LinkHost {
  QStringList entries;
  int chosen = -1;
  bool reconnectEnabled = false;
  QString title;
  QString driveVersion;
  int ethernetChosen = 0, serialChosen = 0, uploads = 0, beeps = 0, summaryCleared = 0;
  bool uploaded = false;  // what UploadClick reports
  void SetPortEntries(const QStringList& e) override { entries = e; }
  void ShowPortChosen(int index) override { chosen = index; }
  void SetReconnectEnabled(bool on) override { reconnectEnabled = on; }
  void ShowSerialTitleBar(const QString& port) override { title = port; }
  void ClearMotorSummary() override { ++summaryCleared; }
  void SetDriveVersionText(const QString& text) override { driveVersion = text; }
  void Beep() override { ++beeps; }
  void ChooseSerialInterface() override { ++serialChosen; }
  void ChooseEthernetInterface() override { ++ethernetChosen; }
  bool UploadClick() override {
    ++uploads;
    return uploaded;
  }
};

struct RecordingFaults : FaultWindow {
  std::vector<std::pair<std::array<int32_t, 2>, std::array<int32_t, 2>>> calls;
  void ServoError152(const std::array<int32_t, 2>& a, const std::array<int32_t, 2>& b) override {
    calls.push_back({a, b});
  }
};

// Short pauses; the reply wait long enough that a loaded machine holding the
// test off for a while does not make an answering drive look silent.
inline LinkTimings FastLinkTimings() {
  LinkTimings t;
  t.replyMs = 400;
  t.modeSwitchMs = 10;
  t.reconnectPauseMs = 25;
  t.reconnectSettleMs = 10;
  t.uploadReconnectPauseMs = 10;
  t.powerUpAnswerMs = 20;
  t.powerUpIdentifyMs = 20;
  return t;
}

struct SerialRig {
  AppState state;
  InterfaceFlagView view;
  sim::SimDrive drive;
  ListedPorts ports;
  FakeSelector selector;
  RecordingHost host;
  RecordingFaults faults;
  ScriptedPrompt prompts;
  std::unique_ptr<DriveLink> link;

  explicit SerialRig(bool open = true) {
    state.lists = &view;
    if (!drive.Start()) return;
    ports.names = {drive.PortName()};
    link = std::make_unique<DriveLink>(state, ports);
    link->SetHost(&host);
    link->SetSelector(&selector);
    link->SetFaultWindow(&faults);
    link->SetTimings(FastLinkTimings());
    link->LoadCommList();
    if (open) {
      link->StartComm();
      Settle();
    }
    drive.ClearLog();
  }
  bool Ready() const { return link && !link->NoCommPort(); }
  // Lets the line and posted work run.
  static void Settle(int ms = 30) { DelayMs(ms); }
  // Waits until the drive has seen `n` bytes in all.
  bool DriveGot(int n, int ms = 1000) {
    return WaitUntil([&] { return drive.Received().size() >= n; }, ms);
  }
};

}  // namespace zq::test
