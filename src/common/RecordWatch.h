#pragma once
// Notices that the records changed behind the open record forms, whoever
// changed them (a copy between configurations, a menu command, a transfer's
// own changes, a reset), and brings the forms and the main window up to date
// before anything can store their stale values.
//
// What the open record forms show is the record being edited (but its name),
// the drive selected and its motor's name: a change to another record, or a
// new name, leaves them and what was typed in them alone. The watch keeps what they were filled with and compares it with the
// records at these points:
//  * after each user input has been handled (once the event loop it came
//    from is about to wait or to serve the next events) and just before the
//    next input is handled;
//  * when an exchange with the drive ends;
//  * just before a record form's OK stores (FormStoring).
// A change that follows the user's work in a record form (its own OK, a motor
// picked from its list, a mode picked in the Motion menu) or the filling of
// one is that form's own: taken as seen, nothing refilled. Any other change
// refills the open record forms (FormRegistry::RefillOpenForms, by its rule)
// and renews the main window.
//
// It also knows which open record forms hold a value the user typed, ticked
// or picked that no OK has stored yet.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/AppState.h"

namespace zq {

class RecordWatch : public QObject {
  Q_OBJECT
 public:
  static RecordWatch& instance();

  // What to watch, set by the main window: its state, the names of the forms
  // that show the records, and what renews the main window (summary, motion
  // caption, name label). Ends when `owner` is destroyed.
  struct Watched {
    AppState* state = nullptr;
    QStringList formNames;
    std::function<void()> renewMainWindow;
  };
  void Watch(Watched watched, QObject* owner);
  bool Watching() const { return watched_.state != nullptr; }

  // ---- check points the forms and the exchanges call ----
  // A record form's OK is about to store: a change behind it reaches it first.
  void FormStoring(QWidget* form);
  // It has stored: its change is its own.
  void FormStored(QWidget* form);
  // A form was filled and shown (a new showing).
  void FormFilled(QWidget* form);
  // The open record forms were filled again from the records.
  void FormsRefilled();
  void ExchangeEnded();

  // ---- values typed and not stored ----
  // The user changed a value in `form` (typed, ticked, picked, moved).
  void NoteTyped(QWidget* form);
  // The form shows the records again (filled, refilled, stored or closed).
  void ForgetTyped(QWidget* form);
  // A visible record form holds a value no OK has stored.
  bool HoldsTypedValues() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RecordWatch() = default;
  struct Seen {
    int current = 0;
    DriveConfig record;
    DriveSelection sel;
    std::string motorName;
  };
  Seen Now() const;
  // `names`: the record's name counts too (only the main window shows it).
  static bool Same(const Seen& a, const Seen& b, bool names);
  bool IsRecordForm(const QWidget* window) const;
  // The record form the widget belongs to (its window, or the form a dialog
  // of it was opened over), or nullptr.
  QWidget* RecordFormOf(QObject* object) const;
  bool CanCheck() const;
  // Compares and acts, once every handler of the pending input has ended.
  void Check();
  void Refill();
  void Settle();
  void Unwatch();

  Watched watched_;
  QPointer<QObject> owner_;
  std::optional<Seen> seen_;
  // An input or an exchange end not compared yet, the loop level it came at
  // (deeper loops run inside its handling), and the record form it went to.
  bool pending_ = false;
  int pendingLevel_ = 0;
  bool pendingOwn_ = false;
  bool filled_ = false;  // a record form was filled since the last comparison
  bool checking_ = false;
  QMetaObject::Connection awake_, aboutToBlock_;
  std::vector<QPointer<QWidget>> typed_;
};

}  // namespace zq
