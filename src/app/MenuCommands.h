#pragma once
// The main window's Drive and Help menu commands: status monitor, terminal,
// alarm history, clearing a fault, the quick-decel rate, restoring the factory
// defaults, self test and the help pages; and the drive queries behind them
// (status word, alarm history). The File, Ethernet-tool, node-ID and
// rotary-switch commands are wired by their own subsystems.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace zq {

class Application;
class DialogLauncher;
class DriveLink;
class KWLterm;
class MainForm;
class TransferWiring;
struct AppState;

// Every wait of the commands, in milliseconds; tests shorten them.
struct MenuTimings {
  int clearFaultPauseMs = 100;   // after "z", before the status read
  int statusReplyMs = 2000;      // status word on the serial link
  int restorePauseMs = 500;      // after the factory-reset command
  int alarmHistoryMs = 1000;     // the 16 bytes of the alarm history
};

class MenuCommands : public QObject {
  Q_OBJECT
 public:
  MenuCommands(MainForm& form, DriveLink& serial, TransferWiring* transfer, DialogLauncher& launcher);
  ~MenuCommands() override;

  void SetTimings(const MenuTimings& t) { timings_ = t; }
  const MenuTimings& Timings() const { return timings_; }

  // Menu handlers.
  void MenuSelfTest_Click();
  void MenuIOStatus_Click();
  // The status monitor the selected drive needs, by its form name.
  QString StatusMonitorName() const;
  void MenuTerminal_Click();
  void MenuHistory_Click();
  void MenuClearFault_Click();
  void MenuQuickDecel_Click();
  void MenuRestore_Click();
  void MenuContents_Click();
  void MenuHardwareManuals_Click();
  void MenuContactUs_Click();
  void MenuWebSite_Click();

  // The drive's 16-bit status word (signed), -1 when it did not answer. A
  // window asking passes itself: the wait on the serial link then ends when
  // it is closed.
  int GetDriveStatus(QWidget* owner = nullptr);
  // The 16 bytes of the alarm history; false (after a message) when the drive
  // did not answer. The wait ends early when `owner` is closed or the
  // conversation is cancelled (no message then).
  bool GetAlarmHistory(QByteArray& alarms, QWidget* owner = nullptr);
  // The alarm history read and shown in its window (modal), over the link in use.
  void ShowAlarmHistory();

  // The terminal, created on first use (the close box unloads it).
  KWLterm& Terminal();
  KWLterm* LoadedTerminal() const;
  void ShowTerminal();

  // The maker's web site (setting "Help"/"WebSite").
  QString WebSiteAddress() const;
  // Where the Website command sends its address (the desktop's browser).
  std::function<void(const QString&)> openWebSite;

 private:
  bool IsEthernet() const;
  // The Status Monitor entry follows the selected drive's monitor: disabled,
  // saying so, while that form is not part of the program.
  void BindStatusMonitor();
  void ShowHelpPage(const QString& page);

  MainForm& form_;
  AppState& state_;
  DriveLink& serial_;
  QPointer<TransferWiring> transfer_;
  DialogLauncher& launcher_;
  MenuTimings timings_;
  QPointer<KWLterm> terminal_;
};

// Creates the launcher and the menu commands of the application's main window.
void InstallMenuCommands(Application& app);
MenuCommands* MenuCommandsOf(MainForm& form);

}  // namespace zq
