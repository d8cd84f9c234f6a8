#include "common/WaitWindow.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <algorithm>

#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "ui_WaitWindow.h"

namespace zq {

namespace {

bool IsUserInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: return true;
    default: return false;
  }
}

bool IsModalWindow(const QWidget* w) { return w && w->isWindow() && w->windowModality() != Qt::NonModal; }

// A window that can stand under the wait window: not a passing one.
bool CanOwn(const QWidget* w) {
  if (!w || !w->isVisible()) return false;
  const Qt::WindowType type = w->windowType();
  return type != Qt::Tool && type != Qt::ToolTip && type != Qt::Popup && type != Qt::SplashScreen;
}

}  // namespace

WaitWindow::WaitWindow(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::WaitWindow>()) {
  ui_->setupUi(this);
  setWindowTitle(title);
  ui_->lblWait->setText(text);
  setWindowModality(Qt::ApplicationModal);
  // Enter presses nothing here: only Esc, the close box or a click cancel.
  ui_->Cancel->setAutoDefault(false);
  ui_->Cancel->setDefault(false);
  showTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, &WaitWindow::ShowNow);
  connect(ui_->Cancel, &QPushButton::clicked, this, &WaitWindow::reject);
}

WaitWindow::~WaitWindow() { End(); }

QString WaitWindow::DriveText(const QString& model, bool ethernet, const QString& link,
                              Conversation::Awaited awaited) {
  const QString place = (ethernet ? QStringLiteral("%1 at %2") : QStringLiteral("%1 on port %2")).arg(model, link);
  switch (awaited) {
    case Conversation::Awaited::PossibleEarlierAnswer:
      // Nothing has come: the drive may still answer a request it was asked before.
      return QStringLiteral("Waiting in case the drive %1 still answers an earlier request...").arg(place);
    case Conversation::Awaited::EarlierAnswer:
      return QStringLiteral("Waiting for the drive %1 to finish an earlier answer...").arg(place);
    case Conversation::Awaited::Answer:
      break;
  }
  return QStringLiteral("Waiting for the drive %1 to answer...").arg(place);
}

void WaitWindow::SetText(const QString& text) { ui_->lblWait->setText(text); }

QString WaitWindow::Text() const { return ui_->lblWait->text(); }

void WaitWindow::Begin(QWidget* own) {
  if (waiting_) return;
  waiting_ = true;
  cancelled_ = false;
  held_.clear();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != own && w != this && w->isVisible() && IsModalWindow(w)) held_.emplace_back(w);
  actedIn_ = own ? own->window() : Prompt::DefaultOwner();
  qApp->installEventFilter(this);
  // The pointer follows the waits on the drive from now on.
  QPointer<WaitWindow> self(this);
  WatchConversationWaits([self] {
    if (self) self->UpdateCursor();
  });
  UpdateCursor();
  showTimer_.start(kShowDelayMs);
}

void WaitWindow::End() {
  showTimer_.stop();
  if (waiting_) {
    qApp->removeEventFilter(this);
    WatchConversationWaits(nullptr);
  }
  waiting_ = false;
  held_.clear();
  asking_.clear();
  UpdateCursor();
  if (isVisible()) StepDown();
}

void WaitWindow::StepDown() {
  hide();
  // The platform would activate whatever window it likes, often the main
  // window: the one the window stood over is put back in front. Only the
  // focus comes back: no form takes it for the user's turning to it (a
  // hidden monitor that owns the opening stays the active form).
  if (QWidget* over = parentWidget(); over && over->isVisible()) FormRegistry::instance().ReturnFocus(over);
}

bool WaitWindow::AskingUser() const {
  for (const QPointer<QWidget>& w : asking_)
    if (w) return true;
  return false;
}

void WaitWindow::UpdateCursor() {
  // Busy while the program waits on the drive and nothing asks the user. The
  // pointer keeps its arrow: the wait window's Cancel can still be pressed.
  const bool busy = waiting_ && ConversationWaitsRunning() > 0 && !AskingUser();
  if (busy == cursorSet_) return;
  cursorSet_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::BusyCursor);
  else QApplication::restoreOverrideCursor();
}

void WaitWindow::ShowNow() {
  if (!waiting_ || cancelled_) return;
  // A message, a question or a window of the exchange is up: the window
  // comes when it has gone.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && !Held(modal)) return;
  // Over the main window a window the user works in (a modeless table) would
  // drop behind it while the wait is up and when it goes: the window comes up
  // over the one the user acted in, or the form in front now when that went.
  QWidget* over = CanOwn(actedIn_) ? actedIn_.data() : Prompt::DefaultOwner();
  if (CanOwn(over) && over != this && over != parentWidget()) setParent(over, windowFlags());
  show();
  raise();
  activateWindow();
}

void WaitWindow::keyPressEvent(QKeyEvent* event) {
  // A stray Enter would end the exchange.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void WaitWindow::SetCancelOffered(bool offered) {
  cancelOffered_ = offered;
  ui_->Cancel->setVisible(offered);
}

void WaitWindow::reject() {
  if (!waiting_ || cancelled_ || !cancelOffered_) return;
  cancelled_ = true;
  showTimer_.stop();
  if (isVisible()) StepDown();
  emit cancelled();
  // Waits that watch for the cancel look again now.
  NotifyWaiters();
}

bool WaitWindow::TakesInput(QObject* receiver) const {
  if (!receiver->isWidgetType()) {
    // The platform window hands its input on to a widget, filtered there;
    // anything else (a menu entry's shortcut) belongs to a held window.
    return receiver->isWindowType();
  }
  const QWidget* window = static_cast<QWidget*>(receiver)->window();
  return window == this || (IsModalWindow(window) && !Held(window));
}

bool WaitWindow::Held(const QWidget* window) const {
  for (const QPointer<QWidget>& w : held_)
    if (w.data() == window) return true;
  return false;
}

bool WaitWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (IsUserInput(type)) return !TakesInput(watched);
  if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() && watched != this) {
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::Show && IsModalWindow(w) && !Held(w)) {
      // A message or question over a waiting window would leave that saying
      // "asking" behind it: out of its way until it goes.
      asideFor_ = w;
      showTimer_.stop();
      if (isVisible()) hide();
      // The exchange's progress window shows the drive at work; any other
      // asks the user, and the busy pointer does not stand over it.
      if (w->windowType() != Qt::Tool) asking_.emplace_back(w);
    } else if (type == QEvent::Hide && w == asideFor_) {
      asideFor_ = nullptr;
      if (waiting_ && !cancelled_) showTimer_.start(kShowDelayMs);
    }
    if (type == QEvent::Hide) {
      asking_.erase(std::remove_if(asking_.begin(), asking_.end(),
                                   [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; }),
                    asking_.end());
    }
    UpdateCursor();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zq
