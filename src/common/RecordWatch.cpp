#include "common/RecordWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "model/RecordFields.h"

namespace zq {

namespace {

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// What the user does: each one may be the start of a change to the records.
bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

}  // namespace

RecordWatch& RecordWatch::instance() {
  static RecordWatch* watch = new RecordWatch;
  return *watch;
}

void RecordWatch::Watch(Watched watched, QObject* owner) {
  Unwatch();
  watched_ = std::move(watched);
  owner_ = owner;
  if (!watched_.state) return;
  seen_ = Now();
  if (owner)
    connect(owner, &QObject::destroyed, this, [this, owner] {
      // Only what this owner set (a later Watch may have replaced it).
      if (!owner_ || owner_ == owner) Unwatch();
    });
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
  if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance()) {
    // Each pass of an event loop starts with one of these, after the events
    // of the pass before have been handled.
    awake_ = connect(loop, &QAbstractEventDispatcher::awake, this, [this] { Settle(); });
    aboutToBlock_ = connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { Settle(); });
  }
}

void RecordWatch::Unwatch() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  disconnect(awake_);
  disconnect(aboutToBlock_);
  watched_ = Watched{};
  owner_ = nullptr;
  seen_.reset();
  pending_ = pendingOwn_ = filled_ = false;
  typed_.clear();
}

RecordWatch::Seen RecordWatch::Now() const {
  const AppState& s = *watched_.state;
  return Seen{s.doc.CurrentConfigIndex, s.doc.Current(), s.sel, s.CurrentMotorName};
}

bool RecordWatch::Same(const Seen& a, const Seen& b, bool names) {
  if (a.current != b.current || a.motorName != b.motorName || a.sel != b.sel) return false;
  bool same = true;
  VisitRecordFields(a.record, b.record, [&](const std::string& field, const auto& x, const auto& y) {
    if (names || field != "ConfigName") same = same && SameFieldValue(x, y);
  });
  return same;
}

bool RecordWatch::IsRecordForm(const QWidget* window) const {
  return window && window->isWindow() && watched_.formNames.contains(window->objectName());
}

QWidget* RecordWatch::RecordFormOf(QObject* object) const {
  auto* w = qobject_cast<QWidget*>(object);
  // A window opened over a form (its message, a list's popup) counts as the form.
  for (int hops = 0; w && hops < 8; ++hops) {
    QWidget* window = w->window();
    if (IsRecordForm(window)) return window;
    w = window->parentWidget();
  }
  return nullptr;
}

bool RecordWatch::CanCheck() const {
  // A file being read or an exchange still runs: its end is checked.
  return Watching() && !checking_ && !watched_.state->guards.Busy && !Conversation::Running();
}

void RecordWatch::Check() {
  if (!seen_) seen_ = Now();
  const Seen now = Now();
  if (!Same(*seen_, now, true)) {
    // The user's own work in a record form, or a form's fill: nothing to bring.
    if (pendingOwn_ || filled_) {
      seen_ = now;
    } else if (Same(*seen_, now, false)) {
      // A new name: no form shows or stores it, and what was typed in them stays.
      seen_ = now;
      if (watched_.renewMainWindow) watched_.renewMainWindow();
    } else {
      Refill();
    }
  }
  // Every handler of the pending input has ended.
  pending_ = pendingOwn_ = filled_ = false;
}

void RecordWatch::Refill() {
  checking_ = true;
  FormRegistry::instance().RefillOpenForms();
  if (watched_.renewMainWindow) watched_.renewMainWindow();
  // A fill may settle a value itself: what the forms show now is the records.
  seen_ = Now();
  filled_ = false;
  checking_ = false;
}

void RecordWatch::Settle() {
  // Only where the handling of the pending input has ended: a deeper loop
  // runs inside it (a question, a wait), and its records may be half done.
  if (!pending_ || LoopLevel() > pendingLevel_ || !CanCheck()) return;
  Check();
}

bool RecordWatch::eventFilter(QObject* watched, QEvent* event) {
  if (!IsUserInput(event->type()) || checking_ || !Watching()) return QObject::eventFilter(watched, event);
  // A window system event comes again to the widget it is for.
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  const int level = LoopLevel();
  // Whatever happened since the last look, before this input is handled. An
  // input in a deeper loop (a question, a wait) comes inside the handling of
  // the pending one: that is looked at once it has ended.
  const bool outer = !pending_ || level <= pendingLevel_;
  if (outer && CanCheck()) Check();
  const bool own = RecordFormOf(watched) != nullptr;
  if (!pending_) {
    pending_ = true;
    pendingLevel_ = level;
    pendingOwn_ = own;
  } else if (level <= pendingLevel_) {
    // Not compared since the last input at this level: both are in it.
    pendingLevel_ = level;
    pendingOwn_ = pendingOwn_ && own;
  }
  return QObject::eventFilter(watched, event);
}

void RecordWatch::FormStoring(QWidget* form) {
  (void)form;
  if (!Watching() || checking_ || watched_.state->guards.Busy) return;
  if (!seen_) seen_ = Now();
  if (Same(*seen_, Now(), false)) return;
  if (pendingOwn_ || filled_) seen_ = Now();
  else Refill();
}

void RecordWatch::FormStored(QWidget* form) {
  (void)form;  // what it still holds, when its OK kept it open, is forgotten as it hides
  if (Watching() && !checking_) seen_ = Now();
}

void RecordWatch::FormFilled(QWidget* form) {
  ForgetTyped(form);
  if (IsRecordForm(form)) filled_ = true;
}

void RecordWatch::FormsRefilled() {
  if (!Watching()) return;
  seen_ = Now();
  filled_ = false;
}

void RecordWatch::ExchangeEnded() {
  if (!Watching()) return;
  const int level = LoopLevel();
  if (!pending_) {
    pending_ = true;
    pendingLevel_ = level;
    pendingOwn_ = false;
  } else {
    pendingLevel_ = std::min(pendingLevel_, level);
  }
}

// ---- values typed and not stored ----

void RecordWatch::NoteTyped(QWidget* form) {
  if (!form) return;
  typed_.erase(std::remove_if(typed_.begin(), typed_.end(), [](const QPointer<QWidget>& p) { return p.isNull(); }),
               typed_.end());
  if (std::find(typed_.begin(), typed_.end(), form) == typed_.end()) typed_.emplace_back(form);
}

void RecordWatch::ForgetTyped(QWidget* form) {
  typed_.erase(std::remove_if(typed_.begin(), typed_.end(),
                              [form](const QPointer<QWidget>& p) { return p.isNull() || p == form; }),
               typed_.end());
}

bool RecordWatch::HoldsTypedValues() const {
  return std::any_of(typed_.begin(), typed_.end(),
                     [this](const QPointer<QWidget>& p) { return p && p->isVisible() && IsRecordForm(p); });
}

}  // namespace zq
