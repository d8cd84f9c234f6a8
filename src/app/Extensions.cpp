#include "app/Application.h"
#include "app/MainFormModels.h"
#include "app/SerialLinkWiring.h"

namespace zq {

void InstallExtensions(Application& app) {
  InstallModelSelection(app);
  InstallSerialLink(app);
}

}  // namespace zq
