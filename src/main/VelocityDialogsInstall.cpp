// The velocity dialogs and the advanced analog settings join the program.
#include "app/Application.h"
#include "dialogs/velocity_pulse/VelocityPulseInstall.h"

namespace {
const bool kVelocityDialogsRegistered = (zq::RegisterExtensionInstaller(&zq::InstallVelocityDialogs), true);
}  // namespace
