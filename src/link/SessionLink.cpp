#include "link/SessionLink.h"

#include "link/DriveLink.h"
#include "link/UdpFrame.h"
#include "link/UdpLink.h"
#include "model/AppState.h"

namespace zq {

SessionLink::SessionLink(AppState& state, DriveLink& serial, UdpLink* udp)
    : state_(state), serial_(serial), udp_(udp) {}

bool SessionLink::IsEthernet() const { return serial_.IsEthernet(); }

bool SessionLink::PortOpen() const { return !serial_.NoCommPort(); }

bool SessionLink::Usable() const {
  if (!IsEthernet()) return PortOpen();
  return udp_ && udp_->IsBound();
}

void SessionLink::SendKWL(const QByteArray& text) { serial_.SendKWL(QString::fromLatin1(text)); }

void SessionLink::WritePort(const QByteArray& bytes) { serial_.WriteRaw(bytes); }

void SessionLink::SendACL(const QByteArray& text) { serial_.SendACL(text); }

void SessionLink::Flush() {
  if (!IsEthernet() && PortOpen()) serial_.DiscardInput();
}

void SessionLink::RenewReplyBytes() { serial_.Reply().Renew(); }

void SessionLink::TextAsked(int timeMs) { serial_.TextAsked(timeMs); }

void SessionLink::TextAnswered() { serial_.TextAnswered(); }

bool SessionLink::IsOwnGreeting(uint8_t fwCode, uint8_t model) const {
  return serial_.IsOwnGreeting(fwCode, model);
}

void SessionLink::SetHostMode(bool on) { state_.guards.HostMode = on; }

bool SessionLink::HostMode() const { return state_.guards.HostMode; }

// A poll behind one the drive has not answered yet skips its turn while that
// answer may still come, rather than wait for it: the session's next tick asks
// again, and polls never pile up behind a silent drive.
bool SessionLink::QueryEIP(const std::function<bool()>& abandon) {
  if (!IsEthernet() || !udp_ || udp_->HoldsBack(UdpOpEipQuery)) return false;
  return udp_->QueryEIP(abandon, false);
}

bool SessionLink::QueryEIPState(const std::function<bool()>& abandon) {
  if (!IsEthernet() || !udp_) return false;
  // Skipped, it counts as unanswered: still connected.
  if (udp_->HoldsBack(UdpOpEipState)) return true;
  return udp_->QueryEIPState(abandon, false);
}

bool SessionLink::LastUdpSendFailed() const { return udp_ && udp_->LastSendFailed(); }

QString SessionLink::UdpAddressText() const { return udp_ ? udp_->AddressText() : QString(); }

bool SessionLink::LinkFailureTold() const { return udp_ && udp_->Replies().suppressConnectError; }

void SessionLink::ResetLinkFailureTold() {
  if (udp_) udp_->Replies().suppressConnectError = false;
}

}  // namespace zq
