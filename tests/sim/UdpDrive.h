#pragma once
// The UDP side of the simulated drive: a socket on 127.0.0.1 (port 7775, or any
// free port for tests that run side by side) that answers the opcodes of the
// drive's UDP protocol, logs what it received and has failure modes.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

#include "sim/TextPersona.h"
#include "support/hold_ups.h"

class QUdpSocket;

namespace zq::sim {

class UdpDrive : public QObject {
  Q_OBJECT
 public:
  enum class Reply {
    Normal,   // the regular answer (ACK for a good sum, NAK for a bad one)
    Silent,   // no answer
    Nak,      // NAK whatever came
    Garbled,  // an answer byte that is neither ACK nor NAK (7)
    BadSum,   // upload: the image with a wrong sum
    Short,    // upload/slot read: a datagram cut short
  };

  // port 0 picks any free port (see Port()).
  explicit UdpDrive(uint16_t port = 7775, QObject* parent = nullptr);
  ~UdpDrive() override;

  bool IsListening() const;
  uint16_t Port() const;

  // Identity answered to "C" (opcode 8): firmware code (version 1 + code/100)
  // and model number; "y" selectors answer four hexadecimal characters.
  uint8_t firmwareCode = 7;
  uint8_t modelNumber = 20;
  QMap<uint8_t, uint16_t> yValues{{0x8E, 'A'}, {0x90, 1}, {0x92, 0}, {0x80, 0}};
  QByteArray alarmHistory = QByteArray(16, '\0');  // answered to "a" (opcode 8)
  QByteArray eipText = "EIP";  // opcode 80 answer; empty: no answer
  int eipState = 1;            // opcode 81 answer; < 0: no answer
  // Text commands (opcode 7): the persona answers each line with an opcode-7
  // datagram; a reply set in `textReplies` for a line takes its place.
  TextPersona persona;
  // Per text command: its reply waits this long (a late reply).
  QMap<QByteArray, int> lateTextReplyMs;
  // "o" (opcode 8) empties the alarm history, as a drive that clears it.
  bool clearHistoryOnO = true;
  // A drive that answers nothing at all (a pulled cable on the drive's side).
  bool silent = false;
  // The answer to the next request of `opcode` goes `ms` after it, or right
  // behind the drive's next answer to a request of `behind` (-1: none), right
  // after that request when the drive does not answer it, whichever comes
  // first: a late answer that lands in another request's wait.
  // The answer is made when its request comes, from what the drive holds then.
  void AnswerLate(int opcode, int ms, int behind = -1) { late_.push_back(Late{opcode, ms, behind, {}, ++lateIds_}); }
  // Late answers sent so far.
  int lateAnswersSent = 0;
  // When set, sends each answer in its stead, with its opcode: it calls
  // `send` once, now or later, and tests hold the process up around it.
  std::function<void(int opcode, const std::function<void()>& send)> answerOut;

  // The image the drive holds (answer to opcode 6, replaced by an accepted
  // download). Default: 161 bytes counting up, with a correct sum.
  QByteArray image;
  struct Slot {
    QByteArray image;
    QByteArray name;  // 32 bytes
  };
  std::array<Slot, 16> flashSlots{};

  Reply downloadReply = Reply::Normal;
  Reply uploadReply = Reply::Normal;
  Reply slotReply = Reply::Normal;
  int replyDelayMs = 0;  // every answer waits this long
  // Before the upload answer: a datagram of another opcode from the drive, and
  // a forged opcode-6 image (good sum, all 0x55) from another port.
  bool strayAroundUpload = false;
  // After the next answer, an unsolicited opcode-0 datagram (a stray).
  bool strayAfterReply = false;
  // One stray byte added to the opcode-8 reply to `command` ("C", "y\x90" ...),
  // at `position` of its payload (0: in front), for the next `count` replies
  // (-1: every one).
  void AddStray(const QByteArray& command, int position, char byte, int count = -1) {
    strays_[command] = Stray{position, byte, count};
  }

  // Ethernet tools (UdpDriveTools.cpp): the IP address table (64 address bytes
  // and their sum, answered to opcode 23, replaced by an accepted opcode 24) and
  // the answer to the discovery probe (opcode 99).
  QByteArray ipTable = DefaultIPTable();
  Reply ipTableReply = Reply::Normal;   // Silent, Nak, Garbled, BadSum, Short
  QByteArray discoverPayload = DefaultDiscoverPayload();
  Reply discoverReply = Reply::Normal;  // Silent, Short
  static QByteArray DefaultIPTable();          // 16 x 192.168.0.40, sum 6400
  static QByteArray DefaultDiscoverPayload();  // build 300, MAC 00 0C 2F 01 A0 FF

  // Answers to text commands (opcode 7): each line of a datagram (the command
  // without its CR) -> the reply text sent back as one opcode-7 datagram.
  // `textReply` Silent sends nothing, Garbled turns every digit of the reply
  // into '?'.
  QMap<QByteArray, QByteArray> textReplies;
  Reply textReply = Reply::Normal;

  // Every datagram received, in order.
  QList<QByteArray> received;
  // The text commands received (opcode 7 payloads, CR included).
  QList<QByteArray> TextCommands() const;
  QList<QByteArray> ReceivedWith(int opcode) const;
  // The lines of the text commands received (opcode 7, split at CR) and when
  // each came, in ms since the log was cleared.
  QList<QByteArray> textLines;
  QList<qint64> textLineTimes;
  // The same on the time the process ran: without the stretches it was held
  // off (stopped, or a busy machine), which no code of it could shorten.
  QList<qint64> textLineRunTimes;
  // Letters of the binary commands received (opcode 8).
  QByteArray BinaryLetters() const;
  void ClearLog() {
    received.clear();
    textLines.clear();
    textLineTimes.clear();
    textLineRunTimes.clear();
    clock_.restart();
    held_ = test::HoldUps();
  }
  // The drive goes away: datagrams to it now bounce (port unreachable), while
  // its port stays reserved for Replug.
  void Unplug();
  // Listens again on the port it had: the drive is back.
  bool Replug();

  // Sends `datagram` to the last peer (unsolicited messages such as 33 or 7).
  void SendToPeer(const QByteArray& datagram);
  // The drive restarts: the motor stops and its power-up message goes to the
  // last peer as text (opcode 7), the way its text replies go.
  void Restart(uint8_t firmwareCode, uint8_t model);
  // The same from another socket (a foreign sender).
  void SendForeign(const QByteArray& datagram);
  QHostAddress PeerAddress() const { return peer_; }
  uint16_t PeerPort() const { return peerPort_; }

  static QByteArray CountingImage(int size = 161);

 signals:
  void datagramReceived(int opcode);

 private:
  void OnReadyRead();
  void Handle(const QByteArray& d);
  void HandleRequest(int op, const QByteArray& d);
  void Answer(const QByteArray& d);
  // Sends an answer through answerOut, when set.
  void SendAnswer(const QByteArray& d, const std::function<void()>& send);
  void HandleTools(int op, const QByteArray& d);
  void HandleText(const QByteArray& payload);
  // Sends the late answer held with that id, if it has not gone yet.
  void SendLate(int id);

  uint16_t port_ = 0;  // the port bound at construction, for Replug
  bool unplugged_ = false;
  // As the serial drive's: it answers when a wait takes in what has arrived.
  int arrivalHook_ = 0;
  bool reading_ = false;

  struct Stray {
    int position;
    char byte;
    int left;
  };
  QMap<QByteArray, Stray> strays_;
  struct Late {
    int opcode = -1;  // whose next answer is late
    int ms = 0;
    int behind = -1;
    QByteArray held;  // the late answer, once its request came
    int id = 0;
  };
  QList<Late> late_;  // those still to go
  bool answered_ = false;  // the request being handled got an answer
  int lateIds_ = 0;
  QUdpSocket* socket_ = nullptr;
  QUdpSocket* foreign_ = nullptr;
  QHostAddress peer_;
  uint16_t peerPort_ = 0;
  QElapsedTimer clock_;
  test::HoldUps held_;
};

}  // namespace zq::sim
