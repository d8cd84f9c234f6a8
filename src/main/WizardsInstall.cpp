// The smoothing wizard and the self test join the program's main window.
#include "app/Application.h"
#include "wizards/WizardWiring.h"

namespace {
const bool registered = (zq::RegisterExtensionInstaller(&zq::InstallWizards), true);
}  // namespace
