// Drive > Restore Factory Defaults when the drive does not give its settings
// back: it took the reset but answers its identification late, or its image
// after the reset is cut short or does not come. The user learns that the
// reset went out and that the records shown are not the drive's, in a last
// message of its own; the records and the summary stay as they were, and a
// late answer afterwards changes nothing.
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "common/Wait.h"
#include "link/UdpFrame.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/param_name.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kErase = "Do you want to erase all the information in your drive and restore factory default values?";
const char* const kNoAnswer =
    "The command to restore the factory defaults was sent, but the drive did not respond after it.  The drive's "
    "settings may have been reset; the configuration shown is still the one from before, not the drive's.";
const char* const kNotReadBack =
    "All drive settings have been reset to the factory defaults, but they could not be read back from the drive.  "
    "The configuration shown is still the one from before, not the drive's.";
const char* const kTrouble =
    "We are having trouble uploading configuration data from the drive. Is it connected to the right port and "
    "turned on?  If you are using your PC for anything processor intensive, such as opening a large file in "
    "another application, this can interfere with drive communication.";

enum class After { LateIdentification, ImageCutShort, NoImage };

struct Case {
  const char* name;
  bool udp;
  After after;
  // The messages after the reset question, as text and title.
  std::vector<std::pair<const char*, const char*>> told;
};

const Case kCases[] = {
    {"serial, identification 2.6 s late", false, After::LateIdentification,
     {{kNoAnswer, "Restore Factory Defaults"}}},
    {"UDP, identification 2.6 s late", true, After::LateIdentification, {{kNoAnswer, "Restore Factory Defaults"}}},
    {"serial, image cut short", false, After::ImageCutShort,
     {{kTrouble, "Tuner Upload Problem 100 0"}, {kNotReadBack, "Restore Factory Defaults"}}},
    {"serial, no image", false, After::NoImage,
     {{kTrouble, "Tuner Upload Problem 0 0"}, {kNotReadBack, "Restore Factory Defaults"}}},
    // The serial port's threshold in the title: 1, with no port in use.
    {"UDP, image cut short", true, After::ImageCutShort,
     {{kTrouble, "Tuner Upload Problem 0 1"}, {kNotReadBack, "Restore Factory Defaults"}}},
    {"UDP, no image", true, After::NoImage,
     {{kTrouble, "Tuner Upload Problem 0 1"}, {kNotReadBack, "Restore Factory Defaults"}}},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FactoryRestore : public ProgramRig, public ::testing::WithParamInterface<Case> {
 protected:
  // The drive's answers to its identification after the reset, held back.
  std::vector<std::function<void()>> heldAnswers;

  bool ResetReceived(bool udp) const {
    return udp ? udpDrive.BinaryLetters().contains('i') : serialDrive.FactoryResets() > 0;
  }
  // Each answer to "C" after the reset is held until the test lets it go.
  void HoldIdentificationAfterReset(bool udp) {
    if (udp) {
      udpDrive.answerOut = [this](int opcode, const std::function<void()>& send) {
        if (opcode == UdpOpBinaryCommand && ResetReceived(true)) heldAnswers.push_back(send);
        else send();
      };
    } else {
      serialDrive.replyOut = [this](const QByteArray& command, const std::function<void()>& send) {
        if (command == "C" && ResetReceived(false)) heldAnswers.push_back(send);
        else send();
      };
    }
  }
};

INSTANTIATE_TEST_SUITE_P(Links, FactoryRestore, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(FactoryRestore, TheUserLearnsTheResetWentOutAndTheRecordsStay) {
  const Case& c = GetParam();
  AppRun& r = c.udp ? StartEthernet() : StartSerial();
  SelectDrive(r, c.udp ? Ethernet("ZQ5-48-IE") : Serial("ZQ2-24S"));
  ASSERT_FALSE(HasFatalFailure());
  serialDrive.id.model = 20;
  udpDrive.modelNumber = 16;
  udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
  // What the drive would give back differs from the records shown.
  DriveConfig drives = r.state().doc.Current();
  drives.RunCurrent = 1.5;
  drives.QuickDecel = 2345;
  const QByteArray image = RecordImage(r.state(), drives);
  serialDrive.id.image = image;
  udpDrive.image = image;
  switch (c.after) {
    case After::LateIdentification: HoldIdentificationAfterReset(c.udp); break;
    case After::ImageCutShort:
      serialDrive.SetReply("u", image.left(100));
      udpDrive.uploadReply = sim::UdpDrive::Reply::Short;
      break;
    case After::NoImage:
      serialDrive.SetReply("u", QByteArray());
      udpDrive.uploadReply = sim::UdpDrive::Reply::Silent;
      break;
  }
  r.state().doc.DataChanged = false;
  Settle();
  const auto records = r.state().doc.Configs;
  const QStringList summary = SummaryCells(r.ui().Summary);
  ASSERT_FALSE(summary.isEmpty());
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);

  QElapsedTimer clock;
  clock.start();
  ClickDriveMenu(r.ui().MenuRestore);
  ASSERT_TRUE(ResetReceived(c.udp));
  // The drive answers late: 2.6 s after the reset, and not before the
  // program has given up on it.
  if (c.after == After::LateIdentification) {
    ASSERT_FALSE(heldAnswers.empty());
    DelayMs(static_cast<int>(std::max<qint64>(0, 2600 - clock.elapsed())));
    for (const auto& send : heldAnswers) send();
  }
  Settle(300);

  QStringList texts{kErase}, titles{"Reset Drive Data"};
  for (const auto& [text, title] : c.told) {
    texts << text;
    titles << title;
  }
  EXPECT_EQ(prompt.Texts(), texts);
  EXPECT_EQ(prompt.Titles(), titles);
  EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
  EXPECT_EQ(SummaryCells(r.ui().Summary), summary);
  EXPECT_FALSE(r.state().doc.DataChanged);
  // The drive gets what it got before: the image asked for once the drive
  // answered, and "C" at the end; nothing after a silent identification.
  const bool identified = c.after != After::LateIdentification;
  if (c.udp) {
    EXPECT_EQ(udpDrive.ReceivedWith(UdpOpUploadImage).size(), identified ? 1 : 0);
    EXPECT_EQ(udpDrive.BinaryLetters().toStdString(), identified ? "iCyCyC" : "iC");
  } else {
    // The reset, the identification (twice), then the revision letter, the
    // address query, the image request and "C" at the end.
    QList<QByteArray> expected{"i" + confirmCode.toLatin1(), "C", "C"};
    if (identified)
      expected << QByteArray("y\x8e") << QByteArray("y\x92") << QByteArray("y\x92") << "C" << "u" << "C";
    EXPECT_EQ(serialDrive.Commands(), expected);
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace zq::test
