#pragma once
// The waveform smoothing wizard ("Waveform Smoothing Wizard"): it jogs the
// connected motor at a speed the user picks, lets the user move the harmonic
// gain and then the phase until the motor runs most quietly (each value goes
// to the drive at once), and hands both to the smoothing sliders of the motor
// window that the drive's family uses. Modal; hidden, never unloaded; every
// showing starts again from the beginning.
//
// The motor moves only after Start: the motor is enabled ("MD", "ME" after a
// register change) and jogged only then. Every way out (Done, Cancel, the
// close box, Esc, a lost link) sends the stop-jog command "SJ" at once, before
// anything else; code of the window that waits for the drive then sends
// nothing more, and restoring the control mode and ending the text session
// follow as soon as none of it waits any more. Changing the slider's range
// sends nothing; a new position goes to the drive.
//
// A restart of the drive (its power-up message) ends the run under way: where
// Start had made the motor move, the stop-jog command goes out at once; the
// control mode goes back where the run changed it; nothing else of the run
// is sent, no value found so far is kept, and the window says so and offers
// Start, which sets the drive up again before it jogs.
//
// Each showing starts from the record's gain and phase and the speed step's
// slider. Without a link, or when the drive answers none of the first
// queries, the wizard says so once, changes nothing in the drive and offers
// Start, which tries the drive again before it jogs.
#include <QByteArray>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/BusyCount.h"
#include "common/FormRegistry.h"
#include "dialogs/common/SettingsForm.h"
#include "link/TextSession.h"

namespace Ui {
class Harmonizer;
}

namespace zq {

class Conversation;
class SessionLink;
class SmoothingSliders;

// What the wizard uses of the motor windows.
struct SmoothingHooks {
  // The running current of the drive's motor window, after that window's own check.
  std::function<QString()> runningCurrent;
  // Clears "Waveform Smoothing Off" in the motor window.
  std::function<void()> clearSmoothingOff;
  // Where Done puts the gain and phase (by drive family); nullptr: nowhere.
  std::function<SmoothingSliders*()> target;
};

// The reply value: the text between the first "=" and the first CR after it,
// as a leading number rounded half to even; none when either is missing.
std::optional<int> WizardReplyValue(const QByteArray& reply);

class Harmonizer : public SettingsForm, public CharSink {
  Q_OBJECT
 public:
  Harmonizer(DialogHost& host, SessionLink& link, SmoothingHooks hooks, QWidget* parent = nullptr);
  ~Harmonizer() override;

  Ui::Harmonizer& ui() { return *ui_; }
  TextSession& Session() { return session_; }
  // Every pause and wait is multiplied by this factor (tests; 1 by default).
  void SetTimeScale(double factor) { scale_ = factor; }

  // Public operations.
  void DoPowerUp(const std::vector<uint8_t>& msg);
  int GetSR40();
  void ReadHGHP();
  void RestoreCM();
  void SaveCM();
  void ProcessChar(uint8_t c) override;
  // A pause that yields; false when the wizard is being left meanwhile.
  bool Delay(double seconds);

  // Fields (kept while hidden).
  bool SpeedStage = false;
  bool GainStage = false;
  bool PhaseStage = false;
  int GainValue = 0;
  int PhaseValue = 0;
  int16_t SavedCM = 0;

  // A way out is under way (stop sent; restoring follows).
  bool Leaving() const { return leaving_; }
  // The activation has ended and Start is offered.
  bool Ready() const;

 signals:
  // The wizard has restored the drive and hidden itself.
  void left();

 protected:
  void Activate() override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void done(int r) override;

 private:
  enum class Exit { Done, Cancel };
  enum class SetUp { Ready, NoLink, Silent, Aborted };
  using BusyScope = BusyCount::Scope;

  void RunActivation(int showing);
  // Opens the session and reads and prepares the drive; says why when it cannot.
  SetUp SetUpDrive();
  void Start_Click();
  void NextDone_Click();
  void Slider_Change(int position);
  void LeaveBy(Exit how);
  // The drive sent its power-up message: the run ends (see above).
  void DriveRestarted();
  // The run's code has unwound after a restart: Start is offered.
  void FinishRestart();
  // The gain and phase the showing started from (the record's).
  void TakeRecordValues();
  void AfterBusy();
  void FinishLeaving();
  void WatchLink();

  // The query steps of ReadHGHP, SaveCM and GetSR40.
  std::optional<QByteArray> Ask(const QByteArray& command, const TextSession::Complete& complete);
  bool Pause(int ms);
  bool Going() const { return !Ended() && session_.Going(); }
  // The wizard is being left, or a restart of the drive ended the run.
  bool Ended() const { return leaving_ || restarted_; }
  int Ms(int ms) const;
  void Send(const QByteArray& command);
  // The slider's range and steps, set without any notification.
  void SetRangeQuietly(int lowest, int highest, int largeStep, int smallStep, int tick);
  // No step under way: the text given, Next and the slider off, the speed step's range.
  void ShowAtRest(const QString& instructions);
  // A step's starting position: the change notification runs when it moves;
  // a value the range cannot show stays in the label, and nothing is sent.
  void MoveSlider(int position);

  std::unique_ptr<Ui::Harmonizer> ui_;
  SessionLink& link_;
  SmoothingHooks hooks_;
  TextSession session_;
  QTimer watch_;
  double scale_ = 1.0;

  int showing_ = 0;
  BusyCount busy_{[this] { AfterBusy(); }};
  bool leaving_ = false;
  bool finishPosted_ = false;
  Exit exit_ = Exit::Cancel;
  bool sessionOpen_ = false;   // "HR" went out for this showing
  bool hostModeSet_ = false;
  bool modeChanged_ = false;   // "CM7" went out: the saved mode goes back
  bool enableAtStart_ = false; // the register change wants "MD", "ME" before the jog
  bool linkWasUsable_ = false;
  bool setUp_ = false;         // the drive was read and prepared in this showing
  bool heard_ = false;         // the drive answered a query of the set-up
  bool moving_ = false;        // Start has sent what enables and jogs the motor in this run
  bool restarted_ = false;     // a restart ended the run; its code may still be unwinding
  Conversation* talk_ = nullptr;  // the start's conversation while it runs
};

}  // namespace zq
