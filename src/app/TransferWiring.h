#pragma once
// The UDP link, the interface choice, the drive address box and the transfers
// (Download, Upload, flash slots) on the main window. Lives as long as the
// main window; uses the serial link the serial wiring installed.
#include <QObject>
#include <memory>

#include "link/InterfaceChoice.h"
#include "link/Transfer.h"
#include "link/TransferHost.h"
#include "link/UdpLink.h"
#include "model/ParameterImage.h"

namespace zq {

class Application;
class DriveLink;
class MainForm;

class TransferWiring : public QObject, public TransferHost, public InterfaceView, public ImageDecodeHooks {
  Q_OBJECT
 public:
  TransferWiring(MainForm& form, DriveLink& serial);
  ~TransferWiring() override;

  UdpLink& udp() { return udp_; }
  ConfigTransfer& transfer() { return transfer_; }
  InterfaceChoice& choice() { return choice_; }

  // TransferHost
  bool ModelSelected() const override;
  void SetDownloadEnabled(bool on) override;
  bool CommitOpenEditors() override;
  void ResolveIOConflicts() override;
  float DriveMaxCurrent() const override;
  bool MultipleConfigsChecked() const override;
  bool MultipleConfigsOffered() const override;
  void ResetConfigSelection() override;
  void KeepSixteenConfigurations(int selected) override;
  ImageDecodeHooks* DecodeHooks() override { return this; }
  void RefreshModelSelection() override;
  void ShowKobDriveInfo() override;
  void SummarizeAll() override;
  void GetModelNumMN() override;
  int IcmpPing(const QString& address) override { return icmpPing ? icmpPing(address) : 0; }
  void BeginUpload() override;
  void EndUpload(bool recordsTaken) override;
  QString TakeFoundDriveText(bool nothingSent) override;
  bool UploadResetsRecords() const override;
  void NoteLaterConfigurationsReset(bool dropped) override;
  // The ICMP echo before an Ethernet upload (the Ethernet tools set it).
  std::function<int(const QString&)> icmpPing;

  // InterfaceView
  void ShowInterfaceControls(bool ethernet, bool reconnectEnabled) override;
  void ShowIPTitleBar() override;
  void ShowSerialTitleBar() override;
  void ClearMotorSummary() override;
  bool ModelListSelected() const override;
  void ModelListClick() override;
  bool EModelListSelected() const override;
  void EModelListClick() override;
  void SaveStartupSettings() override;

  // ImageDecodeHooks
  std::string GetKOBPartNoX(int model, int subModel) override;
  void CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) override;
  void ShowSubModelList(bool visible) override;
  void QueryEIP() override;
  void LimitConfigCurrent(DriveConfig& config) override;
  void LimitIdleCurrent(DriveConfig& config) override;
  void ShowMotionMode() override;
  void SummarizeEncoder() override;

 private:
  MainForm& form_;
  DriveLink& serial_;
  UdpLink udp_;
  ConfigTransfer transfer_;
  InterfaceChoice choice_;
};

// Creates the wiring for the application's main window (after the serial link).
TransferWiring& InstallTransfer(Application& app);
TransferWiring* TransferOf(MainForm& form);

}  // namespace zq
