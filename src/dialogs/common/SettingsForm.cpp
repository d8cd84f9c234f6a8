#include "dialogs/common/SettingsForm.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "common/DialogHelpers.h"
#include "common/FormRegistry.h"
#include "common/RecordWatch.h"

namespace zq {

SettingsForm::SettingsForm(DialogHost& host, const QString& name, CancelRule cancel, QWidget* parent)
    : QDialog(parent), host_(host), name_(name), cancel_(cancel), boxes_(this) {
  setObjectName(name);
  setModal(false);
  filledIndex_ = host_.state().doc.CurrentConfigIndex;
  FormRegistry::instance().Register(this, name);
}

SettingsForm::~SettingsForm() { FormRegistry::instance().Unregister(this); }

// ---- the record ----

void SettingsForm::PinRecord(int index) { filledIndex_ = index; }

void SettingsForm::PinCurrentRecord() { filledIndex_ = host_.state().doc.CurrentConfigIndex; }

DriveConfig& SettingsForm::Record() const { return host_.state().doc.Configs.at(static_cast<size_t>(filledIndex_)); }

// ---- showing ----

void SettingsForm::ShowForm() {
  if (isVisible()) {
    RunActivate();  // refilled while open: a new showing
  } else {
    show();  // showEvent activates
  }
  raise();
  activateWindow();
}

void SettingsForm::RunActivate() {
  shown_ = true;
  ++activations_;
  WatchUserEdits();
  filling_ = true;
  Activate();
  filling_ = false;
  RecordWatch::instance().FormFilled(this);
}

void SettingsForm::WatchUserEdits() {
  if (editsWatched_) return;
  editsWatched_ = true;
  // Signals only the user's own actions give; a fill sets values silently.
  auto typed = [this] { RecordWatch::instance().NoteTyped(this); };
  for (QLineEdit* box : findChildren<QLineEdit*>()) connect(box, &QLineEdit::textEdited, this, typed);
  for (QComboBox* list : findChildren<QComboBox*>()) connect(list, &QComboBox::activated, this, typed);
  for (QAbstractSlider* slider : findChildren<QAbstractSlider*>())
    connect(slider, &QAbstractSlider::actionTriggered, this, typed);
  for (QAbstractButton* b : findChildren<QAbstractButton*>())
    if (b->isCheckable()) connect(b, &QAbstractButton::clicked, this, typed);
  // A spin box's arrows, keys and wheel give no edit signal: any change of
  // its value but a fill's is the user's.
  auto stepped = [this] {
    if (!filling_ && isVisible()) RecordWatch::instance().NoteTyped(this);
  };
  for (QSpinBox* spin : findChildren<QSpinBox*>()) connect(spin, &QSpinBox::valueChanged, this, stepped);
  for (QDoubleSpinBox* spin : findChildren<QDoubleSpinBox*>())
    connect(spin, &QDoubleSpinBox::valueChanged, this, stepped);
}

void SettingsForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;  // the window system re-showing it (restore) is no new showing
  if (!placed_) {
    placed_ = true;
    CenterOnMainForm(this);
  }
  if (!shown_) RunActivate();
}

void SettingsForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (e->spontaneous() || !shown_) return;  // minimised: still showing
  ForgetFocus(this);
  RecordWatch::instance().ForgetTyped(this);
  shown_ = false;
  ++deactivations_;
  Deactivate();
}

// ---- buttons ----

void SettingsForm::WireButtons(QAbstractButton* ok, QAbstractButton* cancel, QAbstractButton* help) {
  if (ok) connect(ok, &QAbstractButton::clicked, this, [this] { RunOk(); });
  if (cancel) connect(cancel, &QAbstractButton::clicked, this, [this] { Cancel(); });
  if (help) connect(help, &QAbstractButton::clicked, this, [this] { Help(); });
  // Forms with an OK of their own wire it themselves and pass nullptr; a
  // window whose "OK" is its Close has no default.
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
  Ok();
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

void SettingsForm::FinishOk(int renewals) {
  state().doc.DataChanged = true;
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
