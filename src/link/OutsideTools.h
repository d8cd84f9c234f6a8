#pragma once
// The outside programs of the Tools menu: the stored-program tool and the
// firmware download tool. Before a tool starts, the program gives up the drive
// link (text command mode on the serial port, port closed, UDP socket closed,
// exchange-link timer stopped); while the tool runs the main window's controls
// and menus are off and closing is refused; when it has ended the link is taken
// back. The tools are started by path with an empty argument list, never
// through a shell.
#include <QString>
#include <memory>

class QProcess;

namespace zq {

struct AppState;
class DriveLink;
class UdpLink;

// What the tools need of the main window.
class OutsideToolsHost {
 public:
  virtual ~OutsideToolsHost() = default;
  // Every control and menu of the main window except its timers.
  virtual void EnableNonTimerControls(bool enabled) = 0;
  // The exchange link's 500-ms timer.
  virtual void StopLinkTimer() = 0;
  virtual void StartLinkTimer() = 0;
  virtual void BringToFront() = 0;
  // Binds the UDP socket again and shows the local address.
  virtual void InitWSock() = 0;
  virtual QString ApplicationTitle() const = 0;
  virtual bool DriveIsKEVA6() const = 0;
};

struct OutsideToolTimings {
  int pollMs = 300;        // between looks at the running tool
  int afterHrMs = 50;      // lets "HR" leave before the port is closed
  int afterQtMs = 100;     // between "QT" and "HM" after the tool
  int startWaitMs = 10000; // for the system to report the start
};

// True when `path` exists and is not a folder.
bool FileExists(const QString& path);

class OutsideTools {
 public:
  OutsideTools(AppState& state, DriveLink& serial, UdpLink& udp, OutsideToolsHost& host);
  ~OutsideTools();

  void SetTimings(const OutsideToolTimings& t) { timings_ = t; }

  // The stored-program tool: the program's folder with every "DI Zavodizuzaze"
  // replaced by "D Izovuzidad" (a sibling installation), file "D Izovuzidad".
  static QString ZProgrammerPath(const QString& programFolder);
  // The firmware tool beside the program: "Firmware Downloader".
  static QString FirmwareDownloaderPath(const QString& programFolder);

  // Start the tool and return when it has ended (at once when it could not start).
  void ZProgrammer_Click();
  void LaunchFirmwareDownloader();

  bool Running() const;

 private:
  enum class Tool { ZProgrammer, FirmwareDownloader };
  void Run(Tool tool);
  void Release(bool sendHR);
  void TakeBack(bool portChosen);

  AppState& state_;
  DriveLink& serial_;
  UdpLink& udp_;
  OutsideToolsHost& host_;
  OutsideToolTimings timings_;
  std::unique_ptr<QProcess> process_;
};

}  // namespace zq
