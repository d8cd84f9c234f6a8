/*
 * Plays a drive on the master side of a pseudo-terminal whose slave the program opens by name.
 * OnReadable drains the line and passes each byte through Take to the binary or the text parser,
 * which logs a complete command and works out its answer. Answers run through Reply, SendReply and
 * Deliver to Send, and on that way test settings can garble, delay, queue or intercept them. Start
 * must succeed before anything can be exchanged.
 */
#include "sim/SimDrive.h"

#include "common/Wait.h"

#include <QPointer>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace zq::sim {

SimDrive::SimDrive(QObject* parent) : QObject(parent) { clock_.start(); }

SimDrive::~SimDrive() {
  // The hook captures this, so it goes first; the notifier goes before the descriptor it watches
  // is closed.
  RemoveArrivalHook(arrivalHook_);
  delete notifier_;
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
}

bool SimDrive::Start() {
  termios tio{};
  // Raw mode keeps the terminal from echoing, translating CR or holding bytes back for a line end,
  // which would spoil binary commands.
  cfmakeraw(&tio);
  cfsetispeed(&tio, B9600);
  cfsetospeed(&tio, B9600);
  char name[128] = {};
  if (::openpty(&master_, &slave_, name, &tio, nullptr) != 0) return false;
  // The simulator keeps the slave open too, so the line stays up while the
  // program closes and reopens its port.
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  slaveName_ = QString::fromLocal8Bit(name);
  WaitForLockToGo();
  notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SimDrive::OnReadable);
  if (!arrivalHook_) arrivalHook_ = AddArrivalHook([this] { AnswerWhatHasArrived(); });
  return true;
}

// The serial port library closes a port before it removes the port's lock file,
// so a pseudo-terminal number another test process has just given back can still
// carry that process's lock for a moment, and the program under test would find
// the line "in use". Such a lock goes within microseconds: wait until the line
// can be taken, for 1 s at most.
void SimDrive::WaitForLockToGo() {
  for (int i = 0; i < 200; ++i) {
    QSerialPort probe(slaveName_);
    if (probe.open(QIODevice::ReadWrite)) {
      probe.close();
      return;
    }
    // Another error is not a held lock, and waiting would not cure it.
    if (probe.error() != QSerialPort::PermissionError) return;
    QThread::msleep(5);
  }
}

void SimDrive::OnReadable() {
  // Handling a byte emits command, and a slot may lead back here. The nested call returns at once
  // and the outer loop reads whatever came in, so bytes are parsed in order.
  if (reading_ || master_ < 0) return;
  reading_ = true;
  uint8_t buf[512];
  for (;;) {
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) break;
    received_.append(reinterpret_cast<const char*>(buf), static_cast<int>(n));
    for (ssize_t i = 0; i < n; ++i) Take(buf[i]);
  }
  reading_ = false;
}

void SimDrive::AnswerWhatHasArrived() {
  // Comparing the count of bytes sent avoids a 200 ms wait for commands that got no immediate
  // answer.
  const qint64 before = sentBytes_;
  OnReadable();
  // The answer is on the line once the program's end of it can read it.
  if (sentBytes_ != before) ReachedProgram(200);
}

// Polls the simulator's own slave descriptor without reading, so the program still gets the bytes.
// Any unread byte counts, not just the newest answer.
bool SimDrive::ReachedProgram(int ms) const {
  if (slave_ < 0) return false;
  pollfd p{slave_, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

// Returns -1 when there is no line, to keep that apart from 0 for nothing waiting.
qint64 SimDrive::WaitingAtProgram() const {
  int n = 0;
  if (slave_ < 0 || ::ioctl(slave_, FIONREAD, &n) != 0) return -1;
  return n;
}

qint64 SimDrive::WaitingAtDrive() const {
  int n = 0;
  if (master_ < 0 || ::ioctl(master_, FIONREAD, &n) != 0) return -1;
  return n;
}

// Settled means 20 checks in a row and at least 200 ms with nothing new received and nothing
// unread; any change starts both over. After PullCable the waiting count is -1, so the line never
// counts as settled.
bool SimDrive::WritesSettled(int ms) const {
  qsizetype seen = received_.size();
  int quietPasses = 0;
  QElapsedTimer quiet;
  quiet.start();
  return WaitUntil(
      [&] {
        if (received_.size() != seen || WaitingAtDrive() != 0) {
          seen = received_.size();
          quietPasses = 0;
          quiet.restart();
          return false;
        }
        return ++quietPasses >= 20 && quiet.elapsed() >= 200;
      },
      ms);
}

void SimDrive::Send(const QByteArray& bytes) {
  if (master_ < 0) return;
  sentBytes_ += bytes.size();
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(master_, p, static_cast<size_t>(left));
    if (n < 0) {
      // A full terminal buffer is tried again until the rest fits; another error drops what is
      // left.
      if (errno == EAGAIN || errno == EINTR) continue;
      return;
    }
    p += n;
    left -= n;
  }
}

void SimDrive::SendMessage(uint8_t header, uint8_t data1, uint8_t data2) {
  const char m[3] = {static_cast<char>(header), static_cast<char>(data1), static_cast<char>(data2)};
  Send(QByteArray(m, 3));
}

// Announces the restart in three bytes, then has Take look for the program's answer, two "0" bytes
// in succession.
void SimDrive::Restart(uint8_t firmwareCode, uint8_t model) {
  persona.jogging = false;
  awaitingAnswer_ = true;
  answer_.clear();
  SendMessage(255, firmwareCode, model);
}

// Clock and hold-up count restart together, since Log subtracts one from the other. The last
// download and the counts of resets and bad codes stay.
void SimDrive::ClearLog() {
  received_.clear();
  commands_.clear();
  times_.clear();
  runTimes_.clear();
  clock_.restart();
  held_ = test::HoldUps();
}

void SimDrive::Log(const QByteArray& cmd) {
  commands_.append(cmd);
  times_.append(clock_.elapsed());
  // Time without hold-ups: a command logged at 120 ms with 50 ms held is entered as 70. The three
  // lists share one index and are filled before the signal goes out.
  runTimes_.append(times_.last() - held_.HeldMs());
  emit command(cmd);
}

// Both ends are closed, so the simulator no longer keeps the line up. The -1 descriptors make
// later sends and reads return early.
void SimDrive::PullCable() {
  delete notifier_;
  notifier_ = nullptr;
  if (master_ >= 0) ::close(master_);
  master_ = -1;
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

QByteArray SimDrive::HexWord(int v) const {
  return QByteArray::number(v & 0xFFFF, 16).toUpper().rightJustified(4, '0');
}

QByteArray SimDrive::QueryAnswer(uint8_t selector) const {
  switch (selector) {
    case 0x80: return HexWord(id.statusWord);
    // The cast leaves one byte, so a char of -23 gives 00E9 and not FFE9.
    case 0x8E: return HexWord(static_cast<uint8_t>(id.revision));
    case 0x8F: return HexWord(id.hallPattern);
    case 0x90: return HexWord(id.subModel);
    case 0x92: return HexWord(id.protocolWord);
    case 0x93: return HexWord(id.phaseACurrent);
    case 0x94: return HexWord(id.phaseCCurrent);
    case 0x31: case 0x39: return HexWord(static_cast<uint8_t>(id.address));
    default: return QByteArray();
  }
}

void SimDrive::Take(uint8_t b) {
  if (awaitingAnswer_) {
    // The answer starts where no command is under way: bytes already on
    // their way when the drive restarted are taken as they come.
    if (answer_.isEmpty()) {
      if (b == '0' && line_.isEmpty() && pending_.isEmpty()) {
        answer_ = "0";
        return;
      }
    } else {
      answer_.clear();
      if (b == '0') {
        awaitingAnswer_ = false;
        Log("00");
        binaryMode = false;
        return;
      }
      // The "0" held back was an ordinary byte after all: it is handed on first, then b, and the
      // wait for the answer goes on.
      TakeCommandByte('0');
    }
  }
  TakeCommandByte(b);
}

// Collects a binary command byte by byte; its first letter fixes the length. Returning with
// pending_ kept means more bytes are needed, so data bytes inside a command are not taken for new
// commands.
void SimDrive::TakeCommandByte(uint8_t b) {
  if (!binaryMode) {
    TakeText(b);
    return;
  }
  pending_.append(static_cast<char>(b));
  // A copy, because Finish clears pending_ before it uses the command.
  const QByteArray p = pending_;
  switch (p.at(0)) {
    case '\r': case '\n':
      pending_.clear();
      return;
    case 'C':
    {
      QByteArray answer;
      answer.append(static_cast<char>(id.firmwareCode)).append(static_cast<char>(id.model));
      Finish(p, answer);
    }
      return;
    case 'o':
      if (clearHistoryOnO) id.alarmHistory.fill('\0');
      Finish(p, QByteArray());
      return;
    case 'S': case 'z': case 'n': case 'b': case '0':
      Finish(p, QByteArray());
      return;
    case 'u':
      Finish(p, id.image);
      return;
    case 'a':
      Finish(p, id.alarmHistory);
      return;
    case 'y':
      if (p.size() < 2) return;
      Finish(p, QueryAnswer(static_cast<uint8_t>(p.at(1))));
      return;
    case 'd':
      // With an imageLength of 256 the command is complete at 257 bytes. The data is kept in
      // lastDownload_ only; "u" still answers with id.image.
      if (p.size() < 1 + id.imageLength) return;
      lastDownload_ = p.mid(1);
      Finish(p, QByteArray(1, static_cast<char>(id.downloadAnswer)));
      return;
    case 'i': case 'B':
      // The letter and four code bytes. A wrong code is counted, and the command is logged and
      // ends the same way as with a right one.
      if (p.size() < 5) return;
      if (p.mid(1) != id.confirmCode) ++badCodes_;
      else if (p.at(0) == 'i') ++factoryResets_;
      Finish(p, QByteArray());
      return;
    case 'O':
      if (p.size() < 6) return;
      // Here one more byte, which is not checked, stands between the letter and the code.
      if (p.mid(2) != id.confirmCode) {
        ++badCodes_;
        Finish(p, QByteArray());
      } else {
        Finish(p, id.autoOffsetReply);
      }
      return;
    case 'Q': case 'H':
      if (p.size() < 2) return;
      if (p == "HR") binaryMode = false;
      if (p == "HR" || p == "HM" || p == "QT") Finish(p, QByteArray());
      else pending_.clear();
      return;
    default:
      pending_.clear();  // not a command of the drive's
      return;
  }
}

void SimDrive::TakeText(uint8_t b) {
  if (b == '\r' || b == '\n') {
    // CR and LF both end a line, so the second of a CR LF pair finds it empty and is skipped.
    if (line_.isEmpty()) return;
    QByteArray line = line_;
    line_.clear();
    // If protocolWord has the bit of value 2 set and the address is '3', "3XX" is logged and
    // answered as "XX".
    if ((id.protocolWord & 2) && line.startsWith(id.address)) line.remove(0, 1);
    Log(line);
    if (line == "QT" || line == "HM") {
      binaryMode = true;
      return;
    }
    const QByteArray reply = textReplies_.contains(line) ? textReplies_.value(line) : persona.Answer(line);
    answering_ = line;
    TextReply(line, WithStray(line, reply));
    return;
  }
  line_.append(static_cast<char>(b));
  // A CR that follows arrives in binary mode and is dropped there. With an address in front the
  // text does not match here, and the switch waits for the line end.
  if (line_ == "HM" || line_ == "QT") {  // the drive switches without waiting for CR
    Log(line_);
    line_.clear();
    binaryMode = true;
  }
}

void SimDrive::Finish(const QByteArray& cmd, const QByteArray& reply) {
  pending_.clear();
  Log(cmd);
  answering_ = cmd;
  // An override is looked up by the whole command, parameters included, and replaces the normal
  // reply even where that is empty.
  QByteArray bytes = WithStray(cmd, overrides_.contains(cmd) ? overrides_.value(cmd) : reply);
  if (!bytes.isEmpty()) bytes += behindEveryReply;
  Reply(bytes);
}

QByteArray SimDrive::WithStray(const QByteArray& command, QByteArray reply) {
  auto it = strays_.find(command);
  // A negative left means without limit, a positive one counts down, and an empty reply uses none
  // up. A position past the end appends: position 2 in "1234" puts the byte after "12", position 9
  // after "4".
  if (it == strays_.end() || it->left == 0 || reply.isEmpty()) return reply;
  if (it->left > 0) --it->left;
  reply.insert(std::min<qsizetype>(it->position, reply.size()), it->byte);
  return reply;
}

void SimDrive::Reply(QByteArray bytes) {
  if (bytes.isEmpty()) return;
  switch (failure) {
    case Failure::Silent: return;
    case Failure::Garbled: bytes.fill('?'); break;
    // Five bytes become two; a single byte becomes none, hence the second check for empty.
    case Failure::CutOff: bytes.truncate(bytes.size() / 2); break;
    case Failure::None: break;
  }
  if (bytes.isEmpty()) return;
  // Copied now, since another command may change answering_ before a delayed reply goes out.
  const QByteArray command = answering_;
  if (replyDelayMs > 0)
    QTimer::singleShot(replyDelayMs, this, [this, bytes, command] { SendReply(bytes, command); });
  else
    SendReply(bytes, command);
}

void SimDrive::SendReply(const QByteArray& bytes, const QByteArray& command) {
  if (!orderClock_.isValid()) orderClock_.start();
  const qint64 now = orderClock_.elapsed();
  const auto late = lateReplies_.find(command);
  // Once a reply waits, later ones queue behind it to keep their order. If A, late by 300 ms, is
  // queued at 0 and B at 100, B's timer finds A still first and sets another for 200 ms; both go
  // out at about 300. A late entry serves one reply.
  if (late != lateReplies_.end() || !inOrder_.isEmpty()) {
    qint64 due = now;
    if (late != lateReplies_.end()) {
      due += *late;
      lateReplies_.erase(late);
    }
    inOrder_.append(Queued{bytes, command, due});
    QTimer::singleShot(static_cast<int>(due - now), Qt::PreciseTimer, this, &SimDrive::SendDueReplies);
    return;
  }
  Deliver(bytes, command);
}

void SimDrive::SendDueReplies() {
  while (!inOrder_.isEmpty() && inOrder_.first().dueMs <= orderClock_.elapsed()) {
    const Queued q = inOrder_.takeFirst();
    Deliver(q.bytes, q.command);
  }
  // A timer that woke a little early: the first reply still waiting has its own.
  if (!inOrder_.isEmpty())
    QTimer::singleShot(static_cast<int>(std::max<qint64>(1, inOrder_.first().dueMs - orderClock_.elapsed())),
                       Qt::PreciseTimer, this, &SimDrive::SendDueReplies);
}

void SimDrive::Deliver(const QByteArray& bytes, const QByteArray& command) {
  if (!replyOut) {
    Send(bytes);
    return;
  }
  // replyOut may keep the function and call it later, when this drive may be gone; the guarded
  // pointer then makes it do nothing.
  QPointer<SimDrive> self(this);
  replyOut(command, [self, bytes] {
    if (!self) return;
    self->Send(bytes);
    self->ReachedProgram(2000);
  });
}

void SimDrive::TextReply(const QByteArray& line, const QByteArray& bytes) {
  if (bytes.isEmpty()) return;
  const int late = lateTextReplyMs.value(line, 0);
  if (late > 0) {
    QTimer::singleShot(late, this, [this, bytes, line] {
      // Other commands may have been answered meanwhile, so the line is set again for Reply to
      // pass on.
      answering_ = line;
      Reply(bytes);
    });
    return;
  }
  const int eq = bytes.indexOf('=');
  const int split = splitTextReplyMs.value(line, splitTextRepliesMs);
  // Sends "AB=5" as "AB=" and, after the pause, "5". A reply with nothing behind the "=" goes out
  // whole, and a line's own entry of 0 turns off the general split for it.
  if (split > 0 && eq >= 0 && eq + 1 < bytes.size()) {
    Reply(bytes.left(eq + 1));
    const QByteArray rest = bytes.mid(eq + 1);
    QTimer::singleShot(split, this, [this, rest, line] {
      answering_ = line;
      Reply(rest);
    });
    return;
  }
  Reply(bytes);
}

}  // namespace zq::sim
