// The reference monitor's session against the simulated drive, on a
// pseudo-terminal and on UDP: what the drive receives and when, what the
// monitor shows, its buttons, closing, and the ways a session ends early.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "link/UdpFrame.h"
#include "model/ConfigDefaults.h"
#include "monitor_rig.h"
#include "support/hold_ups.h"

using namespace zq;
using namespace zq::test;

namespace {

const QList<QByteArray> kReferenceStart{"HR", "IFD", "HR", "MN", "MO", "AO", "BO"};
const QList<QByteArray> kReferenceCycle{"ISX", "IOY", "SC", "SC", "AL", "IF", "IV1", "IA", "IE", "IT"};

class EngineOnDrive : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    std::string why;
    if (!(rig = TryRig(GetParam(), why))) GTEST_SKIP() << why;
    state().sel.DriveFamily = DriveFamilyCode::ZVx;
    InitVars(state());
    state().doc.Configs[3].ConfigName = "kept";
    state().doc.DataChanged = true;
    records = Records(state());
  }
  AppState& state() { return rig->state; }
  MonitorEngine& Open() {
    MonitorEngine& e = rig->Make(ReferenceProfile());
    e.Load();
    e.Activate();
    return e;
  }
  void Close() {
    rig->engine->RequestClose();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->finished; }));
  }
  // The commands from the first "ISX" on.
  QList<QByteArray> FromFirstCycle() const {
    const QList<QByteArray> c = rig->Commands();
    const int i = c.indexOf("ISX");
    return i < 0 ? QList<QByteArray>() : c.mid(i);
  }
  void ExpectRecordsUntouched() { ExpectRecordsKept(state(), records); }
  std::unique_ptr<MonitorRig> rig;
  std::string records;
};

INSTANTIATE_TEST_SUITE_P(Links, EngineOnDrive, ::testing::Values(LinkKind::Serial, LinkKind::Udp),
                         [](const auto& info) { return std::string(Name(info.param)); });

TEST_P(EngineOnDrive, EachCycleAsksInOrderThenPausesAndClosingRestores) {
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("ISX") >= 3; }, 8000));
  Close();
  const QList<QByteArray> c = rig->Commands();
  EXPECT_EQ(c.mid(0, kReferenceStart.size()), kReferenceStart);
  // Two whole cycles, each the ten queries in order.
  const int first = static_cast<int>(c.indexOf("ISX"));
  EXPECT_EQ(c.mid(first, 10), kReferenceCycle);
  EXPECT_EQ(c.mid(first + 10, 10), kReferenceCycle);
  // The pause: from the last query of one cycle to the first of the next.
  const QList<qint64> t = rig->Times();
  const qint64 gap = t[first + 10] - t[first + 9];
  EXPECT_GE(gap, 300 - 20);
  // Within a cycle the queries follow each other as fast as the drive answers.
  EXPECT_LT(t[first + 9] - t[first], 1000);
  // Closing: the recorded settings back in the order MO, BO, AO; on the
  // serial link then "QT", over UDP nothing, and HostMode stays set.
  QList<QByteArray> closing{"MO1", "BO4", "AO2"};
  if (rig->Serial()) closing << "QT";
  EXPECT_EQ(c.mid(c.size() - closing.size()), closing);
  EXPECT_EQ(state().guards.HostMode, !rig->Serial());
  EXPECT_EQ(e.SavedMO, "1");
  EXPECT_EQ(e.SavedAO, "2");
  EXPECT_EQ(e.SavedBO, "4");
  EXPECT_EQ(e.DriveModelNum, 20);
  EXPECT_TRUE(rig->prompts.Texts().isEmpty());
  ExpectRecordsUntouched();
}

TEST_P(EngineOnDrive, IndicatorsAndValuesShowTheReplies) {
  sim::TextPersona& p = rig->Persona();
  p.inputs = "000000001";
  p.outputs = "000000111";
  p.statusWord = 0x8001;
  p.alarmWord = 0x0201;
  p.values = {{"IV", "599"}, {"IA", "-2.5"}, {"IE", "-1200"}, {"IT", "95"}};
  Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->view.values.count(MonitorValue::Temperature) > 0; }));
  const RecordingView& v = rig->view;
  // X1 dark, X2..X8 and the encoder index green; Y4 orange, Y3..Y1 dark.
  EXPECT_EQ(v.Pattern(IndicatorGroup::Input, 9), "dllllllll");
  EXPECT_EQ(v.Pattern(IndicatorGroup::Output, 4), "dddl");
  EXPECT_EQ(v.statusWord & 0x3FFF, 0x0001);
  EXPECT_EQ(v.alarmWord, 0x0201);
  EXPECT_EQ(v.enabledShown, 1);
  EXPECT_EQ(v.values.at(MonitorValue::Speed), "  9.98");
  EXPECT_EQ(v.values.at(MonitorValue::Volts), "  -2.50");
  EXPECT_EQ(v.values.at(MonitorValue::Encoder), "-1200");
  EXPECT_EQ(v.values.at(MonitorValue::Temperature), "  9.50");
  Close();
  ExpectRecordsUntouched();
}

TEST_P(EngineOnDrive, TheReplyFormatChoosesHowValuesAreRead) {
  struct Case {
    const char* format;
    QMap<QByteArray, QByteArray> values;
    std::map<MonitorValue, QString> shown;  // empty: nothing shown
  };
  const std::vector<Case> cases = {
      {"H",
       {{"IV", "0258"}, {"IA", "000A"}, {"IE", "FFFF"}, {"IT", "0064"}},
       {{MonitorValue::Speed, "10.00"}, {MonitorValue::Volts, "10.00"}, {MonitorValue::Encoder, "-1"},
        {MonitorValue::Temperature, "10.00"}}},
      {"H",
       {{"IV", "FFC4"}, {"IA", "0002"}, {"IE", "FFFFFFFF"}, {"IT", "005F"}},
       {{MonitorValue::Speed, "  -1.00"}, {MonitorValue::Volts, "  2.00"}, {MonitorValue::Encoder, "-1"},
        {MonitorValue::Temperature, "  9.50"}}},
      {"D",
       {{"IV", "600"}, {"IA", "9.999"}, {"IE", "123456"}, {"IT", "100"}},
       {{MonitorValue::Speed, "10.00"}, {MonitorValue::Volts, "  10.00"}, {MonitorValue::Encoder, "123456"},
        {MonitorValue::Temperature, "10.00"}}},
      {"X", {{"IV", "600"}, {"IA", "1"}, {"IE", "1"}, {"IT", "1"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    rig.reset();
    rig = std::make_unique<MonitorRig>(GetParam());
    rig->Persona().values = c.values;
    const QByteArray ifReply = QByteArray("IF=") + c.format + "\r";
    if (rig->Serial()) rig->drive.SetTextReply("IF", ifReply);
    else rig->udpDrive.textReplies["IF"] = ifReply;
    Open();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("ISX") >= 2; }, 5000));
    EXPECT_EQ(rig->view.values, c.shown);
    // With neither "H" nor "D" the four values are not asked for at all.
    EXPECT_EQ(rig->Commands().contains("IV1"), !c.shown.empty());
    Close();
  }
}

TEST_P(EngineOnDrive, ButtonsSendThePartsTexts) {
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }));
  e.Timer1.stop();  // only the buttons from here
  MonitorRig::Until([&] { return !e.Busy(); });
  rig->ClearLogs();
  e.HI_Click(0);
  e.LO_Click(0);
  e.HI_Click(1);
  e.LO_Click(2);
  e.HI_Click(3);
  e.LO_Click(3);
  e.Play_Click();
  MonitorRig::Until([&] { return rig->Persona().statusWord & 1; }, 1000);
  EXPECT_EQ(rig->Persona().statusWord & 1, 1);
  e.Pause_Click();
  MonitorRig::Until([&] { return rig->Commands().contains("MD"); }, 1000);
  EXPECT_EQ(rig->Commands(), (QList<QByteArray>{"BO3", "IH1", "BO3", "IL1", "MO3", "IH2", "AO3", "IL3", "IH4",
                                                 "IL4", "ME", "MD"}));
  // HI of row 0 goes out in one text, as the drive's own software sends it.
  if (!rig->Serial()) {
    EXPECT_TRUE(rig->udpDrive.ReceivedWith(UdpOpKwlText).first().endsWith("BO3\rIH1\r"));
  }
  // Closing puts back what was recorded before the buttons changed it.
  rig->ClearLogs();
  Close();
  QList<QByteArray> closing{"MO1", "BO4", "AO2"};
  if (rig->Serial()) closing << "QT";
  EXPECT_EQ(rig->Commands(), closing);
}

TEST_P(EngineOnDrive, NoModelNumberPollsOnlyOverUdp) {
  rig->Persona().modelByte = 0;
  rig->Persona().mo = "7";
  MonitorEngine& e = Open();
  MonitorRig::Until([&] { return rig->Commands().contains("ISX"); }, 1500);
  EXPECT_EQ(e.DriveModelNum, 0);
  EXPECT_EQ(rig->Commands().contains("ISX"), !rig->Serial());
  rig->ClearLogs();
  Close();
  QList<QByteArray> closing{"MO7", "BO4", "AO2"};
  if (rig->Serial()) closing << "QT";
  EXPECT_EQ(rig->Commands(), closing);
}

TEST_P(EngineOnDrive, UnansweredSettingsAreNotWrittenBack) {
  if (rig->Serial()) rig->drive.SetTextReply("AO", "");
  else rig->udpDrive.textReplies["AO"] = "";
  rig->Persona().mo.clear();  // "MO=" and a CR: an empty setting
  MonitorEngine& e = Open();
  EXPECT_EQ(e.SavedAO, "");
  rig->ClearLogs();
  Close();
  // "MO=" followed by the CR keeps the CR as its character: the reply is read as it came.
  QList<QByteArray> closing{"MO", "BO4"};
  if (rig->Serial()) closing << "QT";
  EXPECT_EQ(rig->Commands(), closing);
}

// An output command that would change a setting the session has not read
// (not yet, or never answered) is not sent: closing could not put it back.
TEST_P(EngineOnDrive, OutputButtonsNeverChangeASettingThatWasNotRead) {
  if (rig->Serial()) rig->drive.SetTextReply("BO", "");
  else rig->udpDrive.textReplies["BO"] = "";
  MonitorEngine& e = rig->Make(ReferenceProfile());
  e.HI_Click(1);  // before the session start has read anything
  DelayMs(100);
  EXPECT_TRUE(rig->Commands().isEmpty()) << rig->Commands().join(' ').toStdString();
  e.Load();
  e.Activate();
  e.Timer1.stop();
  MonitorRig::Until([&] { return !e.Busy(); });
  rig->ClearLogs();
  e.HI_Click(0);
  e.LO_Click(0);
  e.LO_Click(1);
  MonitorRig::Until([&] { return rig->Commands().size() >= 2; }, 1000);
  DelayMs(50);
  EXPECT_EQ(rig->Commands(), (QList<QByteArray>{"MO3", "IL2"}));
  Close();
  EXPECT_EQ(rig->Persona().bo, "4");
  EXPECT_EQ(rig->Persona().mo, "1");
}

TEST_P(EngineOnDrive, ALateReplyIsNotUsedAndAByte255StartsAPowerUpMessage) {
  const QByteArray speed = QByteArray("IV=\xFF\x05\x14" "600\r", 11);
  if (rig->Serial()) {
    rig->drive.lateTextReplyMs["IT"] = 450;
    rig->drive.SetTextReply("IV1", speed);
  } else {
    rig->udpDrive.lateTextReplyMs["IT"] = 450;
    rig->udpDrive.textReplies["IV1"] = speed;
  }
  Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().count("IE") >= 3; }, 6000));
  // The temperature that came after its time never shows.
  EXPECT_EQ(rig->view.values.count(MonitorValue::Temperature), 0u);
  // The power-up bytes never reached the reply: the speed reads 600.
  EXPECT_EQ(rig->view.values[MonitorValue::Speed], "10.00");
  EXPECT_EQ(rig->driveVersion, "1.05");
  EXPECT_GE(rig->beeps, 1);
  // "00" answers the power-up straight on the serial port; over UDP, with no
  // port open, nothing is written.
  if (rig->Serial()) {
    EXPECT_TRUE(rig->drive.Received().contains("00"));
  }
  Close();
}

TEST_P(EngineOnDrive, ClosingWhileAQueryWaitsEndsTheWaitAtOnce) {
  for (const char* waiting : {"MN", "IE"}) {
    SCOPED_TRACE(waiting);
    rig.reset();
    rig = std::make_unique<MonitorRig>(GetParam());
    state().doc.DataChanged = true;
    records = Records(state());
    const QByteArray cmd(waiting);
    if (rig->Serial()) rig->drive.lateTextReplyMs[cmd] = 5000;
    else rig->udpDrive.lateTextReplyMs[cmd] = 5000;
    MonitorEngine& e = rig->Make(ReferenceProfile(), 1.0);  // the drive's real reply times
    QElapsedTimer clock;
    HoldUps held;
    bool busyAtClose = false;
    DoWhen close([&] { return rig->Commands().contains(cmd); },
                 [&] {
                   QTimer::singleShot(50, [&] {
                     busyAtClose = e.Busy();
                     clock.start();
                     held = HoldUps();
                     e.RequestClose();
                   });
                 });
    e.Activate();
    ASSERT_TRUE(MonitorRig::Until([&] { return rig->finished; }, 6000));
    EXPECT_TRUE(busyAtClose);
    // Well within the query's second: the wait ended at the close. A stretch
    // the process was held off is no time of the wait's.
    EXPECT_LT(clock.elapsed() - held.HeldMs(), 600);
    EXPECT_FALSE(e.Timer1.isActive());
    const QList<QByteArray> c = rig->Commands();
    EXPECT_FALSE(c.mid(c.indexOf(cmd) + 1).contains("ISX"));
    EXPECT_EQ(state().guards.HostMode, !rig->Serial());
    // The engine goes while nothing of it runs any more.
    rig->engine.reset();
    DelayMs(50);
    ExpectRecordsUntouched();
  }
}

TEST_P(EngineOnDrive, ReactivationRestartsTheSessionButKeepsTheRecordedSettings) {
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }));
  e.HI_Click(1);  // "MO3": the drive's setting is now 3
  ASSERT_TRUE(MonitorRig::Until([&] { return !e.Busy() && rig->Commands().contains("IH2"); }));
  e.Deactivated();
  rig->ClearLogs();
  e.Activate();
  const QList<QByteArray> c = rig->Commands();
  EXPECT_EQ(c.mid(0, 4), (QList<QByteArray>{"HR", "IFD", "HR", "MN"}));
  EXPECT_FALSE(c.contains("MO"));
  Close();
  EXPECT_EQ(e.SavedMO, "1");
  EXPECT_TRUE(rig->Commands().contains("MO1"));
}

TEST_P(EngineOnDrive, ASilentDriveEndsTheSessionWithOneMessage) {
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("IT"); }));
  if (rig->Serial()) rig->drive.failure = sim::Failure::Silent;
  else rig->udpDrive.silent = true;
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->finished; }, 12000));
  DelayMs(50);
  EXPECT_EQ(e.EndReason(), MonitorEngine::End::DriveSilent);
  EXPECT_EQ(rig->prompts.Texts(), QStringList{MonitorEngine::SilentDriveText()});
  EXPECT_EQ(state().guards.HostMode, !rig->Serial());
  ExpectRecordsUntouched();
}

TEST_P(EngineOnDrive, PullingTheCableMidCycleEndsTheSessionWithTheLinksOneMessage) {
  MonitorEngine& e = Open();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->Commands().contains("SC"); }));
  if (rig->Serial()) {
    // The port reports the device gone, as a pulled USB adapter does.
    emit rig->ptyPorts.last->failed(PortFailure::Lost);
  } else {
    rig->udpDrive.Unplug();
  }
  ASSERT_TRUE(MonitorRig::Until([&] { return rig->finished; }, 12000));
  DelayMs(100);
  EXPECT_EQ(rig->prompts.Texts().size(), 1) << rig->prompts.Texts().join(" | ").toStdString();
  if (rig->Serial()) {
    EXPECT_EQ(e.EndReason(), MonitorEngine::End::LinkLost);
    EXPECT_EQ(rig->prompts.Titles(), QStringList{"COM Error"});
    EXPECT_FALSE(state().guards.HostMode);
  }
  ExpectRecordsUntouched();
}

TEST(EngineEip, LockedButtonsFollowTheConnectionState) {
  MonitorRig rig(LinkKind::Udp);
  rig.udpDrive.eipText = "EIP";
  rig.udpDrive.eipState = 1;
  MonitorEngine& e = rig.Make(ReferenceProfile());
  e.Load();
  EXPECT_FALSE(rig.view.lockableEnabled);
  rig.udpDrive.eipState = 0;
  e.Activate();
  EXPECT_TRUE(e.Timer2.isActive());
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.view.lockableEnabled; }, 3000));
  rig.udpDrive.eipState = 1;
  ASSERT_TRUE(MonitorRig::Until([&] { return !rig.view.lockableEnabled; }, 3000));
  e.RequestClose();
  ASSERT_TRUE(MonitorRig::Until([&] { return rig.finished; }));
  EXPECT_FALSE(e.Timer2.isActive());
}

TEST(EngineEip, SerialLinkHasNoLockOut) {
  MonitorRig rig(LinkKind::Serial);
  MonitorEngine& e = rig.Make(ReferenceProfile());
  e.Load();
  e.Activate();
  EXPECT_TRUE(rig.view.lockableEnabled);
  EXPECT_FALSE(e.Timer2.isActive());
  EXPECT_TRUE(rig.udpDrive.ReceivedWith(UdpOpEipQuery).isEmpty());
  e.RequestClose();
  MonitorRig::Until([&] { return rig.finished; });
}

}  // namespace
