// The I/O and encoder dialogs join the program's main window.
#include "app/Application.h"
#include "dialogs/io/IODialogsWiring.h"

namespace {
const bool kIODialogsRegistered = (zq::RegisterExtensionInstaller(&zq::InstallIODialogs), true);
}  // namespace
