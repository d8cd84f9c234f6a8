// One window shows an exchange from the click to its end: the message that
// ends it is the last thing the user sees of it (what is still asked of the
// drive runs before it, in the same order on the wire), a working download
// keeps its progress window up to its end, and the progress window's close box
// and Esc do not close it while the download runs to its end (while an upload
// only asks, they are the window's Cancel).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "drive_rig.h"
#include "link/TransferProgress.h"
#include "link/UdpFrame.h"
#include "model/ParameterImage.h"
#include "support/run_time.h"
#include "support/param_name.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

using namespace zq;
using namespace zq::test;

namespace {

bool IsExchangeWindow(const QWidget* w) {
  return w->isWindow() && w->windowModality() != Qt::NonModal && !qobject_cast<const QMenu*>(w);
}

// What the user is shown from the click on: the exchange's windows as they
// come and go, and its messages as they are asked; and, every 10 ms, which of
// its windows are up.
class ExchangeWatch : public QObject, public PromptResponder {
 public:
  ExchangeWatch() : next_(Prompt::Responder()) {
    Prompt::SetResponder(this);
    qApp->installEventFilter(this);
    poll_.setInterval(10);
    connect(&poll_, &QTimer::timeout, this, [this] {
      QStringList up;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && IsExchangeWindow(w)) up << w->objectName();
      polls.push_back(up);
    });
    clock_.start();
    poll_.start();
  }
  ~ExchangeWatch() override {
    qApp->removeEventFilter(this);
    Prompt::SetResponder(next_);
  }
  void Stop() { poll_.stop(); }

  // The scripted answer comes at once; a modal window stands in for the
  // message box meanwhile, as the program's other windows see one come and go.
  PromptReply Respond(const PromptRequest& request) override {
    Log(QStringLiteral("message: ") + request.text);
    if (wireCount) wireAtLastMessage = wireCount();
    QDialog box;
    box.setObjectName(QStringLiteral("Message"));
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QCoreApplication::processEvents();
    box.hide();
    return next_->Respond(request);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType()) {
      auto* w = static_cast<QWidget*>(watched);
      if (IsExchangeWindow(w)) Log((type == QEvent::Show ? "show " : "hide ") + w->objectName());
    }
    return false;
  }

  // What came after the last message: nothing may show.
  QStringList AfterLastMessage() const {
    int last = -1;
    for (int i = 0; i < entries.size(); ++i)
      if (entries[i].contains(QStringLiteral("message: "))) last = i;
    QStringList out;
    for (int i = last + 1; i < entries.size(); ++i)
      if (entries[i].contains(QStringLiteral(" show ")) && !entries[i].endsWith(QStringLiteral(" show Message")))
        out << entries[i];
    return out;
  }
  QStringList Messages() const {
    QStringList out;
    for (const QString& e : entries)
      if (const int at = e.indexOf(QStringLiteral("message: ")); at >= 0) out << e.mid(at + 9);
    return out;
  }
  std::string Story() const { return entries.join("\n").toStdString(); }

  QStringList entries;
  std::vector<QStringList> polls;
  // How much the drive has got so far, and how much it had at the last message.
  std::function<int()> wireCount;
  int wireAtLastMessage = -1;

 private:
  void Log(const QString& what) { entries << QStringLiteral("%1 ms %2").arg(clock_.elapsed()).arg(what); }

  PromptResponder* next_;
  QTimer poll_;
  QElapsedTimer clock_;
};

// The drive's log, one command a word, bytes outside printable ASCII in hex.
QString Printable(const QList<QByteArray>& commands) {
  QStringList out;
  for (const QByteArray& c : commands) {
    QString word;
    for (const char ch : c) {
      const auto b = static_cast<uint8_t>(ch);
      word += b > 32 && b < 127 ? QString(QLatin1Char(ch)) : QString::number(b, 16).toUpper().rightJustified(2, '0');
    }
    out << word;
  }
  return out.join(' ');
}

// The opcodes of the datagrams the UDP drive got, binary commands with their letter.
QString Opcodes(const QList<QByteArray>& datagrams) {
  QStringList out;
  for (const QByteArray& d : datagrams) {
    const int op = UdpFrameOpcode(d);
    out << (op == 8 && d.size() > 2 ? QStringLiteral("8%1").arg(QLatin1Char(d[2])) : QString::number(op));
  }
  return out.join(' ');
}

class ExchangeEnd : public DriveRig {
 protected:
  // Waits long enough for the wait window (a silent drive keeps each
  // question waiting 0.8 s, a download ends with its 1 s pause), ZQ2-24S
  // selected.
  AppRun& StartWith(bool udp) {
    AppRun& r = udp ? StartEthernet() : StartSerial();
    SelectModel(udp ? "ZQ5-48-IE" : "ZQ2-24S");
    LinkTimings lt = link().Timings();
    lt.replyMs = 800;
    lt.modeSwitchMs = 250;
    link().SetTimings(lt);
    transfer().SetTimings(TransferTimings());
    TransferOf(r.form())->udp().SetReplyWaitMs(800);
    serialDrive.id.model = 20;
    udpDrive.modelNumber = 16;
    serialDrive.id.image = RecordImage(r.state(), r.state().doc.Current());
    r.state().InertiaSet = true;
    r.state().doc.DataChanged = false;
    Settle();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    prompt.Clear();
    return r;
  }
  // An entry of the Drive menu, clicked where the user clicks it.
  void ClickDriveMenu(const char* entry) {
    QAction* action = run->form().findChild<QAction*>(QString::fromLatin1(entry));
    ASSERT_NE(action, nullptr) << entry;
    DriveRig::ClickDriveMenu(action);
  }
};

// ---- the final message is the last thing shown ----

enum class Start { SerialDownload, UdpPing };

struct EndCase {
  const char* name;
  Start start;
  std::function<void(AppState&, sim::SimDrive&, sim::UdpDrive&)> drive;
  const char* said;   // the messages, " | " between them; the last one ends the exchange
  const char* wire;   // what the drive got, in order
};

const EndCase kEndCases[] = {
    {"silent serial drive, Download", Start::SerialDownload,
     [](AppState&, sim::SimDrive& d, sim::UdpDrive&) { d.failure = sim::Failure::Silent; },
     "The drive is not responding.  Is it connected to the right port and turned on?",
     "QT HM S C C y92"},
    {"another model on the serial line, Download", Start::SerialDownload,
     [](AppState&, sim::SimDrive& d, sim::UdpDrive&) { d.id.model = 21; },
     // Said once, naming the drive now selected: the reset and nothing sent.
     "The connected drive is a ZQ3-48S.  All configurations were reset to the defaults of this drive.  Nothing was "
     "sent to the drive.",
     "QT HM S C C y8E C y92 y92"},
    // A question between the messages comes after the one before it.
    {"another model on the serial line, records changed, Download", Start::SerialDownload,
     [](AppState& s, sim::SimDrive& d, sim::UdpDrive&) {
       d.id.model = 21;
       s.doc.DataChanged = true;
     },
     "You have made changes without Saving or Downloading.  The selected drive model resets all 16 configurations "
     "to its defaults.  Do you want to reset them? | "
     "The connected drive is a ZQ3-48S.  All configurations were reset to the defaults of this drive.  Nothing was "
     "sent to the drive.",
     "QT HM S C C y8E C y92 y92"},
    {"silent UDP drive, Ping Drive", Start::UdpPing,
     [](AppState&, sim::SimDrive&, sim::UdpDrive& u) {
       u.silent = true;
       u.eipText.clear();
     },
     "Ping: No response from drive.", "99 80"},
};

class FinalMessage : public ExchangeEnd, public ::testing::WithParamInterface<EndCase> {};

INSTANTIATE_TEST_SUITE_P(Exchanges, FinalMessage, ::testing::ValuesIn(kEndCases), [](const auto& info) { return ParamName(info.param.name); });

TEST_P(FinalMessage, IsTheLastThingShownAndTheWireKeepsItsOrder) {
  const EndCase& c = GetParam();
  const bool udp = c.start == Start::UdpPing;
  AppRun& r = StartWith(udp);
  if (HasFailure()) return;
  c.drive(r.state(), serialDrive, udpDrive);

  ExchangeWatch watch;
  watch.wireCount = [&] { return static_cast<int>(udp ? udpDrive.received.size() : serialDrive.Commands().size()); };
  if (c.start == Start::SerialDownload)
    ClickAt(r.ui().Download);
  else
    ClickDriveMenu("MenuPingDrive");
  watch.Stop();

  EXPECT_EQ(watch.Messages().join(" | ").toStdString(), c.said) << watch.Story();
  EXPECT_TRUE(watch.AfterLastMessage().isEmpty()) << watch.Story();
  // Everything asked of the drive was asked before the message that ends the exchange.
  EXPECT_EQ(watch.wireAtLastMessage, watch.wireCount());
  // Nothing of the exchange is left up.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ((udp ? Opcodes(udpDrive.received) : Printable(serialDrive.Commands())).toStdString(), c.wire);
}

// ---- a working download: one window to its end ----

// How the user tries to put the progress window away.
enum class Dismiss { None, CloseBox, Esc };

// The progress window's x as the window manager hands it over (a close event
// on the platform window), or Esc pressed with the window active.
void DismissBar(ProgressBarForm& bar, Dismiss how) {
  if (how == Dismiss::CloseBox) {
    QCloseEvent close;
    QCoreApplication::sendEvent(bar.windowHandle(), &close);
  } else if (how == Dismiss::Esc) {
    ActivateWindowOf(&bar);
    QTest::keyClick(bar.windowHandle(), Qt::Key_Escape);
  }
}

struct BarCase {
  const char* name;
  Dismiss dismiss;  // what the user does to the progress window while the image goes
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }

class DownloadWindow : public ExchangeEnd, public ::testing::WithParamInterface<BarCase> {};

INSTANTIATE_TEST_SUITE_P(Download, DownloadWindow,
                         ::testing::Values(BarCase{"untouched", Dismiss::None}, BarCase{"close_box", Dismiss::CloseBox},
                                           BarCase{"esc", Dismiss::Esc}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the first window of the exchange to its end exactly one is up at every
// moment; the close box and Esc do nothing while the image goes, and the
// download ends as it would have.
TEST_P(DownloadWindow, OneWindowFromTheFirstToTheEnd) {
  const BarCase& c = GetParam();
  AppRun& r = StartWith(false);
  if (HasFailure()) return;
  r.state().doc.DataChanged = true;
  ProgressBarForm& bar = transfer().Progress();

  bool dismissed = false, upAfter = false;
  DoWhen dismiss([&] { return c.dismiss != Dismiss::None && bar.isVisible() && bar.Fill() >= 10; },
                 [&] {
                   DismissBar(bar, c.dismiss);
                   dismissed = true;
                   upAfter = bar.isVisible();
                 });
  ExchangeWatch watch;
  ClickAt(r.ui().Download);
  watch.Stop();

  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::Done) << watch.Story();
  EXPECT_EQ(serialDrive.LastDownload().size(), 161);
  EXPECT_FALSE(r.state().doc.DataChanged);
  EXPECT_EQ(watch.Messages(), QStringList{kSerialDownloadNote}) << watch.Story();
  if (c.dismiss != Dismiss::None) {
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(upAfter);
  }
  size_t first = 0;
  while (first < watch.polls.size() && watch.polls[first].isEmpty()) ++first;
  ASSERT_LT(first, watch.polls.size()) << "no window of the exchange came up";
  bool barSeen = false;
  for (size_t i = first; i < watch.polls.size(); ++i) {
    ASSERT_EQ(watch.polls[i].size(), 1) << "poll " << i << ": " << watch.polls[i].join(' ').toStdString() << "\n"
                                        << watch.Story();
    // Once the progress window is up it stays to the end.
    if (watch.polls[i][0] == "ProgressBarForm") barSeen = true;
    if (barSeen) {
      ASSERT_EQ(watch.polls[i][0], "ProgressBarForm") << "poll " << i << "\n" << watch.Story();
    }
  }
  EXPECT_TRUE(barSeen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(bar.isVisible());
}

// While an upload only asks for the image its progress window offers Cancel,
// and the close box and Esc are that Cancel: the upload ends at once, saying
// nothing.
class UploadRequest : public ExchangeEnd, public ::testing::WithParamInterface<BarCase> {};

INSTANTIATE_TEST_SUITE_P(Upload, UploadRequest,
                         ::testing::Values(BarCase{"close_box", Dismiss::CloseBox}, BarCase{"esc", Dismiss::Esc}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(UploadRequest, DismissingTheProgressWindowCancelsIt) {
  const BarCase& c = GetParam();
  AppRun& r = StartWith(false);
  if (HasFailure()) return;
  TransferTimings tt = transfer().Timings();
  tt.serialUploadMs = 3000;
  transfer().SetTimings(tt);
  // The drive answers every question but the request for its records.
  QObject::connect(&serialDrive, &sim::SimDrive::command, [&](const QByteArray& command) {
    if (command == "u") serialDrive.failure = sim::Failure::Silent;
  });
  r.state().doc.Configs[2].ConfigName = "mine";
  ProgressBarForm& bar = transfer().Progress();

  RunTime clock;
  qint64 dismissedAt = -1;
  DoWhen dismiss([&] { return bar.isVisible() && bar.CancelShown(); },
                 [&] {
                   DismissBar(bar, c.dismiss);
                   dismissedAt = clock.Ms();
                 });
  ClickAt(r.ui().Upload);
  const qint64 endedAfter = dismissedAt >= 0 ? clock.Ms() - dismissedAt : -1;

  ASSERT_TRUE(dismiss.done);
  EXPECT_GE(endedAfter, 0);
  EXPECT_LT(endedAfter, 900);
  EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(transfer().LastOutcome(), TransferOutcome::NotRun);
  EXPECT_EQ(r.state().doc.Configs[2].ConfigName, "mine");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
