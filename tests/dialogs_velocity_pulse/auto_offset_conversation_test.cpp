// Auto Offset is an exchange with the drive like any other: while it waits for
// a drive that does not answer, the wait window names the drive, a click on
// Download in the main window is not taken (nothing of it reaches the drive,
// the user is told once), and Cancel in the wait window ends it silently.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include <gtest/gtest.h>

#include "ui_MainForm.h"  // made for this test program too
#include "app/drive_rig.h"
#include "common/Conversation.h"
#include "common/WaitWindow.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KwlLaunch.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "files/SummaryWiring.h"
#include "link/AutoOffset.h"
#include "link/UdpFrame.h"
#include "main/FlexIODialogs.h"
#include "model/DriveFamilies.h"
#include "support/run_time.h"
#include "ui_MotionMenu.h"
#include "velocity_fixture.h"
#include "velocity_program_rig.h"

namespace auto_offset_conversation_test {
using namespace zq;
using namespace zq::test;

namespace {

const bool kInstalled = (RegisterExtensionInstaller(&InstallSummary), RegisterExtensionInstaller(&InstallKwlLaunch),
                         RegisterExtensionInstaller(&InstallFlexIODialogs),
                         RegisterExtensionInstaller(&InstallVelocityDialogs), true);

const char* const kMakeZero = "Make sure analog input to drive is set for zero.";

struct OffsetCase {
  const char* name;
  bool udp;
  bool cancel;
  const char* said;  // after the question; "" for nothing
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

const OffsetCase kOffsetCases[] = {
    {"serial", false, false, "The drive is not responding.  Is it connected to the right port and turned on?"},
    {"serial_cancelled", false, true, ""},
    {"udp", true, false, "The drive is not responding.  Is the IP address correct?"},
    {"udp_cancelled", true, true, ""},
};

class AutoOffsetConversation : public VelocityInProgram, public ::testing::WithParamInterface<OffsetCase> {
 protected:
  // Whatever reached the drive besides the offset request.
  QString Foreign(bool udp) const {
    if (udp) {
      QStringList out;
      if (!udpDrive.BinaryLetters().isEmpty()) out << "binary " + QString::fromLatin1(udpDrive.BinaryLetters());
      if (!udpDrive.ReceivedWith(UdpOpDownloadImage).isEmpty()) out << "image";
      const QList<QByteArray> text = udpDrive.TextCommands();
      if (text != QList<QByteArray>{"AZ\r", "AV\r"}) out << "text " + QString::fromLatin1(text.join(' '));
      return out.join(", ");
    }
    const QByteArray asked = "OO" + confirmCode.toLatin1();
    const QByteArray got = serialDrive.Received();
    return got == asked ? QString() : QString::fromLatin1(got.toHex(' '));
  }
};

INSTANTIATE_TEST_SUITE_P(Links, AutoOffsetConversation, ::testing::ValuesIn(kOffsetCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(AutoOffsetConversation, ASilentDriveShowsTheWaitAndTakesNoDownload) {
  const OffsetCase& c = GetParam();
  AppRun& r = c.udp ? StartEthernet() : StartSerial();
  SelectZVx(r);
  if (HasFailure()) return;
  // The wait's own time: the click comes as soon as its window is up, so a
  // held-up test process reaches it first.
  AutoOffsetOf(r.form())->SetReplyMs(2500);
  serialDrive.failure = sim::Failure::Silent;
  udpDrive.silent = true;
  AdvancedSettings* a = OpenAdvancedFromMenu(r);
  ASSERT_NE(a, nullptr);
  const QString boxBefore = a->form().txtCmdOffset->text();
  const QString driveText = c.udp ? QStringLiteral("Waiting for the drive %1 at 127.0.0.1 to answer...")
                                        .arg(r.ui().eModelList->currentText())
                                  : QStringLiteral("Waiting for the drive %1 on port %2 to answer...")
                                        .arg(r.ui().ModelList->currentText(), r.ui().CommList->currentText());
  Settle();
  serialDrive.ClearLog();
  udpDrive.ClearLog();
  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);  // the analog input is at zero
  prompt.fallback.answer = PromptAnswer::Ok;

  RunTime clock;
  bool running = false;
  QString modal, title, text;
  qint64 cancelledAt = -1;
  // The moment is the wait window's coming (0.3 s of the wall clock in), not a
  // span of the test's run time that the wait's time-out could outrun.
  DoWhen during([&] { return running && qobject_cast<WaitWindow*>(QApplication::activeModalWidget()) != nullptr; },
                [&] {
                  QPointer<QWidget> up = QApplication::activeModalWidget();
                  if (up) {
                    modal = up->objectName();
                    title = up->windowTitle();
                    if (auto* wait = qobject_cast<WaitWindow*>(up.data())) text = wait->Text();
                  }
                  ClickThroughWindow(r.ui().Download);
                  if (c.cancel && up && up->isVisible()) {
                    cancelledAt = clock.Ms();
                    ClickAt(up->findChild<QPushButton*>("Cancel"));
                  }
                });
  running = true;
  clock.Restart();
  Click(a->form().AutoOffset);
  running = false;
  const qint64 endedAfter = cancelledAt >= 0 ? clock.Ms() - cancelledAt : -1;
  Settle(300);  // room for anything the click on Download set off

  ASSERT_TRUE(during.done);
  EXPECT_EQ(modal, "WaitWindow");
  EXPECT_EQ(title, "Auto Offset");
  EXPECT_EQ(text, driveText);
  EXPECT_EQ(Foreign(c.udp).toStdString(), "");
  QStringList said{kMakeZero};
  if (*c.said) said << c.said;
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), said.join(" | ").toStdString());
  if (c.cancel) {
    EXPECT_GE(endedAfter, 0);
    EXPECT_LT(endedAfter, 900);
  }
  EXPECT_EQ(a->form().txtCmdOffset->text(), boxBefore);
  EXPECT_FALSE(r.state().doc.DataChanged);
  EXPECT_TRUE(a->form().AutoOffset->isEnabled());
  EXPECT_TRUE(a->form().OK->isEnabled());
  EXPECT_EQ(SerialLinkOf(r.form())->link().RThreshold(), 1);
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace auto_offset_conversation_test
