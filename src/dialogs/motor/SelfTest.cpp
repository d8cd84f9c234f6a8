#include "dialogs/motor/SelfTest.h"

#include <QCloseEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

#include "common/Conversation.h"
#include "common/Wait.h"
#include "dialogs/motor/WizardTexts.h"
#include "link/ReplyText.h"
#include "link/SessionLink.h"
#include "ui_SelfTest.h"

namespace zq {

namespace {
const QString kSelfTestWhat = QStringLiteral("the self test");
}  // namespace

SelfTest::SelfTest(DialogHost& host, SessionLink& link, QWidget* parent)
    : SettingsForm(host, QStringLiteral("SelfTest"), CancelRule::Unload, parent),
      ui_(std::make_unique<Ui::SelfTest>()),
      link_(link),
      // CR is not kept: the mode query's wait always runs its full second.
      session_(link, SessionRules{126, false, PowerUpAnswer::Port}) {
  ui_->setupUi(this);
  setModal(true);
  movingText_ = ui_->Label1->text();
  session_.restarted = [this] { DriveRestarted(); };
  connect(ui_->StartSelfTest, &QPushButton::clicked, this, [this] { StartSelfTest_Click(); });
  connect(ui_->StopSelfTest, &QPushButton::clicked, this, [this] { StopSelfTest_Click(); });
  connect(ui_->QuitSelfTest, &QPushButton::clicked, this, [this] { RequestClose(); });
  Timer1.setTimerType(Qt::PreciseTimer);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
  watch_.setInterval(100);
  connect(&watch_, &QTimer::timeout, this, [this] { WatchLink(); });
}

SelfTest::~SelfTest() {
  Timer1.stop();
  watch_.stop();
}

int SelfTest::Ms(int ms) const { return ms <= 0 ? 0 : std::max(1, static_cast<int>(std::lround(ms * scale_))); }

void SelfTest::Send(const QByteArray& command) { session_.Send(command, SendPath::Kwl); }

bool SelfTest::Aborted(int run) const {
  return closing_ || run != run_ || (linkWasUsable_ && session_.LinkLost());
}

bool SelfTest::Wait(double seconds, int run) {
  if (Aborted(run)) return false;
  WaitUntil([this, run] { return Aborted(run); }, Ms(static_cast<int>(std::lround(seconds * 1000.0))));
  return !Aborted(run);
}

// ---------------------------------------------------------------- receiving

void SelfTest::ProcessChar(uint8_t c) { session_.ProcessChar(c); }

void SelfTest::DoPowerUp(const std::vector<uint8_t>& msg) { session_.DoPowerUp(msg); }

// ---------------------------------------------------------------- activation

void SelfTest::Activate() {
  session_.SetCapturingPowerUp(false);
  Timer1.stop();
  ui_->StopSelfTest->setEnabled(false);
  ui_->StartSelfTest->setEnabled(!running_);
  ui_->QuitSelfTest->setEnabled(!running_);
}

// ---------------------------------------------------------------- start, moves, stop

void SelfTest::SendHostReady() {
  Send("HR");
  link_.SetHostMode(true);
}

void SelfTest::RecordCMsetting() {
  BusyScope busy(busy_);
  const int run = run_;
  session_.Ask("CM", SendPath::Kwl, Ms(1000));
  QByteArray reply;
  // CR is dropped on receipt, so this ends only when its time is up (or the run is stopped).
  WaitUntil([this, run] { return Aborted(run) || session_.RxBuffer().contains('\r'); }, Ms(1000));
  reply = session_.RxBuffer();
  if (Aborted(run)) return;
  SavedCM.clear();
  modeAnswered_ = KeyAt(reply, "CM=") >= 0;
  if (!modeAnswered_) return;
  // Only the mode's digits go back into a command.
  for (char c : CharsAfterKey(reply, "CM=", 0, 2)) {
    if (c < '0' || c > '9') break;
    SavedCM += c;
  }
}

void SelfTest::RestoreCMSetting() {
  if (!SavedCM.isEmpty()) Send("CM" + SavedCM);
}

void SelfTest::StartSelfTest_Click() {
  if (closing_ || running_) return;
  BusyScope busy(busy_);
  // The start asks the drive: a conversation of this window's own, which its
  // Stop and Quit end.
  Conversation talk(windowTitle(), this);
  if (!talk.Taken()) return;
  const QScopedValueRollback<Conversation*> starting(talk_, &talk);
  // Nothing would reach the drive: the test does not start.
  if (SayWhenNoLink(link_, kSelfTestWhat, this)) return;
  // The link may tell once in this attempt that it cannot reach the drive.
  link_.ResetLinkFailureTold();
  ui_->Label1->setText(movingText_);
  ui_->QuitSelfTest->setEnabled(false);
  ui_->StopSelfTest->setEnabled(true);
  ui_->StartSelfTest->setEnabled(false);
  const int run = ++run_;
  running_ = true;
  modeChanged_ = false;
  linkWasUsable_ = link_.Usable();
  watch_.start();
  SendHostReady();
  if (!Wait(0.1, run)) return;
  modeAnswered_ = false;
  RecordCMsetting();
  if (Aborted(run)) return;
  if (!modeAnswered_) {
    StartFailed();
    return;
  }
  for (const char* command : {"SK", "CM21", "DI25000", "MR16", "VE.25"}) {
    Send(command);
    if (QByteArray(command) == "CM21") modeChanged_ = true;
    if (!Wait(0.05, run)) return;
  }
  MoveForward = true;
  Timer1.start(1);
}

void SelfTest::Timer1_Timer() {
  if (!running_ || closing_ || tickBusy_) return;
  BusyScope busy(busy_);
  tickBusy_ = true;
  const int run = run_;
  Send(MoveForward ? "DI12500" : "DI-12500");
  if (Wait(0.05, run)) {
    Send("FL");
    MoveForward = !MoveForward;
    Timer1.setInterval(Ms(2250));
  }
  tickBusy_ = false;
}

void SelfTest::StopMotion() {
  if (!running_) return;
  running_ = false;
  ++run_;  // waits of the run end; nothing of it is sent any more
  NotifyWaiters();
  Timer1.stop();
  Timer1.setInterval(10);
  Send("SK");
  // The mode goes back only when this run changed it.
  if (modeChanged_) RestoreCMSetting();
  modeChanged_ = false;
}

void SelfTest::StartFailed() {
  // Nothing that moves went out: no stop is due, and the mode was not changed.
  running_ = false;
  ++run_;
  NotifyWaiters();
  ui_->QuitSelfTest->setEnabled(true);
  ui_->StopSelfTest->setEnabled(false);
  ui_->StartSelfTest->setEnabled(true);
  SayNotResponding(link_, this);
}

void SelfTest::DriveRestarted() {
  // Idle: no run is left to end.
  if (closing_ || !running_) return;
  ui_->QuitSelfTest->setEnabled(true);
  ui_->StopSelfTest->setEnabled(false);
  ui_->StartSelfTest->setEnabled(true);
  ui_->Label1->setText(SelfTestRestartedText());
  // As Stop: the stop command first (a stray 255 byte may have been taken for
  // the message, and the motor may still turn), the mode back where the run
  // changed it; the run's waits end and nothing of it goes out any more.
  StopMotion();
  if (talk_) talk_->Cancel();
}

void SelfTest::StopSelfTest_Click() {
  if (closing_ || !running_) return;
  BusyScope busy(busy_);
  ui_->QuitSelfTest->setEnabled(true);
  ui_->StopSelfTest->setEnabled(false);
  ui_->StartSelfTest->setEnabled(true);
  StopMotion();
  if (talk_) talk_->Cancel();
  WaitUntil([this] { return closing_; }, Ms(100));
}

// ---------------------------------------------------------------- closing

void SelfTest::WatchLink() {
  if (running_ && linkWasUsable_ && session_.LinkLost()) RequestClose();
}

void SelfTest::closeEvent(QCloseEvent* e) {
  e->ignore();
  RequestClose();
}

void SelfTest::reject() { RequestClose(); }

void SelfTest::done(int r) {
  if (r == QDialog::Rejected) RequestClose();
  else SettingsForm::done(r);
}

void SelfTest::RequestClose() {
  if (closing_) return;
  closing_ = true;
  watch_.stop();
  for (QPushButton* b : {ui_->StartSelfTest, ui_->StopSelfTest, ui_->QuitSelfTest}) b->setEnabled(false);
  // A motor that may move stops first, before any waiting code goes on.
  StopMotion();
  Timer1.stop();
  if (talk_) talk_->Cancel();
  NotifyWaiters();
  if (!busy_.Busy()) AfterBusy();
}

void SelfTest::AfterBusy() {
  if (!closing_ || closePosted_) return;
  closePosted_ = true;
  QTimer::singleShot(0, this, &SelfTest::FinishClose);
}

void SelfTest::SendQuit() {
  if (link_.IsEthernet()) return;  // over UDP nothing is sent and HostMode stays set
  Send("QT");
  link_.RenewReplyBytes();
  link_.SetHostMode(false);
}

void SelfTest::FinishClose() {
  SendQuit();
  session_.Renew();
  emit closed();
  SettingsForm::Cancel();  // hidden and unloaded
}

}  // namespace zq
