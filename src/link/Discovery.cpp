/*
 * Finds drives by probing the 254 host addresses of one subnet in turn over UDP.
 * NetworkInterfaceDialog picks the subnet and calls DriveDiscovery::DiscoverDrives, which runs the
 * scan, the questions and the final list before it returns. The other three windows write the
 * user's answer into the shared DiscoveryResult, and WaitForAnswer watches that value. So
 * DiscoveryResult has to be set back to NoAnswer before each new question. The main window's
 * controls are off from DriveDiscDialog::Form_Load until one of the windows turns them on again.
 */
#include "link/Discovery.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QNetworkInterface>
#include <QProgressBar>
#include <QPushButton>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/Ping.h"
#include "link/UdpFrame.h"
#include "link/UdpLink.h"
#include "ui_DriveDiscDialog.h"
#include "ui_DriveDiscFoundDialog.h"
#include "ui_DriveListDialog.h"
#include "ui_NetworkInterfaceDialog.h"

namespace zq {
namespace {

void PlaceOver(QWidget* w, QWidget* over) {
  if (over) w->move(over->geometry().center() - w->rect().center());
}

QString Padded(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }

}  // namespace

// ---------------------------------------------------------------- helpers

std::vector<HostInterface> HostInterfaces() {
  std::vector<HostInterface> out;
  for (const QNetworkInterface& ni : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& e : ni.addressEntries()) {
      // IPv6 entries are passed over; an adapter with two IPv4 addresses gives two entries.
      if (e.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      out.push_back({e.ip().toString(), e.netmask().toString()});
    }
  }
  return out;
}

// NetworkInfoOKButton_Click cuts this row apart again by position, so the 30-column width here and
// the two 16-character cuts there belong together.
QString InterfaceRowText(const HostInterface& i) { return Padded(i.address, 30) + i.mask; }

QStringList DiscoveryTargets(const QString& hostAddress) {
  const QStringList o = hostAddress.split(QLatin1Char('.'));
  QStringList out;
  // Three parts are enough, since the fourth is replaced: a host number of 20 gives the targets 1
  // to 254 of its subnet, the host's own address among them. With fewer parts the list is empty
  // and nothing is probed.
  if (o.size() < 3) return out;
  const QString prefix = o[0] + QLatin1Char('.') + o[1] + QLatin1Char('.') + o[2] + QLatin1Char('.');
  for (int host = 1; host <= 254; ++host) out << prefix + QString::number(host);
  return out;
}

QString FoundDriveEntry(const QString& address, const QString& mac, const QString& build) {
  return address + QStringLiteral("     MAC ID: ") + mac + QStringLiteral("     ARM Build: ") + build;
}

QString FoundDriveLabel(const QString& address, const QString& mac, const QString& build) {
  const QString crlf = QStringLiteral("\r\n");
  return QStringLiteral("           Drive discovery found this drive:") + crlf + crlf +
         Padded(QStringLiteral("IP ADDRESS:"), 30) + address + crlf + Padded(QStringLiteral("MAC ID:"), 35) + mac +
         crlf + Padded(QStringLiteral("ARM BUILD NUMBER:"), 21) + build;
}

// Undoes FoundDriveEntry: what stands before the five blanks and "MAC ID:" is the address.
QString AddressOfEntry(const QString& line) {
  // The address ends at the first blank, however long it is.
  return line.trimmed().section(QLatin1Char(' '), 0, 0);
}

// ------------------------------------------------- NetworkInterfaceDialog

NetworkInterfaceDialog::NetworkInterfaceDialog(DriveDiscovery& discovery, QWidget* parent)
    : QWidget(parent, Qt::Dialog),
      ui_(std::make_unique<Ui::NetworkInterfaceDialog>()),
      discovery_(discovery),
      source_(HostInterfaces) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("NetworkInterfaceDialog"));
  setWindowModality(Qt::ApplicationModal);
  connect(ui_->NetworkInfoOKButton, &QPushButton::clicked, this, &NetworkInterfaceDialog::NetworkInfoOKButton_Click);
  connect(ui_->NetworkInfoCancelButton, &QPushButton::clicked, this,
          &NetworkInterfaceDialog::NetworkInfoCancelButton_Click);
}

NetworkInterfaceDialog::~NetworkInterfaceDialog() = default;

void NetworkInterfaceDialog::ShowDialog() {
  Form_Load();
  show();
  raise();
  activateWindow();
}

void NetworkInterfaceDialog::Form_Load() {
  HasValidInterface = false;
  ui_->LocalNet->clear();
  for (const HostInterface& i : source_ ? source_() : std::vector<HostInterface>()) {
    if (i.address != QLatin1String("0.0.0.0") && i.address != QLatin1String("127.0.0.1"))
      ui_->LocalNet->addItem(InterfaceRowText(i));
    if (ui_->LocalNet->count() > 0) {
      // The first row is chosen for the user, so OK works without a click. The flag stays false
      // when no usable interface was listed.
      ui_->LocalNet->setCurrentRow(0);
      HasValidInterface = true;
    }
  }
}

void NetworkInterfaceDialog::NetworkInfoOKButton_Click() {
  if (!HasValidInterface) {
    Prompt::Message(QStringLiteral("No valid host interfaces found."), QString());
    return;
  }
  QString host, mask;
  const QList<QListWidgetItem*> chosen = ui_->LocalNet->selectedItems();
  if (!chosen.isEmpty()) {
    const QString row = chosen.first()->text();
    // An IPv4 address or mask has at most 15 characters, so 16 from either end take it whole, plus
    // blanks that trimmed() removes. An address of 12 and a mask of 13 characters make a row of
    // 43; its last 16 are 3 blanks and the mask.
    host = row.left(16).trimmed();
    mask = row.right(16).trimmed();
  }
  // No selected row leaves the mask empty, which ends here too. Masks of 24 bits and more pass,
  // which fits a scan that varies the last octet alone.
  if (!mask.contains(QLatin1String("255.255.255"))) {
    Prompt::Message(QStringLiteral("Cannot perform discovery on a Class A or B subnet (too many possible hosts)."),
                    QString());
    return;
  }
  // Hidden first, as DiscoverDrives returns only when the whole search is over.
  hide();
  discovery_.DiscoverDrives(host, mask);
}

void NetworkInterfaceDialog::NetworkInfoCancelButton_Click() { hide(); }

// --------------------------------------------------------- DriveDiscDialog

DriveDiscDialog::DriveDiscDialog(DriveDiscovery& discovery, QWidget* parent)
    : QWidget(parent, Qt::Dialog), ui_(std::make_unique<Ui::DriveDiscDialog>()), discovery_(discovery) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("DriveDiscDialog"));
  setWindowModality(Qt::ApplicationModal);
  connect(ui_->DriveDiscCancel, &QPushButton::clicked, this, &DriveDiscDialog::UserCancel);
}

DriveDiscDialog::~DriveDiscDialog() = default;

void DriveDiscDialog::Form_Load() {
  ui_->DriveDiscLabel->clear();
  ui_->DriveDiscProgressBar->setValue(0);
  discovery_.host().EnableMainControls(false);
  show();
}

void DriveDiscDialog::UserCancel() {
  if (Conversation* talk = Conversation::Current()) talk->Cancel();
  DriveDiscCancel_Click();
}

// DiscoverDrives also calls this, to close the progress window after a drive was chosen; the
// conversation is not cancelled then, as it is in UserCancel. DiscoveryResult becomes Cancel in
// both cases.
void DriveDiscDialog::DriveDiscCancel_Click() {
  discovery_.DiscoveryResult = Cancel;
  Unload();
}

void DriveDiscDialog::Unload() {
  discovery_.host().EnableMainControls(true);
  hide();
}

void DriveDiscDialog::closeEvent(QCloseEvent* e) {
  // The close box ends the scan as Cancel does.
  e->ignore();
  // A close request can reach a window that is already hidden; without the test it would overwrite
  // an answer given before.
  if (isVisible()) UserCancel();
}

// ---------------------------------------------------- DriveDiscFoundDialog

DriveDiscFoundDialog::DriveDiscFoundDialog(DriveDiscovery& discovery, QWidget* parent)
    : QWidget(parent, Qt::Dialog), ui_(std::make_unique<Ui::DriveDiscFoundDialog>()), discovery_(discovery) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("DriveDiscFoundDialog"));
  setWindowModality(Qt::ApplicationModal);
  connect(ui_->DriveDiscFoundYesButton, &QPushButton::clicked, this,
          &DriveDiscFoundDialog::DriveDiscFoundYesButton_Click);
  connect(ui_->DriveDiscFoundNoButton, &QPushButton::clicked, this,
          &DriveDiscFoundDialog::DriveDiscFoundNoButton_Click);
  connect(ui_->DriveDiscFoundNotSureButton, &QPushButton::clicked, this,
          &DriveDiscFoundDialog::DriveDiscFoundNotSureButton_Click);
}

DriveDiscFoundDialog::~DriveDiscFoundDialog() = default;

void DriveDiscFoundDialog::Answer(int answer) {
  discovery_.DiscoveryResult = answer;
  hide();
}

void DriveDiscFoundDialog::DriveDiscFoundYesButton_Click() { Answer(Selected); }
void DriveDiscFoundDialog::DriveDiscFoundNoButton_Click() { Answer(AnswerNo); }
void DriveDiscFoundDialog::DriveDiscFoundNotSureButton_Click() { Answer(NotSure); }

void DriveDiscFoundDialog::closeEvent(QCloseEvent* e) {
  // The close box answers No.
  e->ignore();
  if (isVisible()) Answer(AnswerNo);
}

// --------------------------------------------------------- DriveListDialog

DriveListDialog::DriveListDialog(DriveDiscovery& discovery, QWidget* parent)
    : QWidget(parent, Qt::Dialog), ui_(std::make_unique<Ui::DriveListDialog>()), discovery_(discovery) {
  ui_->setupUi(this);
  FormRegistry::instance().Register(this, QStringLiteral("DriveListDialog"));
  setWindowModality(Qt::ApplicationModal);
  connect(ui_->DriveListOK, &QPushButton::clicked, this, &DriveListDialog::DriveListOK_Click);
  connect(ui_->DriveListCancel, &QPushButton::clicked, this, &DriveListDialog::DriveListCancel_Click);
}

DriveListDialog::~DriveListDialog() = default;

void DriveListDialog::DriveListOK_Click() {
  const QList<QListWidgetItem*> chosen = ui_->DriveListDialogList->selectedItems();
  if (chosen.isEmpty()) {
    Prompt::Message(QStringLiteral("Select a drive from the list or hit Cancel."), QString());
    return;
  }
  discovery_.host().TakeDriveAddress(AddressOfEntry(chosen.first()->text()));
  discovery_.DiscoveryResult = Selected;
  discovery_.host().EnableMainControls(true);
  hide();
}

void DriveListDialog::DriveListCancel_Click() {
  discovery_.DiscoveryResult = AnswerNo;
  discovery_.host().EnableMainControls(true);
  hide();
}

void DriveListDialog::closeEvent(QCloseEvent* e) {
  // The close box answers Cancel.
  e->ignore();
  if (isVisible()) DriveListCancel_Click();
}

// ---------------------------------------------------------- DriveDiscovery

DriveDiscovery::DriveDiscovery(UdpLink& udp, DiscoveryHost& host, QWidget* parent)
    : QObject(parent), udp_(udp), host_(host), parent_(parent), targets_(DiscoveryTargets) {}

DriveDiscovery::~DriveDiscovery() = default;

NetworkInterfaceDialog& DriveDiscovery::InterfaceDialog() {
  // Created on first use and kept for later searches; the three getters below work alike.
  if (!interface_) interface_ = std::make_unique<NetworkInterfaceDialog>(*this);
  return *interface_;
}

DriveDiscDialog& DriveDiscovery::ProgressDialog() {
  if (!progress_) progress_ = std::make_unique<DriveDiscDialog>(*this);
  return *progress_;
}

DriveDiscFoundDialog& DriveDiscovery::FoundDialog() {
  if (!found_dialog_) found_dialog_ = std::make_unique<DriveDiscFoundDialog>(*this);
  return *found_dialog_;
}

DriveListDialog& DriveDiscovery::ListDialog() {
  if (!list_) list_ = std::make_unique<DriveListDialog>(*this);
  return *list_;
}

void DriveDiscovery::WaitForAnswer() {
  // In 0.1-s steps until a window answered; a program that quits ends it as Cancel.
  while (DiscoveryResult == NoAnswer) {
    // The 100 ms limit ends only this step, after which the loop checks whether the program is
    // quitting; the user may take as long as they like to answer.
    WaitUntil([this] { return DiscoveryResult != NoAnswer; }, 100);
    if (WaitsAborted() && DiscoveryResult == NoAnswer) DiscoveryResult = Cancel;
  }
}

void DriveDiscovery::DiscoverDrives(const QString& address, const QString& mask) {
  (void)mask;  // only the first three octets of the address count
  // Events run during the waits, so a second call can arrive in the middle of a search; it would
  // reset found_ and empty the list.
  if (running_) return;
  Conversation talk(QStringLiteral("Drive Discovery"));
  if (!talk.Taken()) return;
  running_ = true;
  DiscoveryResult = NoAnswer;
  found_ = 0;
  // The list window is made before the scan, because found drives go straight into its list widget
  // as they answer.
  QListWidget* list = ListDialog().ui()->DriveListDialogList;
  list->clear();

  DriveDiscDialog& progress = ProgressDialog();
  PlaceOver(&progress, Parent());
  progress.Form_Load();
  QProgressBar* bar = progress.ui()->DriveDiscProgressBar;
  bar->setRange(0, 255);
  bar->show();

  UdpReplies& r = udp_.Replies();
  r.suppressConnectError = true;
  const QStringList targets = targets_ ? targets_(address) : QStringList();
  bool cancelled = false;
  for (const QString& target : targets) {
    if (DiscoveryResult == Cancel) {
      cancelled = true;
      break;
    }
    progress.ui()->DriveDiscLabel->setText(QStringLiteral("Searching for drive at address ") + target);
    bar->setValue(target.section(QLatin1Char('.'), 3, 3).toInt());
    const QHostAddress to(target);
    // One byte is too short for the size test below, so data left by an earlier host cannot pass
    // as this one's answer. Clearing the sender does the same for the address test.
    r.infoBytes = QByteArray(1, '\0');
    r.infoSender.clear();
    udp_.SetProbeTarget(to);
    probed_ << target;
    emit probeSent(target);
    // Read before sending: an answer is known by the counter having moved since.
    const int before = udp_.Arrivals(UdpOpDiscover);
    const bool sent = udp_.SendTo(UdpFrame(UdpOpDiscover), to);
    QElapsedTimer clock;
    clock.start();
    DelayMs(probeWaitMs_);
    // Only the probed host's own answer counts: a late one from another host is not its.
    const bool answered =
        udp_.Arrivals(UdpOpDiscover) != before && r.infoSender.isEqual(to, QHostAddress::TolerantConversion);
    // Unanswered in its time: should the answer still come, it is no later request's.
    if (sent && !answered) udp_.DrainReply(UdpOpDiscover, static_cast<int>(probeWaitMs_ - clock.elapsed()), to);
    if (DiscoveryResult == Cancel) {
      cancelled = true;
      break;
    }
    if (answered && r.infoBytes.size() >= 10) {
      const QByteArray payload = r.infoBytes;
      const QString build = QString::number(BuildNumber(payload));
      const QString mac = MacText(payload);
      list->addItem(FoundDriveEntry(target, mac, build));
      ++found_;
      ShowDiscoveredDrive(target, mac, build);
      WaitForAnswer();
      if (DiscoveryResult == Selected) {
        // ShowDiscoveredDrive has handed the address over already. This closes the progress window
        // and leaves DiscoveryResult at Cancel; with the flag set as well, the final list does not
        // open.
        progress.DriveDiscCancel_Click();
        cancelled = true;
        break;
      }
    }
    if (DiscoveryResult == Cancel) {
      cancelled = true;
      break;
    }
  }
  // The loop is left by break, not by return, so the probe target, suppressConnectError and
  // running_ are reset whether the scan was cancelled, ended by a choice or ran to its end.
  udp_.ClearProbeTarget();
  if (!cancelled && DiscoveryResult != Cancel) {
    progress.ui()->DriveDiscLabel->setText(QStringLiteral("Discovery complete, found %1 drives.").arg(found_));
    // With no drive found the progress window stays open with this text, and the main controls
    // stay off, until the user closes it.
    if (found_ > 0) {
      progress.Unload();
      // The last found drive may have left No or NotSure here, which would end the wait below at
      // once.
      DiscoveryResult = NoAnswer;
      DriveListDialog& listDialog = ListDialog();
      PlaceOver(&listDialog, Parent());
      listDialog.show();
      if (list->count() > 0) list->setCurrentRow(0);
      emit listDialogShown();
      WaitForAnswer();
    }
  }
  r.suppressConnectError = false;
  running_ = false;
}

void DriveDiscovery::ShowDiscoveredDrive(const QString& address, const QString& mac, const QString& build) {
  DiscoveryResult = NoAnswer;
  DriveDiscFoundDialog& dialog = FoundDialog();
  dialog.ui()->DriveDiscFoundLabel->setText(FoundDriveLabel(address, mac, build));
  PlaceOver(&dialog, Parent());
  dialog.show();
  dialog.raise();
  emit foundDialogShown(address);
  WaitForAnswer();
  // Only Yes takes the drive over. After No or NotSure the scan goes on, and the drive stays in
  // the final list.
  if (DiscoveryResult == Selected) host_.TakeDriveAddress(address);
  // A button has hidden the window already; this covers a wait ended by the program quitting,
  // where none was pressed.
  dialog.hide();
}

}  // namespace zq
