// The motor windows join the program's main window.
#include "app/Application.h"
#include "dialogs/motor/MotorWindows.h"

namespace {
const bool kMotorWindowsRegistered = (zq::RegisterExtensionInstaller(&zq::InstallMotorWindows), true);
}  // namespace
