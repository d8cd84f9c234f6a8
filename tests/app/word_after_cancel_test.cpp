// A Cancel silences the exchange, never the drive nor the link: what the drive
// says for itself during a download (it waits for a firmware reflash) and the
// link's lost-port notice are said once the exchange has ended, whether the
// user cancelled it or not; and Ping's answer is said even when the user
// cancels the EtherNet/IP query that follows it (while no answer, the
// exchange's own word, is not).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/EthernetToolsWiring.h"
#include "common/Conversation.h"
#include "drive_rig.h"
#include "link/UdpFrame.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace word_after_cancel_test {
using namespace zq;
using namespace zq::test;

namespace {

// Every prompt as it comes, and whether a conversation with the drive ran then.
class PromptWatch : public PromptResponder {
 public:
  explicit PromptWatch(ScriptedPrompt& script) : script_(script) { Prompt::SetResponder(this); }
  ~PromptWatch() override { Prompt::SetResponder(&script_); }
  PromptReply Respond(const PromptRequest& request) override {
    seen.push_back({request.text, request.title, Conversation::Running()});
    return script_.Respond(request);
  }
  struct Seen {
    QString text, title;
    bool duringConversation;
  };
  std::vector<Seen> seen;
  QStringList Texts() const {
    QStringList out;
    for (const Seen& s : seen) out << s.text;
    return out;
  }

 private:
  ScriptedPrompt& script_;
};

// The wait window, when it is the modal window up and offers Cancel.
QPushButton* WaitCancel(const char* title) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal || modal->objectName() != "WaitWindow" || modal->windowTitle() != title) return nullptr;
  auto* cancel = modal->findChild<QPushButton*>("Cancel");
  return cancel && cancel->isVisible() ? cancel : nullptr;
}

// A moment some turns of the event loop after `since` held: what the program
// was handed then has been taken in.
class Turns {
 public:
  bool After(bool since) {
    if (since) ++count_;
    return count_ >= 3;
  }

 private:
  int count_ = 0;
};

enum class Event { Reflash, Mismatch, CablePulled };

struct DownloadCase {
  const char* name;
  Event event;   // during the download's identification
  bool cancel;   // Cancel in the wait window once the program has taken it in
  const char* title;     // of the drive's or the link's message
  const char* contains;  // of its text
  const char* before;    // the exchange's own message before it, "" for none
};

void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

const DownloadCase kDownloadCases[] = {
    {"reflash, Cancel", Event::Reflash, true, "Firmware reflash", "start the DSP Firmware Downloader", ""},
    {"firmware mismatch, Cancel", Event::Mismatch, true, "Firmware mismatch",
     "This version of the I firmware requires DSP firmware 1.52 or later.", ""},
    {"cable pulled, Cancel", Event::CablePulled, true, "COM Error",
     "was lost and the port has been closed.", ""},
    {"reflash, the download goes on", Event::Reflash, false, "Firmware reflash",
     "start the DSP Firmware Downloader", kSerialDownloadNote},
};

class DriveWordAfterCancel : public DriveRig, public ::testing::WithParamInterface<DownloadCase> {
 protected:
  // A ZQ2-24S on the serial link; each question is waited for 8 s, longer
  // than any hold-up of the test, so only Cancel ends it.
  AppRun& StartSerialDrive() {
    AppRun& r = StartSerialZq224S(8000);
    serialDrive.id.image = RecordImage(r.state(), r.state().doc.Current());
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = false;
    Settle();
    serialDrive.ClearLog();
    prompt.Clear();
    return r;
  }
};

INSTANTIATE_TEST_SUITE_P(Download, DriveWordAfterCancel, ::testing::ValuesIn(kDownloadCases),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(DriveWordAfterCancel, IsSaidOnceAfterTheExchange) {
  const DownloadCase& c = GetParam();
  AppRun& r = StartSerialDrive();
  if (HasFailure()) return;
  // A cancelled download is never answered; one that goes on is, a moment later.
  serialDrive.failure = c.cancel ? sim::Failure::Silent : sim::Failure::None;
  serialDrive.replyDelayMs = c.cancel ? 0 : 300;

  // The drive speaks up (or its cable goes) when it is asked who it is.
  bool happened = false;
  bool taken = false;
  QObject scope;
  QObject::connect(&link(), &DriveLink::received, &scope, [&] { taken |= happened; });
  QObject::connect(&serialDrive, &sim::SimDrive::command, &scope, [&](const QByteArray& command) {
    if (command != "C" || happened) return;
    QTimer::singleShot(0, &scope, [&] {
      happened = true;
      switch (c.event) {
        case Event::Reflash: serialDrive.SendMessage(240, 0, 0); break;
        case Event::Mismatch: serialDrive.SendMessage(239, 1, 0); break;
        case Event::CablePulled: serialDrive.PullCable(); break;
      }
    });
  });
  const auto takenIn = [&] { return c.event == Event::CablePulled ? happened && link().NoCommPort() : taken; };

  PromptWatch watch(prompt);
  Turns turns;
  bool cancelled = false;
  DoWhen cancel([&] { return c.cancel && turns.After(takenIn()) && WaitCancel("Download"); },
                [&] {
                  cancelled = true;
                  ClickAt(WaitCancel("Download"));
                });
  ClickAt(r.ui().Download);
  Settle(300);  // room for anything handed over for after the exchange

  if (c.event == Event::CablePulled && !happened)
    GTEST_SKIP() << "the pseudo-terminal reports no hang-up here";
  ASSERT_TRUE(happened);
  EXPECT_EQ(cancelled, c.cancel);
  // The exchange's own word (none after a Cancel), then the drive's or the
  // link's, once, outside the exchange.
  const int own = *c.before ? 1 : 0;
  ASSERT_EQ(static_cast<int>(watch.seen.size()), own + 1) << watch.Texts().join(" | ").toStdString();
  if (own) {
    EXPECT_EQ(watch.seen[0].text, c.before);
    EXPECT_TRUE(watch.seen[0].duringConversation);
  }
  const PromptWatch::Seen& word = watch.seen.back();
  EXPECT_EQ(word.title, c.title);
  EXPECT_TRUE(word.text.contains(c.contains)) << word.text.toStdString();
  EXPECT_FALSE(word.duringConversation);
  // A cancelled download sent nothing; the other one sent the records.
  bool imageSent = false;
  for (const QByteArray& command : serialDrive.Commands()) imageSent |= command.startsWith('d');
  EXPECT_EQ(imageSent, !c.cancel);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(Conversation::Running());
}

// ---- Ping ----

QString PingAnswer() {
  return QStringLiteral("Drive Response:\n\nMAC ID:") + QString(40, QLatin1Char(' ')) + "0-C-2F-1-A0-FF" +
         QStringLiteral("\nARM Protocol:") + QString(30, QLatin1Char(' ')) + "Ethernet/IP" +
         QStringLiteral("\nEthernet ARM Board Firmware:  300.0");
}

enum class CancelIn { Query, ProbeWaitAfterTheAnswer };

struct PingCase {
  const char* name;
  CancelIn when;
  bool answers;  // the drive answers the ping
};

void PrintTo(const PingCase& c, std::ostream* os) { *os << c.name; }

const PingCase kPingCases[] = {
    {"the EtherNet/IP query", CancelIn::Query, true},
    {"the probe's wait, the answer in", CancelIn::ProbeWaitAfterTheAnswer, true},
    // No answer is the exchange's own word: the Cancel silences it.
    {"the EtherNet/IP query, no answer", CancelIn::Query, false},
};

class PingAnswerAfterCancel : public DriveRig, public ::testing::WithParamInterface<PingCase> {};

INSTANTIATE_TEST_SUITE_P(Ping, PingAnswerAfterCancel, ::testing::ValuesIn(kPingCases),
                         [](const auto& info) { return ParamName(info.param.name); });

TEST_P(PingAnswerAfterCancel, TheAnswerThatCameIsSaid) {
  const PingCase& c = GetParam();
  AppRun& r = StartEthernet();
  EthernetToolsWiring* tools = EthernetToolsOf(r.form());
  ASSERT_NE(tools, nullptr);
  // The drive answers the ping at once (or never) and never the EtherNet/IP
  // query, which is waited for 8 s; the ping's own wait is long enough for the
  // answer however the machine holds the test up.
  TransferOf(r.form())->udp().SetReplyWaitMs(8000);
  tools->ping().SetProbeWaitMs(c.when == CancelIn::Query ? 1000 : 8000);
  udpDrive.eipText.clear();
  udpDrive.discoverReply = c.answers ? sim::UdpDrive::Reply::Normal : sim::UdpDrive::Reply::Silent;
  udpDrive.ClearLog();
  prompt.Clear();

  const auto answered = [&] { return TransferOf(r.form())->udp().Replies().infoBytes.size() >= 10; };
  const auto queried = [&] { return !udpDrive.ReceivedWith(UdpOpEipQuery).isEmpty(); };
  Turns turns;
  DoWhen cancel(
      [&] { return turns.After(c.when == CancelIn::Query ? queried() : answered()) && WaitCancel("Ping Drive"); },
      [&] { ClickAt(WaitCancel("Ping Drive")); });
  ClickDriveMenu(r.ui().MenuPingDrive);
  Settle(100);

  ASSERT_TRUE(cancel.done);
  EXPECT_EQ(answered(), c.answers);
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(), c.answers ? PingAnswer().toStdString() : "");
  EXPECT_EQ(prompt.Titles().join(" | ").toStdString(), c.answers ? "Ping Message" : "");
  // Cancel in the probe's wait asks nothing more.
  EXPECT_EQ(queried(), c.when == CancelIn::Query);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(Conversation::Running());
}

}  // namespace
}  // namespace word_after_cancel_test
