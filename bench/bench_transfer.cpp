// Times configuration downloads and uploads against the simulated drive: over
// the serial link with the line paced at 9600 baud (pseudo-terminal), and over
// UDP on 127.0.0.1. Prints, as its last lines:
//   serial_ratio: R     time over the floor (wire time of the bytes exchanged
//                       plus the fixed pauses of the transfers)
//   serial_download_ratio, serial_upload_ratio: R   the same for each kind alone
//   udp_extra_ms: N     time beyond the fixed pauses of the UDP transfers
//   max_tick_gap_ms: N  longest gap between ticks of a 10 ms timer meanwhile
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "link/Transfer.h"
#include "link/TransferProgress.h"
#include "link/UdpLink.h"
#include "model/ConfigDefaults.h"
#include "sim/PacedPort.h"
#include "sim/SimDrive.h"
#include "sim/UdpDrive.h"

using namespace zq;
using sim::kByteNs;
using sim::PacedPortIo;
using sim::PacedPorts;

namespace {

struct Lists : ModelListView {
  bool ethernet = false;
  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return 20; }
  std::string SelectedSubModelText() const override { return {}; }
};

struct Selector : DriveModelSelector {
  int SerialIndexOfModel(int model) const override { return model == 20 ? 0 : -1; }
  int SelectedSerialIndex() const override { return 0; }
  int EthernetIndexOfModel(int model) const override { return model == 20 ? 0 : -1; }
  int SelectedEthernetIndex() const override { return 0; }
};

struct TickWatch {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0, maxGap = 0;
  TickWatch() {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      maxGap = std::max(maxGap, now - last);
      last = now;
    });
  }
  void Start() {
    clock.start();
    last = 0;
    timer.start(10);
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  constexpr int kRuns = 3;

  ScriptedPrompt prompts;  // every message is answered OK at once
  AppState state;
  Lists lists;
  state.lists = &lists;
  state.sel.DriveFamily = DriveFamilyCode::ZVx;
  state.sel.ModelNumber = 20;
  InitVars(state);
  state.InertiaSet = true;

  sim::SimDrive serialDrive;
  if (!serialDrive.Start()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 2;
  }
  sim::UdpDrive udpDrive(0);
  PacedPorts ports;
  ports.name = serialDrive.PortName();
  DriveLink serial(state, ports);
  Selector selector;
  serial.SetSelector(&selector);
  UdpConfig cfg;
  cfg.drivePort = udpDrive.Port();
  cfg.bindAddress = QHostAddress(QHostAddress::LocalHost);
  UdpLink udp(state, cfg);
  udp.SetAddressSource([] { return QStringLiteral("127.0.0.1"); });
  udp.SetSettingsProbe([] { return true; });
  serial.SetEthernet(&udp);
  ConfigTransfer transfer(state, serial, udp);

  serial.LoadCommList();
  serial.StartComm();
  zq::DelayMs(50);
  if (serial.NoCommPort() || !ports.last) {
    std::fprintf(stderr, "serial port did not open\n");
    return 2;
  }
  PacedPortIo& wire = *ports.last;
  const TransferTimings& t = transfer.Timings();
  const LinkTimings& lt = serial.Timings();
  // In the program the main window has painted text before any transfer; do the
  // same here so a first-time font set-up is not counted as a transfer's.
  transfer.Progress().ShowProgBar();
  transfer.Progress().SetFill(50);
  zq::DelayMs(50);
  transfer.Progress().HideProgBar();
  TickWatch ticks;
  ticks.Start();

  // --- serial: downloads and uploads ---
  double serialElapsed = 0, serialFloor = 0;
  double kindElapsed[2] = {0, 0}, kindFloor[2] = {0, 0};  // [0] download, [1] upload
  for (int i = 0; i < kRuns; ++i) {
    for (bool download : {true, false}) {
      const qint64 out0 = wire.bytesOut, in0 = wire.bytesIn;
      QElapsedTimer clock;
      clock.start();
      if (download) {
        transfer.DoDownload();
        serialDrive.id.image = serialDrive.LastDownload();
      } else {
        transfer.Upload_Click();
      }
      const double ms = clock.nsecsElapsed() / 1e6;
      const qint64 bytes = (wire.bytesOut - out0) + (wire.bytesIn - in0);
      // Fixed pauses: the switch into binary host mode; for a download also the
      // pause after the reply, the nine steps of the bar and the closing wait.
      double fixed = 2.0 * lt.modeSwitchMs;
      if (download) fixed += t.afterReplyMs + 9.0 * t.progressStepMs + t.serialEndWaitMs;
      const double floor = fixed + bytes * kByteNs / 1e6;
      const bool ok = transfer.LastOutcome() == TransferOutcome::Done;
      std::printf("serial %-8s %7.1f ms  floor %7.1f ms  bytes %lld  %s\n", download ? "download" : "upload", ms,
                  floor, static_cast<long long>(bytes), ok ? "ok" : "FAILED");
      if (!ok) return 1;
      serialElapsed += ms;
      serialFloor += floor;
      kindElapsed[download ? 0 : 1] += ms;
      kindFloor[download ? 0 : 1] += floor;
    }
  }

  // --- UDP: a download and an upload ---
  lists.ethernet = true;
  serial.ClosePort();
  udp.InitWSock();
  double udpElapsed = 0, udpFixed = 0;
  for (bool download : {true, false}) {
    QElapsedTimer clock;
    clock.start();
    if (download)
      transfer.DoDownload();
    else
      transfer.Upload_Click();
    const double ms = clock.nsecsElapsed() / 1e6;
    const double fixed = download ? t.skPauseMs + 9.0 * t.progressStepMs : t.udpFullPauseMs;
    const bool ok = transfer.LastOutcome() == TransferOutcome::Done;
    std::printf("udp    %-8s %7.1f ms  fixed %7.1f ms  %s\n", download ? "download" : "upload", ms, fixed,
                ok ? "ok" : "FAILED");
    if (!ok) return 1;
    udpElapsed += ms;
    udpFixed += fixed;
  }
  ticks.timer.stop();

  std::printf("serial_download_ratio: %.3f\n", kindElapsed[0] / kindFloor[0]);
  std::printf("serial_upload_ratio: %.3f\n", kindElapsed[1] / kindFloor[1]);
  std::printf("serial_ratio: %.3f\n", serialElapsed / serialFloor);
  std::printf("udp_extra_ms: %.0f\n", udpElapsed - udpFixed);
  std::printf("max_tick_gap_ms: %lld\n", static_cast<long long>(ticks.maxGap));
  return 0;
}
