#pragma once
// What the user's mouse does to a form in the tests: the control's window
// becomes the active one, and a click lands at the control's place, so a
// covered or hidden control fails the test.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>

#include "common/Wait.h"
#include "support/form_checks.h"

namespace zq::test {

inline void ActivateWindowOf(QWidget* w) {
  QApplication::processEvents();
  QWidget* window = w->window();
  if (window->isActiveWindow()) return;
  // A window shown again after hiding is still the offscreen platform's focus
  // window, so it reports no activation: make it active as a desktop would.
  QApplication::setActiveWindow(window);
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window, 1000) || !window->isActiveWindow())
    QApplication::setActiveWindow(window);
  const QWidget* active = QApplication::activeWindow();
  const QWidget* modal = QApplication::activeModalWidget();
  ASSERT_TRUE(window->isActiveWindow())
      << window->objectName().toStdString() << " active: " << (active ? active->objectName().toStdString() : "none")
      << " modal: " << (modal ? modal->objectName().toStdString() : "none");
}

inline void Click(QWidget* w) {
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  ASSERT_TRUE(ClickReaches(*w)) << w->objectName().toStdString();
  ActivateWindowOf(w);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, ClickPoint(*w));
  QApplication::processEvents();
}

// A click where the user would click: at the control's centre, delivered to
// whatever lies there (a covered button is not reached).
inline void ClickAt(QWidget* control) {
  QWidget* top = control->window();
  const QPoint at = control->mapTo(top, control->rect().center());
  QWidget* target = top->childAt(at);
  if (!target) target = top;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(top, at));
}

// A click on a shown window as the window system hands it over, through the
// platform window: a window that a modal one blocks takes nothing, and the
// program's own input guards see it as they would a user's.
// `at` is in the control's own coordinates (its centre when not given).
inline void ClickThroughWindow(QWidget* control, std::optional<QPoint> at = std::nullopt) {
  QWidget* top = control->window();
  QWindow* handle = top->windowHandle();
  ASSERT_TRUE(handle && handle->isVisible()) << top->objectName().toStdString();
  ASSERT_TRUE(handle->isExposed() || QTest::qWaitForWindowExposed(handle, 2000)) << top->objectName().toStdString();
  QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, control->mapTo(top, at.value_or(control->rect().center())));
}

// The mouse wheel turned `notches` notches (positive: away from the user)
// with the pointer on the control's centre, as the window system hands it
// over: through the platform window to whatever lies there, the focus given
// as that widget's focus policy gives it on a wheel.
inline void WheelOver(QWidget* control, int notches) {
  QWidget* top = control->window();
  QWindow* handle = top->windowHandle();
  ASSERT_TRUE(handle && handle->isVisible()) << top->objectName().toStdString();
  const QPointF at = control->mapTo(top, control->rect().center());
  QWheelEvent wheel(at, handle->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&wheel);
  qApp->notify(handle, &wheel);
  QApplication::processEvents();
}

// An entry of a menu of a window's menu bar, clicked where the user clicks
// it: the menu opened with a click on the bar, then the entry clicked.
inline void ClickMenuEntry(QMenuBar* bar, QMenu* menu, QAction* action) {
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
  ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); }, 2000)) << menu->objectName().toStdString();
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
  if (menu->isVisible()) menu->close();
}

// Runs `action` once `when` holds, checked every 10 ms from whatever event
// loop runs (the nested waits of the code under test included), as a user's
// click comes in the middle of them.
class DoWhen {
 public:
  DoWhen(std::function<bool()> when, std::function<void()> action)
      : when_(std::move(when)), action_(std::move(action)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (!when_()) return;
      timer_.stop();
      done = true;
      action_();
    });
    timer_.start();
  }
  bool done = false;

 private:
  std::function<bool()> when_;
  std::function<void()> action_;
  QTimer timer_;
};

}  // namespace zq::test
