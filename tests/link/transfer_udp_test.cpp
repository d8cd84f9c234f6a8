// Download, upload and flash slots over UDP against the simulated drive.
#include <algorithm>

#include <gtest/gtest.h>

#include "common/Wait.h"
#include "model/ControlModeCodec.h"
#include "model/DriveFamilies.h"
#include "hold_up.h"
#include "support/record_fields.h"
#include "transfer_test_support.h"

using namespace zq;
using zq::test::Bytes;
using zq::test::kNakText;
using zq::test::TransferRig;
using Reply = zq::sim::UdpDrive::Reply;

// The expected bytes are encoded before the download, then compared with both the last datagram
// and what the simulated drive stored, so an error in sending and one in receiving would each
// show.
TEST(UdpDownload, SendsStopThenTheImageInOneDatagram) {
  TransferRig rig;
  rig.state.doc.Current().RunCurrent = 2.5;
  rig.state.doc.DataChanged = true;
  // ImageOfCurrent encodes a copy of the state, so calling it here leaves the record and its
  // changed flag as they were set above.
  const QByteArray expected = rig.ImageOfCurrent();
  ASSERT_EQ(expected.size(), 161);

  rig.transfer.DoDownload();

  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);
  // The drive is asked who it is ("C" among the first datagrams), then "SK" and the image.
  const QList<QByteArray> sent = rig.udp.drive.received;
  // This must be an ASSERT: the checks below index from the end of the list, and sent.size() - 2
  // would fall outside a list shorter than two.
  ASSERT_GE(sent.size(), 3);
  EXPECT_TRUE(sent.contains(Bytes({0, 8, 'C', 2})));
  // "SK" is looked for next to last rather than at a fixed index, because the number of identity
  // queries before it is not fixed by this test.
  EXPECT_EQ(sent[sent.size() - 2], Bytes({0, 7, 'S', 'K', 13}));
  ASSERT_EQ(sent.last().size(), 165);
  // The four header bytes are the opcode and the image length, high byte first: 0 * 256 + 161 =
  // 161. With the 161 image bytes that makes the 165 checked above.
  EXPECT_EQ(sent.last().left(4), Bytes({0, 5, 0, 161}));
  EXPECT_EQ(sent.last().mid(4), expected);
  EXPECT_EQ(rig.udp.drive.image, expected);
  EXPECT_FALSE(rig.state.doc.DataChanged);
  EXPECT_FALSE(rig.state.guards.Downloading);
  EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty());
  // The bar runs 20 .. 100 after the ACK and the window is hidden at the end.
  const std::vector<int> tail(rig.fills.end() - 10, rig.fills.end());
  // Nine steps of 10 from 20 to 100 plus the final 0 make ten values, which is why the tail is the
  // last ten fills; earlier fills are ignored.
  EXPECT_EQ(tail, (std::vector<int>{20, 30, 40, 50, 60, 70, 80, 90, 100, 0}));
  EXPECT_FALSE(rig.transfer.Progress().isVisible());
}

// Four ways a download can end without an ACK. Each gives its own outcome and exactly one prompt,
// and in all of them the record still counts as unsaved, the Downloading guard is released and the
// drive keeps its old image.
TEST(UdpDownload, RefusalsAndSilenceAreToldAndKeepTheChangedFlag) {
  struct Case {
    const char* what;
    Reply reply;
    const char* address;
    TransferOutcome outcome;
    QString text;
    QString title;
  };
  const Case cases[] = {
      {"NAK", Reply::Nak, "127.0.0.1", TransferOutcome::Nak, kNakText, "Checksum Error"},
      {"silent", Reply::Silent, "127.0.0.1", TransferOutcome::NoReply, "The download was not acknowledged.", ""},
      {"garbled", Reply::Garbled, "127.0.0.1", TransferOutcome::Other, "Did not receive an ACK/NAK from drive.",
       "Download Error"},
      {"bad address", Reply::Normal, "192.168.0.300", TransferOutcome::NotSent,
       "Can't send download packet to drive", ""},
  };
  // A new rig for each case keeps prompts, the changed flag and the drive's image from carrying
  // over into the next one.
  for (const Case& c : cases) {
    TransferRig rig;
    rig.udp.drive.downloadReply = c.reply;
    // The last row's address has an octet of 300, above the limit of 255, so it names no host and
    // the outcome is NotSent rather than NoReply.
    rig.udp.address = QString::fromLatin1(c.address);
    rig.state.doc.DataChanged = true;
    const QByteArray before = rig.udp.drive.image;
    rig.transfer.DoDownload();
    EXPECT_EQ(rig.transfer.LastOutcome(), c.outcome) << c.what;
    // Exactly one prompt is required before its text and title are read by index 0.
    ASSERT_EQ(rig.udp.prompts.Texts().size(), 1) << c.what;
    EXPECT_EQ(rig.udp.prompts.Texts()[0], c.text) << c.what;
    EXPECT_EQ(rig.udp.prompts.Titles()[0], c.title) << c.what;
    EXPECT_TRUE(rig.state.doc.DataChanged) << c.what;
    EXPECT_FALSE(rig.state.guards.Downloading) << c.what;
    EXPECT_EQ(rig.udp.drive.image, before) << c.what;
    EXPECT_FALSE(rig.transfer.Progress().isVisible()) << c.what;
  }
}

// Over UDP too the records go only to the model selected: the drive is asked
// who it is first, every family group, the answering drive named.
TEST(UdpDownload, GoesOnlyToTheSelectedModel) {
  // Builds the expected refusal text. The drive that answered is named first and the selected one
  // second, so the arguments run opposite to the selected, connected order of the table.
  auto other = [](const char* connected, const char* selected) {
    return QStringLiteral("The drive that answered is %1, not the selected %2.  Nothing was sent to the drive.")
        .arg(QLatin1String(connected), QLatin1String(selected));
  };
  struct Case {
    const char* what;
    DriveFamilyCode family;
    int selected;
    int connected;
    bool eip;
    bool sent;
    QStringList texts;
  };
  // The name in the refusal comes from the catalogue; a number with no entry, such as 99, is told
  // as "model number 99". KEVA6 is the looser group: 74 is accepted with 73 selected, while 49 is
  // refused for 55. Number 17 passes for the listed 75 only when the drive also reports "EIP".
  const Case cases[] = {
      {"the same plain model", DriveFamilyCode::ZVx, 20, 20, false, true, {}},
      {"another plain model", DriveFamilyCode::ZVx, 20, 41, false, false, {other("ZQ3-48S", "ZQ2-24S")}},
      {"a model of the others group", DriveFamilyCode::ZVx, 20, 34, false, false,
       {other("PEX2-24", "ZQ2-24S")}},
      {"a model the catalogue lacks", DriveFamilyCode::ZVx, 16, 99, false, false,
       {other("model number 99", "ZQ5-48-VxE")}},
      {"KEVA6 selected, a ZQ answers", DriveFamilyCode::KEVA6, 73, 20, false, false,
       {other("ZQ2-24S", "KEVA6-Q-220")}},
      {"KEVA6 selected, another KEVA6 answers", DriveFamilyCode::KEVA6, 73, 74, false, true, {}},
      {"integrated, another integrated model", DriveFamilyCode::KOB, 55, 49, false, false,
       {other("KOB2311", "KOB1711")}},
      {"integrated, the same model", DriveFamilyCode::KOB, 55, 55, false, true, {}},
      {"EtherNet/IP drive under its listed twin", DriveFamilyCode::ZVx, 75, 17, true, true, {}},
      {"the twin's number from a plain drive", DriveFamilyCode::ZVx, 75, 17, false, false,
       {other("model number 17", "ZQ5-48-VxIP")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig(c.family, c.selected);
    // The rig's constructor made the drive answer as the selected model; this overrides it with
    // the model that is really connected in this case.
    rig.udp.drive.modelNumber = static_cast<uint8_t>(c.connected);
    rig.udp.drive.yValues[0x90] = 5;
    rig.udp.drive.eipText = c.eip ? "EIP" : "none";
    rig.state.doc.DataChanged = true;
    const QByteArray before = rig.udp.drive.image;

    rig.transfer.DoDownload();

    // Only image datagrams are counted, since the identity questions reach the drive in the
    // refused cases too.
    EXPECT_EQ(rig.udp.drive.ReceivedWith(UdpOpDownloadImage).size(), c.sent ? 1 : 0);
    // The drive's image has to change exactly when the download was allowed, which also shows that
    // the record's image differs from the one the drive started with.
    EXPECT_EQ(rig.udp.drive.image != before, c.sent);
    EXPECT_EQ(rig.udp.prompts.Texts(), c.texts);
    // A refused download leaves the changes marked as unsaved; only a completed one clears the
    // flag.
    EXPECT_EQ(rig.state.doc.DataChanged, !c.sent);
    EXPECT_EQ(rig.transfer.LastOutcome(), c.sent ? TransferOutcome::Done : TransferOutcome::OtherDrive);
    EXPECT_TRUE(rig.catalogue.selections.empty());  // the download selects nothing
    EXPECT_FALSE(rig.state.guards.Downloading);
  }
}

// A stray byte in an identity reply over UDP: no answer, nothing read, nothing sent.
TEST(UdpDownload, StrayByteInTheIdentityReplyStopsIt) {
  struct Case {
    const char* command;
    int position;
  };
  // The stray byte is put at position 0 and then at position 1 of the reply to "C", and both must
  // make the whole reply count as no answer.
  for (const Case& c : {Case{"C", 0}, Case{"C", 1}}) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.position));
    TransferRig rig;
    rig.udp.drive.AddStray(c.command, c.position, 5);
    // The simulated drive stands for firmware 1.07, so a version still at 1.05 after the check
    // shows that nothing was taken from the spoilt reply.
    rig.state.fw.FirmwareVersion = 1.05;
    rig.state.doc.DataChanged = true;
    // The identity check is run directly first, then again through DoDownload, so the refusal is
    // seen both at the link and as the message the user gets.
    EXPECT_FALSE(rig.serial.CheckDrive(false, false, false).Answered());
    EXPECT_DOUBLE_EQ(rig.state.fw.FirmwareVersion, 1.05);

    rig.transfer.DoDownload();
    EXPECT_TRUE(rig.udp.drive.ReceivedWith(UdpOpDownloadImage).isEmpty());
    EXPECT_EQ(rig.udp.prompts.Texts(), QStringList{"The drive is not responding.  Is the IP address correct?"});
    EXPECT_TRUE(rig.state.doc.DataChanged);
  }
  // Inside the revision word: no letter rather than a wrong one.
  TransferRig rig;
  // The drive holds 'A' and the stray '4' lands inside the reply to this one query. The identity
  // reply itself is untouched, so the drive still counts as answering and only the revision is
  // dropped.
  rig.udp.drive.yValues[0x8E] = 'A';
  rig.udp.drive.AddStray("y\x8E", 2, '4');
  ASSERT_TRUE(rig.serial.CheckDrive(false, false, false).Answered());
  EXPECT_EQ(rig.state.fw.FirmwareRevision, "");
}

TEST(UdpDownload, GirRecordIsCleanedUpBeforeItsImageIsBuilt) {
  TransferRig rig(DriveFamilyCode::GIR, 20);
  rig.transfer.DoDownload();
  // The whole call list is compared: DoDownload asks the host for nothing but the conflict
  // clean-up. Disabling the button and committing the editors belong to Download_Click.
  EXPECT_EQ(rig.host.calls, std::vector<std::string>{"resolve"});
}

// Each block has its own rig and stops at a different check. The recorded host calls show how far
// the click got before it stopped.
TEST(DownloadButton, ChecksComeBeforeAnythingIsSent) {
  {
    TransferRig rig;
    // With Busy set the click returns before it even disables the button, so there are no host
    // calls and no message.
    rig.state.guards.Busy = true;
    rig.transfer.Download_Click();
    EXPECT_TRUE(rig.host.calls.empty());
    EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty());
  }
  {
    TransferRig rig;
    rig.host.modelSelected = false;
    rig.transfer.Download_Click();
    EXPECT_EQ(rig.udp.prompts.Texts(),
              QStringList{"You need to select a valid ethernet drive model from the pulldown list."});
    // The same rig is switched to serial to get the other wording; the prompts are cleared first
    // because they add up over clicks.
    rig.lists.ethernet = false;
    rig.udp.prompts.Clear();
    rig.transfer.Download_Click();
    EXPECT_EQ(rig.udp.prompts.Texts(),
              QStringList{"You need to select a valid serial drive model from the pulldown list."});
  }
  {
    TransferRig rig;
    rig.state.guards.Downloading = true;
    rig.transfer.Download_Click();
    EXPECT_TRUE(rig.host.calls.empty());
  }
  {
    // Serial with no port open.
    TransferRig rig(DriveFamilyCode::ZVx, 20, false);
    rig.transfer.Download_Click();
    EXPECT_EQ(rig.udp.prompts.Texts(), QStringList{"Cannot download to drive: there is no comm port open."});
    // No "commit" between the two: the port is checked before open editors are committed, and the
    // button is enabled again although the download did not start.
    EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"disable", "enable"}));
  }
}

// Three clicks on one rig: No stops the download, Yes lets it run and is remembered, and the third
// click asks nothing.
TEST(DownloadButton, LoadInertiaQuestionIsAskedUntilAnsweredYes) {
  TransferRig rig;
  // The rig sets this flag to true so that other tests are not asked; here the question is wanted.
  rig.state.InertiaSet = false;
  rig.state.doc.DataChanged = true;
  // The answer has to be queued before the click, because the prompt is raised and answered inside
  // Download_Click.
  rig.udp.prompts.Push(PromptAnswer::No);
  rig.transfer.Download_Click();
  ASSERT_EQ(rig.udp.prompts.Titles(), QStringList{"Load Inertia Not Set"});
  // Not even the identity question has gone out, so the inertia question comes before all traffic
  // with the drive.
  EXPECT_TRUE(rig.udp.drive.received.isEmpty());
  EXPECT_TRUE(rig.state.doc.DataChanged);
  // "commit" stands before the stop, so the editors are already committed when the question is
  // asked. The button is enabled again after a No.
  EXPECT_EQ(rig.host.calls, (std::vector<std::string>{"disable", "commit", "enable"}));

  rig.udp.prompts.Clear();
  rig.udp.prompts.Push(PromptAnswer::Yes);
  rig.transfer.Download_Click();
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);
  EXPECT_TRUE(rig.state.InertiaSet);
  EXPECT_FALSE(rig.state.doc.DataChanged);

  rig.udp.prompts.Clear();
  rig.transfer.Download_Click();
  EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty());
}

// Download, change the record, upload: the record gives the same image again.
TEST(UdpUpload, GivesBackWhatWasDownloadedInBothLayouts) {
  struct Case {
    const char* what;
    DriveFamilyCode family;
    int model;
  };
  const Case cases[] = {{"plain", DriveFamilyCode::ZVx, 20}, {"KEVA", DriveFamilyCode::KEVA5, 73}};
  for (const Case& c : cases) {
    TransferRig rig(c.family, c.model);
    DriveConfig& rec = rig.state.doc.Current();
    rec.RunCurrent = 3.25;
    rec.IdleCurrentPct = 40;
    // This image is the reference for the whole round trip: the drive must store it, and the
    // record must encode to it again after the upload.
    const QByteArray downloaded = rig.ImageOfCurrent();
    rig.transfer.DoDownload();
    ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << c.what;
    ASSERT_EQ(rig.udp.drive.image, downloaded) << c.what;

    // Both fields get values other than those downloaded, so an upload that changed nothing could
    // not pass.
    rig.state.doc.Current().RunCurrent = 1.0;
    rig.state.doc.Current().IdleCurrentPct = 10;
    // With the flag set, Upload_Click would first ask about unsaved changes, and no answer is
    // queued here.
    rig.state.doc.DataChanged = false;
    // Clearing the log leaves the drive's image in place, and the count of upload requests below
    // then covers this upload alone.
    rig.udp.drive.ClearLog();
    rig.transfer.Upload_Click();
    EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << c.what << rig.udp.prompts.Texts().join("|").toStdString();
    EXPECT_EQ(rig.ImageOfCurrent(), downloaded) << c.what;
    EXPECT_DOUBLE_EQ(rig.state.doc.Current().RunCurrent, 3.25) << c.what;
    EXPECT_FALSE(rig.state.guards.Busy);
    EXPECT_EQ(rig.udp.drive.ReceivedWith(UdpOpUploadImage).size(), 1);
  }
}

// A KOB11 on Ethernet: its own byte map (no regeneration block) in the same
// 161-byte frame as every other model, zeros up to the sum in bytes 159..160.
struct Kob11EthernetRig : TransferRig {
  // The decoder names the integrated motor after the catalogue row, as the program does.
  struct CatalogueHooks : ImageDecodeHooks {
    // Must be set before an image is decoded, since GetKOBPartNoX uses it unchecked; the rig's
    // constructor does so.
    const zq::test::TestCatalogue* catalogue = nullptr;
    std::string GetKOBPartNoX(int model, int subModel) override { return catalogue->KobPartNo(model, subModel); }
    // The remaining hooks do nothing: these tests look at the decoded record and at the bytes, not
    // at what the decoder asks to have shown or limited.
    void CopyMotorToConfig(const CustomMotorParams&, DriveConfig&) override {}
    void ShowSubModelList(bool) override {}
    void QueryEIP() override {}
    void LimitConfigCurrent(DriveConfig&) override {}
    void LimitIdleCurrent(DriveConfig&) override {}
    void ShowMotionMode() override {}
    void SummarizeEncoder() override {}
  };
  struct HostWithHooks : zq::test::Host {
    CatalogueHooks hooks;
    ImageDecodeHooks* DecodeHooks() override { return &hooks; }
  };
  // This host replaces the base rig's `host` in the transfer, so settings or recorded calls on
  // `host` have no bearing on a Kob11EthernetRig.
  HostWithHooks hostWithHooks;

  Kob11EthernetRig() : TransferRig(DriveFamilyCode::KOB, 170) {
    hostWithHooks.hooks.catalogue = &catalogue;
    transfer.SetHost(&hostWithHooks);
    // The catalogue pairs models and names by position, so the two lists must grow together: 170
    // and "KOB1101" both get index 9. The base constructor has already run with model 170, before
    // it was listed.
    catalogue.models.push_back(170);
    catalogue.names.push_back("KOB1101");
    catalogue.kobParts[{170, 5}] = "KOB1101-1E";
    // Sub-model 5 has to agree in three places: the drive's answer, the selection and the {170, 5}
    // key above. With another number the part number lookup gives an empty string.
    udp.drive.yValues[0x90] = 5;
    state.sel.SubModelID = 5;
    DriveConfig& rec = state.doc.Current();
    rec.NoiseFilter = 1800;
    rec.IdleCurrentDelay = 0.4;
    rec.RunCurrent = 2.5;
    // The same text as the catalogue row, because an upload names the motor from that row; a
    // different name here would make the image differ after the round trip.
    rec.Motor.PartNoX = "KOB1101-1E";
  }
  // The same map in the 161-byte frame, built from the serial 155-byte image.
  static QByteArray InEthernetFrame(const QByteArray& serial) {
    // 153 data bytes, 6 zeros and the 2 sum bytes make 161. The sum needs no new calculation,
    // since the added zeros do not change it.
    return serial.left(153) + QByteArray(6, '\0') + serial.right(2);
  }
};

TEST(UdpKob11, DownloadSendsTheKob11MapInTheFullFrame) {
  Kob11EthernetRig rig;
  rig.state.doc.DataChanged = true;
  const QByteArray serial = rig.ImageOfCurrent();
  // 155 is 153 data bytes and 2 sum bytes, the split that InEthernetFrame relies on.
  ASSERT_EQ(serial.size(), 155);

  rig.transfer.DoDownload();

  ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << rig.udp.prompts.Texts().join("|").toStdString();
  EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty());
  const auto sent = rig.udp.drive.ReceivedWith(UdpOpDownloadImage);
  ASSERT_EQ(sent.size(), 1);
  const QByteArray d = sent[0];
  ASSERT_EQ(d.size(), 165);
  EXPECT_EQ(d.left(4), Bytes({0, 5, 0, 161}));
  const QByteArray image = d.mid(4);
  // Two-byte values are stored high byte first. The current is in hundredths: 2.5 A gives 250,
  // which is 0x00FA. The idle delay further down is in milliseconds: 0.4 s gives 400, which is
  // 0x0190.
  EXPECT_EQ(image.mid(12, 2), Bytes({0x00, 0xFA}));        // run current 2.50 A
  EXPECT_EQ(static_cast<uint8_t>(image[20]), 0x02);        // noise register 1800 kHz: count 2 ..
  EXPECT_EQ(static_cast<uint8_t>(image[21]) >> 5, 7);      // .. prescaler 10
  EXPECT_EQ(image[25], 5);                                  // sub-model
  EXPECT_EQ(image.mid(66, 2), Bytes({0x01, 0x90}));        // idle delay 400 ms, where the regen block was
  EXPECT_EQ(image[140], '\0');                             // integrated motor: 0, then 12 characters
  // The part number has 10 characters, so two spaces fill the field to 12.
  EXPECT_EQ(image.mid(141, 12), QByteArray("KOB1101-1E  "));
  EXPECT_EQ(image.mid(153, 6), QByteArray(6, '\0'));
  int sum = 0;
  // The cast matters where char is signed: 0xFA would otherwise add -6 instead of 250. The sum
  // covers bytes 0 to 158 and is at most 159 * 255 = 40545, so it fits the two bytes that follow.
  for (int i = 0; i < 159; ++i) sum += static_cast<uint8_t>(image[i]);
  EXPECT_EQ(image.mid(159), Bytes({sum / 256, sum % 256}));
  EXPECT_EQ(image, Kob11EthernetRig::InEthernetFrame(serial));
  EXPECT_EQ(rig.udp.drive.image, image);
  EXPECT_FALSE(rig.state.doc.DataChanged);
}

TEST(UdpKob11, UploadBringsTheDownloadedImageBack) {
  Kob11EthernetRig rig;
  const QByteArray serial = rig.ImageOfCurrent();
  rig.transfer.DoDownload();
  ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);

  DriveConfig& rec = rig.state.doc.Current();
  // All three fields are moved away from the downloaded values, so each check below can pass only
  // if the upload wrote that field.
  rec.RunCurrent = 1.0;
  rec.IdleCurrentDelay = 1.0;
  rec.NoiseFilter = 2000;
  rig.state.doc.DataChanged = false;
  rig.transfer.Upload_Click();

  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << rig.udp.prompts.Texts().join("|").toStdString();
  EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty());
  EXPECT_DOUBLE_EQ(rig.state.doc.Current().RunCurrent, 2.5);
  EXPECT_DOUBLE_EQ(rig.state.doc.Current().IdleCurrentDelay, 0.4);
  EXPECT_EQ(rig.state.doc.Current().NoiseFilter, 1818);  // the register's own frequency
  EXPECT_EQ(rig.state.doc.Current().Motor.PartNoX, "KOB1101-1E");
  // 1818 kHz gives the register that 1800 gave: the same image.
  EXPECT_EQ(rig.ImageOfCurrent(), serial);
  EXPECT_FALSE(rig.state.guards.Busy);

  // A drive answering in the short serial frame is refused; the record stays.
  QByteArray shortImage = serial;
  // The serial image has a good sum but only 155 bytes, so it is its length alone that makes the
  // upload fail.
  rig.udp.drive.image = shortImage;
  rig.state.doc.Current().RunCurrent = 1.0;
  rig.udp.prompts.Clear();
  rig.transfer.Upload_Click();
  // An image of the wrong length ends like silence, with NoReply and the trouble message, not as a
  // checksum error.
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NoReply);
  EXPECT_EQ(rig.udp.prompts.Titles(), QStringList{"Tuner Upload Problem 0 1"});
  EXPECT_DOUBLE_EQ(rig.state.doc.Current().RunCurrent, 1.0);
  EXPECT_FALSE(rig.state.guards.Busy);
}

TEST(UdpKob11, FlashSlotGetsTheFullFrame) {
  Kob11EthernetRig rig;
  // The name belongs to the slot's record, number 2, while the image sent is that of the current
  // record.
  rig.state.doc.Configs[2].ConfigName = "Cell 2";
  const QByteArray serial = rig.ImageOfCurrent();
  ASSERT_EQ(rig.transfer.UDPdownloadFlashConfig(2), TransferOutcome::Done)
      << rig.udp.prompts.Texts().join("|").toStdString();
  const auto sent = rig.udp.drive.ReceivedWith(UdpOpWriteConfigSlot);
  ASSERT_EQ(sent.size(), 1);
  // 5 header bytes, 161 of image, 62 zeros and 32 for the name: 5 + 161 + 62 + 32 = 260. The slot
  // number is the third header byte, before the length.
  ASSERT_EQ(sent[0].size(), 260);
  EXPECT_EQ(sent[0].left(5), Bytes({0, 26, 2, 0, 161}));
  EXPECT_EQ(sent[0].mid(5, 161), Kob11EthernetRig::InEthernetFrame(serial));
  EXPECT_EQ(sent[0].mid(166, 62), QByteArray(62, '\0'));
}

// A record in a second-speed mode with the default points: point #3 is the
// mode's change-speed input. The download and the flash slot send the plain
// sums; on a drive with points the upload gives the mode's input back, and
// sending that record again sends the same image. Without points nothing of
// them is sent, and nothing is refused either.
TEST(UdpSecondSpeed, DefaultPointsAreSentAndComeBack) {
  for (const bool points : {false, true}) {
    for (const int mode : {13, 14, 17, 18}) {
      SCOPED_TRACE(std::string(points ? "points" : "fixed I/O") + " mode " + std::to_string(mode));
      // Held through the base type so that both kinds of rig share the code below; TransferRig's
      // virtual destructor makes deleting the derived rig this way correct.
      std::unique_ptr<TransferRig> made;
      if (points) {
        auto kob11 = std::make_unique<Kob11EthernetRig>();
        // Set after the rig's constructor has run; the ASSERT below confirms that the state now
        // counts as a drive with points.
        kob11->state.sel.HasFlexIO = true;
        made = std::move(kob11);
      } else {
        made = std::make_unique<TransferRig>();
      }
      TransferRig& rig = *made;
      ASSERT_EQ(DriveIsFlexIO(rig.state), points);
      DriveConfig& rec = rig.state.doc.Current();
      rec.OpMode = OpModeCode::KwlMode;
      rec.CommandMode = mode;
      // Called after the two mode fields are set, because it works on the record as it stands at
      // that moment.
      DecodeControlMode(rec);
      ASSERT_EQ(rec.FlexIO[3].Priority, 2);  // the default point
      rig.state.doc.DataChanged = true;
      const QByteArray downloaded = rig.ImageOfCurrent();
      ASSERT_FALSE(downloaded.isEmpty());

      rig.transfer.DoDownload();
      ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << rig.udp.prompts.Texts().join("|").toStdString();
      EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty());
      EXPECT_FALSE(rig.state.doc.DataChanged);
      const QByteArray image = rig.udp.drive.image;
      if (points) {
        // Point #3 is read at offset 2 from byte 72, that is byte 74, and must hold 16 + 192 =
        // 208.
        EXPECT_EQ(static_cast<uint8_t>(image[72 + 2]), 16 + 192);  // KOB11 map: points from byte 72
        EXPECT_EQ(static_cast<uint8_t>(image[44]), mode);
      }
      // Writing the slot as well shows that the flash path accepts the same record; it comes
      // before ClearLog and leaves the changed flag clear, so the upload asks no question.
      EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(1), TransferOutcome::Done)
          << rig.udp.prompts.Texts().join("|").toStdString();

      rig.udp.drive.ClearLog();
      rig.transfer.Upload_Click();
      ASSERT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << rig.udp.prompts.Texts().join("|").toStdString();
      const FlexIOPoint& p3 = rig.state.doc.Current().FlexIO[3];
      if (points) {
        EXPECT_EQ(p3.IOFunction, 8);
        // The record does not come back field for field: the priority was 2 before the download
        // and is 1 now. Both forms encode to the same image, as the last check shows.
        EXPECT_EQ(p3.Priority, 1);
      }
      EXPECT_EQ(rig.ImageOfCurrent(), downloaded);
    }
  }
}

TEST(UdpUpload, StrayAndForeignDatagramsCannotChangeTheResult) {
  TransferRig rig;
  // The drive answers everything here: bounds no stall of a busy machine
  // reaches, so only the datagrams decide the outcome.
  rig.udp.link->SetReplyWaitMs(10000);
  // Only the upload limit is raised, from 1000 to 10000 ms; the other waits stay short.
  TransferTimings patient = zq::test::FastTimings();
  patient.udpUploadMs = 10000;
  rig.transfer.SetTimings(patient);
  // The drive's image is encoded from the record with 4.5 A, so it is a valid one. The record is
  // then set to 1.0 A, which makes the uploaded value recognisable.
  rig.udp.drive.image = [&] {
    rig.state.doc.Current().RunCurrent = 4.5;
    return rig.ImageOfCurrent();
  }();
  rig.state.doc.Current().RunCurrent = 1.0;
  const QByteArray driveImage = rig.udp.drive.image;
  rig.udp.drive.strayAroundUpload = true;
  rig.udp.drive.strayAfterReply = true;
  rig.transfer.Upload_Click();
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);
  EXPECT_EQ(rig.ImageOfCurrent(), driveImage);
  EXPECT_DOUBLE_EQ(rig.state.doc.Current().RunCurrent, 4.5);
}

TEST(UdpUpload, BadOrMissingImagesLeaveTheRecord) {
  struct Case {
    const char* what;
    Reply reply;
    int ping;
    QString text;
    QString title;
  };
  // An empty text in the "short" row means that the text is not compared there; the title still
  // is. The "no ping" row needs only a status other than 0.
  const Case cases[] = {
      {"bad sum", Reply::BadSum, 0,
       "Your program did not upload correctly.  Make sure the cable connections are secure and that you are "
       "not working around electrical noise, such as a welder, a high powered motor or big relays.",
       "Checksum Error"},
      {"silent", Reply::Silent, 0,
       "We are having trouble uploading configuration data from the drive. Is it connected to the right port "
       "and turned on?  If you are using your PC for anything processor intensive, such as opening a large "
       "file in another application, this can interfere with drive communication.",
       "Tuner Upload Problem 0 1"},
      {"short", Reply::Short, 0, "", "Tuner Upload Problem 0 1"},
      {"no ping", Reply::Normal, 11010, "No drive was detected, please check the wiring, power and IP address.",
       ""},
  };
  for (const Case& c : cases) {
    TransferRig rig;
    rig.udp.drive.uploadReply = c.reply;
    rig.host.pingStatus = c.ping;
    rig.state.doc.Current().RunCurrent = 1.5;
    rig.udp.drive.image = sim::UdpDrive::CountingImage();
    // Taken after the current is set to 1.5, so it stands for the record exactly as it was just
    // before the upload.
    const QByteArray before = rig.ImageOfCurrent();
    rig.transfer.Upload_Click();
    ASSERT_EQ(rig.udp.prompts.Texts().size(), 1) << c.what;
    if (!c.text.isEmpty()) {
      EXPECT_EQ(rig.udp.prompts.Texts()[0], c.text) << c.what;
    }
    EXPECT_EQ(rig.udp.prompts.Titles()[0], c.title) << c.what;
    EXPECT_EQ(rig.ImageOfCurrent(), before) << c.what;
    EXPECT_FALSE(rig.state.guards.Busy) << c.what;
    EXPECT_FALSE(rig.transfer.Progress().isVisible()) << c.what;
    if (c.ping) {
      // A failed ping ends the upload before a single datagram goes out to the drive.
      EXPECT_TRUE(rig.udp.drive.received.isEmpty()) << c.what;
    }
  }
}

// Cancel clicked, or Enter (the question's default).
TEST(UdpUpload, UnsavedChangesAreKeptWhenTheUserCancels) {
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Cancel");
    TransferRig rig;
    rig.state.doc.DataChanged = true;
    rig.state.doc.Current().RunCurrent = 1.25;
    if (enter) rig.udp.prompts.PushEnter();
    else rig.udp.prompts.Push(PromptAnswer::Cancel);
    rig.transfer.Upload_Click();
    EXPECT_EQ(rig.udp.prompts.Titles(), QStringList{"Open"});
    // The question comes before any traffic, so after a cancel the drive has received nothing at
    // all.
    EXPECT_TRUE(rig.udp.drive.received.isEmpty());
    EXPECT_FALSE(rig.state.guards.Busy);
    EXPECT_TRUE(rig.state.doc.DataChanged);
    EXPECT_EQ(rig.state.doc.Current().RunCurrent, 1.25);
  }
}

TEST(UdpUpload, LandsInConfigurationZeroWithSixteenConfigurations) {
  TransferRig rig;
  rig.host.multipleConfigs = true;
  rig.transfer.Upload_Click();
  // The host only records the call. Being first in the list, the selection is reset before the
  // upload asks the host to refresh or summarize anything.
  EXPECT_EQ(rig.host.calls.front(), "resetSelection");
}

TEST(FlashSlots, WriteSendsTheCurrentImageUnderTheRecordsName) {
  TransferRig rig;
  // Current record 7 and slot 3 are kept apart on purpose: the image must come from record 7 and
  // the name from record 3.
  rig.state.doc.CurrentConfigIndex = 7;
  rig.state.doc.Configs[7].RunCurrent = 2.75;
  rig.state.doc.Configs[3].ConfigName = "Line A";
  rig.state.doc.DataChanged = true;
  const QByteArray image = rig.ImageOfCurrent();
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(3), TransferOutcome::Done);
  const auto sent = rig.udp.drive.ReceivedWith(UdpOpWriteConfigSlot);
  ASSERT_EQ(sent.size(), 1);
  const QByteArray d = sent[0];
  ASSERT_EQ(d.size(), 260);
  EXPECT_EQ(d.left(5), Bytes({0, 26, 3, 0, 161}));
  EXPECT_EQ(d.mid(5, 161), image);
  EXPECT_EQ(d.mid(166, 62), QByteArray(62, '\0'));
  // "Line A" has 6 characters and 26 spaces fill the field to 32, from byte 228 to the end.
  EXPECT_EQ(d.mid(228), QByteArray("Line A") + QByteArray(26, ' '));
  EXPECT_FALSE(rig.state.doc.DataChanged);

  rig.udp.drive.slotReply = Reply::Nak;
  // The ACK of the first write cleared the flag, so it is set again to show that a NAK leaves it
  // alone.
  rig.state.doc.DataChanged = true;
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(3), TransferOutcome::Nak);
  // One title in the list also shows that the successful write before it raised no prompt.
  EXPECT_EQ(rig.udp.prompts.Titles(), QStringList{"Checksum Error"});
  EXPECT_TRUE(rig.state.doc.DataChanged);
}

// A slot write's answer is judged as a download's: only an ACK clears the
// changed flag, and a refusal or an answer of neither kind is told. No bar
// steps follow the ACK here.
TEST(FlashSlots, WriteAnswerIsJudgedAsADownloadsIs) {
  struct Case {
    const char* what;
    Reply reply;
    TransferOutcome outcome;
    QString text;  // "" when nothing is told
    QString title;
    bool changedAfter;
  };
  const Case cases[] = {
      {"ACK", Reply::Normal, TransferOutcome::Done, "", "", false},
      {"NAK", Reply::Nak, TransferOutcome::Nak, kNakText, "Checksum Error", true},
      {"neither", Reply::Garbled, TransferOutcome::Other, "Did not receive an ACK/NAK from drive.", "Download Error",
       true},
      {"silent", Reply::Silent, TransferOutcome::NoReply, "The download was not acknowledged.", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig;
    rig.udp.drive.slotReply = c.reply;
    rig.state.doc.DataChanged = true;
    EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(5), c.outcome);
    // An empty text in the table stands for an empty prompt list, so the ACK row checks that
    // nothing at all is told.
    EXPECT_EQ(rig.udp.prompts.Texts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
    if (!c.text.isEmpty()) {
      EXPECT_EQ(rig.udp.prompts.Titles(), QStringList{c.title});
    }
    EXPECT_EQ(rig.state.doc.DataChanged, c.changedAfter);
    // Both max_element and back() below need at least one fill.
    ASSERT_FALSE(rig.fills.empty());
    // A download runs the bar to 100 after its ACK; a slot write stays below that even when it
    // succeeds, and then returns to 0.
    EXPECT_LT(*std::max_element(rig.fills.begin(), rig.fills.end()), 100);
    EXPECT_EQ(rig.fills.back(), 0);
    EXPECT_FALSE(rig.transfer.Progress().isVisible());
  }
}

TEST(FlashSlots, SlotNumberAndNameMustFit) {
  TransferRig rig;
  rig.state.doc.Configs[2].ConfigName = std::string(33, 'n');
  // Valid slots are 0 to 15. A number outside gives NotRun for writing and reading alike, whereas
  // a name of 33 characters in a valid slot gives Refused.
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(16), TransferOutcome::NotRun);
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(-1), TransferOutcome::NotRun);
  EXPECT_EQ(rig.transfer.UDPuploadFlashConfig(16), TransferOutcome::NotRun);
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(2), TransferOutcome::Refused);
  // Gives a datagram sent by mistake time to reach the simulated drive; without the pause the
  // empty list below would prove little.
  DelayMs(30);
  EXPECT_TRUE(rig.udp.drive.received.isEmpty());
  // One message for each of the four calls above.
  EXPECT_EQ(rig.udp.prompts.Texts().size(), 4);
  // Exactly 32 characters fit.
  rig.state.doc.Configs[2].ConfigName = std::string(32, 'n');
  EXPECT_EQ(rig.transfer.UDPdownloadFlashConfig(2), TransferOutcome::Done);
}

TEST(FlashSlots, ReadTakesTheNameFromTheLastBytes) {
  TransferRig rig;
  // The drive stores the name padded with spaces to 32 characters; the read has to strip them, as
  // "Cell 4" is expected back.
  rig.udp.drive.flashSlots[4].name = QByteArray("Cell 4").leftJustified(32, ' ');
  EXPECT_EQ(rig.transfer.UDPuploadFlashConfig(4), TransferOutcome::Done);
  EXPECT_EQ(rig.state.doc.Configs[4].ConfigName, "Cell 4");
  // value(0) gives an empty array when no request was received, so the comparison fails instead of
  // reading outside the list.
  EXPECT_EQ(rig.udp.drive.ReceivedWith(UdpOpReadConfigSlot).value(0), Bytes({0, 25, 4}));

  // A reply cut short: the trouble message after the wait, the name kept.
  rig.udp.drive.slotReply = Reply::Short;
  // A different name in the drive makes it visible if the short reply were taken after all.
  rig.udp.drive.flashSlots[4].name = QByteArray("Other").leftJustified(32, ' ');
  EXPECT_EQ(rig.transfer.UDPuploadFlashConfig(4), TransferOutcome::NoReply);
  EXPECT_EQ(rig.state.doc.Configs[4].ConfigName, "Cell 4");
  EXPECT_EQ(rig.udp.prompts.Texts().last(),
            "We are having trouble uploading the configuration data from the drive.");
  EXPECT_EQ(rig.udp.prompts.Titles().last(), "Tuner Upload Problem 0 1");
}

// The process held up past a transfer's time limit right after the drive
// answered: the answer came in time, so the transfer takes it.
TEST(HeldUpProcess, UdpTransfersTakeTheAnswerThatCameInTime) {
  struct Case {
    const char* what;
    int opcode;  // the answer followed by the hold-up
    int limitMs;
    std::function<TransferOutcome(TransferRig&)> run;
  };
  // The same timings the rig installs, so each row's limit is the one the transfer really runs
  // with.
  const TransferTimings t = test::FastTimings();
  const Case cases[] = {
      {"upload", UdpOpUploadImage, t.udpUploadMs, [](TransferRig& rig) { return rig.transfer.UDPupload(); }},
      {"flash slot read", UdpOpReadConfigSlot, t.slotReadMs,
       [](TransferRig& rig) {
         // Prepared inside the function because the rig is created in the loop, after the table.
         rig.udp.drive.flashSlots[4].name = QByteArray("Cell 4").leftJustified(32, ' ');
         const TransferOutcome o = rig.transfer.UDPuploadFlashConfig(4);
         EXPECT_EQ(rig.state.doc.Configs[4].ConfigName, "Cell 4");
         return o;
       }},
      {"download", UdpOpDownloadImage, t.ackWaitMs, [](TransferRig& rig) { return rig.transfer.UDPdownload(); }},
      {"flash slot write", UdpOpWriteConfigSlot, t.ackWaitMs,
       [](TransferRig& rig) { return rig.transfer.UDPdownloadFlashConfig(2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransferRig rig;
    // The hold-up outlasts the limit by 250 ms: 1000 + 250 = 1250 for the reads and 600 + 250 =
    // 850 for the writes. A transfer that looked only at the clock on waking would report NoReply.
    rig.udp.drive.answerOut = test::HoldUpAtOpcode(&rig.udp.drive, c.opcode, c.limitMs + 250);
    EXPECT_EQ(c.run(rig), TransferOutcome::Done);
    EXPECT_TRUE(rig.udp.prompts.Texts().isEmpty()) << rig.udp.prompts.Texts().join(" | ").toStdString();
  }
}

// The user clicked Cancel, then the drive sent its whole image, and the
// process was held up past the upload's time limit before it looked again:
// the Cancel came first, so nothing is taken and nothing is said.
TEST(HeldUpProcess, CancelBeforeALateUdpImageTakesNothing) {
  TransferRig rig;
  bool clicked = false;
  // The callback clicks Cancel as part of the hold-up and stores whether the window offered the
  // button, so `clicked` has to outlive the upload.
  rig.udp.drive.answerOut = test::HoldUpAtOpcode(&rig.udp.drive, UdpOpUploadImage, test::FastTimings().udpUploadMs + 250,
                                                 [&] { clicked = test::ClickProgressCancel(rig.transfer); });
  rig.state.doc.Current().RunCurrent = 1.25;
  rig.state.doc.Configs[2].ConfigName = "mine";
  rig.state.doc.DataChanged = false;
  // A full copy of the records, so that a change to any configuration is noticed and not only one
  // to the current.
  const auto before = rig.state.doc.Configs;
  rig.transfer.Upload_Click();
  // Without this check the test could pass for the wrong reason, with no Cancel ever clicked.
  EXPECT_TRUE(clicked);
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NotRun);
  EXPECT_EQ(rig.udp.prompts.Texts(), QStringList());
  EXPECT_TRUE(test::SameRecords(before, rig.state.doc.Configs));
  EXPECT_FALSE(rig.transfer.Progress().isVisible());
  EXPECT_FALSE(rig.state.guards.Busy);
}

TEST(FlashSlots, WriteThenReadGivesTheNameBack) {
  TransferRig rig;
  rig.state.doc.Configs[9].ConfigName = "Station 9";
  ASSERT_EQ(rig.transfer.UDPdownloadFlashConfig(9), TransferOutcome::Done);
  // Overwritten between the write and the read, so the old name can only have come back from the
  // drive.
  rig.state.doc.Configs[9].ConfigName = "changed";
  ASSERT_EQ(rig.transfer.UDPuploadFlashConfig(9), TransferOutcome::Done);
  EXPECT_EQ(rig.state.doc.Configs[9].ConfigName, "Station 9");
  // The acknowledged write cleared this flag, so it is the read that set it: a name taken from the
  // drive counts as a change to the document.
  EXPECT_TRUE(rig.state.doc.DataChanged);
}
