// Every wait of the serial link lets the program run: a 10 ms timer keeps
// ticking while the link waits for a drive that says nothing. Every wait lasts
// long enough that one which blocked would show.
#include <gtest/gtest.h>

#include <functional>

#include "serial_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

TEST(LinkWaits, TimerKeepsTickingDuringEveryWait) {
  SerialRig rig;
  ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal";
  rig.drive.failure = sim::Failure::Silent;
  LinkTimings t;
  t.replyMs = t.modeSwitchMs = t.reconnectPauseMs = t.reconnectSettleMs = t.uploadReconnectPauseMs =
      t.powerUpAnswerMs = t.powerUpIdentifyMs = t.modelQueryPauseMs = 400;
  rig.link->SetTimings(t);
  const struct { const char* name; std::function<void(DriveLink&)> run; } table[] = {
      {"CheckDrive", [](DriveLink& l) { l.CheckDrive(true, false, true); }},
      {"SilentCheckDrive", [](DriveLink& l) { l.SilentCheckDrive(true); }},
      {"CheckSubModel", [](DriveLink& l) { l.CheckSubModel(false); }},
      {"CheckRS485Address", [](DriveLink& l) { l.CheckRS485Address(); }},
      {"GetMinorRev", [](DriveLink& l) { l.GetMinorRev(); }},
      {"EnterBinaryMode", [](DriveLink& l) { l.EnterBinaryMode(); }},
      {"ModelNumberQuery", [](DriveLink& l) { l.BeginModelNumberQuery(); l.EndModelNumberQuery(); }},
      {"ReconnectSerial", [](DriveLink& l) { l.ReconnectSerial(false); }},
      {"Reconnect_Click", [](DriveLink& l) { l.Reconnect_Click(); }},
  };
  for (const auto& c : table) {
    TickWatch ticks;
    c.run(*rig.link);
    EXPECT_TRUE(ticks.KeptTicking()) << c.name << ": " << ticks.Report();
  }
}

}  // namespace
