// A drive's power-up greeting that arrives while an exchange with the drive
// runs (Download, Upload, Clear Fault) waits for that exchange's end: nothing of it goes
// to the drive or is asked inside the exchange, the exchange ends as it would
// without it, and then the greeting is handled as an exchange of its own,
// whose upload offer really uploads when the user says OK.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/Conversation.h"
#include "drive_rig.h"
#include "model/ParameterImage.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

namespace greeting_during_exchange_test {
using namespace zq;
using namespace zq::test;

namespace {

const char* const kOffer = " Drive connected.Do you want to upload data from drive?";

enum class Exchange { Download, Upload, ClearFault };

struct GreetingCase {
  const char* name;
  Exchange exchange;
  // The greeting offers an upload; not once Download was pressed, as the
  // drive then holds the user's records.
  bool offers = true;
};

void PrintTo(const GreetingCase& c, std::ostream* os) { *os << c.name; }

const GreetingCase kGreetingCases[] = {
    {"Download", Exchange::Download, false},
    {"Upload", Exchange::Upload},
    {"ClearFault", Exchange::ClearFault},
};

// Every prompt as it comes, with whether a conversation ran then and how many
// commands the drive had received by then.
class PromptWatch : public PromptResponder {
 public:
  PromptWatch(ScriptedPrompt& script, const sim::SimDrive& drive) : script_(script), drive_(drive) {
    Prompt::SetResponder(this);
  }
  ~PromptWatch() override { Prompt::SetResponder(&script_); }
  PromptReply Respond(const PromptRequest& request) override {
    const bool during = Conversation::Running();
    // What the program wrote before it asked reaches the drive's log a moment
    // later: a question outside any exchange waits for the drive to have
    // taken `written` commands (in vain when they were not written yet).
    if (!during && written > 0)
      WaitUntil([&] { return static_cast<int>(drive_.Commands().size()) >= written; }, 2000);
    seen.push_back({request.text, during, static_cast<int>(drive_.Commands().size())});
    return script_.Respond(request);
  }
  struct Seen {
    QString text;
    bool duringConversation;
    int commandsBefore;
  };
  std::vector<Seen> seen;
  int written = 0;

 private:
  ScriptedPrompt& script_;
  const sim::SimDrive& drive_;
};

QString Joined(const QList<QByteArray>& commands) {
  QStringList out;
  for (const QByteArray& c : commands) {
    QString text;
    for (const char ch : c)
      text += ch >= 0x20 && ch < 0x7f ? QString(QLatin1Char(ch))
                                      : QStringLiteral("%1").arg(static_cast<uint8_t>(ch), 2, 16, QLatin1Char('0')).toUpper();
    out << text;
  }
  return out.join(' ');
}

class GreetingDuringExchange : public DriveRig, public ::testing::WithParamInterface<GreetingCase> {
 protected:
  // A ZQ2-24S on the serial link that answers each question after 0.7 s, the
  // waits long enough for it however the machine holds the test up.
  AppRun& StartSlowDrive() {
    AppRun& r = StartSerialZq224S(3000);
    TransferTimings tt = transfer().Timings();
    tt.ackWaitMs = 3000;
    transfer().SetTimings(tt);
    serialDrive.replyDelayMs = 700;
    r.state().InertiaSet = true;  // no question before a download
    r.state().doc.DataChanged = false;
    Settle();
    serialDrive.ClearLog();
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;
    return r;
  }

  // The image the drive holds: the current record with values no limit
  // touches, `hardStop` telling one image from the other.
  QByteArray DriveImage(int hardStop) {
    DriveConfig rec = run->state().doc.Current();
    rec.StepsPerRev = 12800;
    rec.HardStopTime = hardStop;
    return RecordImage(run->state(), rec);
  }

  // The exchange started as the user starts it; returns when it has ended.
  void Run(Exchange e) {
    if (e == Exchange::Download || e == Exchange::Upload) {
      ClickAt(e == Exchange::Download ? run->ui().Download : run->ui().Upload);
      return;
    }
    ClickDriveMenu(run->ui().MenuClearFault);
  }
};

INSTANTIATE_TEST_SUITE_P(Exchanges, GreetingDuringExchange, ::testing::ValuesIn(kGreetingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(GreetingDuringExchange, IsHandledAfterItsEndAsAnExchangeOfItsOwn) {
  const GreetingCase& c = GetParam();
  AppRun& r = StartSlowDrive();
  if (HasFailure()) return;

  // The exchange on its own, as the drive sees it and the user is told.
  serialDrive.id.image = DriveImage(321);
  Run(c.exchange);
  Settle(200);
  const QList<QByteArray> alone = serialDrive.Commands();
  const QStringList saidAlone = prompt.Texts();
  ASSERT_FALSE(alone.isEmpty());
  ASSERT_EQ(link().HelloCount, 0);

  // Again, with the drive's greeting 0.15 s after the exchange's first command.
  serialDrive.ClearLog();
  prompt.Clear();
  PromptWatch watch(prompt, serialDrive);
  watch.written = static_cast<int>(alone.size());
  bool greeted = false;
  // Each upload takes another image from the drive: the hard-stop value tells which.
  const int hardStops[] = {321, 322, 323};
  const QByteArray images[] = {DriveImage(321), DriveImage(322), DriveImage(323)};
  int uploads = 0;
  int imageSent = 0;
  QObject scope;  // the watch on the drive ends with the test
  QObject::connect(&serialDrive, &sim::SimDrive::command, &scope, [&](const QByteArray& command) {
    if (!greeted) {
      greeted = true;
      QTimer::singleShot(150, &serialDrive, [&] { serialDrive.SendMessage(255, 7, 20); });
    }
    if (command == "u" && uploads < 2) {
      imageSent = hardStops[uploads++];
      // Once this reply is on its way.
      QTimer::singleShot(0, &scope, [&] { serialDrive.id.image = images[uploads]; });
    }
  });
  serialDrive.id.image = images[0];
  Run(c.exchange);
  const int exchangePrompts = static_cast<int>(watch.seen.size());
  serialDrive.replyDelayMs = 0;  // the greeting's own exchange need not be slow
  // The greeting's own exchange: its answer, its identification, which ends
  // with the address query, then the offer's upload.
  ASSERT_TRUE(WaitUntil(
      [&] {
        const QList<QByteArray> cmds = serialDrive.Commands();
        const int from = static_cast<int>(alone.size());
        const int identified = static_cast<int>(cmds.indexOf("y\x92", cmds.indexOf("C", from)));
        const bool uploaded = !c.offers || cmds.indexOf("u", identified) > identified;
        return cmds.indexOf("C", from) >= from && identified > 0 && uploaded && !Conversation::Running();
      },
      15000))
      << Joined(serialDrive.Commands()).toStdString() << " | " << prompt.Texts().join(" | ").toStdString();
  Settle(300);
  const QList<QByteArray> all = serialDrive.Commands();

  // Nothing of the greeting inside the exchange, which went as it goes alone.
  EXPECT_EQ(Joined(all.mid(0, alone.size())), Joined(alone));
  QStringList saidInExchange;
  for (int i = 0; i < exchangePrompts; ++i) saidInExchange << watch.seen[i].text;
  EXPECT_EQ(saidInExchange, saidAlone);
  // Then the greeting: its answer first, the offer outside any conversation
  // after the exchange, and OK on it uploads.
  ASSERT_GT(all.size(), alone.size());
  EXPECT_EQ(all[alone.size()], "QT") << Joined(all).toStdString();
  EXPECT_EQ(link().HelloCount, 1);
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  if (!c.offers) {
    // Nothing asked; the download's records stay the user's.
    EXPECT_EQ(static_cast<int>(watch.seen.size()), exchangePrompts) << prompt.Texts().join(" | ").toStdString();
    EXPECT_FALSE(all.contains("u")) << Joined(all).toStdString();
    EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
    EXPECT_EQ(serialDrive.LastDownload(), RecordImage(r.state(), r.state().doc.Current()));
    return;
  }
  ASSERT_EQ(static_cast<int>(watch.seen.size()), exchangePrompts + 1) << prompt.Texts().join(" | ").toStdString();
  const PromptWatch::Seen& offer = watch.seen.back();
  EXPECT_EQ(offer.text, kOffer);
  EXPECT_FALSE(offer.duringConversation);
  EXPECT_GE(offer.commandsBefore, alone.size());
  EXPECT_EQ(all.mid(offer.commandsBefore).count("u"), 1) << Joined(all).toStdString();
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done);
  // The records are those the drive sent last.
  EXPECT_EQ(r.state().doc.Current().StepsPerRev, 12800);
  EXPECT_EQ(r.state().doc.Current().HardStopTime, imageSent);
  EXPECT_FALSE(r.state().doc.DataChanged);
}

// Cancel in the greeting's own wait window while its model selection asks a
// drive that does not answer who it is: the greeting ends there. No upload
// offer, no identification, nothing more goes to the drive; the model it
// selected stays selected.
class GreetingCancel : public DriveRig {};

TEST_F(GreetingCancel, DuringItsModelSelectionEndsTheGreeting) {
  AppRun& r = StartSerial();
  SelectModel("ZQ3-48S");
  // Only Cancel ends the question, however the machine holds the test up.
  LongAnswerWaits(8000);
  serialDrive.id.model = 20;
  serialDrive.failure = sim::Failure::Silent;
  r.state().doc.DataChanged = false;
  Settle();
  serialDrive.ClearLog();
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Cancel;

  const auto waitCancel = []() -> QPushButton* {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != "WaitWindow" || modal->windowTitle() != "Drive Connected") return nullptr;
    auto* cancel = modal->findChild<QPushButton*>("Cancel");
    return cancel && cancel->isVisible() ? cancel : nullptr;
  };
  DoWhen cancel([&] { return serialDrive.Commands().contains("C") && waitCancel(); },
                [&] { ClickAt(waitCancel()); });
  serialDrive.SendMessage(255, 7, 20);
  ASSERT_TRUE(WaitUntil([&] { return cancel.done; }, 15000));
  Settle(500);  // the offer came a few ms after the Cancel, the identification after it

  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(Joined(serialDrive.Commands()).toStdString(), "QT C");
  EXPECT_EQ(r.ui().ModelList->currentData().toInt(), 20);
  EXPECT_EQ(link().HelloCount, 1);
  EXPECT_FALSE(Conversation::Running());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace greeting_during_exchange_test
