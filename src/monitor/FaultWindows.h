#pragma once
// The drive-error window "Drive Error" (`ServoFault`), shown when the drive
// reports a fault on its own, and the alarm history window "Alarm History"
// (`AlarmHistory`). Both are modal, hidden by Close and kept for the run.
//
// They ask the drive through the main window's status and alarm-history
// queries (DriveQueries); a wait of theirs ends when the window is closed,
// and what the answer would have said is then left unsaid.
#include <QByteArray>
#include <QObject>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "dialogs/common/SettingsForm.h"
#include "link/LinkHooks.h"

namespace Ui {
class ServoFault;
class AlarmHistory;
}  // namespace Ui

class QLabel;

namespace zq {

// The drive queries the fault windows use (the main window's, see MenuCommands).
struct DriveQueries {
  // `source.SendACL`.
  std::function<void(const QByteArray&)> sendACL;
  // The drive leaves a window's text session for binary host mode (nothing
  // when it is in host mode already, and over UDP).
  std::function<void()> leaveTextSession;
  // The status word, -1 when the drive did not answer; the wait ends early
  // when `owner` is hidden.
  std::function<int(QWidget* owner)> getDriveStatus;
  // The 16 bytes of the alarm history; false after its own message.
  std::function<bool(QByteArray& alarms, QWidget* owner)> getAlarmHistory;
};

class ServoFault : public SettingsForm {
  Q_OBJECT
 public:
  // The alarm bits that open the window: 0, 3, 4, 5, 7, 9, 14 and 15.
  static constexpr int kFaultMask = 0xC2B9;

  ServoFault(DialogHost& host, DriveQueries queries, QWidget* parent = nullptr);
  ~ServoFault() override;
  Ui::ServoFault& ui() { return *ui_; }

  void ShowRedBoxes(int alarm, int misc);
  void ClearRedBoxes();
  bool AlarmRed(int bit) const;
  bool MiscRed(int bit) const;

  // Clear Fault: "zzn" (over UDP only "z"), 0.1 s, then the status word; a
  // text session that holds the drive (the status monitor behind) gives way
  // to binary host mode first.
  void ClearHistory_Click();
  void SetClearPauseMs(int ms) { clearPauseMs_ = ms; }

 protected:
  void Activate() override;

 private:
  std::unique_ptr<Ui::ServoFault> ui_;
  DriveQueries queries_;
  std::array<QLabel*, 16> alarm_{}, misc_{};
  int clearPauseMs_ = 100;
  bool clearing_ = false;
};

class AlarmHistory : public SettingsForm {
  Q_OBJECT
 public:
  AlarmHistory(DialogHost& host, DriveQueries queries, QWidget* parent = nullptr);
  ~AlarmHistory() override;
  Ui::AlarmHistory& ui() { return *ui_; }

  // Marks the 128 squares from the 16 bytes of a history read (8 big-endian
  // words, word 0 the newest): square 16 i + j red when bit j of word i is set.
  Q_INVOKABLE void DispAlarmHistory(const QByteArray& alarms);
  bool Red(int square) const;

  // Clear History: "o", then the history read again.
  void ClearHistory_Click();

 private:
  std::unique_ptr<Ui::AlarmHistory> ui_;
  DriveQueries queries_;
  std::array<QLabel*, 129> squares_{};
  bool clearing_ = false;
};

// The drive's fault reports, from the serial link's drive messages and the
// UDP link's fault notices: the error window opens (modal) for an alarm word
// with a bit of the fault mask; while it is already in front its squares
// only change. A report that comes while an exchange with the drive runs is
// the drive's own word, no part of that exchange: the window opens once the
// exchange has ended (cancelled or not), with the latest report.
class FaultReports : public FaultWindow {
 public:
  // `window` makes (or finds) the drive-error window.
  explicit FaultReports(std::function<ServoFault*()> window) : window_(std::move(window)) {}
  // Serial: each word as its high part (element 0) and low part (element 1).
  void ServoError152(const std::array<int32_t, 2>& alarm, const std::array<int32_t, 2>& misc) override;
  // UDP: the low 14 bits of the alarm word, no misc word.
  void ServoError152Enet(int32_t alarmCode);

 private:
  void Show(int alarm, int misc);
  void ShowNow(int alarm, int misc);
  std::function<ServoFault*()> window_;
  std::optional<std::pair<int, int>> waiting_;  // alarm and misc words
  QObject life_;  // ends what waits for the exchange's end with this object
};

}  // namespace zq
