// The command-mode dialog of drives with configurable I/O points joins the
// program's command-mode dialogs.
#include "app/Application.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"

namespace {

void InstallFlexIODialogs(zq::Application& app) {
  zq::InstallCommandModes(app);  // once, whichever installer runs first
  if (zq::CommandModes* modes = zq::CommandModesOf(app.mainForm())) zq::RegisterKWLdialogFlexIO(modes->dialogs());
}

const bool registered = (zq::RegisterExtensionInstaller(&InstallFlexIODialogs), true);

}  // namespace
