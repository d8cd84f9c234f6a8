#include "common/Conversation.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "common/RecordWatch.h"
#include "common/Wait.h"
#include "common/WaitWindow.h"

namespace zq {

namespace {

Conversation* g_current = nullptr;
quint64 g_taken = 0;

struct Host {
  QPointer<QWidget> window;
  std::function<QString(Conversation::Awaited)> driveText;
};

Host& TheHost() {
  static Host host;
  return host;
}

QString DriveTextNow(Conversation::Awaited awaited = Conversation::Awaited::Answer) {
  Host& h = TheHost();
  // A text source whose window has gone is gone with it.
  if (h.window.isNull()) h.driveText = nullptr;
  return h.driveText ? h.driveText(awaited) : QString();
}

struct Deferred {
  QPointer<QObject> context;
  std::function<void()> action;
};

std::deque<Deferred>& DeferredActions() {
  static std::deque<Deferred> actions;
  return actions;
}

bool g_deferredPosted = false;

// Those handed over so far, each once: an action that hands itself over again
// waits for the next end of a conversation.
void RunDeferred() {
  g_deferredPosted = false;
  if (g_current) return;  // the one that runs now posts them again when it ends
  std::deque<Deferred> now;
  now.swap(DeferredActions());
  while (!now.empty()) {
    Deferred d = std::move(now.front());
    now.pop_front();
    if (d.context.isNull()) continue;
    if (g_current) {
      // The one before started a conversation that still runs: wait for its end.
      DeferredActions().push_back(std::move(d));
      continue;
    }
    d.action();
  }
}

void PostDeferred() {
  if (g_deferredPosted || DeferredActions().empty() || !QCoreApplication::instance()) return;
  g_deferredPosted = true;
  QTimer::singleShot(0, QCoreApplication::instance(), &RunDeferred);
}

}  // namespace

Conversation::Conversation(const QString& title, QWidget* own) {
  if (g_current) return;
  taken_ = true;
  g_current = this;
  ++g_taken;
  BeginConversationWaits();
  wait_ = new WaitWindow(title, DriveTextNow(), TheHost().window.data());
  connect(wait_.data(), &WaitWindow::cancelled, this, &Conversation::OnWindowCancelled);
  wait_->Begin(own);
}

Conversation::~Conversation() {
  End();
  delete wait_.data();
}

void Conversation::End() {
  if (!taken_ || ended_) return;
  ended_ = true;
  if (wait_) wait_->End();
  EndConversationWaits();
  if (g_current == this) g_current = nullptr;
  // The exchange may have changed the records behind the open forms.
  RecordWatch::instance().ExchangeEnded();
  PostDeferred();
}

void Conversation::Cancel() {
  if (!CancelOffered() || ended_ || !wait_) return;
  // The same way out as the wait window's own button.
  wait_->reject();
}

void Conversation::OnWindowCancelled() {
  if (cancelled_ || committed_ || ended_) return;
  cancelled_ = true;
  CancelConversationWaits();
  emit cancelled();
}

bool Conversation::GoOnToTheEnd() {
  if (cancelled_) return false;
  if (!taken_ || ended_) return true;
  committed_ = true;
  if (wait_) wait_->SetCancelOffered(false);
  return true;
}

void Conversation::RenewText() {
  if (wait_) wait_->SetText(DriveTextNow(awaited_));
}

void Conversation::Show(Awaited awaited) {
  if (awaited == awaited_) return;
  awaited_ = awaited;
  RenewText();
}

Conversation::EarlierAnswerWait::EarlierAnswerWait(bool arriving) : talk_(g_current) {
  if (!talk_) return;
  before_ = talk_->awaited_;
  Arriving(arriving);
}

void Conversation::EarlierAnswerWait::Arriving(bool arriving) {
  if (talk_) talk_->Show(arriving ? Awaited::EarlierAnswer : Awaited::PossibleEarlierAnswer);
}

Conversation::EarlierAnswerWait::~EarlierAnswerWait() {
  if (talk_) talk_->Show(before_);
}

WaitWindow* Conversation::Window() const { return wait_.data(); }

Conversation* Conversation::Current() { return g_current; }

quint64 Conversation::TakenCount() { return g_taken; }

bool Conversation::CurrentCancelled() { return g_current && g_current->cancelled_; }

bool Conversation::CurrentGoesOnToTheEnd() { return !g_current || g_current->GoOnToTheEnd(); }

void Conversation::AfterCurrent(QObject* context, std::function<void()> action) {
  if (!context || !action) return;
  DeferredActions().push_back({context, std::move(action)});
  if (!g_current) PostDeferred();
}

void Conversation::SetHost(QWidget* window, std::function<QString(Awaited)> driveText) {
  Host& h = TheHost();
  h.window = window;
  h.driveText = window ? std::move(driveText) : nullptr;
}

}  // namespace zq
