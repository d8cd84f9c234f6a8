// The interface choice and the drive address box against the simulated drive.
#include <gtest/gtest.h>

#include "link/InterfaceChoice.h"
#include "serial_test_support.h"
#include "udp_test_support.h"

using namespace zq;

namespace {

struct View : InterfaceView {
  std::vector<std::string> calls;
  bool ethernetShown = false;
  bool reconnect = false;
  bool modelSelected = true, eModelSelected = true;
  void ShowInterfaceControls(bool ethernet, bool reconnectEnabled) override {
    ethernetShown = ethernet;
    reconnect = reconnectEnabled;
  }
  void ShowIPTitleBar() override { calls.push_back("ipTitle"); }
  void ShowSerialTitleBar() override { calls.push_back("serialTitle"); }
  void ClearMotorSummary() override { calls.push_back("clearMotor"); }
  bool ModelListSelected() const override { return modelSelected; }
  void ModelListClick() override { calls.push_back("ModelList_Click"); }
  bool EModelListSelected() const override { return eModelSelected; }
  void EModelListClick() override { calls.push_back("eModelList_Click"); }
  void SaveStartupSettings() override { calls.push_back("save"); }
  int Count(const std::string& c) const { return static_cast<int>(std::count(calls.begin(), calls.end(), c)); }
};

struct ChoiceRig {
  test::SerialRig s;
  sim::UdpDrive udpDrive{0};
  UdpLink udp{s.state, test::LoopbackConfig(udpDrive.Port())};
  View view;
  InterfaceChoice choice{*s.link, udp, view};
  ChoiceRig() {
    udp.SetSettingsProbe([] { return true; });
    udp.SetAddressSource([] { return QStringLiteral("127.0.0.1"); });
    s.link->SetEthernet(&udp);
  }
};

}  // namespace

TEST(InterfaceChoice, SwitchingClosesOneLinkAndOpensTheOther) {
  ChoiceRig rig;
  ASSERT_TRUE(rig.s.Ready());
  ASSERT_FALSE(rig.udp.IsBound());

  rig.s.view.ethernet = true;
  rig.choice.optEthernet_Click();
  EXPECT_TRUE(rig.s.link->NoCommPort());
  EXPECT_TRUE(rig.udp.IsBound());
  EXPECT_TRUE(rig.view.ethernetShown);
  EXPECT_FALSE(rig.view.reconnect);
  EXPECT_EQ(rig.view.calls, (std::vector<std::string>{"ipTitle", "clearMotor", "eModelList_Click"}));

  rig.view.calls.clear();
  rig.s.view.ethernet = false;
  rig.choice.optSerial_Click();
  EXPECT_FALSE(rig.s.link->NoCommPort());
  EXPECT_FALSE(rig.udp.IsBound());
  EXPECT_FALSE(rig.view.ethernetShown);
  EXPECT_TRUE(rig.view.reconnect);
  EXPECT_EQ(rig.view.calls, (std::vector<std::string>{"serialTitle", "clearMotor", "ModelList_Click"}));
  // Opening a port writes "0" to it.
  EXPECT_TRUE(rig.s.DriveGot(1));
  EXPECT_TRUE(rig.s.drive.Received().contains('0'));

  // And back again: the socket binds anew.
  rig.s.view.ethernet = true;
  rig.choice.optEthernet_Click();
  EXPECT_TRUE(rig.s.link->NoCommPort());
  EXPECT_TRUE(rig.udp.IsBound());
}

TEST(InterfaceChoice, NoSelectedModelRunsNoListHandler) {
  ChoiceRig rig;
  rig.view.modelSelected = rig.view.eModelSelected = false;
  rig.choice.optEthernet_Click();
  rig.choice.optSerial_Click();
  EXPECT_EQ(rig.view.Count("eModelList_Click") + rig.view.Count("ModelList_Click"), 0);
}

TEST(UdpAddressBox, PickingAnotherEntryClearsTheMotorSummaryOnce) {
  ChoiceRig rig;
  rig.s.view.ethernet = true;
  rig.choice.optEthernet_Click();
  rig.view.calls.clear();
  struct Step {
    int index;
    int cleared;  // motor summary clears so far
  };
  for (const Step& st : {Step{0, 0}, Step{2, 1}, Step{2, 1}, Step{1, 2}}) {
    rig.choice.txtIPComboBox_Click(st.index);
    EXPECT_EQ(rig.view.Count("clearMotor"), st.cleared) << st.index;
  }
  EXPECT_EQ(rig.choice.LastIPIndex, 1);
  // Each pick identifies the drive at the address quietly ("C" over UDP).
  EXPECT_EQ(rig.udpDrive.ReceivedWith(UdpOpBinaryCommand).count(QByteArray("\x00\x08\x43\x02", 4)), 4);
  EXPECT_TRUE(rig.s.prompts.Texts().isEmpty());
}

TEST(UdpAddressBox, LeavingItChecksTheAddressBeforeSaving) {
  ChoiceRig rig;
  rig.s.view.ethernet = true;
  rig.choice.optEthernet_Click();
  rig.view.calls.clear();
  rig.choice.txtIPComboBox_LostFocus(QStringLiteral("192.168.0.300"));
  EXPECT_EQ(rig.s.prompts.Texts(), QStringList{"Invalid IP address.  Example of a valid address: 192.168.0.20"});
  EXPECT_EQ(rig.view.Count("save"), 0);
  EXPECT_TRUE(rig.udpDrive.received.isEmpty());

  rig.s.prompts.Clear();
  rig.choice.txtIPComboBox_LostFocus(QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(rig.s.prompts.Texts().isEmpty());
  EXPECT_EQ(rig.view.calls.front(), "save");
  EXPECT_FALSE(rig.udpDrive.ReceivedWith(UdpOpBinaryCommand).isEmpty());
}
