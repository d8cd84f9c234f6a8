/*
 * Turns five menu actions of the main window into calls on the IP-table dialogs, the drive scan,
 * the ping and the outside tools. The scan, the outside tools and the exchange link call back
 * through host interfaces, whose methods here read or switch the window's widgets. The chosen
 * interface is read from the radio buttons at the moment of the call, so no copy of it can go
 * stale. InstallEthernetTools gets the serial and UDP links first, because the wiring and its
 * helpers take references to them.
 */
#include "app/EthernetToolsWiring.h"

#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "app/Version.h"
#include "common/Prompt.h"
#include "common/Conversation.h"
#include "link/DriveLink.h"
#include "link/IPDialog.h"
#include "link/UdpLink.h"
#include "model/DriveFamilies.h"
#include "ui_MainForm.h"

namespace zq {

// Members are built in the header's order, so form_, udp_ and models_ are set before the helpers.
// discovery_, tools_ and exchange_ receive *this while the constructor still runs, so a host call
// from their constructors must not need a later member. Both lambdas look up their value on each
// call, so later changes count.
EthernetToolsWiring::EthernetToolsWiring(MainForm& form, DriveLink& serial, UdpLink& udp, DriveModelSelector& models)
    : QObject(&form),
      form_(form),
      udp_(udp),
      models_(models),
      table_(udp, [&form] { return QString::fromStdString(form.state().ProgramFolder); }),
      ping_(udp, [&form] { return form.ui()->optSerial->isChecked(); }),
      discovery_(udp, *this, &form),
      tools_(form.state(), serial, udp, *this),
      exchange_(*this, this) {
  // EthernetToolsOf searches for this name. If the two differed, a second install would build
  // another wiring and each menu click would be handled twice.
  setObjectName(QStringLiteral("EthernetToolsWiring"));
  Ui::MainForm* ui = form.ui();
  connect(ui->MenuIPtable, &QAction::triggered, this, &EthernetToolsWiring::MenuIPtable_Click);
  connect(ui->MenuDriveDisc, &QAction::triggered, this, &EthernetToolsWiring::MenuDriveDisc_Click);
  connect(ui->MenuPingDrive, &QAction::triggered, this, &EthernetToolsWiring::MenuPingDrive_Click);
  connect(ui->MenuZProgrammer, &QAction::triggered, this, &EthernetToolsWiring::MenuZProgrammer_Click);
  connect(ui->MenuFirmwareDownloader, &QAction::triggered, this, &EthernetToolsWiring::MenuFirmwareDownloader_Click);
  // Comes last, with the helpers built and the menus connected, since the exchange may call this
  // host from here on.
  exchange_.Listen(ExchangeLink::DefaultSocketPath());
  exchange_.StartTimer();
}

// Defaulted here because the unique_ptr members need the complete dialog types, which the header
// only declares.
EthernetToolsWiring::~EthernetToolsWiring() = default;

// Built on the first request and then reused. table_ is declared before both dialogs, so it
// outlives them.
IPDialog& EthernetToolsWiring::ipDialog() {
  if (!ipDialog_) ipDialog_ = std::make_unique<IPDialog>(table_);
  return *ipDialog_;
}

IPDialogNoSwitch& EthernetToolsWiring::ipDialogNoSwitch() {
  if (!ipDialogNoSwitch_) ipDialogNoSwitch_ = std::make_unique<IPDialogNoSwitch>(table_);
  return *ipDialogNoSwitch_;
}

// ---- menus ----

void EthernetToolsWiring::MenuIPtable_Click() {
  if (!form_.ui()->optEthernet->isChecked()) {
    Prompt::Message(QStringLiteral("IP table is not available in serial interface mode."), QString());
    return;
  }
  {
    // A drive that does not answer holds the window back for a while: the
    // user sees the wait and can cancel it.
    Conversation talk(QStringLiteral("IP Table"));
    // The enclosing block ends the conversation before a dialog is shown.
    if (!talk.Taken()) return;
    udp_.QueryEIP();  // its answer changes nothing here
    if (talk.Cancelled()) return;
  }
  QWidget* w;
  if (!DriveHasIPSwitch(form_.state())) {
    w = &ipDialogNoSwitch();
  } else {
    ipDialog().EnableRows();
    w = &ipDialog();
  }
  // Centres the dialog on the main window: for a 1000x600 window at (100, 50) and a 400x300
  // dialog, (599, 349) minus (199, 149) gives (400, 200).
  w->move(form_.geometry().center() - w->rect().center());
  w->show();
  w->raise();
  w->activateWindow();
}

void EthernetToolsWiring::MenuDriveDisc_Click() {
  if (!form_.ui()->optEthernet->isChecked()) {
    Prompt::Message(QStringLiteral("Drive Discovery is not available using the RS-232/422 interface."), QString());
    return;
  }
  if (discovery_.Running()) return;  // one scan at a time
  NetworkInterfaceDialog& d = discovery_.InterfaceDialog();
  d.move(form_.geometry().center() - d.rect().center());
  d.ShowDialog();
}

void EthernetToolsWiring::MenuPingDrive_Click() { ping_.PingDrive(); }
void EthernetToolsWiring::MenuZProgrammer_Click() { tools_.ZProgrammer_Click(); }
void EthernetToolsWiring::MenuFirmwareDownloader_Click() { tools_.LaunchFirmwareDownloader(); }

// ---- DiscoveryHost ----

void EthernetToolsWiring::EnableMainControls(bool enabled) {
  // The controls keep their own states: switching the panel restores them as they were.
  form_.ui()->centralwidget->setEnabled(enabled);
}

void EthernetToolsWiring::TakeDriveAddress(const QString& address) {
  SetAddressText(address);
  form_.SaveStartupSettings();
}

// ---- OutsideToolsHost ----

void EthernetToolsWiring::EnableNonTimerControls(bool enabled) {
  // Unlike EnableMainControls this locks the menu bar too, which lies outside the central widget.
  form_.ui()->centralwidget->setEnabled(enabled);
  form_.menuBar()->setEnabled(enabled);
}

void EthernetToolsWiring::StopLinkTimer() { exchange_.StopTimer(); }
void EthernetToolsWiring::StartLinkTimer() { exchange_.StartTimer(); }

void EthernetToolsWiring::BringToFront() {
  form_.raise();
  form_.activateWindow();
}

void EthernetToolsWiring::InitWSock() {
  if (form_.hooks.initWSock) form_.hooks.initWSock();
}

QString EthernetToolsWiring::ApplicationTitle() const { return ProgramTitle(); }
bool EthernetToolsWiring::DriveIsKEVA6() const { return models_.DriveIsKEVA6(); }

// ---- ExchangeHost ----

QString EthernetToolsWiring::AddressText() const { return form_.ui()->txtIPComboBox->currentText(); }

void EthernetToolsWiring::SetAddressText(const QString& text) {
  QComboBox* box = form_.ui()->txtIPComboBox;
  // With the box's signals blocked, a change made here does not run the slots that follow the
  // user's own choice; the caption and the PC's address are therefore renewed below.
  const QSignalBlocker block(box);
  const int i = box->findText(text, Qt::MatchExactly);
  // A listed address also becomes the current entry; an unlisted one appears as edit text only,
  // and the list does not grow.
  if (i >= 0) box->setCurrentIndex(i);
  box->setEditText(text);
  // The caption names the drive address in use, and the PC's address the one
  // its datagrams to that drive leave from.
  if (form_.ui()->optEthernet->isChecked()) form_.ShowIPTitleBar();
  if (udp_.IsBound()) form_.ui()->myIP->setText(udp_.LocalAddressText());
}

int EthernetToolsWiring::PortPosition() const { return form_.ui()->CommList->currentIndex(); }

void EthernetToolsWiring::SelectPort(int position) {
  MainForm::SelectEntry(form_.ui()->CommList, position, form_.hooks.commListClick);
}

bool EthernetToolsWiring::EthernetOn() const { return form_.ui()->optEthernet->isChecked(); }
bool EthernetToolsWiring::SerialOn() const { return form_.ui()->optSerial->isChecked(); }
void EthernetToolsWiring::ChooseEthernet() { form_.optEthernet_Click(); }
void EthernetToolsWiring::ChooseSerial() { form_.optSerial_Click(); }
void EthernetToolsWiring::SetReconnectEnabled(bool enabled) { form_.ui()->Reconnect->setEnabled(enabled); }
QString EthernetToolsWiring::SubModelText() const { return form_.ui()->SubModelList->currentText(); }
QString EthernetToolsWiring::AddressPrefix() const {
  return QString::fromStdString(form_.state().AddressPrefix);
}

// ---- installation ----

EthernetToolsWiring& InstallEthernetTools(Application& app) {
  // A repeated install returns the first wiring and leaves the ping hook as it is.
  if (EthernetToolsWiring* existing = EthernetToolsOf(app.mainForm())) return *existing;
  SerialLinkWiring& serial = InstallSerialLink(app);
  TransferWiring& transfer = InstallTransfer(app);
  // The main window is the parent and deletes the wiring. The serial wiring goes in twice, for its
  // link and as the drive model selector.
  auto* w = new EthernetToolsWiring(app.mainForm(), serial.link(), transfer.udp(), serial);
  transfer.icmpPing = [](const QString& address) {
    IcmpEchoReply reply;
    IcmpPing(address, reply);
    // The upload tests the reply's status; no echo sent leaves it at -1.
    return reply.status;
  };
  return *w;
}

EthernetToolsWiring* EthernetToolsOf(MainForm& form) {
  return form.findChild<EthernetToolsWiring*>(QStringLiteral("EthernetToolsWiring"), Qt::FindDirectChildrenOnly);
}

}  // namespace zq
