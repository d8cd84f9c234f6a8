#pragma once
// Shared set-up of the UDP tests: a simulated drive on 127.0.0.1 (any free
// port, so test runs side by side do not collide) and a link pointed at it.
#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "common/Prompt.h"
#include "link/UdpLink.h"
#include "model/AppState.h"
#include "sim/UdpDrive.h"

namespace zq::test {

// Bytes written as numbers, for datagrams and their parts.
inline QByteArray Bytes(std::initializer_list<int> v) {
  QByteArray b;
  for (int x : v) b.append(static_cast<char>(x));
  return b;
}

// Local ports away from the program's own range, so these tests do not crowd
// out a program or a test that needs 7777..7787.
inline UdpConfig LoopbackConfig(uint16_t drivePort, int replyWaitMs = 300) {
  UdpConfig c;
  c.firstLocalPort = 47777;
  c.lastLocalPort = 47877;
  c.drivePort = drivePort;
  c.bindAddress = QHostAddress(QHostAddress::LocalHost);
  c.replyWaitMs = replyWaitMs;
  return c;
}

struct UdpRig {
  AppState state;
  sim::UdpDrive drive{0};
  QString address = QStringLiteral("127.0.0.1");
  std::unique_ptr<UdpLink> link;
  ScriptedPrompt prompts;

  explicit UdpRig(int replyWaitMs = 300) {
    link = std::make_unique<UdpLink>(state, LoopbackConfig(drive.Port(), replyWaitMs));
    link->SetAddressSource([this] { return address; });
    link->SetSettingsProbe([] { return true; });
    link->InitWSock();
  }
};

}  // namespace zq::test
