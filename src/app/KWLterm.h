#pragma once
// The command terminal "Host Terminal": the user types commands of the drive's
// text language and sees the drive's answers. While it is the active window it
// owns the link in text mode (HostMode) and takes every received byte through
// ProcessChar. Over the serial port the drive is switched to text mode ("HR")
// whenever the terminal becomes active (once an exchange that runs then has
// ended) and back ("QT") whenever it stops being the active window.
#include <QByteArray>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/FormRegistry.h"
#include "model/AppState.h"

namespace Ui {
class KWLterm;
}

namespace zq {

// What the terminal needs of the link and the main window.
struct TerminalLink {
  std::function<bool()> isEthernet;
  // One text command with its CR (address character rule and UDP inside).
  std::function<void(const QString&)> sendKWL;
  // Raw bytes to the serial port (nothing when it is closed).
  std::function<void(const QByteArray&)> writePort;
  std::function<void(const QString&)> setDriveVersion;  // the DriveVersion label
  std::function<void()> beep;
  std::function<void()> showHelp;  // the command reference window
  // A command went whose answer may still be out when the terminal leaves text mode.
  std::function<void()> asked;
};

class KWLterm : public QWidget, public CharSink {
  Q_OBJECT
 public:
  // Past this many characters the transcript keeps only its text from the
  // 2000th character on, so a long session cannot grow without bound.
  static constexpr int kMaxTranscript = 4000;
  static constexpr int kTrimFrom = 1999;

  KWLterm(AppState& state, TerminalLink link, QWidget* parent = nullptr);
  ~KWLterm() override;
  Ui::KWLterm* ui() const { return ui_; }

  // One received byte (serial and UDP receive paths, while this is the active window).
  void ProcessChar(uint8_t c) override;
  // The three bytes of a drive's power-up message.
  void DoPowerUp(const std::vector<uint8_t>& msg);
  // Writes the command just sent to the transcript.
  void CheckIdle();

  void Form_Activate();
  void Form_Deactivate();
  void CommandText_KeyUp();  // the Enter key
  void Quit_Click();
  void Help_Click();

  // The transcript exactly as written (CR LF pairs included).
  const QString& Transcript() const { return transcript_; }
  bool IsActiveTerminal() const { return active_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Append(const QString& text);
  void RefreshHistory();
  void ActiveChanged();
  void EnterTextMode();
  void LeaveTextMode();

  Ui::KWLterm* ui_;
  AppState& state_;
  TerminalLink link_;
  QString PendingCommand;
  bool InPowerUp = false;
  std::vector<uint8_t> PowerUpBytes;
  QString transcript_;
  bool active_ = false;
  bool textMode_ = false;    // "HR" went (or goes now), no "QT" yet
  int switching_ = 0;        // the "HR" waits to be written
  bool unloadAfterSwitch_ = false;  // closed by the close box meanwhile
  QString pendingShown_;     // text not yet in the box
  bool redraw_ = false;      // the transcript was cut: the box shows it anew
  bool refreshPosted_ = false;
};

}  // namespace zq
