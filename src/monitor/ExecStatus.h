#pragma once
// The status monitor window "Drive Status Monitor" (`ExecStatus`): the
// reference monitor, modal, one text-command session per opening. It shows
// what the engine reads (indicators, status and alarm shapes, the four values,
// the Enable/Disable faces) and hands its buttons to the engine.
//
// It takes the drive's bytes while it is the active window (the link routes
// them by its name). It starts its session when first shown and again when it
// becomes the active window after another window of this program was in front;
// coming back from another program changes nothing. Closing (Close, the close
// box, Esc) runs the engine's closing steps first; the window hides when they
// are done and is unloaded then (the kit's Cancel), never while its own code
// waits.
#include <array>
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

class ExecStatus : public SettingsForm, public CharSink, public MonitorView {
  Q_OBJECT
 public:
  ExecStatus(DialogHost& host, SessionLink& link, const MonitorProfile& profile = ReferenceProfile(),
             QWidget* parent = nullptr);
  ~ExecStatus() override;

  Ui::ExecStatus& ui() { return *ui_; }
  MonitorEngine& Engine() { return *engine_; }

  // The link's bytes, one at a time.
  void ProcessChar(uint8_t c) override;

  // MonitorView
  void ShowIndicator(IndicatorGroup group, int index, bool dark) override;
  void ShowStatusWord(int word) override;
  void ShowAlarmWord(int word) override;
  void ShowEnabled(bool enabled) override;
  void ShowValue(MonitorValue which, const QString& text) override;
  void SetLockableButtonsEnabled(bool on) override;

  // The picture an indicator or a button shows, by its holder's name.
  static QString PictureOf(const QWidget* w);

  // The colour of status bit `bit` (false) or alarm bit `bit` (true).
  static LampColour BitColour(bool alarm, int bit);

 signals:
  // The session has ended and the window is going.
  void closed();

 protected:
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

  std::unique_ptr<Ui::ExecStatus> ui_;
  std::unique_ptr<MonitorEngine> engine_;
  std::array<QLabel*, 9> inputs_{};
  std::array<QLabel*, 4> outputs_{};
  std::array<QLabel*, 14> statusLeds_{};
  std::array<QLabel*, 14> alarmLeds_{};
  std::array<QPushButton*, 4> hi_{};
  std::array<QPushButton*, 4> lo_{};
  bool started_ = false;  // the session start ran for this opening
  bool routed_ = false;   // the active window: the link's bytes come here
};

}  // namespace zq
