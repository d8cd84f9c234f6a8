#pragma once
// One conversation with the drive at a time. Made on the stack at the click
// that starts an exchange, it holds until it goes out of scope (or End()):
// - no window of the program but the exchange's own modal windows, its
//   messages and questions takes a click or key meanwhile;
// - the wait window, naming the drive and the link, shows after a short delay
//   while no window of the exchange is up;
// - its one Cancel (the wait window's button, or Cancel() from a window of the
//   exchange) ends every wait running at that moment, and CurrentCancelled()
//   tells the code that asks to ask no further.
// A conversation made while another runs holds nothing: Taken() is false and
// the caller returns at once, sending nothing and saying nothing. What must
// still happen (a drive's own message that came meanwhile) is handed to
// AfterCurrent() and runs once the running one has ended.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace zq {

class WaitWindow;

class Conversation : public QObject {
  Q_OBJECT
 public:
  // What the wait window says the program waits for (WaitWindow::DriveText):
  // the drive's answer; an answer to an earlier request that may still come
  // (nothing of it has come yet); the end of an earlier answer under way.
  enum class Awaited { Answer, PossibleEarlierAnswer, EarlierAnswer };
  // While it lives, the conversation running when it was made says it waits
  // for an earlier request's answer (a write held until that answer drained):
  // in case one still comes, or, once something of it is `arriving`, for
  // its end.
  class EarlierAnswerWait {
   public:
    explicit EarlierAnswerWait(bool arriving = false);
    ~EarlierAnswerWait();
    EarlierAnswerWait(const EarlierAnswerWait&) = delete;
    EarlierAnswerWait& operator=(const EarlierAnswerWait&) = delete;
    void Arriving(bool arriving);

   private:
    QPointer<Conversation> talk_;
    Awaited before_ = Awaited::Answer;
  };

  // `title`: the wait window's title, naming what the user asked for.
  // `own`: the modal window of the exchange that is up already (its button
  // started it): it keeps taking input, and no wait window comes over it.
  explicit Conversation(const QString& title, QWidget* own = nullptr);
  ~Conversation() override;
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  bool Taken() const { return taken_; }
  bool Cancelled() const { return cancelled_; }
  // The user's Cancel; ignored once the exchange goes on to its end.
  void Cancel();
  // From here on the exchange runs to its end (an image is on its way to the
  // drive): Cancel is no longer offered. False when it was cancelled already:
  // nothing more may go to the drive.
  bool GoOnToTheEnd();
  bool CancelOffered() const { return taken_ && !cancelled_ && !committed_; }
  // The drive or link may have changed meanwhile: the wait text names them again.
  void RenewText();
  // Ends it now: the wait window goes and input flows again.
  void End();
  WaitWindow* Window() const;

  // The conversation running now, if any.
  static Conversation* Current();
  static bool Running() { return Current() != nullptr; }
  // How many conversations have been taken so far: code that talks to the
  // drive outside any (a status monitor's session) sees whether one ran
  // while it waited.
  static quint64 TakenCount();
  // The running conversation was cancelled: nothing more is asked.
  static bool CurrentCancelled();
  // GoOnToTheEnd() of the running conversation; true when none runs.
  static bool CurrentGoesOnToTheEnd();
  // Runs `action` from the event loop soon after the running conversation
  // has ended, or soon when none runs; actions run in the order they were
  // handed over. An action that finds another conversation running by then
  // hands itself over again. Dropped when `context` has gone meanwhile.
  static void AfterCurrent(QObject* context, std::function<void()> action);

  // The window the wait window comes up over and where the text naming the
  // drive, its link and what is awaited comes from; both are forgotten when
  // `window` goes.
  static void SetHost(QWidget* window, std::function<QString(Awaited)> driveText);

 signals:
  void cancelled();

 private:
  void OnWindowCancelled();
  void Show(Awaited awaited);

  QPointer<WaitWindow> wait_;
  Awaited awaited_ = Awaited::Answer;
  bool taken_ = false;
  bool ended_ = false;
  bool cancelled_ = false;
  bool committed_ = false;
};

}  // namespace zq
