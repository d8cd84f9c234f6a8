#pragma once
// Notices that the records changed behind the open record windows, whoever
// changed them (a copy between configurations, a menu command, a transfer's
// own changes, a reset, another window's OK), and brings the windows and the
// main window up to date before anything can store their stale values.
//
// Each open record window knows what it was filled with and what its OK
// would store now (RecordWindow, answered by the dialog kit): the user's
// changes are the difference, however they got in. The watch compares what
// each window shows (its record but the name, the motor's name, the drive
// selected) with what it was filled with, at these points:
//  * after each user input has been handled (once the event loop it came
//    from is about to wait or to serve the next events) and just before the
//    next input is handled;
//  * when an exchange with the drive ends;
//  * just before a record window's OK stores (FormStoring).
// A change made by the window the input went to (its own OK, a motor picked
// from its list) is that window's own: taken as seen. Any other change
// refills the windows it reached (FormRegistry::RefillOpenForms, by its
// rule), keeping what the user changed in each; where the change behind
// reached a setting the window's OK would store differently from the records
// as they now are, the program names every such setting. Selecting another
// configuration refills the windows that hold no change; one that holds a
// change keeps its record and says so, and its title names that record while
// it is not the one selected.
// The main window is renewed on any change but a window's own.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/AppState.h"

class QWidget;

namespace zq {

// What the watch asks of an open record window (the dialog kit answers).
class RecordWindow {
 public:
  virtual ~RecordWindow() = default;
  // The window it was opened from and hands its values back to, while that
  // one is shown; nullptr for a window that stores into the records itself.
  virtual QWidget* OuterWindow() const = 0;
  // The configuration it edits.
  virtual int EditedRecord() const = 0;
  // What it shows changed since it was filled or last taken as seen.
  virtual bool ChangedBehind() const = 0;
  // What it shows now is taken as seen (its own doing): nothing refilled.
  virtual void TakeAsSeen() = 0;
  // The settings its OK would store differently from what it was filled
  // with (readable names); empty when it holds no change.
  virtual QStringList UserChanges() = 0;
  // Filled again, `fill` filling it as opening it does. `keep`: the user's
  // changes stay and the window stays on its record; else it shows the
  // records as they are (the current one). Where the user's changes stay and
  // the change behind reached a setting its OK stores differently from the
  // records as they now are, returns every such setting (its dry run against
  // them: the user's values and what it cannot show, such as another mode).
  virtual QStringList Refill(const std::function<void()>& fill, bool keep) = 0;
  // It was filled (opened, or filled again by its opener): its new start.
  virtual void TakeFill() = 0;
  // Stores what it holds exactly as a click on its OK does (its boxes left,
  // its checks and messages, the values handed back to the window it was
  // opened from, its closing). False when its OK refused a value: it said
  // why and stays open.
  virtual bool Commit() = 0;
};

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
  // A record window's OK is about to store: a change behind it reaches it first.
  void FormStoring(QWidget* form);
  // It has stored: its change is its own.
  void FormStored(QWidget* form);
  // A window was filled (opened, or filled again by its opener).
  void FormFilled(QWidget* form);
  void ExchangeEnded();

  // ---- refilling ----
  // Fills `form` again as the records are now (FormRegistry::RefillOpenForms
  // calls it for each window its rule refills), keeping what the user
  // changed in it; `fill` fills it as opening it does.
  void Refill(QWidget* form, const std::function<void()>& fill);
  // The windows were refilled: what every open one shows is taken as seen
  // (a fill may settle a value itself), and the user hears of what was kept.
  void FormsRefilled();

  // A visible record window (or a window opened from one) holds a change the
  // user made and no OK stored.
  bool HoldsChanges() const;
  // `form` (a visible record window) holds such a change, its own or one a
  // window opened from it would hand back.
  bool HoldsChange(QWidget* form) const;
  // The visible record windows.
  std::vector<QWidget*> OpenRecordWindows() const;
  // A record window's name for the user: its own title, without the
  // configuration it names while it edits another one than the selected.
  static QString WindowName(const QWidget* form);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RecordWatch() = default;
  // What the main window shows.
  struct Seen {
    int current = 0;
    DriveConfig record;
    DriveSelection sel;
    std::string motorName;
  };
  Seen Now() const;
  static bool Same(const Seen& a, const Seen& b);
  bool IsRecordForm(const QWidget* window) const;
  // The record form the widget belongs to (its window, or the form a dialog
  // of it was opened over), or nullptr.
  QWidget* RecordFormOf(QObject* object) const;
  std::vector<RecordWindow*> OpenWindows() const;
  bool IsAway(const QWidget* form) const;
  bool CanCheck() const;
  // Compares and acts, once every handler of the pending input has ended.
  void Check();
  void RefillWhere(const std::function<bool(QWidget*)>& needs);
  void Settle();
  void Tell();
  // The titles of the record windows: a window on another record than the
  // selected one names it.
  void TitleRecords();
  void Unwatch();

  Watched watched_;
  QPointer<QObject> owner_;
  std::optional<Seen> seen_;
  int seenCurrent_ = 0;
  // An input or an exchange end not compared yet, the loop level it came at
  // (deeper loops run inside its handling), and the record window it went to
  // (none when it went elsewhere, or inputs went to several).
  bool pending_ = false;
  int pendingLevel_ = 0;
  QPointer<QWidget> pendingForm_;
  bool checking_ = false;
  QMetaObject::Connection awake_, aboutToBlock_;
  // What the user is to hear once the refill is over.
  QStringList notes_;
  bool telling_ = false;
  // Windows that said they keep their record while another one is selected.
  std::vector<QPointer<QWidget>> away_;
  // In a refill: the windows that held a change behind before it, and those refilled.
  std::vector<QPointer<QWidget>> changedBefore_, refilled_;
};

}  // namespace zq
