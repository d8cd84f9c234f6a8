#pragma once
// A simulated drive on a pseudo-terminal pair: the program opens the slave
// side as its serial port, the simulator answers on the master side. It keeps
// a log of every byte it received and can be told to misbehave.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QElapsedTimer>
#include <cstdint>
#include <functional>

#include "sim/TextPersona.h"
#include "support/hold_ups.h"

class QSocketNotifier;

namespace zq::sim {

// What the drive is and holds; shared by the serial and (later) UDP sides.
struct DriveIdentity {
  int firmwareCode = 7;        // version 1 + code / 100
  int model = 20;
  char revision = 'A';         // 0: no revision letter
  int subModel = 3;
  int protocolWord = 0;        // bit 1: RS-485 addressing in use
  char address = '!';          // RS-485 address character
  int statusWord = 0;
  int hallPattern = 0, phaseACurrent = 0, phaseCCurrent = 0;
  QByteArray alarmHistory = QByteArray(16, '\0');
  QByteArray image;            // answered to "u"
  int imageLength = 161;       // bytes after "d"
  uint8_t downloadAnswer = 6;  // ACK; 21 for NAK
  QByteArray autoOffsetReply = QByteArray("\x01\x02", 2);
  QByteArray confirmCode = "4721";
};

enum class Failure {
  None,
  Silent,   // answers nothing
  Garbled,  // every reply byte turns into '?'
  CutOff,   // only the first half of each reply
};

class SimDrive : public QObject {
  Q_OBJECT
 public:
  explicit SimDrive(QObject* parent = nullptr);
  ~SimDrive() override;

  // Opens the pseudo-terminal pair; false when the system has none.
  bool Start();
  // The device the program opens as its serial port.
  QString PortName() const { return slaveName_; }

  DriveIdentity id;
  Failure failure = Failure::None;
  int replyDelayMs = 0;  // slow drive: each reply waits this long
  bool binaryMode = true;  // host mode; "HR" leaves it, "QT"/"HM" enter it
  // The text session's answers (off until a test turns it on).
  TextPersona persona;
  // Text replies sent in two pieces: up to and including "=", then the rest
  // after this many ms (0: in one piece).
  int splitTextRepliesMs = 0;
  // The same for one text command only.
  QMap<QByteArray, int> splitTextReplyMs;
  // Per text command: its reply waits this long (a late reply).
  QMap<QByteArray, int> lateTextReplyMs;
  // The reply to the next `command` (a binary command, or a text line) goes
  // `ms` after it, and every reply after it waits behind it, as a drive that
  // answers in order does.
  void AnswerLate(const QByteArray& command, int ms) { lateReplies_[command] = ms; }
  // "o" empties the alarm history, as a drive that clears it.
  bool clearHistoryOnO = true;

  // Replaces the answer to one binary command (e.g. "y\x90" -> "00Z1").
  void SetReply(const QByteArray& command, const QByteArray& reply) { overrides_[command] = reply; }
  // Answer to a text command line (without address character and CR).
  void SetTextReply(const QByteArray& line, const QByteArray& reply) { textReplies_[line] = reply; }
  // The persona answers the line again.
  void ClearTextReply(const QByteArray& line) { textReplies_.remove(line); }
  // Line noise: one stray byte added to the reply to `command` (a binary
  // command, or a text line such as "MN"), at `position` (0: in front of the
  // reply), for the next `count` replies (-1: every one).
  void AddStray(const QByteArray& command, int position, char byte, int count = -1) {
    strays_[command] = Stray{position, byte, count};
  }
  void ClearStrays() { strays_.clear(); }
  // A drive that says more than it is asked: these bytes follow every binary reply.
  QByteArray behindEveryReply;
  // When set, sends each reply in its stead, with the command it answers (a
  // binary command, or a text line): it calls `send` once, now or later, and
  // tests hold the process up around it. `send` returns once the reply can be
  // read at the program's end of the line.
  std::function<void(const QByteArray& command, const std::function<void()>& send)> replyOut;

  // Bytes the drive sends on its own.
  void Send(const QByteArray& bytes);
  void SendMessage(uint8_t header, uint8_t data1, uint8_t data2);
  // The drive restarts: the motor stops and it sends its power-up message.
  // The host's answer "00" where no command is under way is logged as the
  // command "00" and puts the drive in its text session; other bytes are
  // taken as before.
  void Restart(uint8_t firmwareCode, uint8_t model);

  // Everything received, byte for byte, and the commands recognised in it.
  QByteArray Received() const { return received_; }
  QList<QByteArray> Commands() const { return commands_; }
  // When each command was recognised, in ms since the log was cleared.
  QList<qint64> CommandTimes() const { return times_; }
  // The same on the time the process ran: without the stretches it was held
  // off (stopped, or a busy machine), which no code of it could shorten.
  QList<qint64> CommandRunTimes() const { return runTimes_; }
  QByteArray LastDownload() const { return lastDownload_; }
  int FactoryResets() const { return factoryResets_; }
  int BadCodes() const { return badCodes_; }
  void ClearLog();

  // The cable is pulled: the program's side of the line goes dead.
  void PullCable();

  // Waits up to `ms` until the program's end of the line has bytes to read
  // (the terminal hands written bytes over a moment later); false if none.
  bool ReachedProgram(int ms) const;
  // How many bytes wait at the program's end of the line, not yet read (-1:
  // unknown).
  qint64 WaitingAtProgram() const;
  // How many bytes the program wrote that wait at the drive's end, not yet
  // read (-1: unknown).
  qint64 WaitingAtDrive() const;
  // Waits up to `ms` until what the program writes has reached the drive and
  // been taken: nothing new arrived nor waits for a while of the event loop
  // running (passes of it as well as time, so a process held up meanwhile
  // still runs them). False when bytes kept coming.
  bool WritesSettled(int ms = 5000) const;

 signals:
  void command(const QByteArray& cmd);

 private:
  void OnReadable();
  void WaitForLockToGo();
  void Take(uint8_t b);
  void TakeCommandByte(uint8_t b);
  void TakeText(uint8_t b);
  void Finish(const QByteArray& cmd, const QByteArray& reply);
  void Log(const QByteArray& cmd);
  void Reply(QByteArray bytes);
  void SendReply(const QByteArray& bytes, const QByteArray& command);
  void Deliver(const QByteArray& bytes, const QByteArray& command);
  // The replies whose time has come, in order.
  void SendDueReplies();
  void TextReply(const QByteArray& line, const QByteArray& bytes);
  QByteArray WithStray(const QByteArray& command, QByteArray reply);
  QByteArray HexWord(int v) const;
  QByteArray QueryAnswer(uint8_t selector) const;

  // A drive is a device of its own: it has answered by the time a held-up
  // program goes on. In this process it answers when a wait takes in what
  // has arrived, before the program's own port is looked at.
  int arrivalHook_ = 0;
  bool reading_ = false;
  qint64 sentBytes_ = 0;
  void AnswerWhatHasArrived();
  int master_ = -1;
  int slave_ = -1;
  QString slaveName_;
  QSocketNotifier* notifier_ = nullptr;

  QByteArray pending_;  // the binary command being received
  bool awaitingAnswer_ = false;  // restarted: the host's answer to the power-up message comes
  QByteArray answer_;            // what came of it so far
  QByteArray line_;     // the text line being received
  QByteArray answering_;  // the command whose reply goes out next
  QByteArray received_;
  QList<QByteArray> commands_;
  QList<qint64> times_, runTimes_;
  test::HoldUps held_;
  QElapsedTimer clock_;
  QByteArray lastDownload_;
  QMap<QByteArray, QByteArray> overrides_;
  QMap<QByteArray, QByteArray> textReplies_;
  struct Stray {
    int position;
    char byte;
    int left;
  };
  QMap<QByteArray, Stray> strays_;
  QMap<QByteArray, int> lateReplies_;
  struct Queued {
    QByteArray bytes, command;
    qint64 dueMs;
  };
  QList<Queued> inOrder_;
  QElapsedTimer orderClock_;
  int factoryResets_ = 0;
  int badCodes_ = 0;
};

}  // namespace zq::sim
