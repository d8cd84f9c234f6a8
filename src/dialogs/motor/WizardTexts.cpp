/*
 * Words and shows the prompts for a drive that can't be reached, choosing between network and
 * serial wording by the link's IsEthernet. SayWhenNoLink is asked before a start, SayNotResponding
 * after a query went unanswered.
 */
#include "dialogs/motor/WizardTexts.h"

#include "common/Prompt.h"
#include "link/SessionLink.h"

namespace zq {

QString NoLinkText(const QString& what, bool ethernet) {
  return ethernet ? QStringLiteral("Cannot start %1: the Ethernet link is not open.").arg(what)
                  : QStringLiteral("Cannot start %1: there is no comm port open.").arg(what);
}

QString NotRespondingText(bool ethernet) {
  // The program's own wording wherever a drive does not answer.
  return ethernet ? QStringLiteral("The drive is not responding.  Is the IP address correct?")
                  : QStringLiteral("The drive is not responding.  Is it connected to the right port and turned on?");
}

QString SelfTestRestartedText() {
  return QStringLiteral("The drive restarted, so the test stopped.  Press Start to run it again.");
}

QString WizardRestartedText() {
  return QStringLiteral(
      "The drive restarted, so the wizard stopped and keeps none of the values found so far.  Be sure that the "
      "motor shaft is free to turn continuously, then press START to begin again.");
}

// True means the user was told and the caller must not start.
bool SayWhenNoLink(SessionLink& link, const QString& what, QWidget* owner) {
  if (link.Usable()) return false;
  Prompt::Message(NoLinkText(what, link.IsEthernet()), QString(), PromptButtons::Ok, PromptIcon::Warning, owner);
  return true;
}

void SayNotResponding(SessionLink& link, QWidget* owner) {
  // The silence applies to Ethernet alone; a serial link gets the message each time. The self test
  // resets LinkFailureTold at Start, so a failure told in an earlier attempt doesn't hide this
  // one.
  if (link.IsEthernet() && link.LinkFailureTold()) return;
  Prompt::Message(NotRespondingText(link.IsEthernet()), QString(), PromptButtons::Ok, PromptIcon::Question, owner);
}

}  // namespace zq
