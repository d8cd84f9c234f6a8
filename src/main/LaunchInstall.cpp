// The main window's launcher reaches the command-mode dialogs.
#include "app/Application.h"
#include "dialogs/command_modes/KwlLaunch.h"

namespace {
const bool kLaunchRegistered = (zq::RegisterExtensionInstaller(&zq::InstallKwlLaunch), true);
}  // namespace
