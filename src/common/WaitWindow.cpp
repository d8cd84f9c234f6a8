#include "common/WaitWindow.h"

#include <QApplication>
#include <QEvent>
#include <QPushButton>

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

}  // namespace

WaitWindow::WaitWindow(const QString& title, const QString& text, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::WaitWindow>()) {
  ui_->setupUi(this);
  setWindowTitle(title);
  ui_->lblWait->setText(text);
  setWindowModality(Qt::ApplicationModal);
  showTimer_.setSingleShot(true);
  connect(&showTimer_, &QTimer::timeout, this, &WaitWindow::ShowNow);
  connect(ui_->Cancel, &QPushButton::clicked, this, &WaitWindow::reject);
}

WaitWindow::~WaitWindow() { End(); }

QString WaitWindow::DriveText(const QString& model, bool ethernet, const QString& link) {
  return (ethernet ? QStringLiteral("Waiting for the drive %1 at %2 to answer...")
                   : QStringLiteral("Waiting for the drive %1 on port %2 to answer..."))
      .arg(model, link);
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
  qApp->installEventFilter(this);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  cursorSet_ = true;
  showTimer_.start(kShowDelayMs);
}

void WaitWindow::End() {
  showTimer_.stop();
  if (waiting_) qApp->removeEventFilter(this);
  waiting_ = false;
  held_.clear();
  if (cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = false;
  hide();
}

void WaitWindow::ShowNow() {
  if (!waiting_ || cancelled_) return;
  // A message, a question or a window of the exchange is up: the window
  // comes when it has gone.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && !Held(modal)) return;
  if (cursorSet_) QApplication::restoreOverrideCursor();
  cursorSet_ = false;
  show();
  raise();
  activateWindow();
}

void WaitWindow::SetCancelOffered(bool offered) {
  cancelOffered_ = offered;
  ui_->Cancel->setVisible(offered);
}

void WaitWindow::reject() {
  if (!waiting_ || cancelled_ || !cancelOffered_) return;
  cancelled_ = true;
  showTimer_.stop();
  hide();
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
    } else if (type == QEvent::Hide && w == asideFor_) {
      asideFor_ = nullptr;
      if (waiting_ && !cancelled_) showTimer_.start(kShowDelayMs);
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace zq
