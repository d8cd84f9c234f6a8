#include "app/Application.h"

namespace zq {

void InstallExtensions(Application& app) {
  (void)app;
}

}  // namespace zq
