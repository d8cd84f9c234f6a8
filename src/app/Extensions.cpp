#include "app/Application.h"
#include "app/SerialLinkWiring.h"

namespace zq {

void InstallExtensions(Application& app) {
  InstallSerialLink(app);
}

}  // namespace zq
