#pragma once
// Where the main window's own tool windows (help, command reference, terminal,
// calculator) come up: over the main window, centred on it as every dialog is
// (CenterOnMainForm), but never over its menu bar, so that the menu stays
// reachable while a tall window is open.
class QWidget;

namespace zq {

// Places `window` once, the first time it is shown; later showings keep where
// the user left it.
void PlaceOverMainWindowOnce(QWidget* window);

}  // namespace zq
