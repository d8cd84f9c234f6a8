#pragma once
// The choice between the serial port and Ethernet (`optSerial`, `optEthernet`)
// and the drive address box `txtIPComboBox` with its history. Exactly one link
// is in use: choosing Ethernet closes the port and binds the socket; choosing
// serial opens the port chosen in the port list and closes the socket.
#include <QString>

namespace zq {

class DriveLink;
class UdpLink;

// The main window's controls that the choice switches.
class InterfaceView {
 public:
  virtual ~InterfaceView() = default;
  // Serial: port list and Reconnect shown, address box hidden, serial model
  // list shown; Ethernet the other way round. Reconnect is enabled only on
  // serial with a port open.
  virtual void ShowInterfaceControls(bool ethernet, bool reconnectEnabled) = 0;
  virtual void ShowIPTitleBar() = 0;
  virtual void ShowSerialTitleBar() = 0;
  virtual void ClearMotorSummary() = 0;
  // The model list of each interface: whether an entry is selected, and its handler.
  virtual bool ModelListSelected() const = 0;
  virtual void ModelListClick() = 0;
  virtual bool EModelListSelected() const = 0;
  virtual void EModelListClick() = 0;
  // The address history in the settings store.
  virtual void SaveStartupSettings() = 0;
};

class InterfaceChoice {
 public:
  InterfaceChoice(DriveLink& serial, UdpLink& udp, InterfaceView& view);

  void optEthernet_Click();
  void optSerial_Click();
  // An address was picked from the history (its list index).
  void txtIPComboBox_Click(int index);
  // The user left the address box with `text` in it. Both are commands only
  // for an address other than the one in use.
  void txtIPComboBox_LostFocus(const QString& text);
  // The address the program starts with is the one in use.
  void StartWithAddress(const QString& text);

  // List index of the address box at the last pick that changed it.
  int LastIPIndex = 0;

 private:
  // Identifies the drive at the address in the box, quietly.
  void IdentifyAtAddress();
  // `text` is the address whose drive was identified last (or the one the
  // program started with).
  bool AddressInUse(const QString& text) const;

  DriveLink& serial_;
  UdpLink& udp_;
  InterfaceView& view_;
};

}  // namespace zq
