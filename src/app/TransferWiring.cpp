/*
 * Connects the UDP link, the interface choice and the configuration transfers to the main window.
 * Button clicks and window hooks come in through the constructor's lambdas and go to choice_, udp_
 * or transfer_. Those call back through TransferHost, InterfaceView and ImageDecodeHooks, whose
 * methods here pass the work to widgets, form hooks or the installed model selection. Hooks and
 * models are optional: where they are absent the call does nothing or returns a neutral value.
 */
#include "app/TransferWiring.h"

#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "app/SerialLinkWiring.h"
#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/RecordGates.h"
#include "common/RecordWatch.h"
#include "common/WaitWindow.h"
#include "link/DriveLink.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"

namespace zq {

// udp_ must be declared before transfer_ and choice_, since both receive a reference to it. The
// serial link belongs to SerialLinkWiring and is only referred to here.
TransferWiring::TransferWiring(MainForm& form, DriveLink& serial)
    : QObject(&form),
      form_(form),
      serial_(serial),
      udp_(form.state()),
      transfer_(form.state(), serial, udp_),
      choice_(serial, udp_, *this) {
  // TransferOf finds the wiring by this name, so both places must use the same text.
  setObjectName(QStringLiteral("TransferWiring"));
  Ui::MainForm* ui = form.ui();
  // The address is handed over as a function, not a value, so the box is read at the moment the
  // link asks for it.
  udp_.SetAddressSource([ui] { return ui->txtIPComboBox->currentText(); });
  udp_.SetEthernetTest([&form] { return form.IsEthernet(); });
  serial_.SetEthernet(&udp_);
  transfer_.SetHost(this);
  transfer_.SetWindowParent(&form);

  MainFormHooks& h = form.hooks;
  // The PC's address shown follows the drive address: it is the one the
  // datagrams to that drive leave from.
  auto showLocalAddress = [this, ui] {
    // While the socket is not bound there is no local address to show, and the label keeps its
    // text.
    if (udp_.IsBound()) ui->myIP->setText(udp_.LocalAddressText());
  };
  h.initWSock = [this, showLocalAddress] {
    udp_.InitWSock();
    showLocalAddress();
  };
  // The switch comes first and the label second, because the switch can change the address that is
  // shown.
  h.interfaceSwitched = [this, showLocalAddress](bool ethernet) {
    if (ethernet)
      choice_.optEthernet_Click();
    else
      choice_.optSerial_Click();
    showLocalAddress();
  };
  h.setRemoteHost = [this](const QString& address) { choice_.StartWithAddress(address); };
  h.txtIPComboBoxClick = [this, ui, showLocalAddress] {
    choice_.txtIPComboBox_Click(ui->txtIPComboBox->currentIndex());
    showLocalAddress();
  };
  h.txtIPComboBoxLostFocus = [this, ui, showLocalAddress] {
    choice_.txtIPComboBox_LostFocus(ui->txtIPComboBox->currentText());
    showLocalAddress();
  };
  // Every conversation with the drive names the drive selected and its link.
  Conversation::SetHost(&form, [ui, this](Conversation::Awaited awaited) {
    // The interface decides which model list and which address name the drive: the Ethernet list
    // with the IP address, or the serial list with the chosen port.
    if (form_.IsEthernet())
      return WaitWindow::DriveText(ui->eModelList->currentText(), true, udp_.AddressText(), awaited);
    return WaitWindow::DriveText(ui->ModelList->currentText(), false, ui->CommList->currentText(), awaited);
  });
  connect(ui->Download, &QPushButton::clicked, this, [this] { transfer_.Download_Click(); });
  connect(ui->Upload, &QPushButton::clicked, this, [this] { transfer_.Upload_Click(); });
}

TransferWiring::~TransferWiring() = default;

// ---- TransferHost ----

bool TransferWiring::ModelSelected() const { return form_.SelectedModelNumber() != 0; }

void TransferWiring::SetDownloadEnabled(bool on) { form_.ui()->Download->setEnabled(on); }

bool TransferWiring::CommitOpenEditors() {
  // The download sends the current record only: the changes the windows on
  // it hold are taken, a window on another configuration keeps its own.
  return TakeWindowChanges(form_.state().doc.CurrentConfigIndex);
}

void TransferWiring::ResolveIOConflicts() {
  if (form_.hooks.resolveIOConflicts) form_.hooks.resolveIOConflicts();
}

// Without installed models there is no drive table, and the null pointer tells GetDriveMaxCurrent
// so.
float TransferWiring::DriveMaxCurrent() const {
  if (MainFormModels* m = ModelsOf(form_)) return GetDriveMaxCurrent(&m->catalogue().DriveModels());
  return GetDriveMaxCurrent(nullptr);
}

bool TransferWiring::MultipleConfigsChecked() const { return form_.ui()->MenuMultipleConfigs->isChecked(); }

bool TransferWiring::MultipleConfigsOffered() const { return form_.ui()->MenuMultipleConfigs->isVisible(); }

// Configurations count from 0, so this selects the first.
void TransferWiring::ResetConfigSelection() { form_.SelectConfiguration(0); }

void TransferWiring::KeepSixteenConfigurations(int selected) {
  form_.ShowConfigurationCount(true, selected);
}

void TransferWiring::RefreshModelSelection() {
  // The model handler makes a document of one configuration; the upload
  // replaced one of its configurations: the count and the one selected stay.
  const bool sixteen = MultipleConfigsChecked();
  // Both values are read before ModelListClick, which changes them. With sixteen configurations
  // and number 5 selected, the click leaves a document of one, and KeepSixteenConfigurations(5)
  // then brings back the count and the selection.
  const int selected = form_.state().doc.CurrentConfigIndex;
  ModelListClick();
  if (sixteen) KeepSixteenConfigurations(selected);
}

void TransferWiring::ShowKobDriveInfo() {
  if (MainFormModels* m = ModelsOf(form_)) m->selection().ShowKobDriveInfo();
}

void TransferWiring::SummarizeAll() {
  // After an upload: the open forms show the records it brought.
  FormRegistry::instance().RefillOpenForms();
  if (form_.hooks.summarizeAll) form_.hooks.summarizeAll();
}

// BeginUpload and EndUpload form a pair around one upload; recordsTaken tells the selection
// whether the drive's records were accepted.
void TransferWiring::BeginUpload() {
  if (MainFormModels* m = ModelsOf(form_)) m->selection().BeginUpload();
}

void TransferWiring::EndUpload(bool recordsTaken) {
  if (MainFormModels* m = ModelsOf(form_)) m->selection().EndUpload(recordsTaken);
}

// Without installed models nothing resets the records, so the answer is false.
bool TransferWiring::UploadResetsRecords() const {
  MainFormModels* m = ModelsOf(form_);
  return m && m->selection().UploadResetsRecords();
}

void TransferWiring::NoteLaterConfigurationsReset(bool dropped) {
  if (MainFormModels* m = ModelsOf(form_)) m->selection().NoteLaterConfigurationsReset(dropped);
}

QString TransferWiring::TakeFoundDriveText(bool nothingSent) {
  MainFormModels* m = ModelsOf(form_);
  return m ? m->selection().TakeFoundDriveText(nothingSent) : QString();
}

void TransferWiring::GetModelNumMN() {
  if (SerialLinkWiring* s = SerialLinkOf(form_)) s->GetModelNumMN();
}

// ---- InterfaceView ----

void TransferWiring::ShowInterfaceControls(bool ethernet, bool reconnectEnabled) {
  Ui::MainForm* ui = form_.ui();
  // The serial and Ethernet controls are shown in exchange for each other, so only one model list
  // and one address control can be seen at a time.
  ui->Reconnect->setVisible(!ethernet);
  // On Ethernet the reconnectEnabled argument is not used, and the hidden button keeps its state.
  if (!ethernet) ui->Reconnect->setEnabled(reconnectEnabled);
  ui->CommList->setVisible(!ethernet);
  ui->CommList->setEnabled(!ethernet);
  ui->txtIPComboBox->setVisible(ethernet);
  ui->txtIPComboBox->setEnabled(ethernet);
  ui->ModelList->setVisible(!ethernet);
  ui->eModelList->setVisible(ethernet);
}

void TransferWiring::ShowIPTitleBar() { form_.ShowIPTitleBar(); }
void TransferWiring::ShowSerialTitleBar() { form_.ShowSerialTitleBar(); }

void TransferWiring::ClearMotorSummary() {
  if (form_.hooks.clearMotorSummary) form_.hooks.clearMotorSummary();
}

// Qt gives index -1 when no entry is selected; 0 is the first entry and counts as selected.
bool TransferWiring::ModelListSelected() const { return form_.ui()->ModelList->currentIndex() >= 0; }

void TransferWiring::ModelListClick() {
  if (form_.hooks.modelListClick) form_.hooks.modelListClick();
}

bool TransferWiring::EModelListSelected() const { return form_.ui()->eModelList->currentIndex() >= 0; }

void TransferWiring::EModelListClick() {
  if (form_.hooks.eModelListClick) form_.hooks.eModelListClick();
}

void TransferWiring::SaveStartupSettings() { form_.SaveStartupSettings(); }

// ---- ImageDecodeHooks ----

std::string TransferWiring::GetKOBPartNoX(int model, int subModel) {
  MainFormModels* m = ModelsOf(form_);
  return m ? m->catalogue().GetKOBPartNoX(model, subModel).toStdString() : std::string();
}

void TransferWiring::CopyMotorToConfig(const CustomMotorParams& motor, DriveConfig& config) {
  MainFormModels* m = ModelsOf(form_);
  // Without a model selection the configuration is left untouched, its connection included.
  if (!m) return;
  // The copy must come first: the fill below works on the motor that has just been put into
  // config.Motor.
  m->selection().CopyMotorToConfig(motor, config);
  // The image holds no connection: the catalogue's for that motor, never the
  // one of the motor the record had before.
  if (!m->selection().FillUnfiledMotorFields(config.Motor)) config.Motor.Connection.clear();
}

void TransferWiring::ShowSubModelList(bool visible) { form_.ui()->SubModelList->setVisible(visible); }

void TransferWiring::QueryEIP() { udp_.QueryEIP(); }

void TransferWiring::LimitConfigCurrent(DriveConfig& config) {
  if (MainFormModels* m = ModelsOf(form_)) m->selection().LimitConfigCurrent(config);
}

// This is a static function, so unlike LimitConfigCurrent it also works when no models are
// installed.
void TransferWiring::LimitIdleCurrent(DriveConfig& config) { ModelSelection::LimitIdleCurrent(config); }

void TransferWiring::ShowMotionMode() {
  if (form_.hooks.showMotionMode) form_.hooks.showMotionMode();
}

void TransferWiring::SummarizeEncoder() {
  // The encoder rows are part of the whole summary (the decoding is not done yet).
  if (form_.hooks.summarizeAll) form_.hooks.summarizeAll();
}

// ---- installation ----

TransferWiring& InstallTransfer(Application& app) {
  // Returns the existing wiring on a second call. Another one would connect Download and Upload
  // again, and one click would start two transfers.
  if (TransferWiring* existing = TransferOf(app.mainForm())) return *existing;
  // The serial link has to exist first, as the constructor takes a reference to it.
  // InstallSerialLink creates it or returns the one already there.
  SerialLinkWiring& serial = InstallSerialLink(app);
  return *new TransferWiring(app.mainForm(), serial.link());
}

// Gives nullptr until InstallTransfer has run; callers must test for it.
TransferWiring* TransferOf(MainForm& form) {
  return form.findChild<TransferWiring*>(QStringLiteral("TransferWiring"), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
