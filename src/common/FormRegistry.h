#pragma once
// The one registry of our forms.
//
// 1. Names and factories: every form the program can open is declared here
//    by name with a factory, by the folder that builds it (dialog folders in
//    their installers, tests with their fakes). The registry makes the form on
//    its first reference (one instance per name), opens it, and unloads it.
//    A name nobody declared is "not part of this version": Open() does nothing
//    and returns false, and every control bound to it (picture button, menu
//    entry) is disabled with the tool tip NotAvailableText().
// 2. Live forms and "the active window": the last of our forms that was shown
//    or activated and is still visible. Message boxes are not forms, so they
//    never take the routing of the drive's replies away from the window that
//    asked.
//
// Start-up check: CheckForms(DeclaredFormNames()) lists the forms the program
// opens but nobody declared (the main window makes its own tool windows,
// ShellFormNames(), without a declaration). A lookup by a name that is neither declared nor
// in ProgramFormNames() (a misspelt name) is logged as critical and counted in
// UnknownLookups(), which tests assert empty.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class QAction;

namespace zq {

class Conversation;

// A window that takes the drive's text replies one byte at a time.
class CharSink {
 public:
  virtual ~CharSink() = default;
  virtual void ProcessChar(uint8_t c) = 0;
};

// A form that starts its exchange with the drive before it is shown, so that
// a drive that does not answer is told without an empty window first.
class StartsBeforeShown {
 public:
  virtual ~StartsBeforeShown() = default;
  // Runs the start while hidden, inside the conversation `talk` (its Cancel
  // ends the start, the way closing the form would). False: the form has
  // ended by itself (and tells the user why, once `talk` has ended) or was
  // cancelled; it must not be shown.
  virtual bool StartBeforeShowing(Conversation& talk) = 0;
};

// Every form name the program opens by name (FormNames.cpp): the main window
// and the tool windows it makes itself, and the forms that join the program
// by a declaration. A dialog that joins the program adds its name to the
// second list.
const QStringList& ShellFormNames();
const QStringList& DeclaredFormNames();
const QStringList& ProgramFormNames();

class FormRegistry : public QObject {
  Q_OBJECT
 public:
  using Factory = std::function<QWidget*()>;
  // Fills and shows a made form (e.g. invokes its own fill, then shows it).
  using Opener = std::function<void(QWidget* form)>;

  static FormRegistry& instance();

  // ---- declared forms (names with factories) ----

  // Declares `name`. The declaration, and the form made from it, end when
  // `owner` is destroyed (the made form is deleted then: it may use what the
  // owner owns). Without `open`, Open() shows the form modeless, raised and
  // activated. A second declaration of a name replaces the first (a form
  // already made stays until unloaded).
  void Declare(const QString& name, Factory make, QObject* owner, Opener open = {});
  void Undeclare(const QString& name);
  bool IsDeclared(const QString& name) const;
  QStringList DeclaredNames() const;

  // The form, made on first reference; nullptr when `name` is not declared.
  QWidget* Form(const QString& name);
  // The form when it is made, else nullptr (makes nothing).
  QWidget* Loaded(const QString& name) const;
  // Form() then its opener, or `open` (a command's own fill and show) when
  // given; false (and nothing shown) when not declared. A shown form holding a
  // change the user made and did not store is not filled again: it comes to
  // the front as it stands, the windows opened from it in front of it.
  bool Open(const QString& name, const Opener& open = {});
  // Hides and deletes (later) the made form; the next reference makes a new one.
  void Unload(const QString& name);

  // The names of `expected` that nobody declared (logged as info; nothing is
  // logged when every one is declared).
  QStringList CheckForms(const QStringList& expected) const;
  // Names looked up that are neither declared nor program form names.
  const QStringList& UnknownLookups() const { return unknown_; }
  void ClearUnknownLookups() { unknown_.clear(); }

  // A control that opens `names` (the one chosen at the click depends on the
  // drive): disabled, with the tool tip NotAvailableText(), while none of them
  // is declared; back to its own enabled state and tool tip when one is. It
  // stays disabled whatever else enables it meanwhile.
  void BindControl(QWidget* control, const QStringList& names);
  void BindAction(QAction* action, const QStringList& names);
  // The enabled state the control's other owners gave it (its own flag, not
  // an ancestor's), whatever availability made of it.
  bool OwnEnabled(const QWidget* control) const;
  // Whether any of `names` is declared.
  bool AnyDeclared(const QStringList& names) const;
  static QString NotAvailableText();  // "Not available in this version"

  // ---- refilling open forms ----

  // What RefillOpenForms does with a visible form, by its name.
  enum class RefillAction { Leave, Refill, Close };
  // Set by whoever knows the forms that show the records (the main window's
  // launcher): the order they are refilled in (a form filled from another
  // one comes after it) and, at the moment of a refill, what each one gets.
  // The rule ends when `owner` is destroyed.
  void SetRefillRule(const QStringList& order, std::function<RefillAction(const QString& name)> rule,
                     QObject* owner);
  // Inside RefillOpenForms.
  bool Refilling() const { return refilling_; }
  // The records changed behind the open forms (RecordWatch notices any such
  // change; a file open, an upload and a model pick call it themselves at
  // once): each visible form the rule refills (and `needs`, when given,
  // names) is filled again through RecordWatch::Refill, by its opener as
  // opening it again would, keeping what the user changed in it; a form the
  // rule closes is closed as by its close box. The window that was active
  // stays active.
  void RefillOpenForms(const std::function<bool(QWidget*)>& needs = {});

  // ---- live forms and the active window ----

  // Registers a live form under `name` (its objectName is set to the name too).
  void Register(QWidget* form, const QString& name);
  void Unregister(QWidget* form);

  QWidget* Find(const QString& name) const;
  // Every live form.
  QList<QWidget*> LiveForms() const;
  // The active form, or nullptr; its name, or an empty string.
  QWidget* Active() const;
  QString ActiveName() const;
  // The active form when it takes replies.
  CharSink* ActiveSink() const;
  // The active form leaving out tool windows (the transfer progress window):
  // the window a message or question raised now belongs to; nullptr if none.
  QWidget* ActiveOwner() const;

  // Makes `form` the active one (what showing or activating it does).
  void SetActive(QWidget* form);
  // Makes a hidden `form` the active one until it is shown, released,
  // unloaded or another form becomes active: it takes the link's replies
  // before the user sees it.
  void Claim(QWidget* form);
  void Release(QWidget* form);
  // Puts `window` back in front after a passing window of ours (the wait
  // window) went. The activation this brings is no user's turning to it: the
  // active form stays as it is and nobody is told, so a window that acts on
  // becoming active again (a status monitor starting its session) does not
  // run for it. Neither does the one activation of another form that the
  // display may make of its own accord as the passing window goes (often
  // the main window): the window is put back in front instead. A form the
  // program shows meanwhile takes the return over.
  void ReturnFocus(QWidget* window);

 signals:
  void activeChanged(const QString& name);
  // A declaration was added or removed.
  void declarationsChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FormRegistry() = default;
  void Drop(QWidget* form);
  // Brings `form` to the front as it stands when it holds such a change.
  bool BringBack(QWidget* form);
  void NoteLookup(const QString& name);
  void ApplyBinding(QObject* control);
  void ApplyBindings();

  struct Entry {
    QPointer<QWidget> form;
    QString name;
  };
  std::vector<Entry> forms_;
  std::vector<QPointer<QWidget>> order_;  // activation order, last = active
  QPointer<QWidget> claimed_;             // hidden, yet counts as visible
  QPointer<QWidget> returning_;           // its next activation only returns the focus
  QPointer<QWidget> overtaken_;           // returned to before a form shown since took the return over
  bool displayPicked_ = false;            // the display's own pick during the return was passed over

  struct Declaration {
    Factory make;
    Opener open;
    QPointer<QObject> owner;
    QPointer<QWidget> made;
  };
  std::map<QString, Declaration> declared_;  // by lower-case name

  struct Binding {
    QStringList names;
    QString ownToolTip;
    bool ownEnabled = true;
  };
  std::map<QObject*, Binding> bindings_;
  bool applying_ = false;
  QStringList unknown_;
  QStringList refillOrder_;
  std::function<RefillAction(const QString&)> refillRule_;
  QPointer<QObject> refillOwner_;
  bool refilling_ = false;
};

}  // namespace zq
