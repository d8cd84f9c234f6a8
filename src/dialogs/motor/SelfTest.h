#pragma once
// The self test ("Self Test"): puts the connected drive into a fixed
// text-command set-up and moves the motor half a revolution back and forth,
// one move every 2.25 s, until the user stops it. Modal; unloaded when it
// closes.
//
// Stop, and every other way out while the motor may move (the close box, Esc,
// a lost link), sends the stop command "SK" at once and puts the recorded
// control mode back; a move or a set-up command that was waiting is not sent
// after it. A Stop or a close during Start's waits ends the start-up there.
//
// A restart of the drive (its power-up message) while the test runs ends the
// run as Stop does, the stop command first and nothing of the run after it;
// the window says so and offers Start again.
//
// Start without a link says so and starts nothing; a drive that does not
// answer the mode query is told to the user, and the window is idle again
// (Start offered) without having sent anything that moves the motor.
#include <QByteArray>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/BusyCount.h"
#include "common/FormRegistry.h"
#include "dialogs/common/SettingsForm.h"
#include "link/TextSession.h"

namespace Ui {
class SelfTest;
}

namespace zq {

class Conversation;
class SessionLink;

class SelfTest : public SettingsForm, public CharSink {
  Q_OBJECT
 public:
  SelfTest(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~SelfTest() override;

  Ui::SelfTest& ui() { return *ui_; }
  TextSession& Session() { return session_; }
  // Every wait and the move interval are multiplied by this factor (tests).
  void SetTimeScale(double factor) { scale_ = factor; }

  // Public operations.
  void RestoreCMSetting();
  void RecordCMsetting();
  void ProcessChar(uint8_t c) override;
  void DoPowerUp(const std::vector<uint8_t>& msg);

  // Fields.
  QByteArray SavedCM;  // up to two digits, or empty
  bool MoveForward = true;
  QTimer Timer1;

  // Start was pressed and not stopped: the motor may move.
  bool Running() const { return running_; }
  bool Closing() const { return closing_; }

 signals:
  // The closing steps are done: the window is going.
  void closed();

 protected:
  void Activate() override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void done(int r) override;

 private:
  using BusyScope = BusyCount::Scope;

  void StartSelfTest_Click();
  void StopSelfTest_Click();
  // The drive did not answer at Start: back to idle, and the user is told.
  void StartFailed();
  // The drive sent its power-up message: the run ends and Start is offered.
  void DriveRestarted();
  void Timer1_Timer();
  void RequestClose();
  void AfterBusy();
  void FinishClose();
  void SendHostReady();
  void SendQuit();
  // Stops the moves: the stop command at once, then the control mode back.
  void StopMotion();
  void WatchLink();

  void Send(const QByteArray& command);
  int Ms(int ms) const;
  // The run of moves `run` was stopped, the window is closing or the link went away.
  bool Aborted(int run) const;
  // A wait of the run; false when the run was aborted meanwhile.
  bool Wait(double seconds, int run);

  std::unique_ptr<Ui::SelfTest> ui_;
  SessionLink& link_;
  TextSession session_;
  QTimer watch_;
  double scale_ = 1.0;
  QString movingText_;  // what the label says while the test runs

  int run_ = 0;
  BusyCount busy_{[this] { AfterBusy(); }};
  bool running_ = false;
  bool tickBusy_ = false;
  bool modeChanged_ = false;  // "CM21" went out in this run
  bool modeAnswered_ = false; // the drive answered the last mode query
  bool closing_ = false;
  bool closePosted_ = false;
  bool linkWasUsable_ = false;
  Conversation* talk_ = nullptr;  // the start's conversation while it runs
};

}  // namespace zq
