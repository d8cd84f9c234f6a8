// Times the status monitor's poll cycle against the simulated drive over a
// pseudo-terminal whose line is paced at 9600 baud. Prints, as its last lines:
//   monitor_cycle_ratio: R  measured cycle time over the floor. The floor of a
//                           cycle is the wire time of its bytes (commands and
//                           replies, one after the other) plus the waits the
//                           monitor must make: the pause after each "HR" of the
//                           cycle, the 1 s pause, then the wait for the first
//                           tick of its 160 ms timer after the pause.
//   monitor_cycle_ratio_no_tick: R  the same floor without the tick wait
//   max_tick_gap_ms: N      longest gap between ticks of a 10 ms timer meanwhile
// Usage: bench_monitor [cycles] [monitor]   (default 8, ExecStatus)
//   monitor: ExecStatus, ExecStatusDD, ExecStatusFlexIO, ExecStatusKEVA, ExecStatusKOB or
//   ExecStatusNewKOB11; ExecStatusFlexIO waits a quarter second after the "HR" that opens
//   each of its cycles
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "link/UdpLink.h"
#include "monitor/ExecStatus.h"
#include "monitor/ExecStatusDD.h"
#include "monitor/ExecStatusFlexIO.h"
#include "link/SessionLink.h"
#include "monitor/VariantWindows.h"
#include "sim/PacedPort.h"
#include "sim/SimDrive.h"

using namespace zq;

namespace {

struct Lists : ModelListView {
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return 20; }
  std::string SelectedSubModelText() const override { return {}; }
};

struct Host : DialogHost {
  AppState& s;
  explicit Host(AppState& st) : s(st) {}
  AppState& state() override { return s; }
  QString ModelText() const override { return QStringLiteral("ZQ2-24-Z"); }
  QString SubModelText() const override { return QString(); }
  int SubModelItemData() const override { return 0; }
  bool KOBHasZProgram(const QString&, const QString&) override { return false; }
  bool KOBHasVxProgram(const QString&, const QString&) override { return false; }
  void ShowMotionMode() override {}
  void SummarizeMotion() override {}
  void SummarizeIO() override {}
  void SummarizeAll() override {}
  bool OpenDialog(const QString&) override { return false; }
};

struct TickWatch {
  QTimer timer;
  QElapsedTimer clock;
  qint64 last = 0, maxGap = 0;
  const char* phase = "opening";
  const char* maxPhase = "";
  TickWatch() {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      if (now - last > maxGap) {
        maxGap = now - last;
        maxPhase = phase;
      }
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
  const int cycles = argc > 1 ? std::max(2, std::atoi(argv[1])) : 8;
  const QString which = argc > 2 ? QString::fromLatin1(argv[2]) : QStringLiteral("ExecStatus");

  ScriptedPrompt prompts;
  AppState state;
  Lists lists;
  state.lists = &lists;

  sim::SimDrive drive;
  if (!drive.Start()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 2;
  }
  drive.persona.enabled = true;
  sim::PacedPorts ports;
  ports.name = drive.PortName();
  DriveLink serial(state, ports);
  UdpLink udp(state);  // not bound: the serial link is chosen
  serial.SetEthernet(&udp);
  serial.LoadCommList();
  serial.CommList_Click(1);
  DelayMs(50);
  if (serial.NoCommPort() || !ports.last) {
    std::fprintf(stderr, "serial port did not open\n");
    return 2;
  }
  sim::PacedPortIo& wire = *ports.last;
  SessionLink link(state, serial, &udp);

  // The monitor window itself, as the menu command opens it.
  Host host(state);
  QPointer<MonitorWindow> window;
  if (which == QLatin1String("ExecStatusKEVA")) {
    // A KEVA6 drive, whose cycle asks for IN1..IN8 and OUT1..OUT4 too.
    state.sel.DriveFamily = DriveFamilyCode::KEVA6;
    state.sel.ModelNumber = 43;
    window = new ExecStatusKEVA(host, link);
  } else if (which == QLatin1String("ExecStatusKOB")) {
    state.sel.DriveFamily = DriveFamilyCode::KOB;
    window = new ExecStatusKOB(host, link);
  } else if (which == QLatin1String("ExecStatusNewKOB11")) {
    state.sel.DriveFamily = DriveFamilyCode::KOB;
    window = new ExecStatusNewKOB11(host, link);
  } else if (which == QLatin1String("ExecStatusDD")) {
    window = new ExecStatusDD(host, link);
  } else if (which == QLatin1String("ExecStatusFlexIO")) {
    window = new ExecStatusFlexIO(host, link);
  } else if (which == QLatin1String("ExecStatus")) {
    window = new ExecStatus(host, link);
  } else {
    std::fprintf(stderr, "no monitor %s\n", argv[2]);
    return 2;
  }
  std::printf("monitor: %s\n", qPrintable(which));
  const MonitorProfile profile = window->Engine().Profile();
  // A cycle is timed from its first query of the drive's inputs and outputs.
  const QByteArray first = profile.io.empty() ? QByteArray("SC") : profile.io.front().queries.front().command;
  int hostReadies = 0;
  for (const CycleStep& step : profile.cycle) hostReadies += step.kind == CycleStep::HostReady;
  const double fixedWaitMs = hostReadies * profile.hostReadyPauseMs + profile.cyclePauseMs;
  struct Mark {
    qint64 atMs;
    qint64 bytes;
  };
  std::vector<Mark> marks;
  TickWatch ticks;
  QElapsedTimer clock;
  clock.start();
  marks.reserve(static_cast<size_t>(cycles) + 8);
  QObject::connect(&drive, &sim::SimDrive::command, [&](const QByteArray& c) {
    if (c != first) return;
    marks.push_back({clock.elapsed(), wire.bytesOut + wire.bytesIn});
    ticks.phase = "cycles";
    // The simulated drive logs every byte and command it gets (about 1 KB a
    // cycle) and nothing here reads the log: emptied each cycle, a long run's
    // memory is the monitor's own.
    QTimer::singleShot(0, &drive, [&drive] { drive.ClearLog(); });
  });

  // In the program the main window has painted its frames, buttons and texts
  // before any monitor opens; do the same here so a first-time font and style
  // set-up is not counted as the monitor's.
  {
    QWidget warm;
    auto* frame = new QGroupBox(QStringLiteral("Input Status"), &warm);
    auto* text = new QLabel(QStringLiteral("Drive Status Monitor 0123456789"), frame);
    text->move(10, 20);
    auto* button = new QPushButton(QStringLiteral("Close"), &warm);
    button->move(10, 60);
    warm.resize(200, 100);
    warm.show();
    DelayMs(50);
  }
  ticks.Start();
  window->show();
  WaitUntil([&] { return static_cast<int>(marks.size()) > cycles; }, (cycles + 3) * 3000);
  ticks.phase = "closing";
  window->Engine().RequestClose();
  // The window unloads itself once its closing steps are done.
  WaitUntil([&] { return window.isNull(); }, 5000);
  ticks.timer.stop();
  if (static_cast<int>(marks.size()) <= cycles) {
    std::fprintf(stderr, "only %d cycles ran\n", static_cast<int>(marks.size()));
    return 1;
  }

  const double byteMs = sim::kByteNs / 1e6;
  const double tick = profile.pollIntervalMs;
  double measured = 0, floor = 0, floorNoTick = 0;
  for (size_t i = 1; i < marks.size(); ++i) {
    const double ms = static_cast<double>(marks[i].atMs - marks[i - 1].atMs);
    const double wireMs = static_cast<double>(marks[i].bytes - marks[i - 1].bytes) * byteMs;
    const double bare = wireMs + fixedWaitMs;
    const double withTick = tick * std::ceil(bare / tick);
    std::printf("cycle %2zu  %7.1f ms  wire %6.1f ms  floor %7.1f ms\n", i, ms, wireMs, withTick);
    measured += ms;
    floor += withTick;
    floorNoTick += bare;
  }
  std::printf("longest stall while %s\n", ticks.maxPhase);
  std::printf("monitor_cycle_ratio: %.3f\n", measured / floor);
  std::printf("monitor_cycle_ratio_no_tick: %.3f\n", measured / floorNoTick);
  std::printf("max_tick_gap_ms: %lld\n", static_cast<long long>(ticks.maxGap));
  delete window.data();
  return 0;
}
