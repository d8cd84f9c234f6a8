// After a Cancel or a time-out of an upload (or a flash-slot read), what the
// drive still sends for it is dropped: bytes of the image that look like the
// drive's own messages start none, and the link takes drive messages again once
// the line has been quiet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "common/Conversation.h"
#include "link/CommandSet.h"
#include "serial_test_support.h"
#include "support/record_fields.h"
#include "support/user_input.h"
#include "transfer_test_support.h"

using namespace zq;
using zq::test::Bytes;

namespace {

const char* const kTrouble =
    "We are having trouble uploading configuration data from the drive. Is it connected to the right port "
    "and turned on?  If you are using your PC for anything processor intensive, such as opening a large "
    "file in another application, this can interfere with drive communication.";

// An image whose words hold the headers of the reflash warning, the firmware
// version and the power-up greeting, each with two data bytes behind it.
QByteArray ImageWithMessageBytes() {
  QByteArray img = sim::UdpDrive::CountingImage();
  const QByteArray inside = Bytes({240, 0, 0, 241, 7, 'Z', 255, 7, 20});
  img.replace(20, inside.size(), inside);
  return img;
}

// The user's click on the progress window's Cancel, as soon as the request
// went; nothing is left to run once the transfer has gone.
void CancelOnTheProgressWindow(ConfigTransfer& transfer) {
  QTimer::singleShot(0, &transfer, [&transfer] {
    auto* cancel = transfer.Progress().findChild<QPushButton*>(QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel && cancel->isVisible());
    test::ClickThroughWindow(cancel);
  });
}

struct SerialDrainRig {
  test::SerialRig s;
  test::Lists lists;
  UdpLink udp{s.state};
  ConfigTransfer transfer{s.state, *s.link, udp};
  test::Host host;
  bool imageSent = false;
  int receivedBeforeImage = -1;
  size_t selectionsBeforeImage = 0;
  QString labelBeforeImage;

  SerialDrainRig() {
    lists.ethernet = false;
    lists.model = 20;
    s.state.lists = &lists;
    s.state.sel.DriveFamily = DriveFamilyCode::ZVx;
    s.state.sel.ModelNumber = 20;
    s.selector.selected = s.selector.SerialIndexOfModel(20);
    InitVars(s.state);
    s.state.fw.Fw106B = s.state.fw.Fw106D = s.state.fw.Fw106K = s.state.fw.Fw107A = true;
    s.state.doc.DataChanged = false;
    transfer.SetHost(&host);
    UploadLimit(1000);  // the drive's own limit: the image comes inside or past it
    s.drive.id.image = ImageWithMessageBytes();
  }
  void UploadLimit(int ms) {
    TransferTimings t = test::FastTimings();
    t.serialUploadMs = ms;
    transfer.SetTimings(t);
  }
  // The drive answers "u" `lateMs` after it, and the user cancels at once when asked.
  void AnswerUploadAfter(int lateMs, bool cancel) {
    s.drive.replyOut = [this, lateMs, cancel](const QByteArray& command, const std::function<void()>& send) {
      if (command != "u") return send();
      if (cancel) CancelOnTheProgressWindow(transfer);
      QTimer::singleShot(lateMs, &s.drive, [this, send] {
        receivedBeforeImage = static_cast<int>(s.drive.Received().size());
        selectionsBeforeImage = s.selector.selections.size();
        labelBeforeImage = s.host.driveVersion;
        send();
        imageSent = true;
      });
    };
  }
  QByteArray Record() {
    DriveConfig rec = s.state.doc.Current();
    const ImageBuildResult r = BuildDownloadImage(s.state, rec);
    return QByteArray(reinterpret_cast<const char*>(r.image.data()), static_cast<int>(r.image.size()));
  }
  // The image has gone and the program has read all of it.
  bool ImageTaken(int ms) { return WaitUntil([&] { return imageSent && !s.drive.ReachedProgram(0); }, ms); }
};

}  // namespace

namespace drain_test {

struct SerialCase {
  const char* what;
  int lateMs;       // the image after "u"
  bool cancel;      // Cancel on the progress window at once
  bool asRestore;   // run as the factory reset runs it: the upload, then "C" in the same exchange
  QStringList titles;
};
void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.what; }

}  // namespace drain_test

using drain_test::SerialCase;

class SerialDrain : public ::testing::TestWithParam<SerialCase> {};

TEST_P(SerialDrain, ImageAfterCancelOrTimeOutStartsNoDriveMessage) {
  const SerialCase& c = GetParam();
  SerialDrainRig rig;
  ASSERT_TRUE(rig.s.Ready());
  // The Cancel ends the wait, not the limit: a process held up on a busy
  // machine still cancels before the time-out.
  if (c.cancel) rig.UploadLimit(10000);
  rig.AnswerUploadAfter(c.lateMs, c.cancel);
  const QByteArray record = rig.Record();

  if (c.asRestore) {
    Conversation talk(QStringLiteral("Restore Factory Defaults"));
    rig.transfer.DataUpload();
    rig.s.link->SendACL(cmd::Identify);
  } else {
    rig.transfer.Upload_Click();
    EXPECT_EQ(rig.transfer.LastOutcome(), c.cancel ? TransferOutcome::NotRun : TransferOutcome::NoReply);
  }
  ASSERT_TRUE(rig.ImageTaken(c.lateMs + 3000));
  DelayMs(1000);
  EXPECT_EQ(rig.s.host.driveVersion, rig.labelBeforeImage);
  // A drive message on a line that has been quiet a second is the drive's own.
  rig.s.drive.SendMessage(MsgFirmwareVersion, 9, 'Q');
  EXPECT_TRUE(WaitUntil([&] { return rig.s.host.driveVersion == "1.09 Q"; }, 2000))
      << rig.s.host.driveVersion.toStdString();

  EXPECT_EQ(rig.s.prompts.Titles().join(" | ").toStdString(), c.titles.join(" | ").toStdString());
  if (!c.titles.isEmpty()) {
    EXPECT_EQ(rig.s.prompts.Texts().first().toStdString(), kTrouble);
  }
  EXPECT_EQ(rig.s.link->HelloCount, 0);
  EXPECT_EQ(rig.s.selector.selections.size(), rig.selectionsBeforeImage);
  EXPECT_EQ(rig.s.drive.Received().size(), rig.receivedBeforeImage) << rig.s.drive.Received().toHex().toStdString();
  EXPECT_EQ(rig.Record(), record);
  EXPECT_FALSE(rig.s.state.doc.DataChanged);
  EXPECT_FALSE(rig.s.link->Draining());
}

INSTANTIATE_TEST_SUITE_P(
    DrainAfterCancel, SerialDrain,
    ::testing::Values(
        SerialCase{"CancelAtOnceImageAfter600ms", 600, true, false, {}},
        SerialCase{"ImageFourSecondsAfterTheRequest", 4000, false, false, {"Tuner Upload Problem 0 0"}},
        // The exchange's own "C" after the time-out does not end the drain.
        SerialCase{"FactoryResetUploadImageAfter2500ms", 2500, false, true, {"Tuner Upload Problem 0 0"}}),
    [](const ::testing::TestParamInfo<SerialCase>& info) { return std::string(info.param.what); });

// A drive that never sends its image: a request made right after the Cancel
// or the time-out, by another exchange or by the one that asked, is answered.
TEST(DrainAfterCancel, SerialNextRequestRightAfterIsAnswered) {
  for (const bool sameExchange : {false, true}) {
    SCOPED_TRACE(sameExchange ? "the same exchange identifies the drive after the time-out"
                              : "another upload right after the Cancel");
    SerialDrainRig rig;
    ASSERT_TRUE(rig.s.Ready());
    rig.s.drive.replyOut = [&rig, sameExchange](const QByteArray& command, const std::function<void()>& send) {
      if (command != "u") return send();
      if (!sameExchange) CancelOnTheProgressWindow(rig.transfer);
    };
    if (sameExchange) {
      Conversation talk(QStringLiteral("Upload"));
      rig.transfer.DataUpload();
      rig.s.drive.replyOut = nullptr;
      EXPECT_TRUE(rig.s.link->SilentCheckDrive(false).Answered());
    } else {
      // The Cancel, not the limit, ends this wait. The simulated drive shares
      // the program's thread, and on a loaded machine the progress window's
      // first drawing kept it from reading "u" for a second: a longer limit
      // keeps the request from timing out before the drive has it (the next
      // request waits out the rest of it as the drain).
      rig.UploadLimit(4000);
      rig.transfer.Upload_Click();
      ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NotRun);
      rig.s.drive.replyOut = nullptr;
      rig.s.drive.id.image = sim::UdpDrive::CountingImage();
      rig.transfer.Upload_Click();
      EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);
    }
    EXPECT_EQ(rig.s.prompts.Titles().join(" | ").toStdString(),
              sameExchange ? "Tuner Upload Problem 0 0" : "");
  }
}

// Over UDP the image is one datagram and cannot be read as drive messages;
// what applies is that a reply to a cancelled or timed-out request is stored
// nowhere, and the drive's own notices are still taken.
namespace drain_test {

struct UdpCase {
  const char* what;
  int opcode;  // the request: upload image, or read a flash slot
  int lateMs;
  bool cancel;
  QStringList titles;
};
void PrintTo(const UdpCase& c, std::ostream* os) { *os << c.what; }

}  // namespace drain_test

using drain_test::UdpCase;

class UdpDrain : public ::testing::TestWithParam<UdpCase> {};

TEST_P(UdpDrain, LateReplyIsDroppedAndNoticesStillTaken) {
  const UdpCase& c = GetParam();
  test::TransferRig rig;
  TransferTimings t = test::FastTimings();
  t.udpUploadMs = 2000;
  t.slotReadMs = 1000;
  rig.transfer.SetTimings(t);
  rig.state.doc.DataChanged = false;
  rig.state.doc.Configs[3].ConfigName = "mine";
  rig.udp.drive.flashSlots[3].name = QByteArray("theirs").leftJustified(32, ' ');
  std::vector<int> faults;
  rig.udp.link->SetFaultHandler([&faults](int code) { faults.push_back(code); });
  bool sent = false;
  rig.udp.drive.answerOut = [&](int opcode, const std::function<void()>& send) {
    if (opcode != c.opcode) return send();
    if (c.cancel) CancelOnTheProgressWindow(rig.transfer);
    QTimer::singleShot(c.lateMs, &rig.udp.drive, [&sent, send] {
      send();
      sent = true;
    });
  };
  const QByteArray record = rig.ImageOfCurrent();

  if (c.opcode == UdpOpUploadImage) {
    rig.transfer.Upload_Click();
  } else {
    Conversation talk(QStringLiteral("Read Slot"));
    rig.transfer.UDPuploadFlashConfig(3);
  }
  ASSERT_TRUE(WaitUntil([&] { return sent; }, c.lateMs + 3000));
  DelayMs(1000);
  rig.udp.drive.SendToPeer(Bytes({0, UdpOpFaultNotice, 252, 0, 5}));
  EXPECT_TRUE(WaitUntil([&] { return !faults.empty(); }, 2000));

  EXPECT_EQ(rig.udp.prompts.Titles().join(" | ").toStdString(), c.titles.join(" | ").toStdString());
  EXPECT_EQ(rig.udp.link->Replies().uploadCount, 0);
  EXPECT_EQ(rig.udp.link->Replies().slotCount, 0);
  EXPECT_EQ(rig.ImageOfCurrent(), record);
  EXPECT_EQ(rig.state.doc.Configs[3].ConfigName, "mine");
  EXPECT_FALSE(rig.state.doc.DataChanged);
  EXPECT_FALSE(rig.udp.link->Draining());
}

INSTANTIATE_TEST_SUITE_P(
    DrainAfterCancel, UdpDrain,
    ::testing::Values(UdpCase{"UploadCancelAtOnceImageAfter600ms", UdpOpUploadImage, 600, true, {}},
                      UdpCase{"UploadImageFourSecondsAfterTheRequest", UdpOpUploadImage, 4000, false,
                              {"Tuner Upload Problem 0 1"}},
                      UdpCase{"SlotReadReplyAfter2500ms", UdpOpReadConfigSlot, 2500, false,
                              {"Tuner Upload Problem 0 1"}},
                      UdpCase{"SlotReadCancelAtOnceReplyAfter600ms", UdpOpReadConfigSlot, 600, true, {}}),
    [](const ::testing::TestParamInfo<UdpCase>& info) { return std::string(info.param.what); });

// Another upload right after a Cancel: the image the drive still sends for the
// first request is not taken for the second's; the records are the second's.
TEST(DrainAfterCancel, UdpUploadRightAfterACancelTakesItsOwnImage) {
  test::TransferRig rig;
  TransferTimings t = test::FastTimings();
  t.udpUploadMs = 3000;  // the late image comes well inside it, however the machine holds the test up
  rig.transfer.SetTimings(t);
  rig.udp.link->SetReplyWaitMs(3000);
  const auto imageWithRunCurrent = [&rig](double amps) {
    rig.state.doc.Current().RunCurrent = amps;
    return rig.ImageOfCurrent();
  };
  const QByteArray first = imageWithRunCurrent(4.5);
  const QByteArray second = imageWithRunCurrent(2.5);
  rig.state.doc.Current().RunCurrent = 1.0;
  rig.state.doc.DataChanged = false;
  int requests = 0;
  bool firstSent = false;
  std::function<void()> secondSend;
  // A drive answers in order: a later request's image follows the late one.
  const auto sendSecondAfterFirst = [&] {
    if (firstSent && secondSend)
      QTimer::singleShot(100, &rig.udp.drive, [send = std::exchange(secondSend, nullptr)] { send(); });
  };
  rig.udp.drive.image = first;
  rig.udp.drive.answerOut = [&](int opcode, const std::function<void()>& send) {
    if (opcode != UdpOpUploadImage) return send();
    if (++requests > 1) {
      secondSend = send;
      return sendSecondAfterFirst();
    }
    // The first request: Cancel at once, the image 0.6 s after it; the drive
    // holds the second image from then on.
    rig.udp.drive.image = second;
    CancelOnTheProgressWindow(rig.transfer);
    QTimer::singleShot(600, &rig.udp.drive, [&, send] {
      send();
      firstSent = true;
      sendSecondAfterFirst();
    });
  };

  rig.transfer.Upload_Click();
  ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NotRun);
  rig.transfer.Upload_Click();
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << rig.udp.prompts.Texts().join(" | ").toStdString();
  ASSERT_TRUE(WaitUntil([&] { return firstSent; }, 5000));
  DelayMs(300);

  EXPECT_EQ(requests, 2);
  EXPECT_EQ(rig.ImageOfCurrent(), second);
  EXPECT_DOUBLE_EQ(rig.state.doc.Current().RunCurrent, 2.5);
  EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty()) << rig.udp.prompts.Texts().join(" | ").toStdString();
  EXPECT_FALSE(rig.udp.link->Draining());
}

// Another upload right after a Cancel waits to send its request until the
// first request's time is up; Cancel in its wait window then ends it with
// nothing sent and nothing said: the request that did not go is the user's
// doing, not the link's.
TEST(DrainAfterCancel, UdpUploadCancelledBeforeItsRequestWentSaysNothing) {
  test::TransferRig rig;
  TransferTimings t = test::FastTimings();
  t.udpUploadMs = 3000;  // the second upload's request waits for this, however the machine holds the test up
  rig.transfer.SetTimings(t);
  rig.udp.drive.uploadReply = sim::UdpDrive::Reply::Silent;
  rig.state.doc.DataChanged = false;
  rig.state.doc.Configs[3].ConfigName = "mine";
  const auto records = rig.state.doc.Configs;
  const auto requests = [&rig] { return rig.udp.drive.ReceivedWith(UdpOpUploadImage).size(); };

  bool clicked = false;
  test::DoWhen atOnce([&] { return requests() == 1 && rig.transfer.Progress().CancelShown(); },
                      [&] { clicked = test::ClickProgressCancel(rig.transfer); });
  rig.transfer.Upload_Click();
  ASSERT_TRUE(clicked);
  ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NotRun);
  ASSERT_TRUE(rig.udp.link->Draining());

  // The second upload's drive is identified at once; its wait window then
  // stands for the wait before the request.
  const auto identified = [&rig] { return rig.udp.drive.BinaryLetters().count('C'); };
  const qsizetype identifiedBefore = identified();
  QString title;
  test::DoWhen cancel(
      [&] {
        QWidget* modal = QApplication::activeModalWidget();
        return identified() > identifiedBefore && modal && modal->objectName() == "WaitWindow";
      },
      [&] {
        QWidget* wait = QApplication::activeModalWidget();
        title = wait->windowTitle();
        test::ClickAt(wait->findChild<QPushButton*>(QStringLiteral("Cancel")));
      });
  rig.transfer.Upload_Click();

  ASSERT_TRUE(cancel.done);
  EXPECT_EQ(title, "Upload");
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NotRun);
  EXPECT_EQ(requests(), 1);
  EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty()) << rig.udp.prompts.Texts().join(" | ").toStdString();
  EXPECT_TRUE(test::SameRecords(records, rig.state.doc.Configs));
  EXPECT_FALSE(rig.state.doc.DataChanged);
  EXPECT_FALSE(Conversation::Running());
}
