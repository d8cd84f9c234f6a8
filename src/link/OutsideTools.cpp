/*
 * Starts one outside tool at a time and holds the caller in Run until the tool ends. Run checks
 * that the tool's file exists, lets Release give up the drive link, starts the process, waits on
 * its state and hands over to TakeBack. Once Release has run, both ways out of Run go through
 * TakeBack, a failed start included. Two flags in the shared AppState mark a running tool, and
 * Running reads those flags rather than the process object.
 */
#include "link/OutsideTools.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "link/UdpLink.h"
#include "model/AppState.h"

namespace zq {
namespace {

const QString kZProgrammerName = QStringLiteral("D Izovuzidad");
const QString kFirmwareToolName = QStringLiteral("Firmware Downloader");

}  // namespace

bool FileExists(const QString& path) {
  const QFileInfo info(path);
  return info.exists() && !info.isDir();
}

OutsideTools::OutsideTools(AppState& state, DriveLink& serial, UdpLink& udp, OutsideToolsHost& host)
    : state_(state), serial_(serial), udp_(udp), host_(host) {}

OutsideTools::~OutsideTools() {
  // A tool still running is left to run on its own.
  if (process_) process_->disconnect();
  // Deleting a QProcess kills its running child, so ownership is dropped here and the object is
  // left undeleted.
  if (process_ && process_->state() != QProcess::NotRunning) {
    process_->setParent(nullptr);
    (void)process_.release();
  }
}

QString OutsideTools::ZProgrammerPath(const QString& programFolder) {
  QString folder = programFolder;
  // With "/opt/DI Zavodizuzaze" the result is "/opt/D Izovuzidad/D Izovuzidad". A folder without
  // that text stays as it is, and the tool is then expected inside it.
  folder.replace(QStringLiteral("DI Zavodizuzaze"), kZProgrammerName, Qt::CaseSensitive);
  return folder + QLatin1Char('/') + kZProgrammerName;
}

QString OutsideTools::FirmwareDownloaderPath(const QString& programFolder) {
  return programFolder + QLatin1Char('/') + kFirmwareToolName;
}

bool OutsideTools::Running() const { return state_.ProgrammerProcess || state_.FlashToolProcess; }

void OutsideTools::ZProgrammer_Click() { Run(Tool::ZProgrammer); }
void OutsideTools::LaunchFirmwareDownloader() { Run(Tool::FirmwareDownloader); }

void OutsideTools::Release(bool sendHR) {
  if (!serial_.IsEthernet() && !serial_.NoCommPort() && sendHR) {
    // The tool finds the drive in text command mode.
    serial_.WriteRaw("HR\r");
    // True goes with text command mode here; TakeBack sets it to false again after "HM".
    state_.guards.HostMode = true;
    // The port sends in the background; closing it at once would drop the command.
    DelayMs(timings_.afterHrMs);
  }
  if (!serial_.NoCommPort()) serial_.ClosePort();
  udp_.Close();
  host_.StopLinkTimer();
}

void OutsideTools::TakeBack(bool portChosen) {
  if (!serial_.IsEthernet() && portChosen && serial_.NoCommPort()) serial_.ReopenPort();
  // The port is tested again because the reopening above can fail, and then nothing may be
  // written.
  if (!serial_.IsEthernet() && portChosen && !serial_.NoCommPort()) {
    // Back to the binary host mode this program uses.
    serial_.WriteRaw("QT\r");
    DelayMs(timings_.afterQtMs);
    serial_.WriteRaw("HM\r");
    state_.guards.HostMode = false;
  }
  host_.InitWSock();
}

void OutsideTools::Run(Tool tool) {
  if (Running()) return;
  const bool z = tool == Tool::ZProgrammer;
  const QString folder = QString::fromStdString(state_.ProgramFolder);
  const QString path = QDir::toNativeSeparators(z ? ZProgrammerPath(folder) : FirmwareDownloaderPath(folder));
  const QString name = z ? kZProgrammerName : kFirmwareToolName;
  // Tested before Release, so a missing tool leaves the link untouched.
  if (!FileExists(path)) {
    Prompt::Message(QStringLiteral("The %1 has been uninstalled, moved or renamed. The expected location is %2.")
                        .arg(name, path),
                    QString());
    return;
  }

  // KEVA6 drives (and those that reported model 23 or 25) are not sent "HR"
  // before the firmware tool.
  const bool sendHR = z || (!host_.DriveIsKEVA6() && serial_.ReconnectedModel != 23 && serial_.ReconnectedModel != 25);
  Release(sendHR);

  process_ = std::make_unique<QProcess>();
  QProcess* p = process_.get();
  p->setProgram(path);
  p->setArguments({});
  p->setProcessChannelMode(QProcess::ForwardedChannels);
  p->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(p, &QProcess::started, [] { NotifyWaiters(); });
  QObject::connect(p, &QProcess::errorOccurred, [] { NotifyWaiters(); });
  QObject::connect(p, &QProcess::finished, [] { NotifyWaiters(); });
  p->start();
  // Ends early on success or failure, since both leave the Starting state.
  WaitUntil([p] { return p->state() != QProcess::Starting; }, timings_.startWaitMs);

  // Whether a port counts as chosen is read when the link is taken back.
  auto portChosen = [this, z] {
    // Index 0, the "NONE" entry, counts as not chosen under either rule.
    return z ? serial_.CommListIndex() > 0
             : serial_.CommList().value(serial_.CommListIndex()) != QLatin1String("NONE");
  };

  if (p->state() != QProcess::Running) {
    Prompt::Message(QStringLiteral("We were not able to launch %1.  Please close %2 then right click and select "
                                   "'run as adminstrator'.")
                        .arg(name, host_.ApplicationTitle()),
                    QString());
    // Also reached when the start is still pending after the wait; destroying the object then ends
    // that attempt. The controls were not yet disabled, so only the timer and the link need
    // restoring.
    process_.reset();
    host_.StartLinkTimer();
    TakeBack(portChosen());
    return;
  }

  (z ? state_.ProgrammerProcess : state_.FlashToolProcess) = true;
  host_.EnableNonTimerControls(false);
  while (p->state() != QProcess::NotRunning) {
    // Waiting in slices of pollMs lets the loop notice aborted waits even if the tool never ends.
    WaitUntil([p] { return p->state() == QProcess::NotRunning; }, timings_.pollMs);
    if (WaitsAborted()) break;  // the program is ending
  }
  (z ? state_.ProgrammerProcess : state_.FlashToolProcess) = false;
  // After an abort the tool may still run; the object is then kept for the destructor to let go.
  if (p->state() == QProcess::NotRunning) process_.reset();
  host_.StartLinkTimer();
  host_.EnableNonTimerControls(true);
  host_.BringToFront();
  TakeBack(portChosen());
}

}  // namespace zq
