// The interface choice and the drive address box against the simulated drive.
#include <gtest/gtest.h>

#include "link/InterfaceChoice.h"
#include "serial_test_support.h"
#include "udp_test_support.h"

using namespace zq;

namespace {

// Commands are logged by name in calls, in the order they come, so a test can compare the whole
// sequence. ShowInterfaceControls is the exception: it leaves no entry, and just its latest
// arguments are kept.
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

// Members are built from top to bottom and use those above them: udp needs the serial rig's state
// and the port the simulated drive got, and choice is given the link, udp and view. Moving one
// above what it uses would hand over an object not yet built.
struct ChoiceRig {
  test::SerialRig s;
  sim::UdpDrive udpDrive{0};
  UdpLink udp{s.state, test::LoopbackConfig(udpDrive.Port())};
  View view;
  InterfaceChoice choice{*s.link, udp, view};
  // What the address box holds.
  QString address = QStringLiteral("127.0.0.1");
  ChoiceRig() {
    udp.SetSettingsProbe([] { return true; });
    // The lambda reads the member when it is called, so a test changes the box by assigning to
    // address. It captures this, so a rig must stay where it was built.
    udp.SetAddressSource([this] { return address; });
    s.link->SetEthernet(&udp);
  }
};

}  // namespace

TEST(InterfaceChoice, SwitchingClosesOneLinkAndOpensTheOther) {
  ChoiceRig rig;
  ASSERT_TRUE(rig.s.Ready());
  ASSERT_FALSE(rig.udp.IsBound());

  // The serial rig has a view of its own, apart from rig.view. Its ethernet flag is set by hand
  // before the click, since nothing in View changes it.
  rig.s.view.ethernet = true;
  rig.choice.optEthernet_Click();
  EXPECT_TRUE(rig.s.link->NoCommPort());
  EXPECT_TRUE(rig.udp.IsBound());
  EXPECT_TRUE(rig.view.ethernetShown);
  EXPECT_FALSE(rig.view.reconnect);
  // The order counts too: title bar, motor summary, then the list handler of the interface
  // switched to.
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
  // The two switches run different list handlers, so both selections are off before either is
  // tried.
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
    const char* address;  // the entry's
    int cleared;          // motor summary clears so far
    int asked;            // identifications of the drive at 127.0.0.1 so far
  };
  // 127.0.0.9: no drive answers there.
  for (const Step& st : {Step{0, "127.0.0.1", 0, 1}, Step{2, "127.0.0.9", 1, 1}, Step{2, "127.0.0.9", 1, 1},
                         Step{1, "127.0.0.1", 2, 2}, Step{1, "127.0.0.1", 2, 2}}) {
    // The click gets just the index, so the text must be in place first. Index 0 clears nothing
    // but identifies the drive. Index 2 clears once, and the count here stays 1 because another
    // address is asked. Its repeat changes nothing. Index 1 clears again and identifies this drive
    // a second time, as another address was picked in between.
    rig.address = QString::fromLatin1(st.address);
    rig.choice.txtIPComboBox_Click(st.index);
    EXPECT_EQ(rig.view.Count("clearMotor"), st.cleared) << st.index;
    // A pick identifies the drive at the address quietly ("C" over UDP),
    // unless its drive is the one identified last.
    EXPECT_EQ(rig.udpDrive.ReceivedWith(UdpOpBinaryCommand).count(QByteArray("\x00\x08\x43\x02", 4)), st.asked)
        << st.index;
  }
  EXPECT_EQ(rig.choice.LastIPIndex, 1);
  EXPECT_TRUE(rig.s.prompts.Texts().isEmpty());
}

TEST(UdpAddressBox, LeavingItChecksTheAddressBeforeSaving) {
  ChoiceRig rig;
  rig.s.view.ethernet = true;
  rig.choice.optEthernet_Click();
  rig.view.calls.clear();
  // The last group, 300, is above 255, so there is one message, no save and no datagram.
  rig.choice.txtIPComboBox_LostFocus(QStringLiteral("192.168.0.300"));
  EXPECT_EQ(rig.s.prompts.Texts(), QStringList{"Invalid IP address.  Example of a valid address: 192.168.0.20"});
  EXPECT_EQ(rig.view.Count("save"), 0);
  EXPECT_TRUE(rig.udpDrive.received.isEmpty());

  rig.s.prompts.Clear();
  rig.choice.txtIPComboBox_LostFocus(QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(rig.s.prompts.Texts().isEmpty());
  // The save has to be the first entry, ahead of whatever else leaving the box sets off.
  EXPECT_EQ(rig.view.calls.front(), "save");
  EXPECT_FALSE(rig.udpDrive.ReceivedWith(UdpOpBinaryCommand).isEmpty());
}

// Leaving the box on the address whose drive answered last, or on the one
// the program started with, is no command: nothing is saved or asked.
TEST(UdpAddressBox, LeavingItOnTheAddressInUseDoesNothing) {
  for (const bool started : {true, false}) {
    SCOPED_TRACE(started ? "the address started with" : "the address identified");
    ChoiceRig rig;
    rig.s.view.ethernet = true;
    rig.choice.optEthernet_Click();
    if (started) {
      rig.choice.StartWithAddress(QStringLiteral("127.0.0.1"));
    } else {
      rig.choice.txtIPComboBox_LostFocus(QStringLiteral("127.0.0.1"));
      ASSERT_FALSE(rig.udpDrive.ReceivedWith(UdpOpBinaryCommand).isEmpty());
    }
    // The setup itself logs view calls and may send datagrams, so both logs are emptied to leave
    // what the second leaving and the repeated pick cause.
    rig.view.calls.clear();
    rig.udpDrive.ClearLog();
    rig.choice.txtIPComboBox_LostFocus(QStringLiteral("127.0.0.1"));
    rig.choice.txtIPComboBox_Click(rig.choice.LastIPIndex);
    EXPECT_TRUE(rig.udpDrive.received.isEmpty());
    EXPECT_EQ(rig.view.calls, std::vector<std::string>{});
    EXPECT_TRUE(rig.s.prompts.Texts().isEmpty());
  }
}
