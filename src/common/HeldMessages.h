#pragma once
// What an exchange tells the user is shown once its work with the drive is
// done, so the message that ends it is the last thing the user sees of it:
// what is still asked of the drive after it (in the same order on the wire)
// runs first, under the exchange's own window, instead of in a wait window
// that comes after the message.
//
// Made on the stack around an exchange's drive work. While it holds, a
// message with only an OK button is kept; the kept ones are shown in order
// before anything else is asked of the user, before the exchange brings up a
// window of its own (ShowKept()), and when the hold ends. The user who
// cancelled the exchange is told nothing more of it: what is kept then goes
// unsaid. What the drive or the link says for itself is not the exchange's and
// never comes here: it waits for the end of the conversation
// (Conversation::AfterCurrent) and is said, cancelled or not.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "common/Prompt.h"

namespace zq {

class HeldMessages : public PromptResponder {
 public:
  HeldMessages();
  ~HeldMessages() override;
  HeldMessages(const HeldMessages&) = delete;
  HeldMessages& operator=(const HeldMessages&) = delete;

  // Shows what every running hold keeps, now: the window that comes up next
  // follows the messages that came before it.
  static void ShowKept();

  PromptReply Respond(const PromptRequest& request) override;

 private:
  struct Kept {
    PromptRequest request;
    QPointer<QWidget> owner;  // the request's owner may go meanwhile
  };
  void Release();
  // Asks the responder that was there before, or the real dialog.
  PromptReply Pass(const PromptRequest& request);

  PromptResponder* previous_;
  HeldMessages* outer_;
  std::vector<Kept> kept_;
};

}  // namespace zq
