// A serial upload on a line paced at 9600 baud takes little more than the wire
// time of its bytes and its fixed pauses: the identification before it waits
// no longer than the line needs to show a stray byte.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "link/Transfer.h"
#include "link/UdpLink.h"
#include "model/ConfigDefaults.h"
#include "model/ParameterImage.h"
#include "sim/PacedPort.h"
#include "sim/SimDrive.h"
#include "support/hold_ups.h"

using namespace zq;

namespace {

struct SerialLists : ModelListView {
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return 20; }
  std::string SelectedSubModelText() const override { return {}; }
};

struct OneModel : DriveModelSelector {
  int SerialIndexOfModel(int model) const override { return model == 20 ? 0 : -1; }
  int SelectedSerialIndex() const override { return 0; }
};

TEST(UploadPace, SerialUploadStaysCloseToItsWireTime) {
  ScriptedPrompt prompts;
  AppState state;
  SerialLists lists;
  state.lists = &lists;
  state.sel.DriveFamily = DriveFamilyCode::ZVx;
  state.sel.ModelNumber = 20;
  InitVars(state);

  sim::SimDrive drive;
  ASSERT_TRUE(drive.Start()) << "no pseudo-terminal";
  {
    AppState copy = state;
    DriveConfig rec = copy.doc.Current();
    const ImageBuildResult built = BuildDownloadImage(copy, rec);
    ASSERT_TRUE(built.ok()) << built.Message();
    drive.id.image = QByteArray(reinterpret_cast<const char*>(built.image.data()),
                                static_cast<int>(built.image.size()));
  }
  sim::PacedPorts ports;
  ports.name = drive.PortName();
  DriveLink serial(state, ports);  // the program's own waits
  OneModel selector;
  serial.SetSelector(&selector);
  UdpConfig cfg;
  cfg.bindAddress = QHostAddress(QHostAddress::LocalHost);
  UdpLink udp(state, cfg);
  ConfigTransfer transfer(state, serial, udp);
  serial.LoadCommList();
  serial.StartComm();
  DelayMs(50);
  ASSERT_FALSE(serial.NoCommPort());
  ASSERT_NE(ports.last, nullptr);
  sim::PacedPortIo& wire = *ports.last;

  // The best of five runs: the code's pace, not a moment's load on the machine.
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const qint64 bytes0 = wire.bytesOut + wire.bytesIn;
    // The time the process ran: a stretch it was held off (a stop, a busy
    // machine) is no wait of the code's.
    const test::HoldUps held;
    QElapsedTimer clock;
    clock.start();
    transfer.Upload_Click();
    const double ms = clock.nsecsElapsed() / 1e6 - static_cast<double>(held.HeldMs());
    ASSERT_EQ(transfer.LastOutcome(), TransferOutcome::Done) << prompts.Texts().join(" | ").toStdString();
    const qint64 bytes = wire.bytesOut + wire.bytesIn - bytes0;
    const double floor = 2.0 * serial.Timings().modeSwitchMs + bytes * sim::kByteNs / 1e6;
    best = std::min(best, ms / floor);
    std::printf("upload %.1f ms (held off %lld ms), floor %.1f ms (%lld bytes)\n", ms,
                static_cast<long long>(held.HeldMs()), floor, static_cast<long long>(bytes));
  }
  RecordProperty("upload_ratio", std::to_string(best));
  std::printf("best upload ratio %.3f\n", best);
  // A fixed wait of 30 ms after each of the seven identification replies made
  // it about 1.34 on a quiet machine (1.4 and more on a busy one); now it is
  // about 1.05, and stays under 1.2 on a busy one.
  EXPECT_LT(best, 1.25);
}

}  // namespace
