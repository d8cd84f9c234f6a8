#include "common/HeldMessages.h"

#include "common/Conversation.h"

namespace zq {

namespace {
HeldMessages* g_innermost = nullptr;
}  // namespace

HeldMessages::HeldMessages() : previous_(Prompt::Responder()), outer_(g_innermost) {
  g_innermost = this;
  Prompt::SetResponder(this);
}

HeldMessages::~HeldMessages() {
  Release();
  if (Prompt::Responder() == this) Prompt::SetResponder(previous_);
  g_innermost = outer_;
}

void HeldMessages::ShowKept() {
  // An inner hold hands its messages to the outer one, which keeps them
  // behind its own earlier ones.
  for (HeldMessages* h = g_innermost; h; h = h->outer_) h->Release();
}

PromptReply HeldMessages::Respond(const PromptRequest& request) {
  if (request.kind == PromptKind::Message && request.buttons == PromptButtons::Ok) {
    kept_.push_back({request, request.owner});
    return PromptReply{PromptAnswer::Ok, QString()};
  }
  // A question comes after what was said before it.
  Release();
  return Pass(request);
}

void HeldMessages::Release() {
  std::vector<Kept> kept;
  kept.swap(kept_);
  if (Conversation::CurrentCancelled()) return;
  for (Kept& k : kept) {
    k.request.owner = k.owner.data();
    Pass(k.request);
  }
}

PromptReply HeldMessages::Pass(const PromptRequest& r) {
  if (previous_) return previous_->Respond(r);
  // Real dialogs: asked again through Prompt with no responder in between.
  PromptReply reply;
  PromptResponder* const now = Prompt::Responder();
  Prompt::SetResponder(nullptr);
  switch (r.kind) {
    case PromptKind::Message:
      reply.answer = Prompt::Question(r.text, r.title, r.buttons, r.icon, r.defaultAnswer, r.owner);
      break;
    case PromptKind::Input: {
      const std::optional<QString> text = Prompt::Input(r.text, r.title, r.defaultText, r.owner);
      reply.answer = text ? PromptAnswer::Ok : PromptAnswer::Cancel;
      reply.text = text.value_or(QString());
      break;
    }
    case PromptKind::OpenFile:
    case PromptKind::SaveFile:
      reply.text = r.kind == PromptKind::OpenFile ? Prompt::OpenFileName(r.text, r.defaultText, r.filter, r.owner)
                                                  : Prompt::SaveFileName(r.text, r.defaultText, r.filter, r.owner);
      reply.answer = reply.text.isEmpty() ? PromptAnswer::Cancel : PromptAnswer::Ok;
      break;
    case PromptKind::Custom:
      // A chooser of its own (printer set-up) is no part of an exchange with
      // the drive; its dialog is out of reach here, so it is not offered.
      reply.answer = PromptAnswer::Cancel;
      break;
  }
  Prompt::SetResponder(now);
  return reply;
}

}  // namespace zq
