// The smoothing wizard and the self test join the program's main window, on
// the status monitors' session link.
#include "app/Application.h"
#include "dialogs/motor/WizardWiring.h"
#include "monitor/MonitorWiring.h"

namespace {
void InstallWizardsOnMonitorLink(zq::Application& app) {
  // The session link: whichever installer ran first.
  zq::InstallMonitors(app);
  zq::InstallWizards(app, zq::MonitorWiringOf(app.mainForm())->link());
}
const bool kWizardsRegistered = (zq::RegisterExtensionInstaller(&InstallWizardsOnMonitorLink), true);
}  // namespace
