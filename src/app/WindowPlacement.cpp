#include "app/WindowPlacement.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"

namespace zq {

namespace {
constexpr const char* kPlaced = "zqPlacedOverMainWindow";
}

void PlaceOverMainWindowOnce(QWidget* window) {
  if (!window || window->property(kPlaced).toBool()) return;
  auto* main = qobject_cast<QMainWindow*>(FormRegistry::instance().Find(QStringLiteral("MainForm")));
  if (!main) return;
  window->setProperty(kPlaced, true);
  CenterOnMainForm(window);
  // A window taller than the main window would reach above it: it starts
  // below the menu bar instead.
  const QMenuBar* menu = main->menuBar();
  const int belowMenu = menu && menu->isVisible() ? menu->mapToGlobal(QPoint(0, menu->height())).y()
                                                  : main->geometry().top();
  const QRect frame = window->frameGeometry();
  if (frame.top() < belowMenu) window->move(frame.left(), belowMenu);
}

}  // namespace zq
