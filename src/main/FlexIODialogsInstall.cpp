// The command-mode dialog of drives with configurable I/O points joins the
// program's command-mode dialogs, its Advanced button opening the advanced
// analog settings.
#include "app/Application.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/CommandModesWiring.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "main/AdvancedOpeners.h"

namespace {

void InstallFlexIODialogs(zq::Application& app) {
  zq::InstallCommandModes(app);  // once, whichever installer runs first
  zq::CommandModes* modes = zq::CommandModesOf(app.mainForm());
  if (!modes) return;
  modes->dialogs().RegisterVariant(QString::fromLatin1(zq::KWLdialogFlexIO::kName),
                                   [](zq::CommandModeHost& host) -> zq::ModeDialog* {
                                     auto* d = new zq::KWLdialogFlexIO(host);
                                     d->SetAdvancedSettingsOpener(zq::FlexIOAdvancedOpener(d));
                                     return d;
                                   });
}

const bool registered = (zq::RegisterExtensionInstaller(&InstallFlexIODialogs), true);

}  // namespace
