// An upload cancelled before the drive sends its image, and at once another
// exchange: that exchange writes to the drive only once the late image has
// come and the line has been quiet a moment. The image's bytes start no drive
// message (reflash warning, firmware label, greeting), and the new request's
// reply is not lost with them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "app/KWLterm.h"
#include "common/Conversation.h"
#include "common/WaitWindow.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "model/ParameterImage.h"
#include "support/display_pick.h"
#include "support/form_checks.h"
#include "support/user_input.h"
#include "ui_KWLterm.h"
#include "ui_MainForm.h"

namespace next_exchange_after_cancel_test {
using namespace zq;
using namespace zq::test;

namespace {

// The wait window on screen, if any.
WaitWindow* ShownWaitWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* wait = qobject_cast<WaitWindow*>(w); wait && wait->isVisible()) return wait;
  return nullptr;
}

// The Cancel of the progress window on screen, once it offers it.
QPushButton* ShownProgressCancel() {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->objectName() != "ProgressBarForm") return nullptr;
  auto* button = modal->findChild<QPushButton*>("Cancel");
  return button && button->isVisible() ? button : nullptr;
}

class NextExchangeAfterCancel : public DriveRig {
 protected:
  // A ZQ2-24S on the serial link whose image holds the headers of the reflash
  // warning, the firmware version and the power-up greeting. The waits are
  // long enough that a held-up machine cannot run them out.
  AppRun& StartDrive() {
    AppRun& r = StartSerialZq224S(3000);
    TransferTimings tt = transfer().Timings();
    tt.ackWaitMs = 3000;
    transfer().SetTimings(tt);
    QByteArray image = RecordImage(r.state(), r.state().doc.Current());
    const char inside[] = {'\xF0', 0, 0, '\xF1', 9, 'Z', '\xFF', 7, 20};
    image.replace(20, sizeof inside, QByteArray(inside, sizeof inside));
    lateImage = image;
    serialDrive.id.image = image;
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = false;
    r.state().doc.Configs[2].ConfigName = "mine";
    Settle();
    serialDrive.ClearLog();
    prompt.Clear();
    return r;
  }

  // Upload clicked, and Cancel on its progress window once it offers it and
  // the drive has read "u"; the drive sends its image `lateMs` after that
  // Cancel, in two pieces `gapMs` apart. Returns when the upload has ended.
  // The moments hang on the test's own steps, so a held-up machine cannot
  // bring the image before the Cancel or leave "u" to a drive without the hook.
  // `firstPieceWhen`: past `lateMs`, the image's first piece waits until it
  // holds (a held-up process sees each moment it waits for before the piece).
  void CancelTheUploadBeforeTheImage(int gapMs, int lateMs = 600,
                                     const std::function<bool()>& firstPieceWhen = nullptr) {
    bool asked = false;
    serialDrive.replyOut = [&asked](const QByteArray& command, const std::function<void()>& send) {
      if (command != "u") return send();
      asked = true;  // the image comes after the Cancel
    };
    DoWhen cancel(
        [&asked] { return asked && ShownProgressCancel(); },
        [this, gapMs, lateMs, firstPieceWhen] {
          ClickAt(ShownProgressCancel());
          QTimer::singleShot(lateMs, &serialDrive, [this, gapMs, firstPieceWhen] { SendTheImage(gapMs, firstPieceWhen); });
        });
    ClickAt(run->ui().Upload);
    serialDrive.replyOut = nullptr;
    ASSERT_TRUE(cancel.done);
    ASSERT_EQ(transfer().LastOutcome(), TransferOutcome::NotRun);
    ASSERT_FALSE(firstPieceSent);
  }
  // The late image in two pieces `gapMs` apart, the first once `when` holds.
  void SendTheImage(int gapMs, const std::function<bool()>& when) {
    if (when && !when()) {
      QTimer::singleShot(10, &serialDrive, [this, gapMs, when] { SendTheImage(gapMs, when); });
      return;
    }
    serialDrive.Send(lateImage.left(60));
    firstPieceSent = true;
    QTimer::singleShot(gapMs, &serialDrive, [this] {
      serialDrive.Send(lateImage.mid(60));
      imageSent = true;
      imageAtMs = logClock.elapsed();
      sinceImage.start();
    });
  }
  // The records as images, for comparing them whole.
  QList<QByteArray> Records() const {
    QList<QByteArray> out;
    for (const DriveConfig& rec : run->state().doc.Configs) out << RecordImage(run->state(), rec);
    return out;
  }

  QByteArray lateImage;
  bool firstPieceSent = false;
  bool imageSent = false;
  QElapsedTimer sinceImage;
  // Started with the drive's log, so moments compare with its command times.
  QElapsedTimer logClock;
  qint64 imageAtMs = -1;
};

// Download at once after the Cancel: its identification is answered, the
// records go out, and the late image says nothing.
TEST_F(NextExchangeAfterCancel, DownloadAtOnceIsAnsweredAndTheLateImageSaysNothing) {
  AppRun& r = StartDrive();
  if (HasFailure()) return;
  // What a download's identification shows of this drive.
  ClickAt(r.ui().Download);
  ASSERT_EQ(prompt.Texts().join(" | ").toStdString(), kSerialDownloadNote);
  const QString label = r.ui().DriveVersion->text();
  const QString model = r.ui().ModelList->currentText();
  const QList<QByteArray> records = Records();
  serialDrive.ClearLog();
  logClock.start();
  prompt.Clear();

  CancelTheUploadBeforeTheImage(20);
  if (HasFailure()) return;
  ClickAt(r.ui().Download);
  ASSERT_TRUE(WaitUntil([&] { return imageSent; }, 5000));
  Settle(600);  // room for anything the image would set off

  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), kSerialDownloadNote);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
  // The download's first command went once the image was in and the line quiet.
  const QList<QByteArray> commands = serialDrive.Commands();
  const int upload = static_cast<int>(commands.indexOf("u"));
  ASSERT_GE(upload, 0);
  ASSERT_GT(commands.size(), upload + 1);
  EXPECT_GE(serialDrive.CommandTimes()[upload + 1], imageAtMs + 150);
  EXPECT_EQ(serialDrive.LastDownload(), RecordImage(r.state(), r.state().doc.Current()));
  EXPECT_EQ(link().HelloCount, 0);
  EXPECT_EQ(r.ui().DriveVersion->text(), label);
  EXPECT_EQ(r.ui().ModelList->currentText(), model);
  EXPECT_EQ(Records(), records);
  EXPECT_EQ(r.state().doc.Configs[2].ConfigName, "mine");
  EXPECT_FALSE(r.state().doc.DataChanged);
  EXPECT_FALSE(link().Draining());
  EXPECT_FALSE(Conversation::Running());
}

// Over UDP: an upload cancelled on its progress window before the drive sent
// its image, and Upload clicked again at once. The drive answers in order, the
// late image first: the second upload takes its own image, and nothing is said.
TEST_F(NextExchangeAfterCancel, UdpUploadAtOnceTakesItsOwnImage) {
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = 16;
  udpDrive.eipText = "none";  // answered at once, not an EtherNet/IP drive
  SelectModel("ZQ5-48-IE");
  TransferTimings tt = transfer().Timings();
  tt.udpUploadMs = 3000;  // the late image comes well inside it, however the machine holds the test up
  transfer().SetTimings(tt);
  TransferOf(r.form())->udp().SetReplyWaitMs(3000);
  r.state().InertiaSet = true;
  const auto imageWithRunCurrent = [&](double amps) {
    DriveConfig rec = r.state().doc.Current();
    rec.RunCurrent = amps;
    return RecordImage(r.state(), rec);
  };
  const QByteArray first = imageWithRunCurrent(4.5);
  const QByteArray second = imageWithRunCurrent(2.5);
  r.state().doc.Current().RunCurrent = 1.0;
  r.state().doc.DataChanged = false;
  Settle();
  udpDrive.ClearLog();
  prompt.Clear();

  int requests = 0;
  bool firstSent = false;
  std::function<void()> secondSend;
  const auto sendSecondAfterFirst = [&] {
    if (firstSent && secondSend)
      QTimer::singleShot(100, &udpDrive, [send = std::exchange(secondSend, nullptr)] { send(); });
  };
  udpDrive.image = first;
  udpDrive.answerOut = [&](int opcode, const std::function<void()>& send) {
    if (opcode != UdpOpUploadImage) return send();
    if (++requests > 1) {
      secondSend = send;
      return sendSecondAfterFirst();
    }
    // The first request's image comes 0.6 s late; the drive holds the second from then on.
    udpDrive.image = second;
    QTimer::singleShot(600, &udpDrive, [&, send] {
      send();
      firstSent = true;
      sendSecondAfterFirst();
    });
  };
  DoWhen cancel(
      [] { return ShownProgressCancel() != nullptr; }, [] { ClickThroughWindow(ShownProgressCancel()); });
  ClickAt(r.ui().Upload);
  ASSERT_TRUE(cancel.done);
  ASSERT_EQ(transfer().LastOutcome(), TransferOutcome::NotRun);
  EXPECT_FALSE(firstSent);
  ClickAt(r.ui().Upload);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
  ASSERT_TRUE(WaitUntil([&] { return firstSent; }, 5000));
  Settle(300);
  udpDrive.answerOut = nullptr;

  EXPECT_EQ(requests, 2);
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 2.5);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Over UDP: an upload cancelled before the drive sent its image, Upload again
// at once; while its request waits for the late image, the wait window says
// so, and once that image is in, the upload takes its own.
TEST_F(NextExchangeAfterCancel, UdpWaitForTheLateImageSaysWhatItWaitsFor) {
  AppRun& r = StartEthernet();
  udpDrive.modelNumber = 16;
  udpDrive.eipText = "none";
  SelectModel("ZQ5-48-IE");
  TransferTimings tt = transfer().Timings();
  tt.udpUploadMs = 6000;
  transfer().SetTimings(tt);
  TransferOf(r.form())->udp().SetReplyWaitMs(3000);
  r.state().InertiaSet = true;
  DriveConfig rec = r.state().doc.Current();
  rec.RunCurrent = 2.5;
  udpDrive.image = RecordImage(r.state(), rec);
  r.state().doc.DataChanged = false;
  Settle();
  prompt.Clear();
  int requests = 0;
  bool lateSent = false;
  udpDrive.answerOut = [&](int opcode, const std::function<void()>& send) {
    if (opcode != UdpOpUploadImage || ++requests > 1) return send();
    QTimer::singleShot(2500, &udpDrive, [&, send] {
      send();
      lateSent = true;
    });
  };
  DoWhen cancel(
      [&] { return requests >= 1 && ShownProgressCancel(); }, [] { ClickThroughWindow(ShownProgressCancel()); });
  ClickAt(r.ui().Upload);
  ASSERT_TRUE(cancel.done);
  ASSERT_EQ(transfer().LastOutcome(), TransferOutcome::NotRun);
  ASSERT_FALSE(lateSent);
  QString text;
  bool seenBeforeTheImage = false;
  DoWhen look([&] { return ShownWaitWindow() != nullptr; },
              [&] {
                seenBeforeTheImage = !lateSent;
                text = ShownWaitWindow()->Text();
              });
  ClickAt(r.ui().Upload);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
  ASSERT_TRUE(look.done);
  EXPECT_TRUE(seenBeforeTheImage);
  EXPECT_EQ(text, "Waiting in case the drive ZQ5-48-IE at 127.0.0.1 still answers an earlier request...");
  EXPECT_EQ(requests, 2);
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 2.5);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  udpDrive.answerOut = nullptr;
}

// Download clicked at once after the Cancel, the late image a second behind
// and in two pieces 1.5 s apart: while nothing of it has come, the wait window
// says the program waits in case the drive still answers the earlier request;
// once its first piece is in, that it waits for the end of that answer. Each
// text fits the window. An answer cut short before its time-out is one under
// way from the start.
TEST_F(NextExchangeAfterCancel, WaitWindowTellsNothingComeYetFromAnAnswerUnderWay) {
  AppRun& r = StartDrive();
  if (HasFailure()) return;
  struct Seen {
    QString text;
    bool pieceSent;
    bool fits;
  };
  std::vector<Seen> seen;  // each text the wait window shows, as it changes
  // The first piece comes once the watch below has seen the window say that
  // nothing has come.
  CancelTheUploadBeforeTheImage(1500, 1000, [&seen] {
    for (const Seen& s : seen)
      if (s.text.contains(QStringLiteral("in case"))) return true;
    return false;
  });
  if (HasFailure()) return;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    WaitWindow* wait = ShownWaitWindow();
    if (!wait || (!seen.empty() && seen.back().text == wait->Text())) return;
    seen.push_back({wait->Text(), firstPieceSent, static_cast<bool>(TextsFit(*wait))});
  });
  watch.start();
  ClickAt(r.ui().Download);
  watch.stop();
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(imageSent);

  const QString place = QStringLiteral("%1 on port %2").arg(r.ui().ModelList->currentText(), r.ui().CommList->currentText());
  const QString nothingYet = QStringLiteral("Waiting in case the drive %1 still answers an earlier request...").arg(place);
  const QString underWay = QStringLiteral("Waiting for the drive %1 to finish an earlier answer...").arg(place);
  std::vector<Seen> earlier;
  for (const Seen& s : seen)
    if (s.text.contains(QStringLiteral("earlier"))) earlier.push_back(s);
  QStringList texts;
  for (const Seen& s : seen) texts << s.text;
  ASSERT_EQ(earlier.size(), 2u) << texts.join(" | ").toStdString();
  EXPECT_EQ(earlier[0].text, nothingYet);
  EXPECT_FALSE(earlier[0].pieceSent);
  EXPECT_EQ(earlier[1].text, underWay);
  EXPECT_TRUE(earlier[1].pieceSent);
  for (const Seen& s : seen) EXPECT_TRUE(s.fits) << s.text.toStdString();

  // Clear Fault's status question answered only in part (2 of its 4 bytes)
  // by its time-out, Upload at once: the answer is under way from the start;
  // Cancel in the wait ends the upload with nothing sent.
  MenuTimings mt = menus().Timings();
  mt.statusReplyMs = 600;
  menus().SetTimings(mt);
  serialDrive.SetReply(QByteArray("y\x80", 2), "00");
  prompt.fallback.answer = PromptAnswer::Ok;
  prompt.Clear();
  serialDrive.ClearLog();
  ClickDriveMenu(r.ui().MenuClearFault);
  ASSERT_EQ(prompt.Texts().join(" | ").toStdString(), "Drive is not reporting whether or not the fault has been cleared.");
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Commands().contains("n"); }, 3000));
  const int sentBefore = static_cast<int>(serialDrive.Received().size());
  prompt.Clear();
  QString text;
  DoWhen cancel([] { return ShownWaitWindow() != nullptr; },
                [&] {
                  text = ShownWaitWindow()->Text();
                  ClickAt(ShownWaitWindow()->findChild<QPushButton*>("Cancel"));
                });
  ClickAt(r.ui().Upload);
  ASSERT_TRUE(cancel.done);
  EXPECT_EQ(text, underWay);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::NotRun);
  EXPECT_EQ(serialDrive.Received().mid(sentBefore).toHex().toStdString(), "");
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

// The exchange that waits for the late image shows its wait window, and
// Cancel there ends it with nothing sent and nothing said (no "n" after a
// "z" that never went); the next click runs as usual.
struct CancelCase {
  const char* name;
  bool download;  // else Clear Fault
  const char* title;
  const char* saidNext;
};

class CancelWhileItWaits : public NextExchangeAfterCancel, public ::testing::WithParamInterface<CancelCase> {
 protected:
  void Start(const CancelCase& c) {
    if (c.download) ClickAt(run->ui().Download);
    else ClickDriveMenu(run->ui().MenuClearFault);
  }
};

INSTANTIATE_TEST_SUITE_P(Exchanges, CancelWhileItWaits,
                         ::testing::Values(CancelCase{"Download", true, "Download", kSerialDownloadNote},
                                           CancelCase{"ClearFault", false, "Clear Fault",
                                                      "The fault has been cleared."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CancelWhileItWaits, SendsNothingAndSaysNothing) {
  const CancelCase& c = GetParam();
  AppRun& r = StartDrive();
  if (HasFailure()) return;
  CancelTheUploadBeforeTheImage(20, 2500);
  if (HasFailure()) return;
  const int sentBefore = static_cast<int>(serialDrive.Received().size());
  QString title, text;
  DoWhen cancel(
      [] {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal->objectName() == "WaitWindow" && modal->isVisible();
      },
      [&] {
        auto* wait = qobject_cast<WaitWindow*>(QApplication::activeModalWidget());
        title = wait->windowTitle();
        text = wait->Text();
        ClickAt(wait->findChild<QPushButton*>("Cancel"));
      });
  Start(c);
  const bool imageWasOut = imageSent;
  ASSERT_TRUE(cancel.done);
  EXPECT_EQ(title, c.title);
  // Nothing of this exchange has gone, nor of the late image: the window says what it waits for.
  EXPECT_EQ(text, QStringLiteral("Waiting in case the drive %1 on port %2 still answers an earlier request...")
                      .arg(r.ui().ModelList->currentText(), r.ui().CommList->currentText()));
  EXPECT_FALSE(imageWasOut);  // the Cancel ended the wait, not the drain's end
  ASSERT_TRUE(WaitUntil([&] { return imageSent; }, 5000));
  Settle(400);
  EXPECT_EQ(serialDrive.Received().mid(sentBefore).toHex().toStdString(), "");
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(link().HelloCount, 0);
  EXPECT_FALSE(Conversation::Running());

  Start(c);
  Settle(200);  // the drive reads what went last
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), c.saidNext);
  if (c.download) {
    EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
    EXPECT_EQ(serialDrive.LastDownload(), RecordImage(r.state(), r.state().doc.Current()));
  } else {
    EXPECT_EQ(serialDrive.Commands().count("n"), 1);
  }
}

// Clear Fault clicked while the late image comes in, or a tenth of a second
// after its last byte: the drive's answer to the status read is taken.
struct ClearFaultCase {
  const char* name;
  bool whileItComes;
};

class ClearFaultAfterCancel : public NextExchangeAfterCancel,
                              public ::testing::WithParamInterface<ClearFaultCase> {};

INSTANTIATE_TEST_SUITE_P(Moments, ClearFaultAfterCancel,
                         ::testing::Values(ClearFaultCase{"WhileTheImageComes", true},
                                           ClearFaultCase{"ATenthOfASecondAfterIt", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ClearFaultAfterCancel, TheFaultIsReportedCleared) {
  const ClearFaultCase& c = GetParam();
  AppRun& r = StartDrive();
  if (HasFailure()) return;

  CancelTheUploadBeforeTheImage(150);
  if (HasFailure()) return;
  const QString label = r.ui().DriveVersion->text();  // as the upload's identification left it
  serialDrive.ClearLog();
  DoWhen clearFault(
      [&] { return c.whileItComes ? firstPieceSent : imageSent && sinceImage.elapsed() >= 100; },
      [&] { ClickDriveMenu(r.ui().MenuClearFault); });
  ASSERT_TRUE(WaitUntil([&] { return clearFault.done && !Conversation::Running(); }, 8000));
  Settle(300);

  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), "The fault has been cleared.");
  const QList<QByteArray> commands = serialDrive.Commands();
  EXPECT_EQ(commands.count("z"), 1);
  EXPECT_EQ(commands.count("n"), 1);
  EXPECT_EQ(link().HelloCount, 0);
  EXPECT_EQ(r.ui().DriveVersion->text(), label);
  EXPECT_FALSE(link().Draining());
}


// The terminal opened at once after the Cancel: its "HR" waits for the late
// image to settle, and so does the user; what the user does in the terminal
// then reaches the drive after the "HR", and closing it leaves the drive and
// the program out of text mode.
struct TerminalCase {
  const char* name;
  enum Act { Command, CloseButton, CloseBox } act;
  const char* wire;  // what the drive gets from the terminal
  // As a real display does when the wait window goes: it activates a window
  // of its own choosing (the main window) before the program puts the
  // terminal back in front.
  bool displayPicks = false;
};

class TerminalAfterCancel : public NextExchangeAfterCancel, public ::testing::WithParamInterface<TerminalCase> {
 protected:
  // What the user does in the terminal; true when the terminal took it.
  bool Act(const TerminalCase& c, KWLterm* t) {
    switch (c.act) {
      case TerminalCase::Command:
        QTest::keyClicks(t->ui()->CommandText, QStringLiteral("IV1"));
        QTest::keyClick(t->ui()->CommandText, Qt::Key_Return);
        return t->Transcript().contains(QStringLiteral("$IV1$"));
      case TerminalCase::CloseButton:
        ClickAt(t->ui()->Quit);
        return !t->isVisible();
      case TerminalCase::CloseBox:
        // The window system's close request, as the close box gives it.
        t->windowHandle()->close();
        return true;
    }
    return false;
  }
};

INSTANTIATE_TEST_SUITE_P(
    Acts, TerminalAfterCancel,
    ::testing::Values(TerminalCase{"Command", TerminalCase::Command, "HR\rIV1\r"},
                      TerminalCase{"CloseButton", TerminalCase::CloseButton, "HR\rQT\r"},
                      TerminalCase{"CloseBox", TerminalCase::CloseBox, "HR\rQT\r"},
                      TerminalCase{"CommandWhenTheDisplayPicksTheMainWindow", TerminalCase::Command,
                                   "HR\rIV1\r", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(TerminalAfterCancel, TheDriveGetsHRFirst) {
  const TerminalCase& c = GetParam();
  AppRun& r = StartDrive();
  if (HasFailure()) return;
  CancelTheUploadBeforeTheImage(20, 1500);
  if (HasFailure()) return;
  serialDrive.ClearLog();
  std::optional<DisplayPicksOnHide> display;
  if (c.displayPicks) display.emplace(&r.form());
  // At once, as soon as the terminal shows.
  QPointer<KWLterm> t;
  bool took = false;
  DoWhen act(
      [&] {
        t = menus().LoadedTerminal();
        return t && t->isVisible();
      },
      [&] { took = Act(c, t); });
  // The user sees that the program waits, in the window of the terminal.
  QString waitTitle;
  DoWhen waitShown(
      [] {
        auto* wait = qobject_cast<WaitWindow*>(QApplication::activeModalWidget());
        return wait && wait->isVisible();
      },
      [&] { waitTitle = QApplication::activeModalWidget()->windowTitle(); });
  QTest::keyClick(&r.form(), Qt::Key_T, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return act.done && !Conversation::Running(); }, 8000));
  EXPECT_EQ(waitTitle, "Host Terminal");
  if (display) {
    EXPECT_GE(display->picks, 1);
  }
  // The program held the input while the "HR" waited: the user does it again.
  if (!took) {
    ASSERT_TRUE(t);
    ActivateWindowOf(t);
    took = Act(c, t);
  }
  EXPECT_TRUE(took);
  ASSERT_TRUE(WaitUntil([&] { return imageSent && serialDrive.Received().size() >= 6; }, 8000))
      << serialDrive.Received().toStdString();
  Settle(200);
  EXPECT_EQ(serialDrive.Received().toStdString(), c.wire);
  if (c.act == TerminalCase::Command) {
    EXPECT_TRUE(r.state().guards.HostMode);
    EXPECT_FALSE(serialDrive.binaryMode);
  } else {
    EXPECT_FALSE(t && t->isVisible());
    EXPECT_FALSE(r.state().guards.HostMode);
    EXPECT_TRUE(serialDrive.binaryMode);
  }
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
}

}  // namespace
}  // namespace next_exchange_after_cancel_test
