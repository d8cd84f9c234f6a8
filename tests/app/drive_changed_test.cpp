// Once the drive has been changed, the exchange runs to its end: a factory
// reset that has gone out is followed by the refresh of the records, the
// message and the final "C" whatever the user presses meanwhile, and a fault
// clear whose "z" has gone still sends its "n" after a Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cctype>

#include "common/WaitWindow.h"
#include "drive_rig.h"
#include "model/ParameterImage.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

using namespace zq;
using namespace zq::test;

namespace {

const char* const kResetDone =
    "All drive settings have been reset to the factory defaults.  Your motor selection may also have changed.";

struct LinkCase {
  const char* name;
  bool udp;
};

const LinkCase kLinks[] = {{"serial", false}, {"udp", true}};

class DriveChanged : public DriveRig, public ::testing::WithParamInterface<LinkCase> {
 protected:
  // A drive of the model selected that answers each question after a while,
  // holding the image of the current record.
  AppRun& StartSlow(bool udp) {
    AppRun& r = udp ? StartEthernet() : StartSerial();
    SelectModel(udp ? "ZQ5-48-IE" : "ZQ2-24S");
    LinkTimings lt = link().Timings();
    lt.replyMs = 1500;
    link().SetTimings(lt);
    MenuTimings mt = menus().Timings();
    mt.statusReplyMs = 1500;
    menus().SetTimings(mt);
    TransferTimings tt = TransferOf(r.form())->transfer().Timings();
    tt.serialUploadMs = tt.udpUploadMs = 3000;
    TransferOf(r.form())->transfer().SetTimings(tt);
    TransferOf(r.form())->udp().SetReplyWaitMs(1500);
    serialDrive.id.model = 20;
    udpDrive.modelNumber = 16;
    udpDrive.eipText = "none";
    const QByteArray image = RecordImage(r.state(), r.state().doc.Current());
    serialDrive.id.image = image;
    udpDrive.image = image;
    serialDrive.replyDelayMs = 300;
    udpDrive.replyDelayMs = 300;
    Settle();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    return r;
  }
  bool ResetReceived(bool udp) const {
    return udp ? udpDrive.BinaryLetters().contains('i') : serialDrive.FactoryResets() > 0;
  }
  // The wait window, shown.
  static WaitWindow* ShownWaitWindow() {
    auto* wait = qobject_cast<WaitWindow*>(QApplication::activeModalWidget());
    return wait && wait->isVisible() ? wait : nullptr;
  }
};

INSTANTIATE_TEST_SUITE_P(Links, DriveChanged, ::testing::ValuesIn(kLinks),
                         [](const auto& info) { return std::string(info.param.name); });

// The reset has gone to the drive: the wait window offers no Cancel, and
// neither a click where it stood, Esc nor the close box ends the exchange.
// The records are refreshed from the drive, the user is told, and "C" ends it.
TEST_P(DriveChanged, RestoreRunsToItsEndOnceTheResetHasGone) {
  const bool udp = GetParam().udp;
  AppRun& r = StartSlow(udp);
  if (HasFailure()) return;
  DriveConfig& rec = r.state().doc.Current();
  const double drivesCurrent = rec.RunCurrent;
  rec.RunCurrent = drivesCurrent + 0.3;
  prompt.Push(PromptAnswer::Ok);

  bool running = false;
  // Every Cancel button seen after the reset went, on any window of the exchange.
  QStringList cancelsSeen;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!running || !modal || !ResetReceived(udp)) return;
    if (auto* cancel = modal->findChild<QPushButton*>("Cancel"); cancel && cancel->isVisible())
      cancelsSeen << modal->objectName();
  });
  watch.start();
  bool stillUp = false;
  DoWhen during([&] { return running && ResetReceived(udp) && ShownWaitWindow(); },
                [&] {
                  WaitWindow* wait = ShownWaitWindow();
                  ClickAt(wait->findChild<QPushButton*>("Cancel"));
                  QTest::keyClick(wait, Qt::Key_Escape);
                  wait->close();
                  QApplication::processEvents();
                  stillUp = wait->isVisible() && !wait->Cancelled();
                });
  running = true;
  ClickDriveMenu(r.ui().MenuRestore);
  running = false;
  Settle(300);
  watch.stop();

  ASSERT_TRUE(during.done) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(stillUp);
  EXPECT_EQ(cancelsSeen.join(' ').toStdString(), "");
  // The records are the drive's again, the user is told, and "C" is the last word.
  EXPECT_NEAR(r.state().doc.Current().RunCurrent, drivesCurrent, 0.01);
  EXPECT_EQ(prompt.Texts().last().toStdString(), kResetDone) << prompt.Texts().join(" | ").toStdString();
  if (udp) {
    EXPECT_FALSE(udpDrive.ReceivedWith(UdpOpUploadImage).isEmpty());
    EXPECT_TRUE(udpDrive.BinaryLetters().endsWith('C')) << udpDrive.BinaryLetters().toStdString();
  } else {
    EXPECT_TRUE(serialDrive.Commands().contains("u"));
    EXPECT_EQ(serialDrive.Commands().last(), "C");
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Cancel while the status is read after "z": the user is told nothing, and
// the drive still gets "n".
TEST_P(DriveChanged, ClearFaultCancelledAfterZStillSendsN) {
  const bool udp = GetParam().udp;
  AppRun& r = StartSlow(udp);
  if (HasFailure()) return;
  serialDrive.failure = sim::Failure::Silent;
  udpDrive.silent = true;

  bool running = false;
  DoWhen during([&] { return running && ShownWaitWindow(); },
                [&] { ClickAt(ShownWaitWindow()->findChild<QPushButton*>("Cancel")); });
  running = true;
  ClickDriveMenu(r.ui().MenuClearFault);
  running = false;
  Settle(200);

  ASSERT_TRUE(during.done);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  if (udp) {
    EXPECT_EQ(udpDrive.BinaryLetters().toStdString(), "zyn");
  } else {
    const QList<QByteArray> expected{"z", QByteArray("y\x80", 2), "n"};
    EXPECT_EQ(serialDrive.Commands(), expected);
  }
  EXPECT_FALSE(r.state().guards.ClearingFault);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
