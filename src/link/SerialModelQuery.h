#pragma once
// The model selection's view of the serial link: whether the port is open, a
// quiet identification and the KEVA6 model-number query.
#include "catalogue/ModelSelection.h"
#include "link/DriveLink.h"

namespace zq {

class SerialModelQuery : public ModelSelectionLink {
 public:
  explicit SerialModelQuery(DriveLink& link) : link_(link) {}
  bool CommPortOpen() const override { return !link_.NoCommPort(); }
  void SilentCheckDrive() override { link_.SilentCheckDrive(false); }
  int BeginModelNumberQuery() override { return link_.BeginModelNumberQuery(); }
  void EndModelNumberQuery() override { link_.EndModelNumberQuery(); }

 private:
  DriveLink& link_;
};

}  // namespace zq
