/*
 * Installs the main window's subsystems in a fixed order: the serial and transfer wirings precede
 * the Ethernet tools, which use their links.
 */
#include "app/Application.h"
#include "app/EthernetToolsWiring.h"
#include "app/PictureWiring.h"
#include "app/MainFormModels.h"
#include "app/MenuCommands.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"

namespace zq {

void InstallExtensions(Application& app) {
  InstallPicture(app);
  InstallModelSelection(app);
  InstallSerialLink(app);
  InstallTransfer(app);
  InstallEthernetTools(app);
  InstallMenuCommands(app);
}

}  // namespace zq
