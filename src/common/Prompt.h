#pragma once
// Every message box, question, input box and file chooser goes through Prompt.
// The program shows real dialogs; tests install a ScriptedPrompt that answers
// from a script and keeps the exact texts and titles it was shown.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace zq {

enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
enum class PromptKind { Message, Input, OpenFile, SaveFile, Custom };

struct PromptRequest {
  PromptKind kind = PromptKind::Message;
  QString text;     // message, input question or file-dialog caption
  QString title;    // window title (message and input boxes)
  PromptButtons buttons = PromptButtons::Ok;
  PromptIcon icon = PromptIcon::None;
  // The button Enter presses (message boxes): the one asked for, else the
  // first of the set (OK, Yes, Retry, Abort).
  PromptAnswer defaultAnswer = PromptAnswer::Ok;
  QString defaultText;  // input box default, file dialog start folder
  QString filter;       // file dialog filter
  // The window the prompt belongs to: it comes up over that window and leaves
  // it in front. Given by the caller, else the active form (FormRegistry),
  // else the main window.
  QWidget* owner = nullptr;
};

struct PromptReply {
  PromptAnswer answer = PromptAnswer::Ok;
  QString text;  // input text or file name (answer Cancel = cancelled)
};

class PromptResponder {
 public:
  virtual ~PromptResponder() = default;
  virtual PromptReply Respond(const PromptRequest& request) = 0;
};

class Prompt {
 public:
  // A message box; the answer is the button pressed. `owner`: see PromptRequest.
  static PromptAnswer Message(const QString& text, const QString& title,
                              PromptButtons buttons = PromptButtons::Ok,
                              PromptIcon icon = PromptIcon::None, QWidget* owner = nullptr);
  // A message box whose default button (what Enter presses) is `defaultAnswer`,
  // one of `buttons`. A question that would discard the user's records makes
  // the answer that keeps them its default.
  static PromptAnswer Question(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                               PromptAnswer defaultAnswer, QWidget* owner = nullptr);
  // The default button of a box with `buttons` when none is asked for.
  static PromptAnswer FirstAnswer(PromptButtons buttons);
  // An input box; nullopt when cancelled.
  static std::optional<QString> Input(const QString& question, const QString& title,
                                      const QString& defaultText = QString(),
                                      QWidget* owner = nullptr);
  // File choosers; an empty string when cancelled.
  static QString OpenFileName(const QString& caption, const QString& folder,
                              const QString& filter, QWidget* owner = nullptr);
  static QString SaveFileName(const QString& caption, const QString& folder,
                              const QString& filter, QWidget* owner = nullptr);
  // Any other chooser (printer set-up and the like): `name` identifies it to a
  // script; `real` shows the real dialog and returns whether the user went on.
  static bool Custom(const QString& name, const std::function<bool()>& real);

  // Tests: install a responder (nullptr restores real dialogs).
  static void SetResponder(PromptResponder* responder);
  static PromptResponder* Responder();
  // The owner of prompts when no form of ours is active (the main window).
  static void SetParentWidget(QWidget* parent);
  // The window a prompt raised now belongs to, when its caller names none.
  static QWidget* DefaultOwner();

 private:
  static PromptReply Ask(const PromptRequest& request);
};

// Answers prompts from a queue and records each request. An unscripted prompt
// is answered with `fallback` and counted, so a test can see what it missed.
class ScriptedPrompt : public PromptResponder {
 public:
  ScriptedPrompt();
  ~ScriptedPrompt() override;

  void Push(PromptAnswer answer);
  // Presses Enter: the answer is the prompt's default button.
  void PushEnter();
  void PushText(const std::optional<QString>& text);  // input/file answers
  PromptReply Respond(const PromptRequest& request) override;

  const std::vector<PromptRequest>& Requests() const { return requests_; }
  QStringList Texts() const;
  QStringList Titles() const;
  int Unscripted() const { return unscripted_; }
  void Clear();

  PromptReply fallback;

 private:
  struct Step {
    PromptReply reply;
    bool enter = false;  // the prompt's default answer instead of reply.answer
  };
  std::deque<Step> script_;
  std::vector<PromptRequest> requests_;
  int unscripted_ = 0;
  PromptResponder* previous_ = nullptr;
};

}  // namespace zq
