#include "link/InterfaceChoice.h"

#include "common/Conversation.h"
#include "common/Prompt.h"
#include "link/DriveLink.h"
#include "link/UdpLink.h"

namespace zq {

InterfaceChoice::InterfaceChoice(DriveLink& serial, UdpLink& udp, InterfaceView& view)
    : serial_(serial), udp_(udp), view_(view) {}

void InterfaceChoice::optEthernet_Click() {
  view_.ShowInterfaceControls(true, false);
  view_.ShowIPTitleBar();
  view_.ClearMotorSummary();
  if (!serial_.NoCommPort()) serial_.ClosePort();
  if (!udp_.InitWSock()) {
    // Every datagram would silently go nowhere: say so once, here.
    Prompt::Message(QStringLiteral("The Ethernet link could not be opened: the local UDP ports 7777 to 7787 "
                                   "are all in use."),
                    QString(), PromptButtons::Ok, PromptIcon::Warning);
  }
  if (view_.EModelListSelected()) view_.EModelListClick();
}

void InterfaceChoice::optSerial_Click() {
  view_.ShowInterfaceControls(false, !serial_.NoCommPort());
  view_.ShowSerialTitleBar();
  serial_.CommList_Click(serial_.CommListIndex());
  view_.ShowInterfaceControls(false, !serial_.NoCommPort());
  view_.ClearMotorSummary();
  udp_.Close();
  if (view_.ModelListSelected()) view_.ModelListClick();
}

void InterfaceChoice::IdentifyAtAddress() {
  // An exchange of its own: nothing else talks to the drive meanwhile.
  Conversation talk(QStringLiteral("Drive Address"));
  if (!talk.Taken()) return;
  serial_.CheckDrive(true, false, true);
}

bool InterfaceChoice::AddressInUse(const QString& text) const {
  return !serial_.IdentifiedAddress.isEmpty() && text == serial_.IdentifiedAddress;
}

void InterfaceChoice::txtIPComboBox_Click(int index) {
  // The address already in use picked again: nothing to ask or change.
  if (AddressInUse(udp_.AddressText())) {
    LastIPIndex = index;
    return;
  }
  IdentifyAtAddress();
  view_.ShowIPTitleBar();
  if (index != LastIPIndex) {
    LastIPIndex = index;
    view_.ClearMotorSummary();
  }
}

void InterfaceChoice::StartWithAddress(const QString& text) {
  serial_.IdentifiedAddress = ValidIP(text) ? text : QString();
}

void InterfaceChoice::txtIPComboBox_LostFocus(const QString& text) {
  // Passing through the box, or typing the address over itself, is no command.
  if (AddressInUse(text)) return;
  if (!ValidIP(text)) {
    Prompt::Message(QStringLiteral("Invalid IP address.  Example of a valid address: 192.168.0.20"), QString());
    return;
  }
  view_.SaveStartupSettings();
  view_.ShowIPTitleBar();
  IdentifyAtAddress();
}

}  // namespace zq
