#pragma once
// A status monitor window, for any drive class: modal, one text-command
// session per opening. Its Designer form gives the controls, its profile what
// the session does; the window shows what the engine reads and hands its
// buttons to the engine.
//
// The controls are found by the names the forms give them: the indicators
// `INlo_n`, `OUTlo_n`, `FlexInput_n`, `FlexOutput_n`, the buttons `HI_n` and
// `LO_n`, the shapes `StatusLED_n` and `AlarmLED_n` (n = 0..13), the value
// labels `MotorSpeed`, `AnalogVolts`, `EncoderCount`, `DriveTemperature`
// (a form without one does not show that value), `Play`, `Pause`, `OK` and
// the hidden picture holders (`LEDblack`, ...). The shapes and buttons, the
// holders and `OK` must be there.
//
// The window takes the drive's bytes while it is the active window (the link
// routes them by its name). It starts its session when first shown (opened
// from the menu: before it is shown, so a drive that does not answer gets its
// one message and no empty window) and again when it becomes the active
// window after another window of this program was in front; coming back from
// another program changes nothing. Closing (Close,
// the close box, Esc) runs the engine's closing steps first; the window hides
// when they are done and is unloaded then (the kit's Cancel), never while its
// own code waits.
#include <QString>
#include <array>
#include <map>
#include <memory>

#include "common/FormRegistry.h"
#include "dialogs/common/SettingsForm.h"
#include "monitor/MonitorEngine.h"
#include "monitor/MonitorPictures.h"

namespace Ui {
class ExecStatus;
}

class QLabel;
class QPushButton;

namespace zq {

class SessionLink;

class MonitorWindow : public SettingsForm, public CharSink, public MonitorView, public StartsBeforeShown {
  Q_OBJECT
 public:
  ~MonitorWindow() override;

  MonitorEngine& Engine() { return *engine_; }

  // The link's bytes, one at a time.
  void ProcessChar(uint8_t c) override;

  // The session start while the window is still hidden, inside `talk`;
  // false when it ended the session or the user cancelled it: the closing
  // steps have been sent then, `talk` has ended, and the window goes by
  // itself, never shown.
  bool StartBeforeShowing(Conversation& talk) override;

  // MonitorView
  void ShowIndicator(IndicatorGroup group, int index, bool dark) override;
  void ShowStatusWord(int word) override;
  void ShowAlarmWord(int word) override;
  void ShowEnabled(bool enabled) override;
  void ShowValue(MonitorValue which, const QString& text) override;
  void SetLockableButtonsEnabled(bool on) override;
  void HoldOutputButton(bool hi, int index, const QString& why) override;

  // An indicator of the form, nullptr when it has none of that index.
  QLabel* Indicator(IndicatorGroup group, int index) const;
  // The picture an indicator or a button shows, by its holder's name.
  static QString PictureOf(const QWidget* w);

 signals:
  // The session has ended and the window is going.
  void closed();

 protected:
  MonitorWindow(DialogHost& host, SessionLink& link, const MonitorProfile& profile, QWidget* parent);
  // Finds the controls and starts the engine; the subclass calls it right
  // after its form's setupUi.
  void Build();

  // The first showing starts the session.
  void Activate() override;
  // Close box, Esc and any rejection: the closing steps first.
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  void done(int r) override;

 private:
  void StartSession();
  void ActiveChanged();
  void Finished();
  void SetPicture(QLabel* w, const QString& name);
  void SetFace(QPushButton* b, const QString& name);
  // An output button is enabled unless the lock-out covers it or it is held.
  void EnableOutputButtons();
  // Children named prefix + number, by number.
  template <class T>
  std::map<int, T*> Numbered(const QString& prefix) const;

  SessionLink& link_;
  MonitorProfile profile_;
  std::unique_ptr<MonitorEngine> engine_;
  std::map<int, std::map<int, QLabel*>> indicators_;  // by group, then index
  std::array<QLabel*, 14> statusLeds_{};
  std::array<QLabel*, 14> alarmLeds_{};
  std::map<int, QPushButton*> hi_, lo_;
  std::map<QPushButton*, QString> held_;  // why a button is held off
  bool eipLocked_ = false;
  QPushButton* play_ = nullptr;
  QPushButton* pause_ = nullptr;
  std::map<MonitorValue, QLabel*> values_;
  bool started_ = false;  // the session start ran for this opening
  bool routed_ = false;   // the active window: the link's bytes come here
};

// "Drive Status Monitor", the reference monitor (`ExecStatus`).
class ExecStatus : public MonitorWindow {
  Q_OBJECT
 public:
  ExecStatus(DialogHost& host, SessionLink& link, QWidget* parent = nullptr);
  ~ExecStatus() override;
  Ui::ExecStatus& ui() { return *ui_; }

 private:
  std::unique_ptr<Ui::ExecStatus> ui_;
};

}  // namespace zq
