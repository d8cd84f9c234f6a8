#include "common/RecordWatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/NumberText.h"
#include "common/Prompt.h"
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

RecordWindow* WindowOf(QWidget* form) { return dynamic_cast<RecordWindow*>(form); }
QWidget* WidgetOf(RecordWindow* window) { return dynamic_cast<QWidget*>(window); }

// A record window's own title, and the one it shows while it edits another
// record than the selected one (its opener may set its own title meanwhile).
const char* const kOwnTitle = "ownTitle";
const char* const kAwayTitle = "awayTitle";

QString OwnTitle(const QWidget* form) {
  const QVariant away = form->property(kAwayTitle);
  if (away.isValid() && form->windowTitle() == away.toString()) return form->property(kOwnTitle).toString();
  return form->windowTitle();
}

// `record` named in the title, or none (-1).
void TitleRecord(QWidget* form, int record) {
  const QString own = OwnTitle(form);
  QString title = own;
  if (record >= 0) {
    title = QStringLiteral("%1 - configuration %2").arg(own, ConfigurationLetter(record));
    form->setProperty(kOwnTitle, own);
    form->setProperty(kAwayTitle, title);
  } else {
    form->setProperty(kAwayTitle, QVariant());
  }
  if (form->windowTitle() != title) form->setWindowTitle(title);
}

}  // namespace

QString RecordWatch::WindowName(const QWidget* form) {
  const QString title = OwnTitle(form);
  return title.isEmpty() ? form->objectName() : title;
}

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
  seenCurrent_ = watched_.state->doc.CurrentConfigIndex;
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
  pending_ = false;
  pendingForm_ = nullptr;
  notes_.clear();
  away_.clear();
  changedBefore_.clear();
  refilled_.clear();
}

RecordWatch::Seen RecordWatch::Now() const {
  const AppState& s = *watched_.state;
  return Seen{s.doc.CurrentConfigIndex, s.doc.Current(), s.sel, s.CurrentMotorName};
}

bool RecordWatch::Same(const Seen& a, const Seen& b) {
  return a.current == b.current && a.motorName == b.motorName && a.sel == b.sel &&
         SameRecordContent(a.record, b.record);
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

std::vector<RecordWindow*> RecordWatch::OpenWindows() const {
  std::vector<RecordWindow*> open;
  if (!Watching()) return open;
  for (QWidget* form : FormRegistry::instance().LiveForms()) {
    if (!form->isVisible() || !IsRecordForm(form)) continue;
    if (RecordWindow* w = WindowOf(form)) open.push_back(w);
  }
  return open;
}

std::vector<QWidget*> RecordWatch::OpenRecordWindows() const {
  std::vector<QWidget*> open;
  for (RecordWindow* w : OpenWindows()) open.push_back(WidgetOf(w));
  return open;
}

bool RecordWatch::HoldsChange(QWidget* form) const {
  RecordWindow* w = WindowOf(form);
  if (!w) return false;
  if (!w->UserChanges().isEmpty()) return true;
  // What a window opened from it would hand back is a change to it too.
  for (RecordWindow* inner : OpenWindows())
    if (inner != w && inner->OuterWindow() == form && !inner->UserChanges().isEmpty()) return true;
  return false;
}

bool RecordWatch::HoldsChanges() const {
  for (RecordWindow* w : OpenWindows())
    if (!w->UserChanges().isEmpty()) return true;
  return false;
}

bool RecordWatch::IsAway(const QWidget* form) const {
  return std::any_of(away_.begin(), away_.end(), [form](const QPointer<QWidget>& p) { return p == form; });
}

bool RecordWatch::CanCheck() const {
  // A file being read or an exchange still runs: its end is checked.
  return Watching() && !checking_ && !watched_.state->guards.Busy && !Conversation::Running();
}

void RecordWatch::Check() {
  if (!seen_) seen_ = Now();
  const int current = watched_.state->doc.CurrentConfigIndex;
  const bool selected = current != seenCurrent_;
  QWidget* own = pendingForm_;
  const bool mainChanged = !Same(*seen_, Now());
  // The window the input went to made its change itself (its OK, a motor
  // picked from its list): nothing to bring to it.
  if (RecordWindow* w = WindowOf(own); w && own->isVisible()) w->TakeAsSeen();
  // A window back on its record, or gone, has said all it had to say.
  away_.erase(std::remove_if(away_.begin(), away_.end(),
                             [current](const QPointer<QWidget>& p) {
                               RecordWindow* w = WindowOf(p);
                               return !p || !p->isVisible() || !w || w->EditedRecord() == current;
                             }),
              away_.end());
  auto needs = [this, own, selected, current](QWidget* form) {
    RecordWindow* w = WindowOf(form);
    if (!w || form == own) return false;
    if (w->ChangedBehind()) return true;
    // Another configuration selected: a window on another one follows it, or says it keeps its own.
    return selected && !w->OuterWindow() && w->EditedRecord() != current && !IsAway(form);
  };
  bool any = false;
  for (RecordWindow* w : OpenWindows()) any = any || needs(WidgetOf(w));
  if (any) RefillWhere(needs);
  if (mainChanged && !own && watched_.renewMainWindow) watched_.renewMainWindow();
  seen_ = Now();
  seenCurrent_ = current;
  TitleRecords();
  // Every handler of the pending input has ended.
  pending_ = false;
  pendingForm_ = nullptr;
}

void RecordWatch::RefillWhere(const std::function<bool(QWidget*)>& needs) {
  checking_ = true;
  changedBefore_.clear();
  for (RecordWindow* w : OpenWindows())
    if (w->ChangedBehind()) changedBefore_.emplace_back(WidgetOf(w));
  FormRegistry::instance().RefillOpenForms(needs);
  changedBefore_.clear();
  checking_ = false;
}

void RecordWatch::Refill(QWidget* form, const std::function<void()>& fill) {
  RecordWindow* w = WindowOf(form);
  if (!w || !Watching() || !IsRecordForm(form)) {
    if (fill) fill();
    return;
  }
  const bool keep = HoldsChange(form);
  const QStringList differ = w->Refill(fill, keep);
  refilled_.emplace_back(form);
  const int current = watched_.state->doc.CurrentConfigIndex;
  const int record = w->EditedRecord();
  if (!differ.isEmpty())
    notes_ << QStringLiteral(
                  "Configuration %1 was changed while the %2 window was open, where you had made changes. Its OK "
                  "stores these settings differently from configuration %1 as it now is: %3. The window keeps your "
                  "values; its OK stores them.")
                  .arg(ConfigurationLetter(record), WindowName(form), differ.join(QStringLiteral(", ")));
  if (keep && !w->OuterWindow() && record != current && !IsAway(form)) {
    away_.emplace_back(form);
    notes_ << QStringLiteral(
                  "The %1 window keeps your changes to configuration %2: its OK stores them there, its Cancel "
                  "drops them.")
                  .arg(WindowName(form), ConfigurationLetter(record));
  }
}

void RecordWatch::FormsRefilled() {
  if (!Watching()) return;
  auto listed = [](const std::vector<QPointer<QWidget>>& list, QWidget* form) {
    return std::any_of(list.begin(), list.end(), [form](const QPointer<QWidget>& p) { return p == form; });
  };
  // A fill may settle a value itself: what the windows show now is the
  // records, but where a change came before and is still to be brought.
  for (RecordWindow* w : OpenWindows()) {
    QWidget* form = WidgetOf(w);
    if (listed(refilled_, form) || !listed(changedBefore_, form)) w->TakeAsSeen();
  }
  refilled_.clear();
  TitleRecords();
  if (!checking_) {
    // Refilled by whoever changed the records (a file open, an upload, a
    // model pick), who renews the main window as well.
    seen_ = Now();
    seenCurrent_ = watched_.state->doc.CurrentConfigIndex;
  }
  Tell();
}

void RecordWatch::Tell() {
  if (notes_.isEmpty() || telling_) return;
  telling_ = true;
  // Once the handling that refilled the windows has ended: not from inside
  // the event loop's own notifications.
  QTimer::singleShot(0, this, [this] {
    telling_ = false;
    // Not inside an exchange with the drive: told once it has ended.
    if (notes_.isEmpty() || !CanCheck()) return;
    const QString text = notes_.join(QStringLiteral("\n\n"));
    notes_.clear();
    Prompt::Message(text, QString(), PromptButtons::Ok, PromptIcon::Information);
  });
}

void RecordWatch::TitleRecords() {
  const int current = watched_.state->doc.CurrentConfigIndex;
  for (QWidget* form : FormRegistry::instance().LiveForms()) {
    RecordWindow* w = WindowOf(form);
    if (!w || !IsRecordForm(form)) continue;
    const int record = w->EditedRecord();
    TitleRecord(form, form->isVisible() && record != current ? record : -1);
  }
}

void RecordWatch::Settle() {
  // Only where the handling of the pending input has ended: a deeper loop
  // runs inside it (a question, a wait), and its records may be half done.
  if (!notes_.isEmpty() && !telling_ && CanCheck()) Tell();
  if (!pending_ || LoopLevel() > pendingLevel_ || !CanCheck()) return;
  Check();
}

bool RecordWatch::eventFilter(QObject* watched, QEvent* event) {
  // Closed, a window names no record.
  if (event->type() == QEvent::Hide && !event->spontaneous() && Watching() && watched->isWidgetType()) {
    auto* form = static_cast<QWidget*>(watched);
    if (IsRecordForm(form) && WindowOf(form)) TitleRecord(form, -1);
  }
  if (!IsUserInput(event->type()) || checking_ || !Watching()) return QObject::eventFilter(watched, event);
  // A window system event comes again to the widget it is for.
  if (!watched->isWidgetType()) return QObject::eventFilter(watched, event);
  const int level = LoopLevel();
  // Whatever happened since the last look, before this input is handled. An
  // input in a deeper loop (a question, a wait) comes inside the handling of
  // the pending one: that is looked at once it has ended.
  const bool outer = !pending_ || level <= pendingLevel_;
  if (outer && CanCheck()) Check();
  QWidget* form = RecordFormOf(watched);
  if (!pending_) {
    pending_ = true;
    pendingLevel_ = level;
    pendingForm_ = form;
  } else if (level <= pendingLevel_) {
    // Not compared since the last input at this level: both are in it.
    pendingLevel_ = level;
    if (pendingForm_ != form) pendingForm_ = nullptr;
  }
  return QObject::eventFilter(watched, event);
}

void RecordWatch::FormStoring(QWidget* form) {
  if (!Watching() || checking_ || watched_.state->guards.Busy || !form || !form->isVisible()) return;
  RecordWindow* w = WindowOf(form);
  if (!w || !IsRecordForm(form) || !w->ChangedBehind()) return;
  if (pendingForm_ == form) {
    w->TakeAsSeen();
    return;
  }
  RefillWhere([form](QWidget* f) { return f == form; });
}

void RecordWatch::FormStored(QWidget* form) {
  // What it still holds, when its OK kept it open, is its own.
  if (!Watching() || checking_ || !form || !form->isVisible()) return;
  if (RecordWindow* w = WindowOf(form)) w->TakeAsSeen();
}

void RecordWatch::FormFilled(QWidget* form) {
  if (!Watching() || !IsRecordForm(form)) return;
  if (RecordWindow* w = WindowOf(form)) w->TakeFill();
}

void RecordWatch::ExchangeEnded() {
  if (!Watching()) return;
  const int level = LoopLevel();
  if (!pending_) {
    pending_ = true;
    pendingLevel_ = level;
  } else {
    pendingLevel_ = std::min(pendingLevel_, level);
  }
  pendingForm_ = nullptr;
}

}  // namespace zq
