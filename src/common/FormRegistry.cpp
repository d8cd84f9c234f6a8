/*
 * Makes forms by name from declared factories, disables controls whose forms nobody declared, and
 * works out which registered form is active. Changes to declared_ are followed by ApplyBindings,
 * which recomputes the bound controls. Form and Open do not themselves register a form as live;
 * Register does that, and from then on the event filter moves the form within order_ as it is
 * shown or activated. Active and ActiveOwner read order_ from the back, so the latest visible form
 * wins. The same filter watches bound widgets, and the flags applying_ and refilling_ keep the
 * registry from reacting to its own work.
 */
#include "common/FormRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QEvent>
#include <algorithm>

#include "common/RecordWatch.h"

namespace zq {

namespace {

// Makes look-ups in declared_ ignore case: "MotorDialog" and "motordialog" share one entry. An
// access to declared_ that skips this would miss the entry.
QString Key(const QString& name) { return name.toLower(); }

}  // namespace

// Allocated once and not deleted, so destroyed signals that arrive while the program ends still
// find a live registry.
FormRegistry& FormRegistry::instance() {
  static FormRegistry* registry = new FormRegistry;
  return *registry;
}

// ---- declared forms ----

void FormRegistry::Declare(const QString& name, Factory make, QObject* owner, Opener open) {
  // An empty factory is ignored, and an earlier declaration of the name then stays in force.
  if (!make) return;
  Declaration& d = declared_[Key(name)];
  d.make = std::move(make);
  d.open = std::move(open);
  // Declaring again with the same owner adds no second destroyed handler.
  if (d.owner != owner) {
    d.owner = owner;
    if (owner) {
      connect(owner, &QObject::destroyed, this, [this, name, owner] {
        // A QPointer is already null when destroyed is emitted, so the test below lets a null
        // owner through and stops only at a different, living one.
        const auto it = declared_.find(Key(name));
        // Only the declaration this owner made (a later one may have replaced it).
        if (it == declared_.end() || (it->second.owner && it->second.owner != owner)) return;
        delete it->second.made.data();
        declared_.erase(it);
        ApplyBindings();
        emit declarationsChanged();
      });
    }
  }
  ApplyBindings();
  emit declarationsChanged();
}

// The form is deleted at once, unlike in Unload, so this must not be called from inside one of
// that form's own handlers.
void FormRegistry::Undeclare(const QString& name) {
  const auto it = declared_.find(Key(name));
  if (it == declared_.end()) return;
  delete it->second.made.data();
  declared_.erase(it);
  ApplyBindings();
  emit declarationsChanged();
}

bool FormRegistry::IsDeclared(const QString& name) const { return declared_.count(Key(name)) > 0; }

QStringList FormRegistry::DeclaredNames() const {
  QStringList names;
  for (const auto& [key, d] : declared_) names << key;
  return names;
}

// A program form that is merely undeclared passes silently. Any other undeclared name is logged
// the first time it is met, so repeated look-ups do not flood the log.
void FormRegistry::NoteLookup(const QString& name) {
  if (IsDeclared(name)) return;
  for (const QString& known : ProgramFormNames())
    if (known.compare(name, Qt::CaseInsensitive) == 0) return;
  if (!unknown_.contains(name)) {
    unknown_ << name;
    qCritical("Form \"%s\" is neither declared nor a program form name", qPrintable(name));
  }
}

QWidget* FormRegistry::Form(const QString& name) {
  NoteLookup(name);
  const auto it = declared_.find(Key(name));
  if (it == declared_.end()) return nullptr;
  Declaration& d = it->second;
  // The QPointer goes null when someone else deletes the form, so the next reference runs the
  // factory again instead of returning a dangling pointer.
  if (!d.made) d.made = d.make();
  return d.made;
}

QWidget* FormRegistry::Loaded(const QString& name) const {
  const auto it = declared_.find(Key(name));
  return it == declared_.end() ? nullptr : it->second.made.data();
}

// An opener given by the caller comes before the declared one; with neither, the form is simply
// shown. The BringBack test has to come first, because the opener would fill the form.
bool FormRegistry::Open(const QString& name, const Opener& open) {
  QWidget* form = Form(name);
  if (!form) return false;
  if (BringBack(form)) return true;
  const Opener fill = open ? open : declared_[Key(name)].open;  // a copy: the opener may redeclare
  if (fill) {
    fill(form);
  } else {
    form->show();
    form->raise();
    form->activateWindow();
  }
  return true;
}

bool FormRegistry::BringBack(QWidget* form) {
  // Its fill would drop what the user changed, without a word.
  RecordWatch& watch = RecordWatch::instance();
  if (!form->isVisible() || !watch.HoldsChange(form)) return false;
  form->raise();
  form->activateWindow();
  // Raising the form has just covered the windows opened from it, so those are raised after it.
  for (QWidget* inner : watch.OpenRecordWindows())
    if (auto* w = dynamic_cast<RecordWindow*>(inner); w && inner != form && w->OuterWindow() == form) inner->raise();
  return true;
}

void FormRegistry::Unload(const QString& name) {
  const auto it = declared_.find(Key(name));
  if (it == declared_.end() || !it->second.made) return;
  QWidget* form = it->second.made;
  // Cleared before the deletion, which happens later in the event loop: a reference made in
  // between gets a new form, not the one about to go.
  it->second.made = nullptr;
  Release(form);
  form->hide();
  form->deleteLater();  // it may be inside its own handler
}

QStringList FormRegistry::CheckForms(const QStringList& expected) const {
  QStringList missing;
  for (const QString& name : expected)
    if (!IsDeclared(name)) missing << name;
  if (!missing.isEmpty()) qInfo("Forms not part of this version: %s", qPrintable(missing.join(QStringLiteral(", "))));
  return missing;
}

// ---- refilling open forms ----

void FormRegistry::SetRefillRule(const QStringList& order, std::function<RefillAction(const QString&)> rule,
                                 QObject* owner) {
  // A new rule replaces the old one along with its order; a name left out of the order is neither
  // refilled nor closed.
  refillOrder_ = order;
  refillRule_ = std::move(rule);
  refillOwner_ = owner;
  if (owner)
    connect(owner, &QObject::destroyed, this, [this, owner] {
      // Only the rule this owner set (a later one may have replaced it).
      if (refillOwner_ && refillOwner_ != owner) return;
      refillOrder_.clear();
      refillRule_ = nullptr;
    });
}

void FormRegistry::RefillOpenForms(const std::function<bool(QWidget*)>& needs) {
  // An opener may itself bring about a refill; that nested call returns here and does not start a
  // second pass.
  if (refilling_ || !refillRule_) return;
  refilling_ = true;
  const QPointer<QWidget> active = QApplication::activeWindow();
  // Uses Loaded, not Form, so a refill makes no form that was not already there.
  auto visible = [this](const QString& name) {
    QWidget* form = Loaded(name);
    return form && form->isVisible() ? form : nullptr;
  };
  RecordWatch& watch = RecordWatch::instance();
  // Closed first: such a form is filled from one refilled below.
  for (const QString& name : refillOrder_)
    if (QWidget* form = visible(name); form && refillRule_(name) == RefillAction::Close) form->close();
  for (const QString& name : refillOrder_) {
    // Looked up again for each name, since filling an earlier form may have hidden or deleted this
    // one.
    QWidget* form = visible(name);
    if (!form || refillRule_(name) != RefillAction::Refill || (needs && !needs(form))) continue;
    // A copy, so the opener survives if the fill declares the name anew.
    const Opener open = declared_[Key(name)].open;
    watch.Refill(form, [&open, form] {
      if (open) open(form);
    });
  }
  // Openers usually show and activate their form, so the window that was in front is put back. The
  // QPointer covers its deletion during the pass.
  if (active && active->isVisible()) {
    active->raise();
    active->activateWindow();
  }
  refilling_ = false;
  // Told after the flag is cleared, so Refilling() is already false inside this call.
  watch.FormsRefilled();
}

// ---- bound controls ----

QString FormRegistry::NotAvailableText() { return QStringLiteral("Not available in this version"); }

// An empty list gives false, so a control bound to no names is disabled.
bool FormRegistry::AnyDeclared(const QStringList& names) const {
  return std::any_of(names.begin(), names.end(), [this](const QString& n) { return IsDeclared(n); });
}

void FormRegistry::BindControl(QWidget* control, const QStringList& names) {
  if (!control) return;
  for (const QString& n : names) NoteLookup(n);
  // Binding again changes only the names. Reading the tool tip and enabled state a second time
  // could take the registry's own "not available" state for the control's own.
  const bool known = bindings_.count(control) > 0;
  Binding& b = bindings_[control];
  b.names = names;
  if (!known) {
    // Read only at the first binding; a tool tip set on the control later is replaced at the next
    // ApplyBinding.
    b.ownToolTip = control->toolTip();
    // WA_ForceDisabled is the widget's own flag. isEnabled() would also be false under a disabled
    // parent and would store the parent's state as the control's.
    b.ownEnabled = !control->testAttribute(Qt::WA_ForceDisabled);
    control->installEventFilter(this);
    // Erases by address only, since the object is already being destroyed.
    connect(control, &QObject::destroyed, this, [this, control] { bindings_.erase(control); });
  }
  ApplyBinding(control);
}

void FormRegistry::BindAction(QAction* action, const QStringList& names) {
  if (!action) return;
  for (const QString& n : names) NoteLookup(n);
  const bool known = bindings_.count(action) > 0;
  Binding& b = bindings_[action];
  b.names = names;
  if (!known) {
    b.ownToolTip = action->toolTip();
    b.ownEnabled = action->isEnabled();
    connect(action, &QAction::changed, this, [this, action] {
      // ApplyBinding's own setEnabled emits changed too; taken as a caller's choice, it would
      // overwrite the own state with the availability.
      if (applying_) return;
      const auto it = bindings_.find(action);
      if (it == bindings_.end()) return;
      // Whoever enabled or disabled it: that is its own state; availability wins.
      it->second.ownEnabled = action->isEnabled();
      ApplyBinding(action);
    });
    connect(action, &QObject::destroyed, this, [this, action] { bindings_.erase(action); });
  }
  ApplyBinding(action);
}

bool FormRegistry::OwnEnabled(const QWidget* control) const {
  if (!control) return false;
  const auto it = bindings_.find(const_cast<QWidget*>(control));
  // A control that was never bound answers from its own flag, so callers need not know whether it
  // is bound.
  return it != bindings_.end() ? it->second.ownEnabled : !control->testAttribute(Qt::WA_ForceDisabled);
}

void FormRegistry::ApplyBinding(QObject* control) {
  const auto it = bindings_.find(control);
  if (it == bindings_.end() || applying_) return;
  const Binding& b = it->second;
  const bool available = AnyDeclared(b.names);
  applying_ = true;
  const QString tip = available ? b.ownToolTip : NotAvailableText();
  // With ownEnabled true and no name declared this is false; once one name is declared it becomes
  // true again. With ownEnabled false it stays false either way.
  const bool enabled = available && b.ownEnabled;
  if (auto* w = qobject_cast<QWidget*>(control)) {
    if (w->toolTip() != tip) w->setToolTip(tip);
    // The flag means disabled, so equality means a mismatch: flag true and enabled true calls
    // setEnabled(true). Setting only on a difference avoids needless events.
    if (w->testAttribute(Qt::WA_ForceDisabled) == enabled) w->setEnabled(enabled);
  } else if (auto* a = qobject_cast<QAction*>(control)) {
    if (a->toolTip() != tip) a->setToolTip(tip);
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
  }
  applying_ = false;
}

void FormRegistry::ApplyBindings() {
  // The keys are copied first because enabling a control can run code that changes bindings_. A
  // control erased meanwhile is just not found by ApplyBinding, which looks up the address before
  // using it.
  std::vector<QObject*> controls;
  for (const auto& [c, b] : bindings_) controls.push_back(c);
  for (QObject* c : controls) ApplyBinding(c);
}

// ---- live forms ----

void FormRegistry::Register(QWidget* form, const QString& name) {
  if (!form) return;
  // Clears an earlier entry, so registering again under another name leaves one entry per form.
  Unregister(form);
  form->setObjectName(name);
  forms_.push_back({form, name});
  form->installEventFilter(this);
  connect(form, &QObject::destroyed, this, [this, form] { Drop(form); });
  // A form already on screen has had its Show event before the filter was installed, so it is made
  // active here.
  if (form->isVisible()) SetActive(form);
}

void FormRegistry::Unregister(QWidget* form) {
  if (!form) return;
  // The filter is shared: a form that is also a bound control still needs it for its enabled
  // changes.
  if (!bindings_.count(form)) form->removeEventFilter(this);
  Drop(form);
}

// Also runs from destroyed, when the pointers to the form are already null, so null entries are
// swept out together with the matching ones.
void FormRegistry::Drop(QWidget* form) {
  const QString before = ActiveName();
  if (claimed_ == form) claimed_ = nullptr;
  forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                              [form](const Entry& e) { return e.form.isNull() || e.form == form; }),
               forms_.end());
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [form](const QPointer<QWidget>& p) { return p.isNull() || p == form; }),
               order_.end());
  if (ActiveName() != before) emit activeChanged(ActiveName());
}

QList<QWidget*> FormRegistry::LiveForms() const {
  QList<QWidget*> live;
  for (const auto& e : forms_)
    if (!e.form.isNull()) live << e.form.data();
  return live;
}

QWidget* FormRegistry::Find(const QString& name) const {
  for (const auto& e : forms_)
    if (!e.form.isNull() && e.name.compare(name, Qt::CaseInsensitive) == 0) return e.form;
  return nullptr;
}

QWidget* FormRegistry::Active() const {
  // Hidden forms are skipped but keep their place. With the order MainForm, MotorDialog, SelfTest
  // and SelfTest hidden, MotorDialog is active; a claimed form counts although hidden.
  for (auto it = order_.rbegin(); it != order_.rend(); ++it)
    if (!it->isNull() && ((*it)->isVisible() || *it == claimed_)) return it->data();
  return nullptr;
}

QString FormRegistry::ActiveName() const {
  QWidget* w = Active();
  if (!w) return QString();
  for (const auto& e : forms_)
    if (e.form == w) return e.name;
  // SetActive accepts a form that was never registered; such a form is active without a name.
  return QString();
}

CharSink* FormRegistry::ActiveSink() const { return dynamic_cast<CharSink*>(Active()); }

QWidget* FormRegistry::ActiveOwner() const {
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    // A claim does not count here: a message needs an owner the user can see.
    if (it->isNull() || !(*it)->isVisible()) continue;
    QWidget* window = (*it)->window();
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Tool || type == Qt::ToolTip || type == Qt::Popup || type == Qt::SplashScreen) continue;
    return window;
  }
  return nullptr;
}

void FormRegistry::Claim(QWidget* form) {
  if (!form) return;
  // Set before SetActive, which would otherwise drop an older claim and find this hidden form not
  // counting as active.
  claimed_ = form;
  SetActive(form);
}

void FormRegistry::Release(QWidget* form) {
  if (!form || claimed_ != form) return;
  const QString before = ActiveName();
  // The form stays in order_, so if it is visible it remains active; if hidden, the visible one
  // before it takes over.
  claimed_ = nullptr;
  if (ActiveName() != before) emit activeChanged(ActiveName());
}

void FormRegistry::ReturnFocus(QWidget* window) {
  if (!window) return;
  window = window->window();
  const bool form = std::any_of(forms_.begin(), forms_.end(), [window](const Entry& e) { return e.form == window; });
  // The platform tells of the activation later, if at all (not for a window
  // that is active already).
  returning_ = form && QApplication::activeWindow() != window ? window : nullptr;
  overtaken_ = nullptr;
  displayPicked_ = false;
  window->raise();
  window->activateWindow();
}

void FormRegistry::SetActive(QWidget* form) {
  if (!form) return;
  // Another form in front ends a claim: the claimed one is hidden again.
  if (claimed_ && claimed_ != form) claimed_ = nullptr;
  const QString before = ActiveName();
  // Taken out before being added at the back, so each form stands in the order once and the last
  // is the newest.
  order_.erase(std::remove_if(order_.begin(), order_.end(),
                              [form](const QPointer<QWidget>& p) { return p.isNull() || p == form; }),
               order_.end());
  order_.push_back(form);
  if (ActiveName() != before) emit activeChanged(ActiveName());
}

bool FormRegistry::eventFilter(QObject* watched, QEvent* event) {
  auto* w = qobject_cast<QWidget*>(watched);
  // Changes made by ApplyBinding arrive here too and are left out by applying_, so that
  // availability is not stored as the control's own state.
  if (w && event->type() == QEvent::EnabledChange && !applying_) {
    const auto it = bindings_.find(w);
    if (it != bindings_.end()) {
      // Whoever enabled or disabled it: that is its own state; availability wins.
      it->second.ownEnabled = !w->testAttribute(Qt::WA_ForceDisabled);
      ApplyBinding(w);
    }
  }
  const bool form = std::any_of(forms_.begin(), forms_.end(), [w](const Entry& e) { return e.form == w; });
  if (w && form && event->type() == QEvent::WindowActivate && returning_) {
    // The awaited activation has come: the return is over, and SetActive is skipped so that
    // activeChanged is not emitted.
    if (returning_ == w) {
      returning_ = overtaken_ = nullptr;
      return QObject::eventFilter(watched, event);
    }
    if (overtaken_ == w) {
      // The return asked for before the shown form took it over.
      overtaken_ = nullptr;
      return QObject::eventFilter(watched, event);
    }
    if (!displayPicked_ && returning_->isVisible()) {
      // The display's own pick as the passing window went, before the
      // return's: nobody hears of it, and the window is put back in front.
      displayPicked_ = true;
      returning_->raise();
      returning_->activateWindow();
      return QObject::eventFilter(watched, event);
    }
    // Another one after that is the user's: it counts.
    returning_ = nullptr;
  }
  if (w && form && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
    // Shown: visible by itself from now on.
    if (event->type() == QEvent::Show && claimed_ == w) claimed_ = nullptr;
    // A window that comes now is the program's own doing: the focus goes
    // to it, and the display's pick as the passing window went (which may
    // come after it) is still passed over.
    if (event->type() == QEvent::Show && returning_ && returning_ != w) {
      // The earlier window's activation may still be on its way, so it is remembered and passed
      // over once when it arrives.
      overtaken_ = returning_;
      returning_ = w;
    }
    SetActive(w);
  } else if (w && form && event->type() == QEvent::Hide) {
    // The form no longer counts as visible here: the active window before it
    // hid is the one found as if it still did.
    QString before;
    // With MainForm and then MotorDialog visible, hiding MotorDialog gives "MotorDialog" here and
    // "MainForm" later, so the change is told. Hiding MainForm gives "MotorDialog" both times, and
    // nothing is told.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
      if (it->isNull() || !(*it == w || (*it)->isVisible())) continue;
      for (const auto& e : forms_)
        if (e.form == it->data()) before = e.name;
      break;
    }
    // The hidden form stays in the order; Active() skips it while hidden.
    QMetaObject::invokeMethod(this, [this, before] {
      if (ActiveName() != before) emit activeChanged(ActiveName());
    }, Qt::QueuedConnection);
  }
  // The base filter returns false, so the event still reaches its window; even a passed-over
  // activation is hidden only from the registry's listeners.
  return QObject::eventFilter(watched, event);
}

}  // namespace zq
