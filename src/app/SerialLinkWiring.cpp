/*
 * Joins the serial link to the main window in both directions. The window reaches the link through
 * the hooks set in the constructor and the Reconnect button; the link answers through the LinkHost
 * and DriveModelSelector methods, which read and write the window's widgets. Model choices go
 * through the attached ModelSelection, and until there is one through the window's own click
 * hooks. The selection in turn is given query_, which works over the same link.
 */
#include "app/SerialLinkWiring.h"

#include <QApplication>
#include <QSignalBlocker>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainFormModels.h"
#include "app/TransferWiring.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ModelSelection.h"
#include "common/SettingsStore.h"
#include "link/CommandSet.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"

namespace zq {

// The order of the members matters: link_ refers to the provider held by ports_, and query_ refers
// to link_, so each must exist before the next is built. The form is the QObject parent and
// deletes this object.
SerialLinkWiring::SerialLinkWiring(MainForm& form)
    : QObject(&form),
      form_(form),
      ports_(MakeDefaultPortProvider()),
      link_(form.state(), *ports_),
      query_(link_) {
  // SerialLinkOf searches for this exact name. If the two differed, InstallSerialLink would find
  // nothing and build a second wiring.
  setObjectName(QStringLiteral("SerialLinkWiring"));
  link_.SetHost(this);
  link_.SetSelector(this);
  // Kept in the settings store (section "Drive", key "ConfirmCode"), never shown.
  link_.SetConfirmCode(ConfirmCode::FromSetting(
      form.settings().Get(QStringLiteral("Drive"), QStringLiteral("ConfirmCode"), QString())));

  MainFormHooks& h = form.hooks;
  h.loadCommList = [this] {
    AttachInstalledCatalogue();  // whichever was installed first, both are there now
    link_.LoadCommList();
  };
  h.startComm = [this] { link_.StartComm(); };
  h.clearReceive = [this] {
    link_.Reply().Renew();
    RxBufClear(link_.SerialRx());
  };
  h.commListClick = [this] { link_.CommList_Click(form_.ui()->CommList->currentIndex()); };
  h.commPortOpen = [this] { return !link_.NoCommPort(); };
  // The closing message goes out only when the selected drive is a CANopen one and a port is
  // there; otherwise the hook does nothing.
  h.sendCanOpenStop = [this] {
    if (zq::DriveIsCanOpen(form_.state()) && !link_.NoCommPort()) link_.WriteRaw(cmd::CanOpenClosing);
  };
  connect(form.ui()->Reconnect, &QPushButton::clicked, this, [this] { link_.Reconnect_Click(); });
}

SerialLinkWiring::~SerialLinkWiring() = default;

// The link is pointed at the new provider before the move destroys the old one, so it never refers
// to a deleted provider. A null provider is ignored and the present one stays.
void SerialLinkWiring::SetPortProvider(std::unique_ptr<PortProvider> ports) {
  if (!ports) return;
  link_.SetPortProvider(*ports);
  ports_ = std::move(ports);
}

// Does nothing once a selection is attached, so it can be called again at any time. While the
// models are not installed selection_ stays null, and the next call tries again.
void SerialLinkWiring::AttachInstalledCatalogue() {
  if (selection_) return;
  if (MainFormModels* models = ModelsOf(form_)) AttachCatalogue(&models->selection(), &models->catalogue());
}

// Neither pointer is owned, so both objects must outlive their use here. The selection receives
// the address of query_, a member, which is valid only as long as this wiring.
void SerialLinkWiring::AttachCatalogue(ModelSelection* selection, Catalogue* catalogue) {
  selection_ = selection;
  catalogue_ = catalogue;
  if (selection_) selection_->SetLink(&query_);
}

// ---- LinkHost ----

void SerialLinkWiring::SetPortEntries(const QStringList& entries) {
  QComboBox* list = form_.ui()->CommList;
  // Filling an empty combo box makes its first entry current. Unblocked, that signal would look as
  // if the user had picked a port. The blocker lifts itself at the end of the function.
  const QSignalBlocker block(list);
  list->clear();
  list->addItems(entries);
}

void SerialLinkWiring::ShowPortChosen(int index) {
  QComboBox* list = form_.ui()->CommList;
  const QSignalBlocker block(list);
  list->setCurrentIndex(index);
}

void SerialLinkWiring::SetReconnectEnabled(bool on) { form_.ui()->Reconnect->setEnabled(on); }

void SerialLinkWiring::ShowSerialTitleBar(const QString& port) {
  const int index = form_.ui()->CommList->findText(port);
  // A port that is not in the list leaves the choice shown as it is, but the caption is still
  // refreshed.
  if (index >= 0) ShowPortChosen(index);
  form_.ShowCaption();
}

void SerialLinkWiring::ClearMotorSummary() {
  // Hooks may be unset, and calling an empty std::function throws, hence the test.
  if (form_.hooks.clearMotorSummary) form_.hooks.clearMotorSummary();
}

void SerialLinkWiring::SetDriveVersionText(const QString& text) { form_.ui()->DriveVersion->setText(text); }

void SerialLinkWiring::Beep() { QApplication::beep(); }

void SerialLinkWiring::ChooseSerialInterface() {
  // Only a change of interface switches the link over.
  if (!form_.ui()->optSerial->isChecked()) form_.optSerial_Click();
}

void SerialLinkWiring::ChooseEthernetInterface() { form_.optEthernet_Click(); }

// click() runs the connected slots before it returns, so the transfer's Upload_Click has finished
// when LastOutcome is read. Without an installed transfer wiring the answer is false.
bool SerialLinkWiring::UploadClick() {
  form_.ui()->Upload->click();
  TransferWiring* t = TransferOf(form_);
  return t && t->transfer().LastOutcome() == TransferOutcome::Done;
}

// ---- DriveModelSelector ----

int SerialLinkWiring::SerialIndexOfModel(int model) const { return form_.ui()->ModelList->findData(model); }

int SerialLinkWiring::SelectedSerialIndex() const { return form_.ui()->ModelList->currentIndex(); }

int SerialLinkWiring::SerialIndexOfName(const std::string& name) const {
  return form_.ui()->ModelList->findText(QString::fromStdString(name), Qt::MatchExactly);
}

// Index -1, which Qt gives for no selection, becomes an empty name.
std::string SerialLinkWiring::SerialNameOfIndex(int index) const {
  return index >= 0 ? form_.ui()->ModelList->itemText(index).toStdString() : std::string();
}

// With a selection attached the choice is marked as the program's, not the user's. Without one the
// entry is set directly and the window's click hook is handed along.
void SerialLinkWiring::SelectSerialIndex(int index) {
  if (selection_)
    selection_->SelectEntry(ModelListId::Serial, index, SelectionTrigger::Program);
  else
    MainForm::SelectEntry(form_.ui()->ModelList, index, form_.hooks.modelListClick);
}

int SerialLinkWiring::EthernetIndexOfModel(int model) const { return form_.ui()->eModelList->findData(model); }

int SerialLinkWiring::SelectedEthernetIndex() const { return form_.ui()->eModelList->currentIndex(); }

int SerialLinkWiring::EthernetIndexOfName(const std::string& name) const {
  return form_.ui()->eModelList->findText(QString::fromStdString(name), Qt::MatchExactly);
}

std::string SerialLinkWiring::EthernetNameOfIndex(int index) const {
  return index >= 0 ? form_.ui()->eModelList->itemText(index).toStdString() : std::string();
}

// Works as SelectSerialIndex does, on the Ethernet list and with its hook.
void SerialLinkWiring::SelectEthernetIndex(int index) {
  if (selection_)
    selection_->SelectEntry(ModelListId::Ethernet, index, SelectionTrigger::Program);
  else
    MainForm::SelectEntry(form_.ui()->eModelList, index, form_.hooks.eModelListClick);
}

bool SerialLinkWiring::SubModelListVisible() const { return !form_.ui()->SubModelList->isHidden(); }

int SerialLinkWiring::SelectedSubModel() const {
  const QComboBox* list = form_.ui()->SubModelList;
  // The test for no entry is needed because the data of a missing entry converts to 0, which would
  // look like sub-model 0.
  return list->currentIndex() < 0 ? -1 : list->currentData().toInt();
}

void SerialLinkWiring::SelectSubModel(int subModel) {
  if (selection_) {
    selection_->SelectSubModel(subModel, SelectionTrigger::Program);
    return;
  }
  QComboBox* list = form_.ui()->SubModelList;
  // Entries are compared by their data, since a row number need not equal the sub-model number.
  // Without a match the selection stays as it is.
  for (int i = 0; i < list->count(); ++i)
    if (list->itemData(i).toInt() == subModel)
      MainForm::SelectEntry(list, i, form_.hooks.subModelListClick);
}

// An empty string stands both for no catalogue attached and for no matching row.
std::string SerialLinkWiring::KobPartNo(int model, int subModel) const {
  return catalogue_ ? catalogue_->GetKOBPartNoX(model, subModel).toStdString() : std::string();
}

std::string SerialLinkWiring::Keva5PartNo(int model, int subModel) const {
  return catalogue_ ? catalogue_->GetKEVA5PartNoX(model, subModel).toStdString() : std::string();
}

bool SerialLinkWiring::SubModelListOffers(const std::string& partNo, bool keva5, bool ethernet) const {
  return zq::SubModelListOffers(QString::fromStdString(partNo), keva5, ethernet);
}

// Before a selection is attached, the model number last stored in the application state is used.
int SerialLinkWiring::GetModelNumMN() {
  return selection_ ? selection_->GetModelNumMN() : form_.state().sel.ModelNumber;
}

// The members hide the free functions of the same name, so the zq:: prefix is needed in this
// group.
bool SerialLinkWiring::DriveIsKOB() const { return zq::DriveIsKOB(form_.state()); }
bool SerialLinkWiring::DriveIsKOB11() const { return zq::DriveIsKOB11(form_.state()); }
bool SerialLinkWiring::DriveIsDAV() const { return zq::DriveIsDAV(form_.state()); }
bool SerialLinkWiring::DriveIsKEVA5CN() const { return zq::DriveIsKEVA5CN(form_.state()); }
bool SerialLinkWiring::DriveIsKEVA6() const { return zq::DriveIsKEVA6(form_.state()); }
bool SerialLinkWiring::DriveIsZQ() const { return zq::DriveIsZQ(form_.state()); }
// Here the prefix matters most: the member takes the same argument, so an unqualified call would
// compile and recurse without end.
int SerialLinkWiring::EIPmodel(int model) const { return zq::EIPmodel(model); }

// The link's changes are the drive's: what it finds takes the records from their file.
void SerialLinkWiring::BeginProgramChange() {
  if (selection_) selection_->BeginDriveChange();
}

void SerialLinkWiring::EndProgramChange() {
  if (selection_) selection_->EndDriveChange();
}

// ---- installation ----

SerialLinkWiring& InstallSerialLink(Application& app) {
  // A second call returns the same wiring; a new one would overwrite the hooks and connect
  // Reconnect twice.
  if (SerialLinkWiring* existing = SerialLinkOf(app.mainForm())) return *existing;
  auto* wiring = new SerialLinkWiring(app.mainForm());
  // Takes effect only if the models are already installed; if not, the loadCommList hook attaches
  // them later.
  wiring->AttachInstalledCatalogue();
  return *wiring;
}

SerialLinkWiring* SerialLinkOf(MainForm& form) {
  return form.findChild<SerialLinkWiring*>(QStringLiteral("SerialLinkWiring"), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
