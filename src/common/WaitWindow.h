#pragma once
// The window that says the program is asking a drive while another window
// cannot appear before the drive has answered: modal, naming the drive and
// the link, with a Cancel button. From Begin() on no other window of the
// program takes clicks or keys (a message or question that comes up meanwhile
// does, and the window steps aside while it is up); the window itself shows
// only after a short delay, so a drive that answers at once shows none. The
// busy pointer stands while the program waits on the drive, never over a
// message or question.
//
// It is not a registered form: the hidden window that asks keeps the drive's
// replies while it is up.
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

#include "common/Conversation.h"

namespace Ui {
class WaitWindow;
}

namespace zq {

class WaitWindow : public QDialog {
  Q_OBJECT
 public:
  // How long a wait runs before the window shows.
  static constexpr int kShowDelayMs = 300;

  WaitWindow(const QString& title, const QString& text, QWidget* parent = nullptr);
  ~WaitWindow() override;

  // The text naming the drive and its link (the drive's address over
  // Ethernet, else the serial port) and what the program waits for: the
  // drive's answer, or, while a write is held for an earlier answer to drain
  // (nothing of this exchange gone to the drive yet), that answer: one that
  // may still come, or the end of one under way.
  static QString DriveText(const QString& model, bool ethernet, const QString& link,
                           Conversation::Awaited awaited = Conversation::Awaited::Answer);

  void SetText(const QString& text);
  QString Text() const;

  // The wait begins: input to the program's other windows stops now; the
  // window shows after the delay. Modal windows that come up meanwhile (the
  // messages and questions of the wait, the exchange's own windows) take
  // input; of those already up, only `own` does (a window whose own button
  // started the wait, which then stands for this window). The window comes up
  // over the window the user works in (`own`, else the form the user acted
  // in), so that one stays in front of the program's others.
  void Begin(QWidget* own = nullptr);
  // The wait is over: the window goes and input flows again (also when the
  // window is destroyed).
  void End();
  bool Waiting() const { return waiting_; }
  // Cancel, Esc or the close box (not Enter: a stray one would end the
  // exchange): the window went at once; input stays held
  // until End(), while the code that waits winds up.
  bool Cancelled() const { return cancelled_; }
  // Once the exchange must run to its end: no Cancel button, and Esc or the
  // close box do nothing.
  void SetCancelOffered(bool offered);

 signals:
  void cancelled();

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowNow();
  // Hides the window and puts the one it stood over back in front: a return
  // of the focus, no change of the active form.
  void StepDown();
  bool TakesInput(QObject* receiver) const;
  bool Held(const QWidget* window) const;
  bool AskingUser() const;
  void UpdateCursor();

  std::unique_ptr<Ui::WaitWindow> ui_;
  QTimer showTimer_;
  QPointer<QWidget> actedIn_;  // the window the user started the wait from
  QPointer<QWidget> asideFor_;  // the message or question it stepped aside for
  std::vector<QPointer<QWidget>> asking_;  // messages and questions up now
  std::vector<QPointer<QWidget>> held_;  // modal windows up before the wait began
  bool waiting_ = false;
  bool cancelled_ = false;
  bool cursorSet_ = false;
  bool cancelOffered_ = true;
};

}  // namespace zq
