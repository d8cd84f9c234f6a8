// The command-mode dialog of drives with configurable I/O points joins the
// program's command-mode dialogs.
#include "main/FlexIODialogs.h"

namespace {
const bool kFlexIODialogsRegistered = (zq::RegisterExtensionInstaller(&zq::InstallFlexIODialogs), true);
}  // namespace
