#pragma once
// What a real display does as a window goes: it activates a window of its own
// choosing (often the main window) before the program can put back the one it
// wants in front. The offscreen platform does not, so a test stands in for it.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "common/WaitWindow.h"

namespace zq::test {

// Activates `pick` each time a wait window hides, while it lives.
class DisplayPicksOnHide : public QObject {
 public:
  explicit DisplayPicksOnHide(QWidget* pick) : pick_(pick) { qApp->installEventFilter(this); }
  ~DisplayPicksOnHide() override { qApp->removeEventFilter(this); }
  int picks = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide && qobject_cast<WaitWindow*>(watched) && pick_ && pick_->isVisible()) {
      ++picks;
      pick_->activateWindow();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> pick_;
};

}  // namespace zq::test
