#pragma once
// The status monitor's session with the drive, for every monitor window: the
// session start, the poll cycle on its 160 ms timer, the output, Enable and
// Disable buttons, the EtherNet/IP lock-out on the second timer and the
// closing steps. A profile (MonitorProfile) says what differs between the
// monitors; the window shows what the engine reads through MonitorView.
//
// Closing never pulls the ground from under waiting code: a close that comes
// while a cycle, a session start or a button waits for the drive ends those
// waits at once, and the closing steps (restore the output settings, end the
// session) run when the last of them has returned. Only then does the engine
// say it is finished, and only then may its window go away.
//
// No poll cycle starts while an exchange with the drive runs (another
// window's, such as the drive-error window's Clear Fault): the ticks meanwhile
// are skipped. An exchange that ran while the session waited (a click in
// another window during a pause of a poll cycle) has left the drive as that
// exchange wants it (Clear Fault leaves it in binary host mode): the session
// sends nothing more and polls no more until it starts again, when the window
// is in front again.
//
// A session ends by itself, with one message, when there is no link as it
// opens (nothing is sent then), when the drive does not answer or stops
// answering (a session start or a poll cycle without a single reply while the
// window had the link; the message says which of the two), when this PC cannot
// send to the drive over UDP (the message names the PC's sending, and the
// EtherNet/IP check says nothing of its own) or the link goes away (the
// serial port's own message is that one message).
//
// The buttons never wait: their commands join the session's one queue of
// outgoing texts, so they reach the drive in click order, before anything a
// later click, poll or the closing steps send. A button whose command would
// change an output setting ("MO3") that the opening could not read sends
// nothing, and the window holds it off: closing could not put it back.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <optional>

#include "common/BusyCount.h"
#include "monitor/MonitorProfile.h"
#include "link/TextSession.h"

namespace zq {

class SessionLink;

// What the engine shows; the monitor window implements it.
class MonitorView {
 public:
  virtual ~MonitorView() = default;
  // LEDblack when dark, otherwise the group's lit picture.
  virtual void ShowIndicator(IndicatorGroup group, int index, bool dark) = 0;
  // Bits 0..13 of the status word ("SC") and of the alarm word ("AL").
  virtual void ShowStatusWord(int word) = 0;
  virtual void ShowAlarmWord(int word) = 0;
  // Enable green and Disable grey while the drive is enabled; otherwise
  // Enable grey and Disable red.
  virtual void ShowEnabled(bool enabled) = 0;
  virtual void ShowValue(MonitorValue which, const QString& text) = 0;
  // The buttons the EtherNet/IP lock-out disables and enables.
  virtual void SetLockableButtonsEnabled(bool on) = 0;
  // An output button held off, and why (empty: it may send).
  virtual void HoldOutputButton(bool hi, int index, const QString& why) = 0;
};

class MonitorEngine : public QObject {
  Q_OBJECT
 public:
  // Why a session ended.
  // DriveSilent: the drive answered in this opening, then no more;
  // NoAnswer: it never answered; CannotSend: this PC could not send to the
  // drive's address over UDP (its own network, not the drive).
  enum class End { Closed, NoLink, DriveSilent, NoAnswer, LinkLost, CannotSend };

  MonitorEngine(const MonitorProfile& profile, SessionLink& link, MonitorView& view,
                QObject* parent = nullptr);
  ~MonitorEngine() override;

  const MonitorProfile& Profile() const { return profile_; }
  TextSession& Session() { return session_; }
  SessionLink& Link() { return link_; }
  MonitorView& View() { return view_; }

  // Every pause of the session can be shortened at once (tests): each is
  // multiplied by this factor (1 by default).
  void SetTimeScale(double factor) { scale_ = factor; }

  // `Form_Load`: the EtherNet/IP check.
  void Load();
  // `Form_Activate`: the session start. The window calls it when it is first
  // shown and when it becomes active again after another window of the
  // program was in front (never when coming back from another program).
  void Activate();
  // The window lost the link's replies to another window of the program.
  void Deactivated();

  void HI_Click(int index);
  void LO_Click(int index);
  // What an output button sends now (LO may depend on the model number).
  QByteArray ButtonText(bool hi, int index) const;
  // The output settings ("MO", "AO", "BO") the button's text changes that the
  // opening has not read: closing could not put them back, so the button
  // sends nothing while any is left.
  QStringList UnreadSettingsOf(bool hi, int index) const;
  void Play_Click();
  void Pause_Click();

  // Close button or close box: the closing steps, as soon as no code of the
  // window waits any more. Closing is never refused.
  void RequestClose();
  bool CloseRequested() const { return closeRequested_; }
  bool Finished() const { return finished_; }
  End EndReason() const { return endReason_; }
  // Code of the window waits for the drive now.
  bool Busy() const { return busy_.Busy(); }

  // What the window's buttons and its opening and closing call.
  int GetModelNum();
  // The model-number query of the profile: its pauses, "HR" again when the
  // profile says so, then "MN" until `answered` holds or the profile's time
  // has passed. nullopt when the session stopped during a pause.
  std::optional<TextSession::Reply> AskModelNumber(const TextSession::Complete& answered);
  void RecordOutSettings();
  void RestoreOutSettings();

  // Fields of the window.
  int DriveModelNum = 0;
  QByteArray SavedMO, SavedAO, SavedBO;
  bool CycleRunning = false;
  QTimer Timer1;
  QTimer Timer2;

  // A poll cycle of the profile (what `Timer1` runs on each tick).
  void Timer1_Timer();
  void Timer2_Timer();

  // For a profile's own steps: "HR" with the profile's pause, then HostMode;
  // a query of the cycle (nothing while HostMode is clear; counted for the
  // silent-drive rule), its wait scaled like the others.
  void SendHostReady();
  std::optional<TextSession::Reply> CycleQuery(const QByteArray& command, const QByteArray& key, int timeoutMs,
                                               bool renewBefore = true);
  // A wait of the profile's times, scaled like the others.
  int Ms(int ms) const;

  // The text after the session ended because the drive fell silent.
  static QString SilentDriveText();
  // The text when the drive never answered the session.
  static QString NotAnsweringText(bool udp);
  // The text when the monitor opened without a link to the drive.
  static QString NoLinkText(bool udp);
  // The text when this PC could not send to the drive at `address`.
  static QString CannotSendText(const QString& address);
  // Why a button that would change these unread settings is off.
  static QString UnreadSettingsText(const QStringList& settings);

 signals:
  // The closing steps are done: the window may go.
  void finished();

 private:
  using BusyScope = BusyCount::Scope;

  bool RunStep(const CycleStep& step);
  void RunIo(const IoGroup& group);
  void RunShowEnable();
  void RunWord(bool status);
  void RunFormat();
  void RunValue(const ValueQuery& v);
  void SendButton(const QByteArray& text);
  void Click(bool hi, int index);
  // Tells the view which output buttons are held off by unread settings.
  void ShowHeldButtons();
  void SendMotorCommand(const QByteArray& command);
  void EndSession(End why);
  // A session start or cycle got no reply: the end says whether the drive
  // ever answered in this opening.
  void EndSilent();
  void AfterBusy();
  void FinishClose();
  void SendQuit();
  bool ModelListed() const;
  // Another window's exchange ran since the session started, or (within a
  // poll cycle) the session started again since the cycle began: the code
  // that waited goes no further.
  bool Cut() const;
  // After a cut: nothing polls until the session starts again, at once (once
  // the exchange has ended) when the window stayed in front, else when it
  // comes in front again.
  void Suspend();

  MonitorProfile profile_;
  SessionLink& link_;
  MonitorView& view_;
  TextSession session_;
  double scale_ = 1.0;

  BusyCount busy_{[this] { AfterBusy(); }};
  bool starting_ = false;
  bool tickBusy_ = false;
  bool eipBusy_ = false;
  bool closeRequested_ = false;
  bool closePosted_ = false;
  bool closing_ = false;
  bool finished_ = false;
  bool everStarted_ = false;
  bool linkWasUsable_ = false;
  bool pollStarted_ = false;  // Timer1 was started in this session
  bool ticked_ = false;       // and a cycle has run since
  int timerHeld_ = 0;         // queued clicks that stopped the poll timer
  quint64 talksAtStart_ = 0;  // conversations taken when the session last started
  int starts_ = 0;            // session starts in this opening
  int cycleStarts_ = 0;       // starts_ when the running cycle began
  bool inFront_ = true;       // no other window of the program came in front since the last start
  End endReason_ = End::Closed;

  // Within a cycle: queries asked and answered, the chosen reading of values,
  // and whether the window kept the link's replies throughout.
  int asked_ = 0;
  int answered_ = 0;
  enum class Reading { None, Hex, Decimal } reading_ = Reading::None;
  bool routedThroughCycle_ = true;
};

}  // namespace zq
