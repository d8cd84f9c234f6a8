// The receive path against the simulated drive: drive messages, the power-up
// greeting with its nested identification, and text-mode routing.
#include <gtest/gtest.h>

#include <QWidget>

#include "common/FormRegistry.h"
#include "serial_test_support.h"

using namespace zq;
using namespace zq::test;

namespace {

class DriveMessages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.Ready()) << "no pseudo-terminal"; }
  SerialRig rig;
};

TEST_F(DriveMessages, PowerUpSelectsTheModelOffersUploadAndIdentifies) {
  rig.drive.id.firmwareCode = 10;
  rig.drive.id.model = 41;
  rig.drive.id.revision = 'D';
  rig.prompts.Push(PromptAnswer::Ok);
  // A pause before identifying long enough that one which blocked would show.
  LinkTimings t = rig.link->Timings();
  t.powerUpIdentifyMs = 400;
  rig.link->SetTimings(t);
  TickWatch ticks;

  rig.drive.SendMessage(255, 10, 41);
  ASSERT_TRUE(WaitUntil([&] { return rig.link->IdentifiedModel == 41; }, 3000));

  EXPECT_EQ(rig.link->HelloCount, 1);
  EXPECT_EQ(rig.host.serialChosen, 1);
  EXPECT_EQ(rig.state.sel.ModelNumber, 41);
  EXPECT_EQ(rig.selector.selections.front(), 1);
  ASSERT_EQ(rig.prompts.Requests().size(), 1u);
  EXPECT_EQ(rig.prompts.Requests()[0].text, " Drive connected.Do you want to upload data from drive?");
  EXPECT_EQ(rig.prompts.Requests()[0].title, "Upload");
  EXPECT_EQ(rig.host.uploads, 1);
  EXPECT_EQ(rig.host.beeps, 1);
  // A ZQ drive is answered with "QT"; the identification that follows asks "C".
  EXPECT_TRUE(rig.drive.Received().startsWith("QT\rC")) << rig.drive.Received().toHex().toStdString();
  EXPECT_EQ(rig.host.driveVersion, "1.10D");
  EXPECT_TRUE(rig.state.fw.Fw107A);
  EXPECT_TRUE(ticks.KeptTicking()) << ticks.Report();

  // The second greeting offers nothing.
  rig.link->IdentifiedModel = 0;
  rig.drive.SendMessage(255, 10, 41);
  ASSERT_TRUE(WaitUntil([&] { return rig.link->IdentifiedModel == 41; }, 2000));
  EXPECT_EQ(rig.link->HelloCount, 2);
  EXPECT_EQ(rig.prompts.Requests().size(), 1u);
}

TEST_F(DriveMessages, NoUploadOfferedAfterTheDownloadButton) {
  rig.state.OfferUploadOnHello = false;
  rig.drive.SendMessage(255, 7, 20);
  ASSERT_TRUE(WaitUntil([&] { return rig.link->IdentifiedModel == 20; }, 2000));
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

TEST_F(DriveMessages, IntegratedDriveIsAnsweredWithHostModeAndKob11NotSelected) {
  rig.selector.zq = false;
  rig.selector.kob = true;
  rig.state.OfferUploadOnHello = false;
  rig.drive.id.model = 170;
  rig.drive.id.subModel = 3;
  rig.selector.kobParts[{170, 3}] = "KOB11-A-3";
  rig.drive.SendMessage(255, 7, 170);
  ASSERT_TRUE(WaitUntil([&] { return rig.link->IdentifiedModel == 170; }, 2000));
  EXPECT_TRUE(rig.drive.Received().startsWith("HMC")) << rig.drive.Received().toStdString();
  EXPECT_EQ(rig.host.beeps, 1);
  // The greeting itself does not select model 170; identification does by name.
  EXPECT_EQ(rig.selector.selections, std::vector<int>{4});
}

TEST_F(DriveMessages, FaultWordsReachTheFaultWindow) {
  rig.drive.SendMessage(238, 0, 5);
  rig.drive.SendMessage(253, 1, 2);
  rig.drive.SendMessage(252, 3, 4);
  ASSERT_TRUE(WaitUntil([&] { return !rig.faults.calls.empty(); }, 1000));
  ASSERT_EQ(rig.faults.calls.size(), 1u);
  EXPECT_EQ(rig.faults.calls[0].first, (std::array<int32_t, 2>{16384, 388}));
  EXPECT_EQ(rig.faults.calls[0].second, (std::array<int32_t, 2>{32768, 5}));

  // Dropped while a fault is being cleared and on the Ethernet interface.
  rig.state.guards.ClearingFault = true;
  rig.drive.SendMessage(252, 3, 4);
  rig.Settle(60);
  rig.state.guards.ClearingFault = false;
  rig.view.ethernet = true;
  rig.drive.SendMessage(252, 3, 4);
  rig.Settle(60);
  EXPECT_EQ(rig.faults.calls.size(), 1u);
}

TEST_F(DriveMessages, FirmwareMessageShowsVersionAndRereadsKobSubModel) {
  rig.selector.kob = true;
  rig.drive.id.subModel = 9;
  rig.drive.SendMessage(241, 7, 'A');
  ASSERT_TRUE(WaitUntil([&] { return rig.state.sel.SubModelID == 9; }, 1000));
  EXPECT_EQ(rig.host.driveVersion, "1.07 A");
  EXPECT_EQ(rig.state.fw.FirmwareRevision, "A");
  EXPECT_EQ(rig.drive.Commands(), QList<QByteArray>{"y\x90"});
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

TEST_F(DriveMessages, ReflashWarningsAreShown) {
  const struct { uint8_t h, d1; const char* title; const char* contains; } table[] = {
      {240, 0, "Firmware reflash", "start the DSP Firmware Downloader"},
      {239, 1, "Firmware mismatch",
       "This version of the I firmware requires DSP firmware 1.52 or later.  You must upgrade your "
       "DSP firmware before running an Pel Program."},
      {239, 2, "Firmware reflash", "reflash of the I chip. Close this application, switch the drive "
                                   "off, start the I Firmware Downloader"},
  };
  for (const auto& c : table) {
    rig.prompts.Clear();
    rig.drive.SendMessage(c.h, c.d1, 0);
    ASSERT_TRUE(WaitUntil([&] { return !rig.prompts.Requests().empty(); }, 1000)) << int(c.h);
    EXPECT_EQ(rig.prompts.Requests()[0].title, c.title);
    EXPECT_EQ(rig.prompts.Requests()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(rig.prompts.Requests()[0].text.contains(c.contains)) << rig.prompts.Requests()[0].text.toStdString();
  }
}

TEST_F(DriveMessages, RepliesAndMessagesShareTheLine) {
  // A greeting lands in the middle of a reply: the reply still adds up.
  rig.drive.SetReply("y\x90", QByteArray("00") + QByteArray("\xF3\x01\x02", 3) + "0C");
  rig.link->CheckSubModel(true);
  EXPECT_EQ(rig.state.sel.SubModelID, 12);
  EXPECT_TRUE(rig.prompts.Texts().isEmpty());
}

// A window that takes the drive's characters.
class CharWindow : public QWidget, public CharSink {
 public:
  QByteArray got;
  void ProcessChar(uint8_t c) override { got.append(static_cast<char>(c)); }
};

TEST_F(DriveMessages, TextModeBytesWaitForAListedWindow) {
  CharWindow terminal, calculator;
  auto& forms = FormRegistry::instance();
  forms.Register(&terminal, "KWLterm");
  forms.Register(&calculator, "Calculator");
  terminal.show();
  calculator.show();
  forms.SetActive(&calculator);
  rig.state.guards.HostMode = true;

  rig.drive.Send("VE=25\r");
  rig.Settle(80);
  EXPECT_TRUE(terminal.got.isEmpty());
  EXPECT_TRUE(calculator.got.isEmpty());
  EXPECT_EQ(rig.link->Reply().Count(), 0);

  forms.SetActive(&terminal);
  rig.Settle(30);
  EXPECT_TRUE(terminal.got.isEmpty());  // only a new byte brings them
  rig.drive.Send("\n");
  ASSERT_TRUE(WaitUntil([&] { return terminal.got.size() == 7; }, 1000));
  EXPECT_EQ(terminal.got, QByteArray("VE=25\r\n"));

  // Back in host mode the bytes are replies again.
  terminal.hide();
  calculator.hide();
  forms.Unregister(&terminal);
  forms.Unregister(&calculator);
}

TEST_F(DriveMessages, BinaryModeHandsDataToTheReply) {
  rig.link->Reply().Renew();
  rig.drive.Send(QByteArray("\x05\x07\x09", 3));
  ASSERT_TRUE(WaitUntil([&] { return rig.link->Reply().Count() == 3; }, 1000));
  EXPECT_EQ(rig.link->Reply().Items(), (std::vector<uint8_t>{5, 7, 9}));
  EXPECT_EQ(RxBufCount(rig.link->SerialRx()), 0);
}

TEST_F(DriveMessages, IdleLineFullOfDataStaysBoundedAndAsking) {
  // Nothing asked, and the line keeps carrying data bytes (another talker on
  // the bus): the link, which lives as long as the program, keeps at most the
  // reply's limit of them. Each burst ends with a firmware message; once that
  // is shown every byte before it has been taken.
  rig.link->Reply().Renew();
  QByteArray first;
  for (int burst = 0; burst < 6; ++burst) {
    QByteArray data(1000, '\0');
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>(1 + (burst * 1000 + i) % 200);
    if (burst == 0) first = data.left(20);
    rig.host.driveVersion.clear();
    rig.drive.Send(data);
    rig.drive.SendMessage(MsgFirmwareVersion, static_cast<uint8_t>(burst), 'A');
    ASSERT_TRUE(WaitUntil([&] { return !rig.host.driveVersion.isEmpty(); }, 3000)) << "burst " << burst;
  }
  EXPECT_EQ(rig.link->Reply().Count(), ReplyBytes::kMaxItems);
  EXPECT_EQ(QByteArray::fromStdString(rig.link->Reply().Text(1, 20)), first);
  // A request renews and reads its own reply as ever.
  rig.drive.id.firmwareCode = 9;
  rig.drive.id.model = 41;
  const DriveAnswer a = rig.link->SilentCheckDrive(false);
  EXPECT_EQ(a.items, (std::vector<uint8_t>{9, 41}));
}

TEST_F(DriveMessages, RaisedThresholdLeavesBytesAtThePort) {
  rig.link->Reply().Renew();
  rig.link->SetRThreshold(0);
  rig.drive.Send("abc");
  ASSERT_TRUE(WaitUntil([&] { return rig.link->InputCount() == 3; }, 1000));
  EXPECT_EQ(rig.link->Reply().Count(), 0);
  EXPECT_EQ(rig.link->ReadInput(), QByteArray("abc"));

  // Threshold 3: two bytes wait, the third brings all of them.
  rig.link->SetRThreshold(3);
  rig.drive.Send("\x01\x02");
  rig.Settle(60);
  EXPECT_EQ(rig.link->Reply().Count(), 0);
  rig.drive.Send("\x03");
  ASSERT_TRUE(WaitUntil([&] { return rig.link->Reply().Count() == 3; }, 1000));

  // Back to 1: what waited is taken at once.
  rig.link->SetRThreshold(0);
  rig.drive.Send("\x04");
  ASSERT_TRUE(WaitUntil([&] { return rig.link->InputCount() == 1; }, 1000));
  rig.link->SetRThreshold(1);
  ASSERT_TRUE(WaitUntil([&] { return rig.link->Reply().Count() == 4; }, 1000));
}

}  // namespace
