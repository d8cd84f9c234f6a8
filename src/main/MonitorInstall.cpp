// The status monitor, the drive-error window and the alarm history window join
// the program's main window.
#include "app/Application.h"
#include "monitor/MonitorWiring.h"

namespace {
const bool kMonitorRegistered = (zq::RegisterExtensionInstaller(&zq::InstallMonitors), true);
}  // namespace
