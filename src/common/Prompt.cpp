/*
 * Turns messages, questions, input boxes and file choices into one PromptRequest and hands it
 * either to the installed responder or to a real Qt dialog. The public calls fill in the request,
 * Ask gives it an owner and picks the route, and the reply is then narrowed to what the caller
 * wants: a button, an optional text or a file name. Custom choosers fork the same way, but run the
 * caller's own function when no responder is installed. The responder and the main window are
 * shared by the whole process, so a ScriptedPrompt answers prompts from anywhere in the program
 * while it is installed.
 */
#include "common/Prompt.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>

#include "common/FormRegistry.h"

namespace zq {
namespace {
// Not owned: whoever installs a responder must take it out before destroying it.
PromptResponder* g_responder = nullptr;
// Becomes null by itself when the main window is destroyed, so a late prompt gets no owner instead
// of a dangling one.
QPointer<QWidget> g_parent;

QMessageBox::StandardButtons ToButtons(PromptButtons b) {
  switch (b) {
    case PromptButtons::Ok: return QMessageBox::Ok;
    case PromptButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon ToIcon(PromptIcon i) {
  switch (i) {
    case PromptIcon::None: return QMessageBox::NoIcon;
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToButton(PromptAnswer a) {
  switch (a) {
    case PromptAnswer::Ok: return QMessageBox::Ok;
    case PromptAnswer::Cancel: return QMessageBox::Cancel;
    case PromptAnswer::Yes: return QMessageBox::Yes;
    case PromptAnswer::No: return QMessageBox::No;
    case PromptAnswer::Retry: return QMessageBox::Retry;
    case PromptAnswer::Abort: return QMessageBox::Abort;
    case PromptAnswer::Ignore: return QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

// Takes the int that exec() returns; OK and any value not listed read as Ok.
PromptAnswer FromButton(int b) {
  switch (b) {
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Retry: return PromptAnswer::Retry;
    case QMessageBox::Abort: return PromptAnswer::Abort;
    case QMessageBox::Ignore: return PromptAnswer::Ignore;
    default: return PromptAnswer::Ok;
  }
}

// The answer of a box that went without a button pressed: the one that
// changes nothing.
PromptAnswer EscapeAnswer(PromptButtons b) {
  switch (b) {
    // A box with only OK offers no choice, so losing it counts as having read it.
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel: return PromptAnswer::Cancel;
  }
  return PromptAnswer::Cancel;
}

// A window that unloads itself while a box over it waits would take the box
// with it, unread: as the owner is about to be deleted, the box moves to the
// main window and stays up.
class OwnerUnloadWatch : public QObject {
 public:
  OwnerUnloadWatch(QWidget* box, QWidget* owner) : box_(box), owner_(owner) {
    // Without an owner there is nothing to outlive, and the watch stays idle.
    if (owner) owner->installEventFilter(this);
  }
  ~OwnerUnloadWatch() override {
    if (owner_) owner_->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // deleteLater() arrives as this event, and the filter sees it before the owner does, while the
    // box is still alive. The parent test leaves alone a box that has already moved.
    if (event->type() == QEvent::DeferredDelete && watched == owner_ && box_ && box_->parent() == owner_) {
      // When the main window is itself the one going, or is gone, the box is left without a
      // parent.
      QWidget* next = g_parent && g_parent != owner_ ? g_parent.data() : nullptr;
      const bool shown = box_->isVisible();
      // The flags are passed again so that the box stays a window of its own; changing the parent
      // hides it, hence the show() after it.
      box_->setParent(next, box_->windowFlags());
      if (shown) box_->show();
    }
    // The event is not swallowed: the owner is still deleted, now without the box among its
    // children.
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> box_;
  QPointer<QWidget> owner_;
};

// Real dialogs; only reached when no responder is installed. Each is a child
// of its owner, so it comes up centred over it; the owner is put back in front
// when the prompt closes (the platform would otherwise activate whatever
// window it likes, often the main window).
PromptReply ShowReal(const PromptRequest& r) {
  PromptReply reply;
  // The dialogs below run their own event loop, in which the owner may be deleted; the guarded
  // pointer tells afterwards whether it is still there.
  QPointer<QWidget> owner = r.owner;
  QWidget* parent = owner.data();
  switch (r.kind) {
    case PromptKind::Message: {
      // On the heap: its owner may unload while it waits (a monitor whose link
      // was lost closes itself), and would delete a box on the stack under us.
      QPointer<QMessageBox> box =
          new QMessageBox(ToIcon(r.icon), r.title.isEmpty() ? QApplication::applicationName() : r.title, r.text,
                          ToButtons(r.buttons), parent);
      box->setDefaultButton(ToButton(r.defaultAnswer));
      const OwnerUnloadWatch watch(box, parent);
      const int pressed = box->exec();
      // The box is null here if it was deleted along with its owner, for instance by a direct
      // delete, which the watch does not see. The value of exec() then names no button.
      reply.answer = box ? FromButton(pressed) : EscapeAnswer(r.buttons);
      delete box.data();
      break;
    }
    case PromptKind::Input: {
      bool ok = false;
      QString t = QInputDialog::getText(parent, r.title, r.text, QLineEdit::Normal, r.defaultText, &ok);
      reply.answer = ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
      // An accepted but empty input stays Ok with an empty text, which Prompt::Input keeps apart
      // from a cancelled one.
      if (ok) reply.text = t;
      break;
    }
    case PromptKind::OpenFile:
    case PromptKind::SaveFile: {
      QString f = r.kind == PromptKind::OpenFile
                      ? QFileDialog::getOpenFileName(parent, r.text, r.defaultText, r.filter)
                      : QFileDialog::getSaveFileName(parent, r.text, r.defaultText, r.filter);
      // The file choosers have no separate flag for cancelling: an empty name is the only sign of
      // it.
      reply.answer = f.isEmpty() ? PromptAnswer::Cancel : PromptAnswer::Ok;
      if (!f.isEmpty()) reply.text = f;
      break;
    }
    // Prompt::Custom runs its real dialog itself, so there is nothing to show for this kind.
    case PromptKind::Custom:
      break;
  }
  // An owner that was hidden or deleted meanwhile is not brought forward.
  if (owner && owner->isVisible()) {
    owner->raise();
    owner->activateWindow();
  }
  return reply;
}
}  // namespace

QWidget* Prompt::DefaultOwner() {
  // The form the user works in (a progress window is passed over).
  if (QWidget* form = FormRegistry::instance().ActiveOwner()) return form;
  // May be null, when no main window was set or it is gone; the prompt then has no owner.
  return g_parent.data();
}

PromptReply Prompt::Ask(const PromptRequest& request) {
  // Works on a copy, so the owner can be filled in without touching the caller's request. A
  // responder therefore sees the owner already settled, just as the real dialog does.
  PromptRequest r = request;
  if (!r.owner) r.owner = DefaultOwner();
  if (g_responder) return g_responder->Respond(r);
  return ShowReal(r);
}

PromptAnswer Prompt::FirstAnswer(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::Ok:
    case PromptButtons::OkCancel: return PromptAnswer::Ok;
    case PromptButtons::YesNo:
    case PromptButtons::YesNoCancel: return PromptAnswer::Yes;
    case PromptButtons::RetryCancel: return PromptAnswer::Retry;
    case PromptButtons::AbortRetryIgnore: return PromptAnswer::Abort;
  }
  return PromptAnswer::Ok;
}

PromptAnswer Prompt::Message(const QString& text, const QString& title, PromptButtons buttons,
                             PromptIcon icon, QWidget* owner) {
  // Enter presses the first button here, so YesNo defaults to Yes; a caller that needs No as the
  // default has to use Question.
  return Question(text, title, buttons, icon, FirstAnswer(buttons), owner);
}

PromptAnswer Prompt::Question(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                              PromptAnswer defaultAnswer, QWidget* owner) {
  PromptRequest r;
  r.kind = PromptKind::Message;
  r.text = text;
  r.title = title;
  r.buttons = buttons;
  r.icon = icon;
  r.defaultAnswer = defaultAnswer;
  r.owner = owner;
  return Ask(r).answer;
}

std::optional<QString> Prompt::Input(const QString& question, const QString& title,
                                     const QString& defaultText, QWidget* owner) {
  PromptRequest r;
  r.kind = PromptKind::Input;
  r.text = question;
  r.title = title;
  r.defaultText = defaultText;
  r.owner = owner;
  PromptReply reply = Ask(r);
  // Only Cancel counts as cancelled. A responder that answers Ok without a text gives an empty
  // string, not nullopt.
  if (reply.answer == PromptAnswer::Cancel) return std::nullopt;
  return reply.text;
}

QString Prompt::OpenFileName(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* owner) {
  PromptRequest r;
  r.owner = owner;
  r.kind = PromptKind::OpenFile;
  r.text = caption;
  r.defaultText = folder;
  r.filter = filter;
  PromptReply reply = Ask(r);
  // The answer decides, not the text: a name that comes with Cancel is dropped.
  return reply.answer == PromptAnswer::Cancel ? QString() : reply.text;
}

QString Prompt::SaveFileName(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* owner) {
  PromptRequest r;
  r.owner = owner;
  r.kind = PromptKind::SaveFile;
  r.text = caption;
  r.defaultText = folder;
  r.filter = filter;
  PromptReply reply = Ask(r);
  return reply.answer == PromptAnswer::Cancel ? QString() : reply.text;
}

bool Prompt::Custom(const QString& name, const std::function<bool()>& real) {
  // The real dialog is the caller's function, so this does not go through Ask. A missing function
  // counts as the user not going on.
  if (!g_responder) return real ? real() : false;
  PromptRequest r;
  r.kind = PromptKind::Custom;
  // The name travels as the text, so a ScriptedPrompt lists it in Texts() among the messages.
  r.text = name;
  r.owner = DefaultOwner();
  PromptReply reply = g_responder->Respond(r);
  // With a responder installed, `real` is not called from here; Ok or Yes stands for the user
  // going on, and any other answer for giving up.
  return reply.answer == PromptAnswer::Ok || reply.answer == PromptAnswer::Yes;
}

void Prompt::SetResponder(PromptResponder* responder) { g_responder = responder; }
PromptResponder* Prompt::Responder() { return g_responder; }
void Prompt::SetParentWidget(QWidget* parent) { g_parent = parent; }

// Takes over as soon as it is made and remembers the responder it displaced, so scripts can nest.
ScriptedPrompt::ScriptedPrompt() : previous_(Prompt::Responder()) { Prompt::SetResponder(this); }

ScriptedPrompt::~ScriptedPrompt() {
  // Puts the former responder back only while this one is still in force; one installed later is
  // left in place.
  if (Prompt::Responder() == this) Prompt::SetResponder(previous_);
}

void ScriptedPrompt::Push(PromptAnswer answer) { script_.push_back({PromptReply{answer, QString()}, false}); }

// The answer is left open here because the default button is known only when the prompt comes.
void ScriptedPrompt::PushEnter() { script_.push_back({PromptReply{}, true}); }

void ScriptedPrompt::PushText(const std::optional<QString>& text) {
  // No text scripts a cancelled prompt, while an empty text scripts an accepted one with nothing
  // typed.
  script_.push_back(
      {PromptReply{text ? PromptAnswer::Ok : PromptAnswer::Cancel, text.value_or(QString())}, false});
}

PromptReply ScriptedPrompt::Respond(const PromptRequest& request) {
  // Recorded before the script is looked at, so unscripted prompts appear in Requests() too.
  requests_.push_back(request);
  if (script_.empty()) {
    ++unscripted_;
    return fallback;
  }
  // Copied, because pop_front() destroys the step in the queue.
  const Step step = script_.front();
  script_.pop_front();
  PromptReply r = step.reply;
  if (step.enter) {
    // For a file chooser Enter brings no name, so OpenFileName and SaveFileName return an empty
    // string.
    r.answer = request.defaultAnswer;
    // Enter in an input box takes the text it shows.
    if (request.kind == PromptKind::Input) r.text = request.defaultText;
  }
  return r;
}

QStringList ScriptedPrompt::Texts() const {
  QStringList out;
  for (const auto& r : requests_) out << r.text;
  return out;
}

QStringList ScriptedPrompt::Titles() const {
  QStringList out;
  for (const auto& r : requests_) out << r.title;
  return out;
}

// Forgets the steps still waiting as well as the record; `fallback` keeps its value and the script
// stays installed.
void ScriptedPrompt::Clear() {
  script_.clear();
  requests_.clear();
  unscripted_ = 0;
}

}  // namespace zq
