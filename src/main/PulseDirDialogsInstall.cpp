// The pulse-and-direction dialogs join the program.
#include "app/Application.h"
#include "dialogs/velocity_pulse/PulseDirInstall.h"

namespace {
const bool kPulseDirDialogsRegistered = (zq::RegisterExtensionInstaller(&zq::InstallPulseDirDialogs), true);
}  // namespace
