#pragma once
// Drive discovery: the user picks one of the PC's IPv4 interfaces; the probe
// (UDP opcode 99) then goes to every host 1..254 of that interface's first three
// octets, one at a time with a fixed wait, and each drive that answers is offered
// in the found-drive window; the drives not taken are listed at the end. A drive
// taken becomes the drive address of the main window.
//
// Windows, all modal: NetworkInterfaceDialog, DriveDiscDialog (progress; the
// main window's controls are off while it is open as well), DriveDiscFoundDialog
// and DriveListDialog. The scan is one conversation with the drives: no other
// window takes input meanwhile. They are hidden, never deleted, so the waits of
// the scan never touch a deleted window. Closing a window by its close box
// counts as an answer: Cancel for the progress and list windows, No for the
// found-drive window.
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class NetworkInterfaceDialog;
class DriveDiscDialog;
class DriveDiscFoundDialog;
class DriveListDialog;
}

namespace zq {

class UdpLink;

struct HostInterface {
  QString address;  // dotted
  QString mask;     // dotted
};

// The PC's IPv4 addresses and masks, in the system's order.
std::vector<HostInterface> HostInterfaces();
// A row of the interface list: the address padded with blanks to 30 characters, then the mask.
QString InterfaceRowText(const HostInterface& i);
// The probe targets for a host address: its first three octets and 1..254.
QStringList DiscoveryTargets(const QString& hostAddress);
// A line of the list of found drives.
QString FoundDriveEntry(const QString& address, const QString& mac, const QString& build);
// The text of the found-drive window.
QString FoundDriveLabel(const QString& address, const QString& mac, const QString& build);
// The address at the start of a found-drive line.
QString AddressOfEntry(const QString& line);

enum DiscoveryAnswer : int { NoAnswer = 0, Selected = 1, AnswerNo = 2, NotSure = 3, Cancel = 4 };

// What discovery needs of the main window.
class DiscoveryHost {
 public:
  virtual ~DiscoveryHost() = default;
  // Every control of the main window but its timers and menus.
  virtual void EnableMainControls(bool enabled) = 0;
  // Puts `address` into the drive address box and saves the start-up settings.
  virtual void TakeDriveAddress(const QString& address) = 0;
};

class DriveDiscovery;

class NetworkInterfaceDialog : public QWidget {
  Q_OBJECT
 public:
  NetworkInterfaceDialog(DriveDiscovery& discovery, QWidget* parent = nullptr);
  ~NetworkInterfaceDialog() override;
  // Where the interfaces come from (tests give their own).
  void SetInterfaceSource(std::function<std::vector<HostInterface>()> source) { source_ = std::move(source); }
  // Fills the list and shows the window modally.
  void ShowDialog();
  void Form_Load();
  void NetworkInfoOKButton_Click();
  void NetworkInfoCancelButton_Click();
  bool HasValidInterface = false;
  Ui::NetworkInterfaceDialog* ui() const { return ui_.get(); }

 private:
  std::unique_ptr<Ui::NetworkInterfaceDialog> ui_;
  DriveDiscovery& discovery_;
  std::function<std::vector<HostInterface>()> source_;
};

class DriveDiscDialog : public QWidget {
  Q_OBJECT
 public:
  DriveDiscDialog(DriveDiscovery& discovery, QWidget* parent = nullptr);
  ~DriveDiscDialog() override;
  void Form_Load();
  void DriveDiscCancel_Click();
  // The scan closes the window itself (before the list of drives).
  void Unload();
  Ui::DriveDiscDialog* ui() const { return ui_.get(); }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  // The user's Cancel: the conversation's waits end at once too.
  void UserCancel();
  std::unique_ptr<Ui::DriveDiscDialog> ui_;
  DriveDiscovery& discovery_;
};

class DriveDiscFoundDialog : public QWidget {
  Q_OBJECT
 public:
  DriveDiscFoundDialog(DriveDiscovery& discovery, QWidget* parent = nullptr);
  ~DriveDiscFoundDialog() override;
  void DriveDiscFoundYesButton_Click();
  void DriveDiscFoundNoButton_Click();
  void DriveDiscFoundNotSureButton_Click();
  Ui::DriveDiscFoundDialog* ui() const { return ui_.get(); }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void Answer(int answer);
  std::unique_ptr<Ui::DriveDiscFoundDialog> ui_;
  DriveDiscovery& discovery_;
};

class DriveListDialog : public QWidget {
  Q_OBJECT
 public:
  DriveListDialog(DriveDiscovery& discovery, QWidget* parent = nullptr);
  ~DriveListDialog() override;
  void DriveListOK_Click();
  void DriveListCancel_Click();
  Ui::DriveListDialog* ui() const { return ui_.get(); }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  std::unique_ptr<Ui::DriveListDialog> ui_;
  DriveDiscovery& discovery_;
};

class DriveDiscovery : public QObject {
  Q_OBJECT
 public:
  // `parent` is the main window: the windows are placed over it.
  DriveDiscovery(UdpLink& udp, DiscoveryHost& host, QWidget* parent = nullptr);
  ~DriveDiscovery() override;

  // Fixed wait after each probe (ms).
  void SetProbeWaitMs(int ms) { probeWaitMs_ = ms; }
  // The targets of a scan for a host address (tests keep them few and on loopback).
  void SetTargetSource(std::function<QStringList(const QString&)> targets) { targets_ = std::move(targets); }

  // The whole scan and the windows after it; returns when discovery is over
  // (or, with no drive found, while the progress window waits for Cancel).
  void DiscoverDrives(const QString& address, const QString& mask);
  // One found drive: the found-drive window and the wait for its answer.
  void ShowDiscoveredDrive(const QString& address, const QString& mac, const QString& build);

  int DiscoveryResult = NoAnswer;
  int FoundCount() const { return found_; }
  bool Running() const { return running_; }
  // Every address probed so far, in order.
  const QStringList& Probed() const { return probed_; }

  DiscoveryHost& host() { return host_; }
  NetworkInterfaceDialog& InterfaceDialog();
  DriveDiscDialog& ProgressDialog();
  DriveDiscFoundDialog& FoundDialog();
  DriveListDialog& ListDialog();

 signals:
  void foundDialogShown(const QString& address);
  void listDialogShown();
  void probeSent(const QString& target);

 private:
  void WaitForAnswer();
  QWidget* Parent() const { return parent_; }

  UdpLink& udp_;
  DiscoveryHost& host_;
  QWidget* parent_;
  int probeWaitMs_ = 100;
  std::function<QStringList(const QString&)> targets_;
  std::unique_ptr<NetworkInterfaceDialog> interface_;
  std::unique_ptr<DriveDiscDialog> progress_;
  std::unique_ptr<DriveDiscFoundDialog> found_dialog_;
  std::unique_ptr<DriveListDialog> list_;
  int found_ = 0;
  bool running_ = false;
  QStringList probed_;
};

}  // namespace zq
