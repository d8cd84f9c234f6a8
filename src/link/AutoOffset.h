#pragma once
// Auto Offset: the drive measures the offset of its analog input, which the
// user holds at zero volts, and answers with it. Over the serial link the
// binary request "O", then "O" with the confirmation code, answered by two
// bytes (half-millivolt counts, high byte first); over UDP the text commands
// "AZ" and "AV", answered by a text "...=value" and a carriage return
// (millivolts). The answer is taken from the link itself, not through the
// active window, so clicking another window during the wait loses nothing.
#include <QPointer>

#include "model/AnalogOffset.h"

class QWidget;

namespace zq {

class DriveLink;
class UdpLink;

enum class AutoOffsetStatus {
  Measured,  // `millivolts` holds the offset, held to the range asked for
  NoLink,    // no open port, or no bound socket or drive address: nothing sent
  NoReply,   // no complete answer in time
  Garbled,   // an answer came that is not a number
  Ended,     // the user cancelled the wait, the window that asked was closed, or the program is quitting
};

struct AutoOffsetResult {
  AutoOffsetStatus status = AutoOffsetStatus::NoReply;
  double millivolts = 0;
};

class AutoOffsetExchange {
 public:
  // `udp` may be null (no Ethernet in this program).
  AutoOffsetExchange(DriveLink& serial, UdpLink* udp) : serial_(serial), udp_(udp) {}

  // The wait for the answer; one second unless a test shortens it.
  void SetReplyMs(int ms) { replyMs_ = ms; }
  int ReplyMs() const { return replyMs_; }

  // The Ethernet link is the chosen one.
  bool IsEthernet() const;
  // Something can be sent over the chosen link.
  bool LinkOpen() const;

  // Asks the drive over the chosen link and waits, with events flowing, until
  // the answer, the time-out, the Cancel of the conversation it runs in
  // (common/Conversation.h), or `owner` being hidden or destroyed. The serial
  // port's receive events are off during the serial wait and back on after it,
  // whatever the outcome. Runs one exchange at a time: a second call during a
  // wait returns NoLink without sending.
  AutoOffsetResult Measure(OffsetCountRange range, QWidget* owner);

 private:
  AutoOffsetResult MeasureSerial(OffsetCountRange range, const QPointer<QWidget>& owner);
  AutoOffsetResult MeasureUdp(OffsetCountRange range, const QPointer<QWidget>& owner);

  DriveLink& serial_;
  UdpLink* udp_;
  int replyMs_ = 1000;
  bool running_ = false;
};

}  // namespace zq
