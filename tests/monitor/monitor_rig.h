#pragma once
// A status-monitor session against the simulated drive, without the main
// window: the serial link on a pseudo-terminal (optionally paced at 9600
// baud) or the UDP link on 127.0.0.1, a form registered under the monitor's
// name that takes the routed replies, and a view that records what it shows.
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QTest>
#include <QHostAddress>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "files/ConfigFile.h"
#include "link/DriveLink.h"
#include "link/UdpLink.h"
#include "model/AppState.h"
#include "monitor/ExecStatus.h"
#include "monitor/MonitorEngine.h"
#include "link/SessionLink.h"
#include "sim/PacedPort.h"
#include "sim/SimDrive.h"
#include "sim/UdpDrive.h"
#include "support/user_input.h"

namespace zq::test {

struct PtyPorts : PortProvider {
  QStringList names;
  QStringList PortNames() const override { return names; }
  bool Exists(const QString& n) const override { return QFileInfo::exists(PortDevicePath(n)); }
  std::unique_ptr<PortIo> Create() const override {
    auto p = std::make_unique<QtPortIo>();
    last = p.get();
    return p;
  }
  mutable PortIo* last = nullptr;
};

struct Interface : ModelListView {
  bool ethernet = false;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return 20; }
  std::string SelectedSubModelText() const override { return {}; }
};

// The main window as the forms see it: the rig's state, nothing else.
class RigHost : public DialogHost {
 public:
  explicit RigHost(AppState& s) : s_(s) {}
  AppState& state() override { return s_; }
  QString ModelText() const override { return QStringLiteral("ZQ2-24-Z"); }
  QString SubModelText() const override { return QString(); }
  int SubModelItemData() const override { return 0; }
  bool KOBHasZProgram(const QString&, const QString&) override { return false; }
  bool KOBHasVxProgram(const QString&, const QString&) override { return false; }
  void ShowMotionMode() override {}
  void SummarizeMotion() override {}
  void SummarizeIO() override {}
  void SummarizeAll() override {}
  bool OpenDialog(const QString& name) override { return FormRegistry::instance().Open(name); }

 private:
  AppState& s_;
};

// What the monitor showed, by indicator.
struct RecordingView : MonitorView {
  std::map<std::pair<int, int>, bool> dark;  // (group, index) -> dark
  int statusWord = -1, alarmWord = -1;
  int enabledShown = -1;  // 1 enabled, 0 not, -1 never shown
  std::map<MonitorValue, QString> values;
  bool lockableEnabled = true;
  int lockChanges = 0;

  void ShowIndicator(IndicatorGroup g, int i, bool d) override { dark[{static_cast<int>(g), i}] = d; }
  void ShowStatusWord(int w) override { statusWord = w; }
  void ShowAlarmWord(int w) override { alarmWord = w; }
  void ShowEnabled(bool on) override { enabledShown = on ? 1 : 0; }
  void ShowValue(MonitorValue which, const QString& text) override { values[which] = text; }
  void SetLockableButtonsEnabled(bool on) override {
    lockableEnabled = on;
    ++lockChanges;
  }
  void HoldOutputButton(bool, int, const QString&) override {}
  // "d" dark, "l" lit, "-" never set, for indexes 0..n-1.
  QString Pattern(IndicatorGroup g, int n) const {
    QString s;
    for (int i = 0; i < n; ++i) {
      const auto it = dark.find({static_cast<int>(g), i});
      s += it == dark.end() ? QLatin1Char('-') : it->second ? QLatin1Char('d') : QLatin1Char('l');
    }
    return s;
  }
};

// A visible form under the monitor's name: the link routes replies to it.
class SinkForm : public QWidget, public CharSink {
 public:
  TextSession* session = nullptr;
  void ProcessChar(uint8_t c) override {
    if (session) session->ProcessChar(c);
  }
};

enum class LinkKind { Serial, Udp };

// A window a test makes with `new`, ended when the test leaves its scope by
// any way out (an ASSERT's early return included): declared after the rig
// and the host, it goes before them, so nothing of it outlives the link it
// talks through. A window that went by itself (a monitor unloads on closing)
// leaves nothing to end.
template <class W>
class OwnedWindow {
 public:
  explicit OwnedWindow(W* w) : w_(w) {}
  ~OwnedWindow() { delete w_.data(); }
  OwnedWindow(const OwnedWindow&) = delete;
  OwnedWindow& operator=(const OwnedWindow&) = delete;
  W* get() const { return w_.data(); }
  W* operator->() const { return w_.data(); }
  W& operator*() const { return *w_; }
  bool isNull() const { return w_.isNull(); }

 private:
  QPointer<W> w_;
};

// The configuration records as a saved file holds them, to compare before and after.
inline std::string Records(const AppState& s) {
  cfgfile::SaveHeader h;
  h.version = "3.3.10";
  return cfgfile::WriteConfigFile(h, s.doc.Configs);
}

// A monitor session leaves the records as they were, unsaved changes and all.
inline void ExpectRecordsKept(const AppState& s, const std::string& before) {
  EXPECT_EQ(Records(s), before);
  EXPECT_TRUE(s.doc.DataChanged);
}

inline const char* Name(LinkKind k) { return k == LinkKind::Serial ? "serial" : "udp"; }

class MonitorRig {
 public:
  explicit MonitorRig(LinkKind kind, bool paced = false) : kind_(kind) {
    state.lists = &iface;
    // The model the lists show selected, which the simulated drive is.
    state.sel.ModelNumber = iface.SelectedModelNumber();
    if (kind == LinkKind::Serial) {
      if (!drive.Start()) throw std::runtime_error("no pseudo-terminal");
      if (paced) {
        pacedPorts.name = drive.PortName();
        serial = std::make_unique<DriveLink>(state, pacedPorts);
      } else {
        ptyPorts.names = {drive.PortName()};
        serial = std::make_unique<DriveLink>(state, ptyPorts);
      }
      serial->LoadCommList();
      serial->CommList_Click(1);
    } else {
      iface.ethernet = true;
      ptyPorts.names = {};
      serial = std::make_unique<DriveLink>(state, ptyPorts);
    }
    UdpConfig c;
    c.firstLocalPort = 48777;
    c.lastLocalPort = 48877;
    c.drivePort = udpDrive.Port();
    c.bindAddress = QHostAddress(QHostAddress::LocalHost);
    c.replyWaitMs = 300;
    udp = std::make_unique<UdpLink>(state, c);
    udp->SetAddressSource([] { return QStringLiteral("127.0.0.1"); });
    udp->SetSettingsProbe([] { return true; });
    udp->SetEthernetTest([this] { return iface.ethernet; });
    if (kind == LinkKind::Udp) udp->InitWSock();
    serial->SetEthernet(udp.get());
    link = std::make_unique<SessionLink>(state, *serial, udp.get());
    link->setDriveVersion = [this](const QString& t) { driveVersion = t; };
    link->beep = [this] { ++beeps; };
    drive.persona.enabled = true;
    udpDrive.persona.enabled = true;
    udpDrive.eipText.clear();  // no EtherNet/IP unless a test wants it
    DelayMs(20);
    drive.ClearLog();
    udpDrive.ClearLog();
  }
  // WizardRig and others build on it.
  virtual ~MonitorRig() {
    delete window.data();
    engine.reset();
    if (form) FormRegistry::instance().Unregister(form.get());
  }

  // The engine on `profile`, with its pauses scaled, and the form that takes
  // its replies shown.
  MonitorEngine& Make(const MonitorProfile& profile, double scale = 0.3) {
    engine = std::make_unique<MonitorEngine>(profile, *link, view);
    engine->SetTimeScale(scale);
    form = std::make_unique<SinkForm>();
    form->session = &engine->Session();
    form->resize(50, 50);
    FormRegistry::instance().Register(form.get(), profile.name);
    form->show();
    QObject::connect(engine.get(), &MonitorEngine::finished, [this] { finished = true; });
    return *engine;
  }

  // The real window on the same link, shown (not modal: the test goes on).
  ExecStatus& OpenWindow(double scale = 0.3) {
    delete window.data();  // one left by a case that failed before it closed
    window = new ExecStatus(host, *link);
    window->Engine().SetTimeScale(scale);
    QObject::connect(window.data(), &ExecStatus::closed, [this] { finished = true; });
    window->show();
    return *window;
  }

  bool Serial() const { return kind_ == LinkKind::Serial; }
  // The text commands the drive received, on either link.
  QList<QByteArray> Commands() const { return Serial() ? drive.Commands() : udpDrive.textLines; }
  QList<qint64> Times() const { return Serial() ? drive.CommandTimes() : udpDrive.textLineTimes; }
  QList<qint64> RunTimes() const { return Serial() ? drive.CommandRunTimes() : udpDrive.textLineRunTimes; }
  sim::TextPersona& Persona() { return Serial() ? drive.persona : udpDrive.persona; }
  void ClearLogs() {
    drive.ClearLog();
    udpDrive.ClearLog();
  }
  // Runs events until `done` or `ms`.
  static bool Until(const std::function<bool()>& done, int ms = 3000) { return WaitUntil(done, ms); }

  AppState state;
  RigHost host{state};
  Interface iface;
  sim::SimDrive drive;
  sim::UdpDrive udpDrive{0};
  PtyPorts ptyPorts;
  sim::PacedPorts pacedPorts;
  std::unique_ptr<DriveLink> serial;
  std::unique_ptr<UdpLink> udp;
  std::unique_ptr<SessionLink> link;
  RecordingView view;
  ScriptedPrompt prompts;
  std::unique_ptr<MonitorEngine> engine;
  std::unique_ptr<SinkForm> form;
  QPointer<ExecStatus> window;
  bool finished = false;
  QString driveVersion;
  int beeps = 0;

 private:
  LinkKind kind_;
};

// A rig on `kind`, or null with the reason in `why` where the machine gives no
// pseudo-terminal (the caller skips its test).
inline std::unique_ptr<MonitorRig> TryRig(LinkKind kind, std::string& why) {
  try {
    return std::make_unique<MonitorRig>(kind);
  } catch (const std::exception& e) {
    why = e.what();
    return nullptr;
  }
}

}  // namespace zq::test
