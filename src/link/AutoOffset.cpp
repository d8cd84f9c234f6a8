#include "link/AutoOffset.h"

#include <QElapsedTimer>
#include <QObject>
#include <QWidget>
#include <string>

#include "common/Conversation.h"
#include "common/Wait.h"
#include "link/DriveLink.h"
#include "link/UdpLink.h"

namespace zq {
namespace {

// The wait ended for the user, the window or the program, not for the drive:
// nothing to tell.
bool WaitEnded(const QPointer<QWidget>& owner, bool hadOwner) {
  return WaitsAborted() || Conversation::CurrentCancelled() || (hadOwner && (!owner || !owner->isVisible()));
}

}  // namespace

bool AutoOffsetExchange::IsEthernet() const { return serial_.IsEthernet(); }

bool AutoOffsetExchange::LinkOpen() const {
  if (IsEthernet()) return udp_ && udp_->IsBound() && udp_->HasDriveAddress();
  return !serial_.NoCommPort();
}

AutoOffsetResult AutoOffsetExchange::Measure(OffsetCountRange range, QWidget* owner) {
  if (running_ || !LinkOpen()) return {AutoOffsetStatus::NoLink, 0};
  running_ = true;
  const QPointer<QWidget> guard(owner);
  const AutoOffsetResult r = IsEthernet() ? MeasureUdp(range, guard) : MeasureSerial(range, guard);
  running_ = false;
  return r;
}

AutoOffsetResult AutoOffsetExchange::MeasureSerial(OffsetCountRange range, const QPointer<QWidget>& owner) {
  const bool hadOwner = !owner.isNull();
  serial_.DiscardInput();
  const int threshold = serial_.RThreshold();
  serial_.SetRThreshold(0);  // the bytes stay at the port for this routine
  serial_.SendAutoOffset();
  // A late answer (its high byte may be 255) is no drive message: it drains.
  const bool answered = serial_.WaitForInput(2, replyMs_, nullptr, owner.data());
  AutoOffsetResult r;
  if (answered) {
    const QByteArray bytes = serial_.ReadInput();  // later bytes go with the rest
    const auto counts = OffsetCountsFromReply(bytes.toStdString());
    if (counts) r = {AutoOffsetStatus::Measured, MeasuredOffsetMv(*counts, range)};
  } else {
    if (WaitEnded(owner, hadOwner)) r.status = AutoOffsetStatus::Ended;
  }
  serial_.SetRThreshold(threshold > 0 ? threshold : 1);
  return r;
}

AutoOffsetResult AutoOffsetExchange::MeasureUdp(OffsetCountRange range, const QPointer<QWidget>& owner) {
  const bool hadOwner = !owner.isNull();
  std::string reply;
  const QMetaObject::Connection c = QObject::connect(
      udp_, &UdpLink::textReceived, [&reply](const QByteArray& text) { reply += text.toStdString(); });
  udp_->UDPSendKWL("AZ\r");
  udp_->UDPSendKWL("AV\r");
  // Judged after the wait as well: an answer in the last moment still counts.
  WaitUntil([&reply] { return ParseOffsetReplyText(reply).state != OffsetTextState::Incomplete; }, replyMs_,
            owner.data());
  QObject::disconnect(c);
  const OffsetText t = ParseOffsetReplyText(reply);
  switch (t.state) {
    case OffsetTextState::Number:
      return {AutoOffsetStatus::Measured, ClampOffsetMv(t.value, range)};
    case OffsetTextState::Garbled:
      return {AutoOffsetStatus::Garbled, 0};
    case OffsetTextState::Incomplete:
      break;
  }
  return {WaitEnded(owner, hadOwner) ? AutoOffsetStatus::Ended : AutoOffsetStatus::NoReply, 0};
}

}  // namespace zq
