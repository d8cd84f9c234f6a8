// The status monitor's EtherNet/IP poll over UDP, opened from the Drive menu,
// against a drive that answers one poll late or never: the next poll is not
// sent while the earlier one's answer may still come, so a late answer is
// never taken for a later poll's, and a silent drive neither piles polls up
// nor holds the monitor: its values go on, and Close closes at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <limits>
#include <optional>
#include <ostream>

#include "app/drive_rig.h"
#include "common/Conversation.h"
#include "link/UdpFrame.h"
#include "monitor/MonitorWindow.h"
#include "support/hold_ups.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace eip_poll_behind_unanswered_test {
using namespace zq;
using namespace zq::test;

namespace {

// Well past the poll's own wait (the rig's 400 ms), and well inside the time
// the program still listens for a late answer (the default 5 s past it).
constexpr int kLateMs = 2500;
// A silent drive: how long past a poll's time its answer may still come (shortened).
constexpr int kShortHoldMs = 2500;

struct PollCase {
  const char* name;
  bool silent;  // the drive never answers the EtherNet/IP query; else one poll's answer is late
  int holdMs;   // how long past a poll's time its answer may still come
  int quietMs;  // no poll goes this long after an unanswered one
  // Close this long after a poll reached the drive: past the monitor's next
  // tick of 1 s, while the poll's answer may still come.
  int closeAfterPollMs;
};

void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }

const PollCase kCases[] = {
    // The late answer says EtherNet/IP; the drive says none by the time the
    // next poll asks, and never is asked its connection state.
    {"LateAnswer", false, 5000, kLateMs, 0},
    {"SilentDrive", true, kShortHoldMs, kShortHoldMs, 1300},
};

class EipPoll : public DriveRig, public ::testing::WithParamInterface<PollCase> {};

INSTANTIATE_TEST_SUITE_P(Monitors, EipPoll, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(EipPoll, NoPollGoesWhileAnEarlierOnesAnswerMayStillCome) {
  const PollCase& c = GetParam();
  AppRun& r = StartEthernet();
  ASSERT_TRUE(FormRegistry::instance().IsDeclared(QStringLiteral("ExecStatus")));
  SelectModel("ZQ7-80-ZE");
  udpDrive.modelNumber = 18;
  udpDrive.persona.enabled = true;
  udpDrive.eipText = c.silent ? "" : "none";
  udpDrive.eipState = 1;  // were it asked: a connection holds the drive
  TransferOf(r.form())->udp().SetDrainHoldMs(c.holdMs);
  QPointer<MonitorWindow> window = qobject_cast<MonitorWindow*>(FormRegistry::instance().Form("ExecStatus"));
  ASSERT_TRUE(window);
  window->Engine().SetTimeScale(0.3);

  // When each EtherNet/IP query reached the drive, and which was the late one.
  QElapsedTimer clock;
  clock.start();
  QList<qint64> polls;
  int lateIndex = -1;
  QObject::connect(&udpDrive, &sim::UdpDrive::datagramReceived, &udpDrive, [&](int opcode) {
    if (opcode != UdpOpEipQuery || !window || !window->isVisible()) return;
    polls << clock.elapsed();
    // The poll after the late one finds the drive without EtherNet/IP.
    if (lateIndex >= 0 && polls.size() == lateIndex + 2) udpDrive.eipText = "none";
  });

  // Nothing here waits inside the monitor's own waits: each step only looks
  // and clicks, and the monitor's code goes on around it.
  qsizetype linesBefore = 0;
  DoWhen arm([&] { return window && window->isVisible() && udpDrive.textLines.contains("AL"); },
             [&] {
               if (!c.silent) {
                 udpDrive.eipText = "EIP";
                 udpDrive.AnswerLate(UdpOpEipQuery, kLateMs, UdpOpEipQuery);
                 lateIndex = static_cast<int>(polls.size());
               }
               linesBefore = udpDrive.textLines.size();
             });
  // Past the late answer, two polls after it: Close.
  bool playEnabled = false;
  int valuePolls = 0;
  // The close's own time: without the stretches the process was held off.
  QElapsedTimer closing;
  std::optional<HoldUps> heldWhileClosing;
  // The held-off estimate may run a few ms past the close's own time: a close
  // quicker than that counts as 0.
  qint64 closeMs = 0;
  bool closedSeen = false;
  QObject::connect(window.data(), &MonitorWindow::closed, &udpDrive, [&] {
    if (!heldWhileClosing) return;
    closedSeen = true;
    closeMs = std::max<qint64>(0, closing.elapsed() - heldWhileClosing->HeldMs());
  });
  DoWhen close(
      [&] {
        const bool lateGone = c.silent || udpDrive.lateAnswersSent == 1;
        const bool seen = arm.done && lateGone && polls.size() >= (c.silent ? 2 : lateIndex + 3) &&
                          clock.elapsed() - polls.last() >= c.closeAfterPollMs;
        // Polls that never leave room enough end the test all the same.
        return seen || (arm.done && clock.elapsed() > 20000);
      },
      [&] {
        valuePolls = static_cast<int>(udpDrive.textLines.size() - linesBefore);
        playEnabled = window->findChild<QPushButton*>("Play")->isEnabled();
        closing.start();
        heldWhileClosing.emplace();
        ClickAt(window->findChild<QPushButton*>("OK"));
      });
  prompt.Clear();
  ClickDriveMenu(r.ui().MenuIOStatus);
  ASSERT_TRUE(WaitUntil([&] { return close.done && window.isNull(); }, 30000));

  // No poll went while the one before it could still be answered.
  ASSERT_GE(polls.size(), 2) << "polls at " << ::testing::PrintToString(polls);
  qint64 shortest = std::numeric_limits<qint64>::max();
  for (qsizetype i = 1; i < polls.size(); ++i)
    if (c.silent || i == lateIndex + 1) shortest = std::min(shortest, polls[i] - polls[i - 1]);
  EXPECT_GE(shortest, c.quietMs) << "polls at " << ::testing::PrintToString(polls);
  // The late answer was nobody's: the drive has no EtherNet/IP now, so the
  // connection state was never asked and no button was locked.
  EXPECT_TRUE(udpDrive.ReceivedWith(UdpOpEipState).isEmpty());
  EXPECT_TRUE(playEnabled);
  // The monitor went on meanwhile, and closed at once.
  EXPECT_GE(valuePolls, 3) << valuePolls;
  EXPECT_TRUE(closedSeen);
  EXPECT_LT(closeMs, 1000) << "polls at " << ::testing::PrintToString(polls);
  Settle(200);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace eip_poll_behind_unanswered_test
