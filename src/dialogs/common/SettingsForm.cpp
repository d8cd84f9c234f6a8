#include "dialogs/common/SettingsForm.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "common/ReadingOrder.h"
#include "common/RecordWatch.h"
#include "model/RecordFields.h"

namespace zq {

SettingsForm::SettingsForm(DialogHost& host, const QString& name, CancelRule cancel, QWidget* parent)
    : QDialog(parent), host_(host), name_(name), cancel_(cancel), boxes_(this) {
  setObjectName(name);
  setModal(false);
  filledIndex_ = host_.state().doc.CurrentConfigIndex;
  FormRegistry::instance().Register(this, name);
}

SettingsForm::~SettingsForm() { FormRegistry::instance().Unregister(this); }

// ---- what the user changed ----

namespace {

// The motor the program names as the current record's, beside the record's fields.
const std::string kMotorName = "CurrentMotorName";

// The same record but for its name, which no record window shows or stores.
bool SameButName(const DriveConfig& a, const DriveConfig& b) {
  std::set<std::string> differ = DifferentFields(a, b);
  differ.erase("ConfigName");
  return differ.empty();
}

}  // namespace

struct SettingsForm::Shown {
  DriveConfig record;
  std::string motorName;
  DriveSelection sel;
  int index = 0;
};

struct SettingsForm::Stored {
  DriveConfig record;
  std::string motorName;
};

struct SettingsForm::Start {
  Shown raw;     // what it showed when filled, or when last taken as seen
  Stored base;   // what its OK stored right after the fill
};

SettingsForm* SettingsForm::VisibleOuter() const {
  SettingsForm* outer = Outer();
  return outer && outer != this && outer->isVisible() ? outer : nullptr;
}

QWidget* SettingsForm::OuterWindow() const { return VisibleOuter(); }

int SettingsForm::EditedRecord() const {
  const SettingsForm* outer = VisibleOuter();
  return outer ? outer->FilledIndex() : filledIndex_;
}

SettingsForm::Shown SettingsForm::ShownNow() const {
  const AppState& st = host_.state();
  const SettingsForm* outer = VisibleOuter();
  Shown s;
  s.index = outer ? outer->FilledIndex() : filledIndex_;
  s.record = st.doc.Configs.at(static_cast<size_t>(s.index));
  // The program's motor is the selected record's: a window on another one
  // keeps the name it saw while its record was selected.
  s.motorName = start_ && s.index != st.doc.CurrentConfigIndex ? start_->raw.motorName : st.CurrentMotorName;
  s.sel = st.sel;
  if (outer) outer->HeldInto(s.record);
  return s;
}

SettingsForm::Stored SettingsForm::DryRun(const Shown& from) {
  AppState scratch = host_.state();
  DriveConfig& r = scratch.doc.Configs.at(static_cast<size_t>(filledIndex_));
  r = from.record;
  scratch.CurrentMotorName = from.motorName;
  // As with its record selected: the motor a window names for its record is
  // its change wherever it stands (its OK gives it to the program only there).
  scratch.doc.CurrentConfigIndex = filledIndex_;
  {
    const NumericBoxes::DryRun dry;
    StoreInto(scratch);
  }
  return Stored{r, scratch.CurrentMotorName};
}

std::set<std::string> SettingsForm::ChangedFields() {
  if (!start_) return {};
  const Stored now = DryRun(start_->raw);
  // What OK would store differently both from what the fill left it storing
  // and from the record it was filled from (a value its own control stored
  // at once, such as a motor picked from the list, is the record's).
  std::set<std::string> fields;
  const std::set<std::string> fromRecord = DifferentFields(now.record, start_->raw.record);
  for (const std::string& f : DifferentFields(now.record, start_->base.record))
    if (fromRecord.count(f)) fields.insert(f);
  if (now.motorName != start_->base.motorName && now.motorName != start_->raw.motorName) fields.insert(kMotorName);
  return fields;
}

QString SettingsForm::SettingName(const std::string& field) {
  if (field == kMotorName) return QStringLiteral("motor");
  // "FlexIO[3].IOFunction": point #3's function.
  QString text = QString::fromStdString(field);
  QString point;
  if (text.startsWith(QLatin1String("FlexIO["))) {
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    point = QStringLiteral("I/O point #") + text.mid(7, close - 7) + QLatin1Char(' ');
    text = text.mid(close + 2);
  } else if (text.startsWith(QLatin1String("Custom."))) {
    point = QStringLiteral("custom motor ");
    text = text.mid(7);
  } else if (text.startsWith(QLatin1String("Motor."))) {
    point = QStringLiteral("motor ");
    text = text.mid(6);
  }
  // The record keeps its control mode in two fields; the user knows one.
  if (text == QLatin1String("CommandMode") || text == QLatin1String("ControlClass")) text = QStringLiteral("ControlMode");
  // The motor windows call the harmonic values smoothing.
  text.replace(QLatin1String("Harmonicphase"), QLatin1String("SmoothingPhase"));
  text.replace(QLatin1String("HarmonicGain"), QLatin1String("SmoothingGain"));
  // Words at each capital that starts one ("IOFunction": "IO function").
  QStringList words;
  QString word;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    const bool startsWord = c.isUpper() && !word.isEmpty() &&
                            (word.back().isLower() || word.back().isDigit() ||
                             (i + 1 < text.size() && text[i + 1].isLower()));
    if (startsWord) {
      words << word;
      word.clear();
    }
    word += c;
  }
  if (!word.isEmpty()) words << word;
  for (QString& w : words)
    if (w.size() < 2 || !w[1].isUpper()) w = w.toLower();
  return point + words.join(QLatin1Char(' '));
}

bool SettingsForm::ChangedBehind() const {
  if (!start_) return false;
  const Shown now = ShownNow();
  const Shown& was = start_->raw;
  return now.index != was.index || now.motorName != was.motorName || now.sel != was.sel ||
         !SameButName(now.record, was.record);
}

void SettingsForm::ChangedByProgram(const std::function<void()>& change) {
  if (!start_ || refilling_) {
    change();
    return;
  }
  const Stored before = DryRun(start_->raw);
  change();
  if (!start_) return;
  // What the change made its OK store is where the window now starts from.
  const Stored after = DryRun(start_->raw);
  CopyFields(start_->base.record, after.record, DifferentFields(before.record, after.record));
  if (before.motorName != after.motorName) start_->base.motorName = after.motorName;
}

void SettingsForm::TakeAsSeen() {
  if (start_) start_->raw = ShownNow();
}

void SettingsForm::TakeFill() {
  if (refilling_ || !isVisible()) return;
  const Shown now = ShownNow();
  start_ = std::make_unique<Start>(Start{now, DryRun(now)});
}

bool SettingsForm::Commit() {
  if (!isVisible()) return true;
  OkClicked();
  // Every OK closes its window once it has stored; one that refused a value
  // has said why and left it open.
  return !isVisible();
}

QStringList SettingsForm::UserChanges() {
  QStringList names;
  for (const std::string& f : ChangedFields()) {
    const QString name = SettingName(f);
    if (!names.contains(name)) names << name;
  }
  return names;
}

QStringList SettingsForm::Refill(const std::function<void()>& fill, bool keep) {
  SettingsForm* outer = VisibleOuter();
  // Filled for another drive: it shows the settings of the drive now
  // selected, as a window of another kind of drive closes.
  if (!keep || !start_ || ShownNow().sel != start_->raw.sel) {
    if (outer) {
      PinRecord(outer->FilledIndex());
      FillFrom(ShownNow().record);
    } else if (fill) {
      fill();
    }
    TakeFill();
    return {};
  }
  const std::set<std::string> changed = ChangedFields();
  const Shown was = start_->raw;
  const Shown now = ShownNow();
  const Stored user = DryRun(was);
  // The boxes holding a typed text: shown as typed again where the value stays.
  struct Typed {
    QPointer<QLineEdit> box;
    QString text;
    double value;
    bool changedSinceLeft;  // its rule still to run on leaving
  };
  std::vector<Typed> typed;
  for (QLineEdit* box : findChildren<QLineEdit*>()) {
    NumericBoxes* owner = NumericBoxes::Of(box);
    if (owner && owner->Edited(box))
      typed.push_back({box, box->text(), owner->ValueOfText(box, box->text()), owner->ChangedSinceLeft(box)});
  }

  DriveConfig shown = now.record;
  CopyFields(shown, user.record, changed);
  refilling_ = true;
  if (outer) {
    PinRecord(now.index);
    FillFrom(shown);
  } else {
    // The fill reads the current record: for the time it runs, that is this
    // window's record with the user's values in it.
    AppState& st = state();
    const int current = st.doc.CurrentConfigIndex;
    const std::string programsMotor = st.CurrentMotorName;
    st.doc.Configs.at(static_cast<size_t>(now.index)) = shown;
    if (changed.count(kMotorName)) st.CurrentMotorName = user.motorName;
    st.doc.CurrentConfigIndex = now.index;
    if (fill) fill();
    st.doc.CurrentConfigIndex = current;
    CopyFields(st.doc.Configs.at(static_cast<size_t>(now.index)), now.record, changed);
    // The program's motor name is the selected record's, whatever this one's fill named.
    if (changed.count(kMotorName) || now.index != current) st.CurrentMotorName = programsMotor;
    Hold(shown);
  }
  refilling_ = false;
  // Shown as typed, and counted as typed (an OK that takes a box only when
  // edited takes it).
  for (const Typed& t : typed) {
    if (!t.box || LeadingNumber(t.box->text()) != t.value) continue;
    if (t.box->text() != t.text) {
      t.box->setText(t.text);
      t.box->setCursorPosition(0);
    }
    NumericBoxes::MarkTyped(t.box, t.changedSinceLeft);
  }

  // Its new start: the records as they are now, and as an untouched fill
  // from them would store them (the records' values where the user's stay).
  const Shown fresh = ShownNow();  // read before its start goes: a window kept away keeps its motor name
  start_ = std::make_unique<Start>();
  start_->raw = fresh;
  start_->base = DryRun(start_->raw);
  CopyFields(start_->base.record, start_->raw.record, changed);
  if (changed.count(kMotorName)) start_->base.motorName = start_->raw.motorName;

  // What its OK would store now, against the records as they are: every
  // setting it stores differently (the user's values, and what the window
  // cannot show, such as another mode), named where the change behind
  // reached any of them.
  const Stored ok = DryRun(start_->raw);
  std::set<std::string> differ = DifferentFields(ok.record, start_->raw.record);
  differ.erase("ConfigName");
  if (changed.count(kMotorName) && ok.motorName != start_->raw.motorName) differ.insert(kMotorName);
  const std::set<std::string> behind = DifferentFields(was.record, now.record);
  const bool reached = std::any_of(differ.begin(), differ.end(), [&](const std::string& f) {
    return f == kMotorName ? was.motorName != now.motorName : behind.count(f) > 0;
  });
  QStringList names;
  if (reached)
    for (const std::string& f : differ)
      if (!names.contains(SettingName(f))) names << SettingName(f);
  return names;
}

std::vector<SettingsForm*> SettingsForm::OpenedWindows() const {
  std::vector<SettingsForm*> opened;
  for (QWidget* w : FormRegistry::instance().LiveForms()) {
    auto* form = qobject_cast<SettingsForm*>(w);
    if (form && form != this && form->Outer() == this && form->isVisible()) opened.push_back(form);
  }
  return opened;
}

void SettingsForm::RaiseOpenedWindows() {
  for (SettingsForm* form : OpenedWindows()) form->raise();
}

void SettingsForm::CloseOpenedWindows() {
  for (SettingsForm* form : OpenedWindows()) form->Cancel();
}

// ---- the record ----

void SettingsForm::PinRecord(int index) { filledIndex_ = index; }

void SettingsForm::PinCurrentRecord() { filledIndex_ = host_.state().doc.CurrentConfigIndex; }

DriveConfig& SettingsForm::Record() const { return host_.state().doc.Configs.at(static_cast<size_t>(filledIndex_)); }

// ---- showing ----

void SettingsForm::ShowForm() {
  const bool open = isVisible();
  if (open) {
    RunActivate();  // refilled while open: a new showing
  } else {
    show();  // showEvent activates
  }
  raise();
  // Filled again behind the user's back, it does not take the keyboard: the
  // refill gives it back to the window the user works in, and an activation
  // would raise this one over the windows opened from it.
  if (!open || !FormRegistry::instance().Refilling()) activateWindow();
  // A window opened from this one belongs in front of it, not hidden behind it.
  if (open) RaiseOpenedWindows();
}

void SettingsForm::RunActivate() {
  shown_ = true;
  ++activations_;
  Activate();
  RecordWatch::instance().FormFilled(this);
}

void SettingsForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;  // the window system re-showing it (restore) is no new showing
  if (!placed_) {
    placed_ = true;
    CenterOnMainForm(this);
  }
  if (!shown_) RunActivate();
  // After the fill and Activate() have hidden what the drive does not offer,
  // and before the window takes the focus: its first control in reading
  // order that is no button, unless the fill chose one (a focused button
  // would take Enter from OK; with only buttons, QDialog focuses OK), as
  // the window coming to the front gives it (a box keeps its text in view).
  if (layout()) layout()->activate();
  QWidget* chosen = focusWidget();
  if (!chosen || !chosen->isVisibleTo(this) || !chosen->isEnabled()) {
    QWidget* first = NextInReadingOrder(this, nullptr, true);
    for (QWidget* w = first; qobject_cast<QPushButton*>(w);) {
      w = NextInReadingOrder(this, w, true);
      if (w == first) break;
      if (!qobject_cast<QPushButton*>(w)) first = w;
    }
    if (first && !qobject_cast<QPushButton*>(first)) first->setFocus(Qt::ActiveWindowFocusReason);
  }
}

bool SettingsForm::focusNextPrevChild(bool next) {
  QWidget* to = NextInReadingOrder(this, focusWidget(), next);
  if (!to) return QDialog::focusNextPrevChild(next);
  to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void SettingsForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (e->spontaneous() || !shown_) return;  // minimised: still showing
  ForgetFocus(this);
  start_.reset();
  shown_ = false;
  ++deactivations_;
  Deactivate();
  // A window opened from this one hands its values back here: it goes with it.
  CloseOpenedWindows();
}

// ---- buttons ----

void SettingsForm::WireButtons(QAbstractButton* ok, QAbstractButton* cancel, QAbstractButton* help) {
  if (ok) connect(ok, &QAbstractButton::clicked, this, [this] { OkClicked(); });
  if (cancel) connect(cancel, &QAbstractButton::clicked, this, [this] { Cancel(); });
  if (help) connect(help, &QAbstractButton::clicked, this, [this] { Help(); });
  // A window whose "OK" is its Close has no default.
  auto* okButton = qobject_cast<QPushButton*>(ok);
  if (!okButton) okButton = findChild<QPushButton*>(QStringLiteral("OK"));
  if (okButton && okButton != cancel) SetDefaultButton(okButton);
}

void SettingsForm::SetDefaultButton(QPushButton* button) {
  default_ = button;
  for (QPushButton* b : findChildren<QPushButton*>()) b->setDefault(b == button);
}

QPushButton* SettingsForm::defaultButton() const { return default_.data(); }

void SettingsForm::RunOk() {
  // A change made to the records behind the form reaches it before it stores.
  RecordWatch::instance().FormStoring(this);
  boxes_.CommitAll();
  recordsAtOk_ = std::make_unique<std::array<DriveConfig, 16>>(state().doc.Configs);
  Ok();
  recordsAtOk_.reset();
  RecordWatch::instance().FormStored(this);
}

void SettingsForm::Cancel() {
  OnCancel();
  if (cancel_ == CancelRule::Unload) {
    if (unloading_) return;
    unloading_ = true;
    hide();
    // Through the registry when it made us, so its next reference makes a fresh form.
    FormRegistry& registry = FormRegistry::instance();
    if (registry.Loaded(name_) == this) registry.Unload(name_);
    else deleteLater();
  } else {
    hide();
  }
}

void SettingsForm::Help() {
  const QString page = HelpPage();
  if (!page.isEmpty()) ShowHelp(QString::fromStdString(state().HelpPath) + page);
}

void SettingsForm::NoteStored() {
  if (!recordsAtOk_ || !SameRecordContent(*recordsAtOk_, state().doc.Configs)) state().doc.DataChanged = true;
}

void SettingsForm::StoreNoting(const std::function<void()>& store) {
  const bool outer = recordsAtOk_ != nullptr;
  if (!outer) recordsAtOk_ = std::make_unique<std::array<DriveConfig, 16>>(state().doc.Configs);
  store();
  NoteStored();
  if (!outer) recordsAtOk_.reset();
}

void SettingsForm::FinishOk(int renewals) {
  NoteStored();
  hide();
  if (renewals & MotionMode) host_.ShowMotionMode();
  if (renewals & All) {
    host_.SummarizeAll();
  } else {
    if (renewals & Motion) host_.SummarizeMotion();
    if (renewals & IO) host_.SummarizeIO();
  }
}

// ---- keys and the close box ----

void SettingsForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // A focused button takes its own Enter; here only boxes, lists and check boxes.
    PressAfterLeavingBox(default_);
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);  // Esc: reject()
}

void SettingsForm::reject() { Cancel(); }

void SettingsForm::done(int r) {
  // accept()/reject() from anywhere end in the form's own rules, never a bare hide.
  if (r == QDialog::Rejected) Cancel();
  else QDialog::done(r);
}

void SettingsForm::closeEvent(QCloseEvent* e) {
  e->ignore();  // Cancel decides: hide or unload
  Cancel();
}

[[noreturn]] void SettingsForm::ThrowMissing(const char* name, const char* type) const {
  throw MissingControl(QStringLiteral("Form %1 has no control %2 of type %3")
                           .arg(name_, QString::fromLatin1(name), QString::fromLatin1(type))
                           .toStdString());
}

}  // namespace zq
