#pragma once
// Stand-in for the main window's model lists.
#include <string>

#include "model/AppState.h"

namespace zq::test {

struct FakeLists : ModelListView {
  bool ethernet = false;
  int serialModel = 0;    // selected entry's model number of the serial list; 0 none
  int ethernetModel = 0;  // of the Ethernet list
  std::string subModelText;

  bool IsEthernet() const override { return ethernet; }
  int SelectedModelNumber() const override { return ethernet ? ethernetModel : serialModel; }
  std::string SelectedSubModelText() const override { return subModelText; }
};

}  // namespace zq::test
