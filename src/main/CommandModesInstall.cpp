// The command-mode dialogs join the program's main window.
#include "app/Application.h"
#include "dialogs/command_modes/CommandModesWiring.h"

namespace {
const bool kCommandModesRegistered = (zq::RegisterExtensionInstaller(&zq::InstallCommandModes), true);
}  // namespace
