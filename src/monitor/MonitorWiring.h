#pragma once
// The status monitor, the drive-error window and the alarm history window on
// the main window: their session link over the main window's serial and UDP
// links, the forms declared by name in the form registry (opened modal), and
// the drive's fault reports of both links. Lives as long as the main window.
#include <QObject>
#include <QPointer>
#include <memory>

#include "monitor/FaultWindows.h"
#include "link/SessionLink.h"

namespace zq {

class Application;
class MainForm;
class SerialLinkWiring;
class TransferWiring;

class MonitorWiring : public QObject {
  Q_OBJECT
 public:
  explicit MonitorWiring(Application& app);
  ~MonitorWiring() override;

  SessionLink& link() { return *link_; }
  FaultReports& faults() { return faults_; }
  // The main window's status and alarm-history queries, for the fault windows.
  DriveQueries Queries() const;

 private:
  MainForm& form_;
  QPointer<SerialLinkWiring> serial_;
  QPointer<TransferWiring> transfer_;
  std::unique_ptr<SessionLink> link_;
  FaultReports faults_;
};

// Plugs the monitor windows into the application's main window (once).
void InstallMonitors(Application& app);
MonitorWiring* MonitorWiringOf(MainForm& form);

}  // namespace zq
