#pragma once
// The dialog kit: the base of every settings dialog, monitor and wizard.
//
// How a dialog is written on the kit (copy this):
//
//   // BrakeDialog.h
//   class BrakeDialog : public SettingsForm {
//    public:
//     explicit BrakeDialog(DialogHost& host)
//         : SettingsForm(host, QStringLiteral("BrakeDialog"), CancelRule::Hide) {
//       ui.setupUi(this);                        // typed controls: ui.txtBrakeDelay, ...
//       boxes().Add({{ui.txtBrakeDelay, 0, 32000, 0}, {ui.txtBrakeEngage, 0, 32000, 0}});
//       WireButtons(ui.OK, ui.Cancel, ui.Help);  // Esc and the close box run Cancel
//     }
//     void Load() {                              // the fill: pins the current record
//       PinCurrentRecord();
//       boxes().Fill(ui.txtBrakeDelay, Record().BrakeDelay);
//       ui.ListY1->setCurrentIndex(OutputCode(Record()));  // code tables: model/DialogCodes.h
//     }
//    protected:
//     void StoreInto(AppState& s) override {     // what OK stores: controls only, no window change
//       DriveConfig& r = s.doc.Configs.at(FilledIndex());
//       r.BrakeDelay = boxes().WholeValue(ui.txtBrakeDelay);
//       StoreOutput(ui.ListY1->currentIndex(), ui.TachPPR->currentIndex(), r);
//     }
//     void Ok() override {                       // boxes edited but not left are clamped
//       StoreInto(state());
//       FinishOk(Renew::IO);                     // DataChanged (when stored anew), hide, summary renewed
//     }
//     QString HelpPage() const override { return QStringLiteral("ConfigSoftware_InputsOutputs.html"); }
//     Ui::BrakeDialog ui;
//   };
//   // in the folder's installer:
//   FormRegistry::instance().Declare("BrakeDialog", [&host] { return new BrakeDialog(host); }, owner,
//       [](QWidget* f) { auto* d = static_cast<BrakeDialog*>(f); d->Load(); d->ShowForm(); });
//
// Rules the base keeps for every form:
//  * the record: the fill pins the record index it read (PinCurrentRecord);
//    Record() is that record, so OK writes it even when another configuration
//    became current meanwhile;
//  * one Activate() per showing and one Deactivate() per hiding, counted; the
//    form is registered in FormRegistry under its name (the active window);
//  * Cancel: OnCancel(), then hide (CancelRule::Hide) or unload (CancelRule::Unload:
//    hidden and deleted later; the registry makes a fresh one next time).
//    Esc and the close box run the same Cancel;
//  * OK is the default button: Enter in a box, list or check box presses it,
//    after leaving the box as a click on OK would (its value clamped and
//    taken); Enter on another focused button presses that button. The form's
//    OK is the `ok` given to WireButtons, else its button named "OK" unless
//    that one is wired as Cancel (a monitor's Close); a form with no OK takes
//    no Enter but on a focused button;
//  * each opening puts the focus where the first opening put it: a hidden
//    form forgets its focus, so the window's first control in tab order (or
//    the control the fill chose) takes it again, not the button that closed it;
//  * Tab and Shift+Tab follow the reading order of the controls as shown,
//    read at each press, and a showing starts at the first of them
//    (common/ReadingOrder.h): no form lists a tab order;
//  * what the user changed: StoreInto() is the one place that says what OK
//    stores. The kit runs it dry on a scratch copy (right after each fill, and
//    whenever asked) and compares: the user's changes are what OK would store
//    differently from what the window was filled with, however they got in
//    (typed, picked, ticked, slid, a picker button, a window's hand-back);
//  * a command that takes the records (a Download, Save, Print, a copy)
//    stores a window that holds a change through Commit(), which does what a
//    click on its OK does: OkClicked(), RunOk() unless the form checks or
//    leaves something first;
//  * a window opened from a record window that hands its values back there
//    (Outer()) is filled again with it and closed with it;
//  * typed controls: keep the generated Ui class as a member (ui.setupUi(this)).
//    Controls made in code or looked up by name go through RequireChild<T>(),
//    which throws at construction when the control is missing or of another type.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/DialogHost.h"
#include "common/RecordWatch.h"
#include "dialogs/common/NumericBoxes.h"

class QAbstractButton;
class QPushButton;

namespace zq {

// A form built without a control its code needs.
class MissingControl : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class SettingsForm : public QDialog, public RecordWindow {
  Q_OBJECT
 public:
  enum class CancelRule { Hide, Unload };
  // What FinishOk renews in the main window (flags, or-ed).
  enum Renew { None = 0, MotionMode = 1, Motion = 2, IO = 4, All = 8 };

  // Modeless, top level, centred over the main window on the first showing.
  SettingsForm(DialogHost& host, const QString& name, CancelRule cancel, QWidget* parent = nullptr);
  ~SettingsForm() override;

  DialogHost& host() const { return host_; }
  AppState& state() const { return host_.state(); }
  QString name() const { return name_; }
  CancelRule cancelRule() const { return cancel_; }

  // ---- the record ----
  // Pins the record index the fill reads (default: the current one at construction).
  void PinRecord(int index);
  void PinCurrentRecord();
  int FilledIndex() const { return filledIndex_; }
  // The pinned record (doc.Configs.at(FilledIndex())).
  DriveConfig& Record() const;

  // ---- showing ----
  // Shows modeless, raised and activated. A form already visible is raised and
  // runs Activate() again (it was refilled: a new showing); the windows opened
  // from it stay in front of it.
  void ShowForm();
  // Showings and hidings so far (tests count them).
  int Activations() const { return activations_; }
  int Deactivations() const { return deactivations_; }

  // ---- buttons ----
  // Connects the buttons to RunOk(), Cancel() and Help(); any may be nullptr.
  // The form's OK becomes the default button (see the rules above).
  void WireButtons(QAbstractButton* ok, QAbstractButton* cancel, QAbstractButton* help = nullptr);
  // Enter in a text box presses `button`; nullptr: Enter does nothing there.
  void SetDefaultButton(QPushButton* button);
  QPushButton* defaultButton() const;

  // OK: commits every edited numeric box, then Ok().
  void RunOk();
  // Cancel: OnCancel(), then hide or unload by the form's rule.
  void Cancel();
  // Help: opens state().HelpPath + HelpPage() when the form names a page.
  void Help();

  // The numeric boxes of this form.
  NumericBoxes& boxes() { return boxes_; }

  // ---- what OK stores ----
  // Writes into `s` what the form's OK stores: its record
  // (s.doc.Configs[FilledIndex()]) and whatever else that OK keeps. Reads the
  // controls only: nothing in a window changes and nothing is asked (a box
  // still being edited is read as OK reads it, see NumericBoxes::DryRun). A
  // window that hands its values back to the one it was opened from writes
  // them as that window's OK would store them.
  virtual void StoreInto(AppState& s) { (void)s; }

  // ---- RecordWindow: what the record watch asks ----
  QWidget* OuterWindow() const override;
  int EditedRecord() const override;
  bool ChangedBehind() const override;
  void TakeAsSeen() override;
  QStringList UserChanges() override;
  QStringList Refill(const std::function<void()>& fill, bool keep) override;
  void TakeFill() override;
  bool Commit() override;
  // The program (not the user) changes what the window shows or stores, by
  // `change` (a model picked again sets the motor list and its current): what
  // its OK stores after it counts as what the window was filled with.
  void ChangedByProgram(const std::function<void()>& change);
  // A record field name as the user reads it ("RunCurrent": "run current").
  static QString SettingName(const std::string& field);

  // The child `name` as a T; throws MissingControl when there is none or it is
  // another type (forms call it in their constructor, so a test making the
  // form fails at once).
  template <class T>
  T* RequireChild(const char* name) const {
    T* c = findChild<T*>(QString::fromLatin1(name));
    if (!c) ThrowMissing(name, T::staticMetaObject.className());
    return c;
  }

 protected:
  // Once per showing, after the form is shown (lay out by drive, link, record).
  virtual void Activate() {}
  // Once per hiding (OK, Cancel, close box, unload).
  virtual void Deactivate() {}
  // The OK button: write Record(), then FinishOk(...). Boxes are committed before.
  virtual void Ok() {}
  // A click on the OK given to WireButtons: RunOk(). A form that checks or
  // leaves something before RunOk() overrides it and wires its own OK to it,
  // so that a command taking the window's change does exactly what its OK does.
  virtual void OkClicked() { RunOk(); }
  // Runs before Cancel hides or unloads (e.g. a monitor stops the motor first).
  virtual void OnCancel() {}
  // Help page name ("velocity.html"); "" = the Help button does nothing.
  virtual QString HelpPage() const { return QString(); }

  // ---- windows opened from a record window ----
  // The window this one was opened from and hands its values back to.
  virtual SettingsForm* Outer() const { return nullptr; }
  // Such a window's fill from the record as its outer window shows it.
  virtual void FillFrom(const DriveConfig& shown) { (void)shown; }
  // An outer window: the values handed back to it and not stored yet,
  // written into `r` (its record) as its OK would store them.
  virtual void HeldInto(DriveConfig& r) const { (void)r; }
  // An outer window filled from `r` while the user's changes were kept: it
  // holds those of `r`'s values it keeps as handed back, where they differ
  // from its record.
  virtual void Hold(const DriveConfig& r) { (void)r; }

  // The shared OK tail: NoteStored(), hide, then the renewals asked for
  // (MotionMode: caption; Motion/IO: summary sections; All: the whole summary).
  void FinishOk(int renewals);
  // DataChanged when the OK under way stored anything new into the records:
  // an OK that stores what they hold leaves nothing unsaved.
  void NoteStored();
  // A store a button makes outside OK (a mode picked): `store` changes the
  // records, and DataChanged follows as at OK, only when they hold anything new.
  void StoreNoting(const std::function<void()>& store);

  void showEvent(QShowEvent* e) override;
  // Tab and Shift+Tab follow the controls' reading order (common/ReadingOrder.h).
  bool focusNextPrevChild(bool next) override;
  void hideEvent(QHideEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;  // Esc
  void done(int r) override;

 private:
  [[noreturn]] void ThrowMissing(const char* name, const char* type) const;
  void RunActivate();
  struct Shown;
  struct Stored;
  struct Start;
  SettingsForm* VisibleOuter() const;
  // What the window shows of the records now: its record (as its outer
  // window shows it, for a window opened from one), the motor, the drive.
  Shown ShownNow() const;
  // What OK would store now, onto `from`.
  Stored DryRun(const Shown& from);
  // The fields the user changed (what OK stores that differs from the fill).
  std::set<std::string> ChangedFields();
  // The visible windows opened from this one (Outer() is this).
  std::vector<SettingsForm*> OpenedWindows() const;
  void RaiseOpenedWindows();
  void CloseOpenedWindows();

  DialogHost& host_;
  QString name_;
  CancelRule cancel_;
  int filledIndex_ = 0;
  bool shown_ = false;     // between an activation and its deactivation
  bool placed_ = false;    // centred once
  bool unloading_ = false;
  bool refilling_ = false;  // Refill() fills it
  std::unique_ptr<Start> start_;  // what it was filled with; none while hidden
  // The records as the OK (or StoreNoting) under way found them: a store of
  // nothing new leaves nothing unsaved.
  std::unique_ptr<std::array<DriveConfig, 16>> recordsAtOk_;
  int activations_ = 0;
  int deactivations_ = 0;
  QPointer<QPushButton> default_;
  NumericBoxes boxes_;
};

}  // namespace zq
