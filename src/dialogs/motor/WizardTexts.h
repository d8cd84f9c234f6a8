#pragma once
// What the smoothing wizard and the self test tell the user when the drive
// cannot be reached: no link to send on, or a drive that answers nothing.
#include <QString>

class QWidget;

namespace zq {

class SessionLink;

// `what` names the window's task, for instance "the self test".
QString NoLinkText(const QString& what, bool ethernet);
QString NotRespondingText(bool ethernet);

// What the self test and the smoothing wizard show once the drive restarted
// under them: the run ended, and Start begins a new one.
QString SelfTestRestartedText();
QString WizardRestartedText();

// Says once that `what` cannot start for want of a link. False when the link
// can carry commands (nothing is said then).
bool SayWhenNoLink(SessionLink& link, const QString& what, QWidget* owner);
// Says that the drive does not answer, unless the link has told the user
// already (a UDP drive that is unreachable).
void SayNotResponding(SessionLink& link, QWidget* owner);

}  // namespace zq
