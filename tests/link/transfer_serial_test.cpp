// Download and upload over the serial link against the simulated drive.
#include <gtest/gtest.h>

#include "hold_up.h"
#include "support/record_fields.h"
#include "serial_test_support.h"
#include "transfer_test_support.h"

using namespace zq;
using zq::test::kNakText;

namespace {

// A download that the drive acknowledges shows this as its only prompt. A download refused by the
// checks before sending shows its refusal in its place.
const char* const kWaitText =
    "Download  maybe needs several seconds to save the configuration. Please wait until the LED start to "
    "be flashing.";

// The serial link on the simulated drive, with a transfer on top.
struct SerialTransferRig {
  // `s` comes first because `udp` and `transfer` are built from its state and link, and it must
  // outlive them.
  test::SerialRig s;
  test::Lists lists;
  UdpLink udp{s.state};
  ConfigTransfer transfer{s.state, *s.link, udp};
  test::Host host;

  explicit SerialTransferRig(DriveFamilyCode family = DriveFamilyCode::ZVx, int model = 20) {
    lists.ethernet = false;
    SelectModel(family, model);
    InitVars(s.state);
    s.state.InertiaSet = true;
    s.state.fw.Fw106B = s.state.fw.Fw106D = s.state.fw.Fw106K = s.state.fw.Fw107A = true;
    transfer.SetHost(&host);
    transfer.SetTimings(test::FastTimings());
  }
  // Sets the program's selection and the simulated drive's identity to the same model, so a plain
  // rig always matches. Tests of a mismatch change `s.drive.id.model` afterwards. Of the
  // selector's family flags only `kob11` follows the model; the others keep their defaults unless
  // a test sets them.
  void SelectModel(DriveFamilyCode family, int model) {
    lists.model = model;
    s.state.lists = &lists;
    s.state.sel.DriveFamily = family;
    s.state.sel.ModelNumber = model;
    s.drive.id.model = model;
    s.selector.selected = s.selector.SerialIndexOfModel(model);
    s.selector.kob11 = model == 170;
    s.selector.kobParts[{170, s.drive.id.subModel}] = "KOB11-3";
    s.state.sel.SubModelID = s.drive.id.subModel;  // as identification reads it
  }
  // Builds the expected image from a copy of the state, so that building it cannot alter the state
  // under test. `size` does not set the length: it only keeps the KEVA builder out when it is not
  // 161. The bytes are copied into the QByteArray, so they outlive the build result.
  QByteArray ImageOfCurrent(int size = 161) {
    AppState copy = s.state;
    DriveConfig rec = copy.doc.Current();
    const ImageBuildResult r =
        DriveIsKEVA(copy) && size == 161 ? BuildDownloadImageKEVA(copy, rec) : BuildDownloadImage(copy, rec);
    return QByteArray(reinterpret_cast<const char*>(r.image.data()), static_cast<int>(r.image.size()));
  }
  bool SentImage() const { return !s.drive.LastDownload().isEmpty(); }
  QStringList Texts() const { return s.prompts.Texts(); }
};

}  // namespace

// Download, change the record, upload: the same image bytes come back.
TEST(SerialTransfer, DownloadThenUploadGivesTheSameImageInBothLayouts) {
  struct Case {
    const char* what;
    DriveFamilyCode family;
    int model;
  };
  // The second case takes the KEVA builder in ImageOfCurrent, so both image layouts make the round
  // trip.
  for (const Case& c : {Case{"plain", DriveFamilyCode::ZVx, 20}, Case{"KEVA", DriveFamilyCode::KEVA5, 73}}) {
    SerialTransferRig rig(c.family, c.model);
    ASSERT_TRUE(rig.s.Ready());
    rig.s.state.doc.Current().RunCurrent = 3.25;
    rig.s.state.doc.DataChanged = true;
    // Taken before the download, so the comparison below shows that the drive got the record as it
    // stood when DoDownload was called.
    const QByteArray image = rig.ImageOfCurrent();
    rig.transfer.DoDownload();
    EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << c.what;
    EXPECT_EQ(rig.Texts(), QStringList{kWaitText}) << c.what;
    EXPECT_EQ(rig.s.drive.LastDownload(), image) << c.what;
    // "S" goes first, then identification, then "d" and the image, one byte a write.
    const QByteArray wire = rig.s.drive.Received();
    // The image must follow "d" without a gap; any byte in between would break this match.
    EXPECT_TRUE(wire.contains(QByteArray("d") + image)) << c.what;
    EXPECT_LT(wire.indexOf('S'), wire.indexOf(QByteArray("d") + image)) << c.what;
    EXPECT_FALSE(rig.s.state.doc.DataChanged) << c.what;
    EXPECT_FALSE(rig.s.state.guards.Downloading) << c.what;
    EXPECT_EQ(rig.s.link->RThreshold(), 1) << c.what;

    // Hands the drive the bytes it has just received, as its answer to the upload. The record is
    // then changed to 1.0, so finding 3.25 again can only come from the upload.
    rig.s.drive.id.image = rig.s.drive.LastDownload();
    rig.s.state.doc.Current().RunCurrent = 1.0;
    rig.s.prompts.Clear();
    // The download cleared DataChanged, so no question about unsaved changes comes first and no
    // answer has to be pushed.
    rig.transfer.Upload_Click();
    EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done) << c.what << rig.Texts().join("|").toStdString();
    EXPECT_EQ(rig.ImageOfCurrent(), image) << c.what;
    EXPECT_DOUBLE_EQ(rig.s.state.doc.Current().RunCurrent, 3.25) << c.what;
    EXPECT_FALSE(rig.s.state.guards.Busy) << c.what;
    EXPECT_EQ(rig.host.calls.back(), "summarize") << c.what;
  }
}

TEST(SerialTransfer, DownloadOutcomesKeepTheChangedFlagUnlessAcknowledged) {
  struct Case {
    const char* what;
    std::function<void(sim::SimDrive&)> setup;
    TransferOutcome outcome;
    QString text;
    QString title;
  };
  // 21 is the ASCII code of NAK, while 7 is neither ACK (6) nor NAK. With an image length of 400
  // the drive goes on waiting for bytes after the program has sent its whole image, so it never
  // answers.
  const Case cases[] = {
      {"NAK", [](sim::SimDrive& d) { d.id.downloadAnswer = 21; }, TransferOutcome::Nak, kNakText,
       "Checksum Error"},
      {"silent after d", [](sim::SimDrive& d) { d.id.imageLength = 400; }, TransferOutcome::NoReply,
       "The download did not work.  Is it connected to the right port and turned on?", ""},
      {"other byte", [](sim::SimDrive& d) { d.id.downloadAnswer = 7; }, TransferOutcome::Other,
       "Did not receive an ACK/NAK from drive.", "Download Error"},
  };
  for (const Case& c : cases) {
    SerialTransferRig rig;
    ASSERT_TRUE(rig.s.Ready());
    c.setup(rig.s.drive);
    rig.s.state.doc.DataChanged = true;
    rig.transfer.DoDownload();
    EXPECT_EQ(rig.transfer.LastOutcome(), c.outcome) << c.what;
    // The wait text comes first and the outcome second, so index 1 below is the prompt that tells
    // what went wrong.
    ASSERT_EQ(rig.Texts().size(), 2) << c.what;
    EXPECT_EQ(rig.Texts()[1], c.text) << c.what;
    EXPECT_EQ(rig.s.prompts.Titles()[1], c.title) << c.what;
    // The drive has not confirmed the records, so they must still count as unsaved.
    EXPECT_TRUE(rig.s.state.doc.DataChanged) << c.what;
    EXPECT_FALSE(rig.s.state.guards.Downloading) << c.what;
    EXPECT_EQ(rig.s.link->RThreshold(), 1) << c.what;
    EXPECT_FALSE(rig.transfer.Progress().isVisible()) << c.what;
  }
}

TEST(SerialTransfer, ChecksBeforeSendingStopTheDownload) {
  struct Case {
    const char* what;
    int model;
    int firmwareCode;
    double runCurrent;
    int motionOutput;
    bool sent;
    QString text;
  };
  const QString current =
      "The motor current setting exceeds the maximum capacity of this drive.  Please click the Motor "
      "button to change the current setting.";
  const QString tach =
      "You need DSP firmware 1.02 or later to use a Tach output with greater than 100 pulses/rev.  Please "
      "click the I/O button and change the tach setting to 100 pulses/rev or contact the factory for a "
      "firmware upgrade.";
  // The limit is 2.0 and counts as allowed: 2.0 is sent, 2.01 is not. These rows use firmware code
  // 7 and motion output 1, so only the current decides. The tach rows stay below the limit at 1.0
  // and use motion output 5: code 1 is refused and code 2 passes, but a KOB11 passes even with
  // code 1.
  const Case cases[] = {
      {"current at the limit", 20, 7, 2.0, 1, true, kWaitText},
      {"current above the limit", 20, 7, 2.01, 1, false, current},
      {"tach on old firmware", 20, 1, 1.0, 5, false, tach},
      {"tach on firmware 1.02", 20, 2, 1.0, 5, true, kWaitText},
      {"tach on a KOB11", 170, 1, 1.0, 5, true, kWaitText},
  };
  for (const Case& c : cases) {
    SerialTransferRig rig(c.model == 170 ? DriveFamilyCode::KOB : DriveFamilyCode::ZVx, c.model);
    ASSERT_TRUE(rig.s.Ready());
    // A KOB11 gets 155 bytes. The drive has to expect that length, or it would wait for more and
    // not acknowledge.
    if (c.model == 170) rig.s.drive.id.imageLength = 155;
    rig.s.drive.id.firmwareCode = c.firmwareCode;
    // 2.0 has an exact float value, so the case at the limit compares equal without a rounding
    // error.
    rig.host.maxCurrent = 2.0f;
    rig.s.state.doc.Current().RunCurrent = c.runCurrent;
    rig.s.state.doc.Current().MotionOutput = c.motionOutput;
    rig.s.state.doc.DataChanged = true;
    rig.transfer.DoDownload();
    EXPECT_EQ(rig.SentImage(), c.sent) << c.what;
    ASSERT_FALSE(rig.Texts().isEmpty()) << c.what;
    EXPECT_EQ(rig.Texts()[0], c.text) << c.what;
    // A refused download keeps the flag, an acknowledged one clears it.
    EXPECT_EQ(rig.s.state.doc.DataChanged, !c.sent) << c.what;
  }
}

TEST(SerialTransfer, AnotherDriveThanTheSelectedOneGetsNothing) {
  SerialTransferRig rig;
  ASSERT_TRUE(rig.s.Ready());
  // Changed after the rig has been built, since SelectModel gave the drive the selected model.
  rig.s.drive.id.model = 41;  // the selected model is 20
  rig.s.state.doc.DataChanged = true;
  rig.transfer.DoDownload();
  EXPECT_FALSE(rig.SentImage());
  // Searches all that the drive received, so even a lone "d" with no image after it would fail
  // here.
  EXPECT_FALSE(rig.s.drive.Received().contains('d'));
  EXPECT_TRUE(rig.s.state.doc.DataChanged);
  EXPECT_FALSE(rig.s.state.guards.Downloading);
  // Told once: the selection the identification made says nothing of its own.
  EXPECT_EQ(rig.Texts(), (QStringList{"The drive that answered is ZQ-41, not the selected ZQ-20.  Nothing was sent "
                                       "to the drive."}));
}

// The records go only to the model selected: every family group, with the
// answering drive named when another one answered.
TEST(SerialTransfer, DownloadGoesOnlyToTheSelectedModel) {
  // Builds the refusal text. Both names go in with a single arg call, the answering drive first
  // and the selected one second.
  auto other = [](const char* connected, const char* selected) {
    return QStringLiteral("The drive that answered is %1, not the selected %2.  Nothing was sent to the drive.")
        .arg(QLatin1String(connected), QLatin1String(selected));
  };
  struct Case {
    const char* what;
    DriveFamilyCode family;
    int selected;
    int connected;
    int subModel;
    bool sent;
    QStringList texts;
  };
  // Plain and integrated drives need the same model number: 55 against 170 is refused although
  // both are integrated. KEVA6 is the exception, as 74 is accepted where 73 is selected. Model 99
  // is not in the selector's list, so SerialIndexOfModel gives -1 and the text falls back to the
  // number.
  const Case cases[] = {
      {"the same plain model", DriveFamilyCode::ZVx, 20, 20, 3, true, {kWaitText}},
      {"another plain model", DriveFamilyCode::ZVx, 20, 41, 3, false, {other("ZQ-41", "ZQ-20")}},
      {"a model of the others group", DriveFamilyCode::ZVx, 20, 34, 3, false, {other("PEX2-24", "ZQ-20")}},
      {"a model the catalogue lacks", DriveFamilyCode::ZVx, 20, 99, 3, false,
       {other("model number 99", "ZQ-20")}},
      {"KEVA6 selected, a ZQ answers", DriveFamilyCode::KEVA6, 73, 20, 3, false, {other("ZQ-20", "KEVA6")}},
      {"KEVA6 selected, another KEVA6 answers", DriveFamilyCode::KEVA6, 73, 74, 3, true, {kWaitText}},
      {"ZQ selected, a KEVA6 answers", DriveFamilyCode::ZVx, 20, 74, 3, false,
       {other("KEVA6-Z", "ZQ-20")}},
      {"integrated, another integrated model", DriveFamilyCode::KOB, 55, 170, 3, false,
       {other("KOB11", "KOB17")}},
      {"integrated, the same model", DriveFamilyCode::KOB, 55, 55, 3, true, {kWaitText}},
      {"KEVA5CN, a plain drive", DriveFamilyCode::KEVA5CN, 81, 41, 3, false,
       {other("ZQ-41", "KEVA5CN")}},
      {"plain, a KEVA5CN drive", DriveFamilyCode::ZVx, 20, 81, 3, false, {other("KEVA5CN", "ZQ-20")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SerialTransferRig rig(c.family, c.selected);
    ASSERT_TRUE(rig.s.Ready());
    test::FakeSelector& lists = rig.s.selector;
    // Models and names are matched by index, so both lists must grow together: 34 becomes entry 6
    // with "PEX2-24", and 74 becomes entry 7 with "KEVA6-Z".
    lists.models.insert(lists.models.end(), {34, 74});
    lists.names.insert(lists.names.end(), {"PEX2-24", "KEVA6-Z"});
    // Exactly one family flag is on in each case. `zq` is true by default and so has to be turned
    // off for the other families.
    lists.keva6 = c.family == DriveFamilyCode::KEVA6;
    lists.kob = c.family == DriveFamilyCode::KOB;
    lists.keva5cn = c.family == DriveFamilyCode::KEVA5CN;
    lists.zq = c.family == DriveFamilyCode::ZVx;
    lists.kobParts[{170, 3}] = "KOB11-3";
    lists.kobParts[{55, 3}] = "KOB17-C-3";
    // Comes after the constructor, which made the drive answer as the selected model.
    rig.s.drive.id.model = c.connected;
    rig.s.drive.id.subModel = c.subModel;
    rig.s.state.doc.DataChanged = true;
    rig.s.prompts.fallback.answer = PromptAnswer::Cancel;  // keep the records if a reset is asked

    rig.transfer.DoDownload();

    EXPECT_EQ(rig.SentImage(), c.sent);
    EXPECT_EQ(rig.s.drive.Received().contains('d'), c.sent);
    // Compares the whole list, so a second prompt, such as a question about a reset, would fail
    // the case too.
    EXPECT_EQ(rig.Texts(), c.texts);
    EXPECT_EQ(rig.s.state.doc.DataChanged, !c.sent);
    EXPECT_EQ(rig.transfer.LastOutcome(), c.sent ? TransferOutcome::Done : TransferOutcome::OtherDrive);
    EXPECT_FALSE(rig.s.state.guards.Downloading);
  }
}

// One stray byte in front of the identity reply once read as another firmware
// and model, and the records went out all the same.
TEST(SerialTransfer, StrayByteInTheIdentityReplyStopsTheDownload) {
  for (int position : {0, 1}) {
    SCOPED_TRACE(position);
    SerialTransferRig rig;
    ASSERT_TRUE(rig.s.Ready());
    rig.s.drive.AddStray("C", position, 5);
    // A known version set beforehand. If the shifted reply were still decoded, this value would be
    // replaced and the check below would notice.
    rig.s.state.fw.FirmwareVersion = 1.07;
    rig.s.state.doc.DataChanged = true;
    rig.transfer.DoDownload();
    EXPECT_FALSE(rig.SentImage());
    // The wait text is missing from the list: the download ends at identification, before it gets
    // to sending.
    EXPECT_EQ(rig.Texts(),
              QStringList{"The drive is not responding.  Is it connected to the right port and turned on?"});
    EXPECT_DOUBLE_EQ(rig.s.state.fw.FirmwareVersion, 1.07);
    EXPECT_TRUE(rig.s.state.doc.DataChanged);
  }
}

TEST(SerialTransfer, Kob11SendsTheShortImage) {
  SerialTransferRig rig(DriveFamilyCode::KOB, 170);
  ASSERT_TRUE(rig.s.Ready());
  // The simulated drive must expect the short image, or it would wait for more bytes and the
  // outcome would not be Done.
  rig.s.drive.id.imageLength = 155;
  const QByteArray image = rig.ImageOfCurrent(155);
  ASSERT_EQ(image.size(), 155);
  rig.transfer.DoDownload();
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);
  const QByteArray sent = rig.s.drive.LastDownload();
  ASSERT_EQ(sent.size(), 155);
  EXPECT_EQ(sent, image);
  int sum = 0;
  // The first 153 bytes are data and the last two hold their sum, high byte first: a sum of 4660
  // is stored as 18 and 52, as 18 * 256 + 52 = 4660. The cast matters because a signed char would
  // count bytes from 128 up as negative. The largest possible sum, 153 * 255 = 39015, fits in 16
  // bits.
  for (int i = 0; i < 153; ++i) sum += static_cast<uint8_t>(sent[i]);
  EXPECT_EQ(static_cast<uint8_t>(sent[153]) * 256 + static_cast<uint8_t>(sent[154]), sum & 0xFFFF);

  // And the drive's 155 bytes come back into the record.
  rig.s.drive.id.image = sent;
  // Makes the record differ from the image, so that an upload which took nothing would fail the
  // comparison.
  rig.s.state.doc.Current().RunCurrent += 1;
  rig.transfer.Upload_Click();
  EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::Done);
  EXPECT_EQ(rig.ImageOfCurrent(155), image);
}

TEST(SerialTransfer, UploadRefusesShortOrOverlongImages) {
  const QString trouble =
      "We are having trouble uploading configuration data from the drive. Is it connected to the right port "
      "and turned on?  If you are using your PC for anything processor intensive, such as opening a large "
      "file in another application, this can interfere with drive communication.";
  struct Case {
    const char* what;
    int size;  // bytes the drive answers to "u"
    QString text;
    QString title;
  };
  const Case cases[] = {
      {"100 of 161 bytes", 100, trouble, "Tuner Upload Problem 100 0"},
      {"a stray byte after the image", 162,
       "Your program did not upload correctly.  Make sure the cable connections are secure and that you are "
       "not working around electrical noise, such as a welder, a high powered motor or big relays.",
       "Checksum Error"},
  };
  for (const Case& c : cases) {
    SerialTransferRig rig;
    ASSERT_TRUE(rig.s.Ready());
    QByteArray img = sim::UdpDrive::CountingImage();
    // Only the 162-byte case gets the extra byte. `left` then cuts to the size of the case: 100
    // drops the end of the image, checksum included, while 162 keeps the image and the stray byte.
    if (c.size > 161) img.append('\x05');
    rig.s.drive.id.image = img.left(c.size);
    rig.s.state.doc.Current().RunCurrent = 1.75;
    rig.s.state.doc.DataChanged = true;
    rig.s.prompts.Push(PromptAnswer::Ok);  // replace the unsaved changes
    // Taken after RunCurrent is set, so the later comparison shows that a refused upload leaves
    // the user's own values in place.
    const QByteArray before = rig.ImageOfCurrent();
    rig.transfer.Upload_Click();
    // The question about unsaved changes comes first, the refusal second.
    ASSERT_EQ(rig.Texts().size(), 2) << c.what;
    EXPECT_EQ(rig.Texts()[1], c.text) << c.what;
    EXPECT_EQ(rig.s.prompts.Titles()[1], c.title) << c.what;
    EXPECT_EQ(rig.ImageOfCurrent(), before) << c.what;
    EXPECT_TRUE(rig.s.state.doc.DataChanged) << c.what;
    EXPECT_FALSE(rig.s.state.guards.Busy) << c.what;
    EXPECT_EQ(rig.s.link->RThreshold(), 1) << c.what;
  }
}

// The process held up past the upload's time limit right after the drive sent
// its image: what came in time is what the upload judges. The answer has
// reached the port by the time the waits wake (the drive is a device of its
// own); a machine so loaded that the line had not handed it over by then
// leaves nothing to judge, and the case runs again.
TEST(SerialTransfer, UploadJudgesWhatCameInTimeWhenTheProcessWasHeldUp) {
  struct Case {
    const char* what;
    int size;  // bytes the drive answers to "u"
    TransferOutcome outcome;
    QStringList titles;  // after the question about unsaved changes
  };
  const Case cases[] = {
      {"whole image", 161, TransferOutcome::Done, {}},
      {"100 of 161 bytes", 100, TransferOutcome::NoReply, {"Tuner Upload Problem 100 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string tries;
    bool judged = false;
    // A fresh rig for each run, since the upload before it has used up the pushed answer and
    // filled the drive's log. The loop ends at the first run that can be judged, or after five.
    for (int run = 0; run < 5 && !judged; ++run) {
      SerialTransferRig rig;
      ASSERT_TRUE(rig.s.Ready());
      rig.s.drive.id.image = sim::UdpDrive::CountingImage().left(c.size);
      // Stays -1 if the hold-up never happens, which matches neither size, so such a run is not
      // judged.
      qint64 atPort = -1;
      // The hold-up starts at "u" and lasts 250 ms longer than the upload is ready to wait, so the
      // limit has passed when the process goes on. The last callback notes how many bytes were
      // waiting at the port.
      rig.s.drive.replyOut = test::HoldUpAt(&rig.s.drive, "u", test::FastTimings().serialUploadMs + 250, {},
                                            [&] { atPort = rig.s.drive.WaitingAtProgram(); });
      rig.s.state.doc.DataChanged = true;
      rig.s.prompts.Push(PromptAnswer::Ok);  // replace the unsaved changes
      rig.transfer.Upload_Click();
      tries += " " + std::to_string(atPort);
      // Only a run with the full answer at the port is judged. With 60 of 161 bytes there, for
      // example, a NoReply would tell of the machine's load and not of the upload.
      if (atPort != c.size) continue;
      judged = true;
      EXPECT_EQ(rig.transfer.LastOutcome(), c.outcome);
      // mid(1) leaves out the question about unsaved changes. A whole image adds no further
      // prompt.
      EXPECT_EQ(rig.s.prompts.Titles().mid(1), c.titles);
      EXPECT_EQ(rig.s.state.doc.DataChanged, c.outcome != TransferOutcome::Done);
      EXPECT_EQ(rig.s.link->RThreshold(), 1);
    }
    // Skips instead of failing, since the condition under test never came about. The message lists
    // the byte count of each run.
    if (!judged) GTEST_SKIP() << "test limit: the answer had not reached the port when the wait woke (bytes there:"
                              << tries << ")";
  }
}

// The user clicked Cancel, then the drive sent its whole image, and the
// process was held up past the upload's time limit before it looked again:
// the Cancel came first, so nothing is taken and nothing is said.
TEST(SerialTransfer, CancelBeforeALateImageTakesNothing) {
  // The Cancel is the user's click while the progress window waits for the
  // image, right before the drive sends it. This process serves the drive
  // too: a machine that held it off until the upload had given up on "u"
  // leaves no such moment, and that run is not judged; the case runs again.
  bool judged = false;
  for (int run = 1; run <= 5 && !judged; ++run) {
    SerialTransferRig rig;
    ASSERT_TRUE(rig.s.Ready());
    rig.s.drive.id.image = sim::UdpDrive::CountingImage();
    bool clicked = false;
    // The click is passed as the callback that runs before the drive sends, so the Cancel is
    // already in place when the image arrives and the hold-up carries the process past the limit.
    rig.s.drive.replyOut = test::HoldUpAt(&rig.s.drive, "u", test::FastTimings().serialUploadMs + 250,
                                          [&] { clicked = test::ClickProgressCancel(rig.transfer); });
    rig.s.state.doc.Current().RunCurrent = 1.25;
    // Marks a configuration by name as well as the current record's value, so an image taken only
    // in part would also show in SameRecords.
    rig.s.state.doc.Configs[2].ConfigName = "mine";
    rig.s.state.doc.DataChanged = true;
    rig.s.prompts.Push(PromptAnswer::Ok);  // replace the unsaved changes
    // A copy of all the configurations, not a reference, or the comparison below would hold
    // whatever the upload did.
    const auto before = rig.s.state.doc.Configs;
    rig.transfer.Upload_Click();
    // With no click there was no Cancel to come first, so the run proves nothing and is repeated.
    if (!clicked) continue;
    judged = true;
    EXPECT_EQ(rig.transfer.LastOutcome(), TransferOutcome::NotRun);
    // Only the question about unsaved changes was shown; the cancelled upload adds no error text,
    // although the time limit has passed too.
    EXPECT_EQ(rig.s.prompts.Texts().mid(1), QStringList());
    EXPECT_TRUE(test::SameRecords(before, rig.s.state.doc.Configs));
    EXPECT_TRUE(rig.s.state.doc.DataChanged);
    EXPECT_FALSE(rig.transfer.Progress().isVisible());
    EXPECT_EQ(rig.s.link->RThreshold(), 1);
  }
  if (!judged) GTEST_SKIP() << "the machine never let the drive read \"u\" while the upload waited";
}

TEST(SerialTransfer, SilentDriveStopsTheUploadBeforeItAsks) {
  SerialTransferRig rig;
  ASSERT_TRUE(rig.s.Ready());
  // Set after the rig has opened the link, so the silence begins with the upload's own first
  // exchange.
  rig.s.drive.failure = sim::Failure::Silent;
  rig.transfer.Upload_Click();
  EXPECT_EQ(rig.Texts().last(), "Cannot upload from drive.  Please check the connection and cycle power.");
  // The upload has to hear from the drive before it asks for the image, so with no answer "u" is
  // never sent.
  EXPECT_FALSE(rig.s.drive.Received().contains('u'));
  // The early way out must release the guard too, just as a finished upload does.
  EXPECT_FALSE(rig.s.state.guards.Busy);
}
