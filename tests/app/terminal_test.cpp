// The command terminal: its transcript, and commands exchanged with the
// simulated drive over a pseudo-terminal and over UDP on 127.0.0.1.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <vector>

#include "app/KWLterm.h"
#include "common/Conversation.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "support/user_input.h"
#include "ui_KWLterm.h"
#include "ui_MainForm.h"
#include "support/form_checks.h"

using namespace zq;
using namespace zq::test;

namespace {

// The terminal alone, its link recorded.
struct LoneTerminal {
  AppState state;
  bool ethernet = false;
  QByteArray port;
  QStringList sent;
  QString version;
  int beeps = 0;
  std::unique_ptr<KWLterm> term;

  LoneTerminal() {
    TerminalLink l;
    l.isEthernet = [this] { return ethernet; };
    l.sendKWL = [this](const QString& t) { sent << t; };
    l.writePort = [this](const QByteArray& b) { port += b; };
    l.setDriveVersion = [this](const QString& v) { version = v; };
    l.beep = [this] { ++beeps; };
    term = std::make_unique<KWLterm>(state, l);
  }
  void Feed(const QByteArray& bytes) {
    for (char c : bytes) term->ProcessChar(static_cast<uint8_t>(c));
  }
  void Type(const QString& text) {
    term->ui()->CommandText->setText(text);
    QTest::keyClick(term->ui()->CommandText, Qt::Key_Return);
  }
};

// A caption as Qt draws it: "&&" is one "&", a single "&" only marks the next
// character (and is not drawn).
QString Drawn(const QString& caption) {
  QString s;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    s += caption[i];
  }
  return s;
}

TEST(TerminalForm, TheTranscriptFrameShowsItsAmpersand) {
  LoneTerminal t;
  const QString title = t.term->findChild<QGroupBox*>(QStringLiteral("FrameHistory"))->title();
  EXPECT_EQ(Drawn(title), "Previous Commands & Responses");
  EXPECT_TRUE(QKeySequence::mnemonic(title).isEmpty());  // no letter taken as a shortcut
}

TEST(TerminalTranscript, ReceivedBytesAreWrittenAsTheUserShouldSeeThem) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QString transcript;
    QByteArray toPort;
  };
  const std::vector<Case> cases = {
      {"text and CR", QByteArray("IV1=2\r"), QStringLiteral("IV1=2\r\n"), {}},
      {"a lone LF unchanged", QByteArray("a\nb"), QStringLiteral("a\nb"), {}},
      {"control bytes in brackets", QByteArray("\x00\x07\x7f\xc8", 4), QStringLiteral("[000][007][127][200]"), {}},
      {"power-up message", QByteArray("\xff\x05\x2a", 3), QStringLiteral("{255-005-042}\r\n"), QByteArray("00")},
      {"power-up of a model code 200 or more is not answered", QByteArray("\xff\x05\xc8", 3),
       QStringLiteral("{255-005-200}\r\n"), {}},
      {"a 255 inside a power-up message is one of its bytes", QByteArray("\xff\xff\x01" "A", 4),
       QStringLiteral("{255-255-001}\r\nA"), QByteArray("00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoneTerminal t;
    t.Feed(c.bytes);
    EXPECT_EQ(t.term->Transcript(), c.transcript);
    EXPECT_EQ(t.port, c.toPort);
  }
  LoneTerminal t;
  t.Feed(QByteArray("\xff\x05\x2a", 3));
  EXPECT_EQ(t.version, "1.05");
  EXPECT_EQ(t.beeps, 1);
  // Shown with the line breaks of the transcript, the LF after a CR not doubled.
  t.Feed(QByteArray("ok\r\nnext"));
  QCoreApplication::processEvents();
  EXPECT_EQ(t.term->ui()->History->toPlainText(), "{255-005-042}\nok\nnext");
}

TEST(TerminalTranscript, EnterSendsAndEchoesAndAnEmptyBoxDoesNothing) {
  LoneTerminal t;
  t.Type(QString());
  EXPECT_TRUE(t.sent.isEmpty());
  EXPECT_TRUE(t.term->Transcript().isEmpty());
  t.Type(QStringLiteral("VE.25"));
  EXPECT_EQ(t.sent, QStringList{"VE.25\r"});
  EXPECT_EQ(t.term->Transcript(), "$VE.25$\r\n");
  EXPECT_TRUE(t.term->ui()->CommandText->text().isEmpty());
}

TEST(TerminalTranscript, ALongSessionStaysBounded) {
  LoneTerminal t;
  QByteArray first(4001, 'x');
  for (int i = 0; i < first.size(); ++i) first[i] = static_cast<char>('a' + i % 26);
  t.Feed(first);
  ASSERT_EQ(t.term->Transcript().size(), 2002);
  EXPECT_EQ(t.term->Transcript(), QString::fromLatin1(first.mid(1999)));
  // Hours of replies: never past the limit, the newest text always kept.
  for (int i = 0; i < 200; ++i) t.Feed(QByteArray("PR=12345\r"));
  EXPECT_LE(t.term->Transcript().size(), KWLterm::kMaxTranscript);
  EXPECT_TRUE(t.term->Transcript().endsWith("PR=12345\r\n"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(t.term->ui()->History->toPlainText().endsWith("PR=12345\n"));
  EXPECT_LE(t.term->ui()->History->toPlainText().size(), KWLterm::kMaxTranscript);
}

class TerminalOnDrive : public DriveRig {
 protected:
  KWLterm* Open() {
    run->ui().MenuTerminal->setEnabled(true);  // as a model selection leaves it
    run->ui().MenuTerminal->trigger();
    return menus().LoadedTerminal();
  }
  void Type(KWLterm* t, const QString& text) {
    t->ui()->CommandText->setText(text);
    QTest::keyClick(t->ui()->CommandText, Qt::Key_Return);
  }
  // A ZQ2-24S with a saved record, ready for a download; its terminal was open
  // in text mode and the user turned to the main window, which let the drive
  // go (nullptr when any of that did not happen). Logs cleared.
  KWLterm* OpenThenTurnToTheMainWindow() {
    AppRun& r = StartSerialZq224S(3000);
    serialDrive.id.image = RecordImage(r.state(), r.state().doc.Current());
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = false;
    KWLterm* t = Open();
    if (!t || !WaitUntil([&] { return !serialDrive.binaryMode; }, 1000)) return nullptr;
    ActivateWindowOf(&r.form());
    if (!WaitUntil([&] { return serialDrive.binaryMode; }, 1000) || r.state().guards.HostMode) return nullptr;
    serialDrive.ClearLog();
    prompt.Clear();
    return t;
  }
  // The drive keeps its answer to "who are you" in `identity` until the test sends it.
  void HoldIdentity(std::function<void()>& identity) {
    serialDrive.replyOut = [&identity](const QByteArray& command, const std::function<void()>& send) {
      if (command != "C" || identity) return send();
      identity = send;
    };
  }
};

TEST_F(TerminalOnDrive, SerialSessionWithTheAddressCharacter) {
  AppRun& r = StartSerial();
  r.state().AddressPrefix = "!";
  serialDrive.id.protocolWord = 2;  // the drive expects its address character
  serialDrive.SetTextReply("IV1", "IV1=2.5\r");
  serialDrive.ClearLog();
  KWLterm* t = Open();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isVisible());
  EXPECT_TRUE(zq::test::FormLooksRight(*t));
  EXPECT_EQ(t->windowTitle(), "Host Terminal");
  EXPECT_TRUE(r.state().guards.HostMode);
  ASSERT_TRUE(WaitUntil([&] { return !serialDrive.binaryMode; }, 1000));
  EXPECT_EQ(serialDrive.Received(), QByteArray("HR\r"));  // never prefixed

  Type(t, QStringLiteral("IV1"));
  ASSERT_TRUE(WaitUntil([&] { return t->Transcript().contains("IV1=2.5"); }, 2000)) << t->Transcript().toStdString();
  EXPECT_EQ(t->Transcript(), "$IV1$\r\nIV1=2.5\r\n");
  Type(t, QStringLiteral("xHR"));  // a switch command at the second position goes without it
  Settle();
  EXPECT_EQ(serialDrive.Received(), QByteArray("HR\r!IV1\rxHR\r"));

  // Another of our windows becomes active: the drive goes back to host mode.
  FormRegistry::instance().SetActive(&r.form());
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.binaryMode; }, 1000));
  EXPECT_FALSE(r.state().guards.HostMode);
  EXPECT_TRUE(serialDrive.Received().endsWith("QT\r"));
  // Replies no longer reach the terminal.
  serialDrive.Send("late\r");
  Settle();
  EXPECT_FALSE(t->Transcript().contains("late"));
}

TEST_F(TerminalOnDrive, CloseButtonKeepsTheTranscriptAndTheCloseBoxStartsAfresh) {
  StartSerial();
  KWLterm* t = Open();
  Type(t, QStringLiteral("PR"));
  t->ui()->Quit->click();
  EXPECT_FALSE(t->isVisible());
  EXPECT_FALSE(run->state().guards.HostMode);
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.binaryMode; }, 1000));
  KWLterm* again = Open();
  EXPECT_EQ(again, t);
  EXPECT_TRUE(again->Transcript().startsWith("$PR$"));
  EXPECT_TRUE(run->state().guards.HostMode);

  again->close();
  EXPECT_FALSE(run->state().guards.HostMode);
  Settle();
  EXPECT_EQ(menus().LoadedTerminal(), nullptr);
  KWLterm* fresh = Open();
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(fresh->Transcript().isEmpty());
}

TEST_F(TerminalOnDrive, PowerUpMessageIsShownAnsweredAndSetsTheFirmwareLabel) {
  AppRun& r = StartSerial();
  KWLterm* t = Open();
  ASSERT_TRUE(WaitUntil([&] { return !serialDrive.binaryMode; }, 1000));
  serialDrive.ClearLog();
  serialDrive.Send(QByteArray("\xff\x07\x14", 3));
  ASSERT_TRUE(WaitUntil([&] { return t->Transcript().contains("{255-007-020}"); }, 2000));
  EXPECT_EQ(r.ui().DriveVersion->text(), "1.07");
  ASSERT_TRUE(WaitUntil([&] { return serialDrive.Received().contains("00"); }, 1000));
}

TEST_F(TerminalOnDrive, NoPortRefusesWithAMessage) {
  StartSerial(false);
  Open();
  EXPECT_EQ(prompt.Texts(), QStringList{"Can't start KWL Terminal (no COM ports open). Select a port from the "
                                        "pulldown list or switch to ethernet mode."});
  EXPECT_EQ(menus().LoadedTerminal(), nullptr);
}

TEST_F(TerminalOnDrive, CtrlTOpensTheTerminalWhileThePortIsOpen) {
  AppRun& r = StartSerial();
  QTest::keyClick(&r.form(), Qt::Key_T, Qt::ControlModifier);
  ASSERT_NE(menus().LoadedTerminal(), nullptr);
  EXPECT_TRUE(menus().LoadedTerminal()->isVisible());
}

// The terminal brought in front (clicked) while a download asks the drive who
// it is: the drive is switched to text mode once the download has ended, not
// in the middle of it.
TEST_F(TerminalOnDrive, ActivatedDuringADownloadSwitchesTheDriveAfterIt) {
  KWLterm* t = OpenThenTurnToTheMainWindow();
  ASSERT_NE(t, nullptr);
  AppRun& r = *run;

  // The drive answers "who are you" once the user has clicked the terminal.
  std::function<void()> identity;
  HoldIdentity(identity);
  bool inFront = false;
  DoWhen click([&] { return bool(identity); },
               [&] {
                 ActivateWindowOf(t);
                 ClickAt(t->ui()->History);
                 inFront = FormRegistry::instance().Active() == t;
                 identity();
               });
  Click(r.ui().Download);
  ASSERT_TRUE(WaitUntil([&] { return click.done && !Conversation::Running() && serialDrive.Commands().contains("HR"); },
                        8000))
      << serialDrive.Commands().join(' ').toStdString();
  Settle(100);

  EXPECT_TRUE(inFront);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
  EXPECT_EQ(serialDrive.LastDownload(), RecordImage(r.state(), r.state().doc.Current()));
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), kSerialDownloadNote);
  // The download went whole in host mode; the terminal's "HR" came after its last command.
  const QList<QByteArray> commands = serialDrive.Commands();
  EXPECT_EQ(commands.count("HR"), 1) << commands.join(' ').toStdString();
  EXPECT_EQ(commands.last(), "HR") << commands.join(' ').toStdString();
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const QByteArray& c) { return c.startsWith('d'); }));
  EXPECT_TRUE(r.state().guards.HostMode);
  EXPECT_TRUE(t->IsActiveTerminal());
}

// The terminal brought in front during a download and left again before the
// download ended never switched the drive to text mode: nothing switches it
// back ("QT") in the middle of the download, nor to text mode after it.
TEST_F(TerminalOnDrive, InFrontOnlyDuringADownloadSwitchesNothing) {
  KWLterm* t = OpenThenTurnToTheMainWindow();
  ASSERT_NE(t, nullptr);
  AppRun& r = *run;

  // The user clicks the terminal and turns back to the main window while the
  // drive has not yet said who it is.
  std::function<void()> identity;
  HoldIdentity(identity);
  bool inFront = false;
  DoWhen click([&] { return bool(identity); },
               [&] {
                 ActivateWindowOf(t);
                 ClickAt(t->ui()->History);
                 inFront = FormRegistry::instance().Active() == t;
                 ActivateWindowOf(&r.form());
                 Settle(100);
                 identity();
               });
  Click(r.ui().Download);
  ASSERT_TRUE(WaitUntil([&] { return click.done && !Conversation::Running(); }, 8000))
      << serialDrive.Commands().join(' ').toStdString();
  Settle(200);

  EXPECT_TRUE(inFront);
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
  EXPECT_EQ(serialDrive.LastDownload(), RecordImage(r.state(), r.state().doc.Current()));
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), kSerialDownloadNote);
  // From the question the terminal came in front at on, the download's own commands only.
  const QList<QByteArray> commands = serialDrive.Commands();
  const QList<QByteArray> after = commands.mid(commands.indexOf("C"));
  EXPECT_FALSE(after.contains("QT")) << commands.join(' ').toStdString();
  EXPECT_FALSE(after.contains("HR")) << commands.join(' ').toStdString();
  EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const QByteArray& c) { return c.startsWith('d'); }));
  EXPECT_TRUE(serialDrive.binaryMode);
  EXPECT_FALSE(r.state().guards.HostMode);
  EXPECT_FALSE(t->IsActiveTerminal());
}

TEST_F(TerminalOnDrive, UdpSessionSendsTextCommandsAndShowsTheReplies) {
  AppRun& r = StartEthernet();
  udpDrive.ClearLog();
  KWLterm* t = Open();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(r.state().guards.HostMode);
  Type(t, QStringLiteral("IV1"));
  ASSERT_TRUE(WaitUntil([&] { return !udpDrive.ReceivedWith(UdpOpKwlText).isEmpty(); }, 1000));
  // Activation sent nothing; the command went as a text datagram, no address character.
  ASSERT_EQ(udpDrive.received.size(), 1);
  EXPECT_EQ(udpDrive.received[0], UdpFrame(UdpOpKwlText, "IV1\r"));
  udpDrive.SendToPeer(UdpFrame(UdpOpKwlText, "IV1=3.1\r"));
  ASSERT_TRUE(WaitUntil([&] { return t->Transcript().contains("IV1=3.1"); }, 2000));
  EXPECT_EQ(t->Transcript(), "$IV1$\r\nIV1=3.1\r\n");

  FormRegistry::instance().SetActive(&r.form());
  EXPECT_FALSE(r.state().guards.HostMode);
  Settle();
  EXPECT_EQ(udpDrive.received.size(), 1);  // deactivation sent nothing either
}

}  // namespace
