#pragma once
// The Ethernet tools on the main window: the IP-table windows, drive discovery,
// the drive ping, the outside tools of the Tools menu and the text-field
// exchange link with its timer `Timer3`. Lives as long as the main window; uses
// the serial link and the UDP link the other wirings installed.
#include <QObject>
#include <memory>

#include "link/Discovery.h"
#include "link/ExchangeLink.h"
#include "link/IPTable.h"
#include "link/OutsideTools.h"
#include "link/Ping.h"

namespace zq {

class Application;
class DriveLink;
class DriveModelSelector;
class IPDialog;
class IPDialogNoSwitch;
class MainForm;
class UdpLink;

class EthernetToolsWiring : public QObject,
                            public DiscoveryHost,
                            public OutsideToolsHost,
                            public ExchangeHost {
  Q_OBJECT
 public:
  EthernetToolsWiring(MainForm& form, DriveLink& serial, UdpLink& udp, DriveModelSelector& models);
  ~EthernetToolsWiring() override;

  // Menu handlers.
  void MenuIPtable_Click();
  void MenuDriveDisc_Click();
  void MenuPingDrive_Click();
  void MenuZProgrammer_Click();
  void MenuFirmwareDownloader_Click();

  IPTableLink& ipTable() { return table_; }
  IPDialog& ipDialog();
  IPDialogNoSwitch& ipDialogNoSwitch();
  DriveDiscovery& discovery() { return discovery_; }
  DrivePing& ping() { return ping_; }
  OutsideTools& tools() { return tools_; }
  ExchangeLink& exchange() { return exchange_; }

  // DiscoveryHost
  void EnableMainControls(bool enabled) override;
  void TakeDriveAddress(const QString& address) override;

  // OutsideToolsHost
  void EnableNonTimerControls(bool enabled) override;
  void StopLinkTimer() override;
  void StartLinkTimer() override;
  void BringToFront() override;
  void InitWSock() override;
  QString ApplicationTitle() const override;
  bool DriveIsKEVA6() const override;

  // ExchangeHost
  QString AddressText() const override;
  void SetAddressText(const QString& text) override;
  int PortPosition() const override;
  void SelectPort(int position) override;
  bool EthernetOn() const override;
  bool SerialOn() const override;
  void ChooseEthernet() override;
  void ChooseSerial() override;
  void SetReconnectEnabled(bool enabled) override;
  QString SubModelText() const override;
  QString AddressPrefix() const override;

 private:
  MainForm& form_;
  UdpLink& udp_;
  DriveModelSelector& models_;
  IPTableLink table_;
  std::unique_ptr<IPDialog> ipDialog_;
  std::unique_ptr<IPDialogNoSwitch> ipDialogNoSwitch_;
  DrivePing ping_;
  DriveDiscovery discovery_;
  OutsideTools tools_;
  ExchangeLink exchange_;
};

// Creates the wiring for the application's main window (after the transfers).
EthernetToolsWiring& InstallEthernetTools(Application& app);
EthernetToolsWiring* EthernetToolsOf(MainForm& form);

}  // namespace zq
