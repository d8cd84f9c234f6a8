#pragma once
// What the user's mouse does to a form in the tests: the control's window
// becomes the active one, and a click lands at the control's place, so a
// covered or hidden control fails the test.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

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

}  // namespace zq::test
