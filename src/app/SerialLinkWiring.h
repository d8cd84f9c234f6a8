#pragma once
// The serial link on the main window: the port list `CommList`, the Reconnect
// button, the firmware label, the drive's own messages and identification,
// which selects models through the main window's lists. The link lives as long
// as the main window.
#include <QObject>
#include <memory>

#include "link/DriveLink.h"
#include "link/SerialModelQuery.h"

namespace zq {

class Application;
class Catalogue;
class MainForm;
class ModelSelection;

class SerialLinkWiring : public QObject, public LinkHost, public DriveModelSelector {
  Q_OBJECT
 public:
  explicit SerialLinkWiring(MainForm& form);
  ~SerialLinkWiring() override;

  DriveLink& link() { return link_; }
  // Tests put their own ports in place before the main window loads.
  void SetPortProvider(std::unique_ptr<PortProvider> ports);
  // The catalogue's model selection: the link selects through it (as the
  // program, so changed records are not reset unasked), and it asks the drive
  // through the link.
  void AttachCatalogue(ModelSelection* selection, Catalogue* catalogue);
  // Attaches the main window's installed model selection, when there is one.
  void AttachInstalledCatalogue();

  // LinkHost
  void SetPortEntries(const QStringList& entries) override;
  void ShowPortChosen(int index) override;
  void SetReconnectEnabled(bool on) override;
  void ShowSerialTitleBar(const QString& port) override;
  void ClearMotorSummary() override;
  void SetDriveVersionText(const QString& text) override;
  void Beep() override;
  void ChooseSerialInterface() override;
  void ChooseEthernetInterface() override;
  bool UploadClick() override;

  // DriveModelSelector
  int SerialIndexOfModel(int model) const override;
  int SelectedSerialIndex() const override;
  int SerialIndexOfName(const std::string& name) const override;
  std::string SerialNameOfIndex(int index) const override;
  void SelectSerialIndex(int index) override;
  int EthernetIndexOfModel(int model) const override;
  int SelectedEthernetIndex() const override;
  int EthernetIndexOfName(const std::string& name) const override;
  std::string EthernetNameOfIndex(int index) const override;
  void SelectEthernetIndex(int index) override;
  bool SubModelListVisible() const override;
  int SelectedSubModel() const override;
  void SelectSubModel(int subModel) override;
  std::string KobPartNo(int model, int subModel) const override;
  std::string Keva5PartNo(int model, int subModel) const override;
  bool SubModelListOffers(const std::string& partNo, bool keva5, bool ethernet) const override;
  int GetModelNumMN() override;
  bool DriveIsKOB() const override;
  bool DriveIsKOB11() const override;
  bool DriveIsDAV() const override;
  bool DriveIsKEVA5CN() const override;
  bool DriveIsKEVA6() const override;
  bool DriveIsZQ() const override;
  int EIPmodel(int model) const override;
  void BeginProgramChange() override;
  void EndProgramChange() override;

 private:
  MainForm& form_;
  std::unique_ptr<PortProvider> ports_;
  DriveLink link_;
  SerialModelQuery query_;
  ModelSelection* selection_ = nullptr;
  Catalogue* catalogue_ = nullptr;
};

// Creates the link for the application's main window and plugs it in.
SerialLinkWiring& InstallSerialLink(Application& app);
// The main window's serial link wiring, or nullptr when none was installed.
SerialLinkWiring* SerialLinkOf(MainForm& form);

}  // namespace zq
