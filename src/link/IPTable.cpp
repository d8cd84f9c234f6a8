/*
 * Moves an address table between the caller, a drive reached over UDP and a text file, and shows
 * the user the outcome of each transfer. The table is 16 entries of four bytes, followed by a
 * two-byte sum of those 64 bytes, high byte first. Both reading paths check the sum before they
 * report success, and both writing paths compute it afresh, so callers need not fill it in. Each
 * drive exchange first claims a `Conversation` and ends with `NotSent` if it does not get it.
 */
#include "link/IPTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <cmath>

#include "common/Conversation.h"
#include "common/Prompt.h"
#include "common/Wait.h"
#include "link/CommandSet.h"
#include "link/UdpFrame.h"
#include "link/UdpLink.h"

namespace zq {
namespace {

void Tell(const QString& text, const QString& title = QString(), PromptIcon icon = PromptIcon::None) {
  Prompt::Message(text, title, PromptButtons::Ok, icon);
}

// One line of the file as a byte: a number, rounded to a whole one, 0..255.
bool LineToByte(const QByteArray& line, uint8_t* out) {
  // Blanks around the number are allowed, but an empty line fails.
  bool ok = false;
  const double v = QString::fromLatin1(line).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return false;
  const double r = std::nearbyint(v);  // half to even
  // Tested after rounding, so 255.4 is taken as 255 and 255.5 rounds to 256 and fails.
  if (r < 0 || r > 255) return false;
  *out = static_cast<uint8_t>(r);
  return true;
}

}  // namespace

// Adds the address bytes only and never the stored sum behind them. A short table counts as far as
// it goes. The largest result, 64 * 255 = 16320, still fits the two sum bytes.
int IPTableSum(const QByteArray& table) {
  int s = 0;
  for (int i = 0; i < 64 && i < table.size(); ++i) s += static_cast<uint8_t>(table[i]);
  return s;
}

// The size is tested first because bytes 64 and 65 are read next. Stored bytes 5 and 20 stand for
// 5 * 256 + 20 = 1300.
bool IPTableSumOk(const QByteArray& table) {
  return table.size() >= kIPTableSize &&
         IPTableSum(table) == static_cast<uint8_t>(table[64]) * 256 + static_cast<uint8_t>(table[65]);
}

QByteArray IPTableWriteDatagram(const QByteArray& table) {
  // Cuts off any sum the caller passed and fills a short table with zeros, so the new sum always
  // follows exactly 64 bytes.
  QByteArray bytes = table.left(64);
  bytes.append(QByteArray(64 - bytes.size(), '\0'));
  const int sum = IPTableSum(bytes);
  bytes.append(static_cast<char>(sum / 256));
  bytes.append(static_cast<char>(sum % 256));
  return UdpFrame(UdpOpWriteIpTable, bytes);
}

// Builds the table for a drive without a switch around one chosen address. The sum bytes stay zero
// here, and the datagram gets its own sum when it is built.
QByteArray NoSwitchIPTable(const std::array<uint8_t, 4>& normal) {
  QByteArray t(kIPTableSize, '\0');
  auto put = [&t](int entry, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    t[4 * entry] = static_cast<char>(a);
    t[4 * entry + 1] = static_cast<char>(b);
    t[4 * entry + 2] = static_cast<char>(c);
    t[4 * entry + 3] = static_cast<char>(d);
  };
  put(0, 10, 10, 10, 10);
  put(1, normal[0], normal[1], normal[2], normal[3]);
  put(2, 192, 168, 1, 20);
  put(3, 192, 168, 1, 30);
  // The last octet climbs in tens, from 40 at entry 4 to 140 at entry 14.
  for (int e = 4; e <= 14; ++e) put(e, 192, 168, 0, static_cast<uint8_t>(40 + 10 * (e - 4)));
  put(15, 0, 0, 0, 0);
  return t;
}

IPTableLink::IPTableLink(UdpLink& udp, std::function<QString()> folder)
    : udp_(udp), folder_(std::move(folder)) {}

QString IPTableLink::FilePath() const {
  // The folder is asked for on every call, so a changed folder takes effect at once. An empty
  // `folder_` must not be called, since that would throw.
  return QDir::toNativeSeparators((folder_ ? folder_() : QString()) + QStringLiteral("/IPTable.dat"));
}

// On success `table` holds a full, checked table. Failures after the request either leave it
// untouched or cut it to one byte; callers may pass a one-byte array and judge by its size.
IPTableResult IPTableLink::ReadIPtable(QByteArray& table) {
  Conversation talk(QStringLiteral("IP Table"));
  if (!talk.Taken()) return IPTableResult::NotSent;
  UdpReplies& r = udp_.Replies();
  // Emptied before the request, so a table from an earlier reply cannot be taken for this answer.
  r.ipTable.clear();
  if (!ValidIP(udp_.AddressText())) return IPTableResult::NotSent;
  // The arrival count is noted before sending; if it is unchanged after the pause, no reply came
  // in between.
  const int before = udp_.Arrivals(UdpOpReadIpTable);
  const bool sent = udp_.SendOK(UdpFrame(UdpOpReadIpTable));
  QElapsedTimer clock;
  clock.start();
  // A fixed pause: the drive answers at once or not at all.
  DelayMs(timings_.readPauseMs);
  // Unanswered in its time: should the table still come, it is no later request's.
  if (sent && udp_.Arrivals(UdpOpReadIpTable) == before)
    udp_.DrainReply(UdpOpReadIpTable, static_cast<int>(timings_.readPauseMs - clock.elapsed()));
  // A cancelled read ends without a message, even if the table did arrive.
  if (talk.Cancelled()) {
    table = QByteArray(1, '\0');
    return IPTableResult::NoResponse;
  }
  // A failed send also ends here, as does a reply that is too short; both are reported as no
  // response.
  if (r.ipTable.size() < kIPTableSize) {
    Tell(QStringLiteral("Read IP Table: No response from drive"));
    table = QByteArray(1, '\0');
    return IPTableResult::NoResponse;
  }
  table = r.ipTable.left(kIPTableSize);
  if (!IPTableSumOk(table)) {
    Tell(QStringLiteral("IPtable upload failed checksum"));
    table = QByteArray(1, '\0');
    return IPTableResult::BadSum;
  }
  Tell(QStringLiteral("IP table upload from drive successful."));
  return IPTableResult::Done;
}

// Sends the table once and waits for a one-character answer. Only an acknowledgement gives `Done`,
// which callers take as leave to treat their edits as saved.
IPTableResult IPTableLink::DownloadIPtable(const QByteArray& table) {
  Conversation talk(QStringLiteral("IP Table"));
  if (!talk.Taken()) return IPTableResult::NotSent;
  // The table goes to the drive: the write runs to its end.
  talk.GoOnToTheEnd();
  if (!udp_.SendOK(IPTableWriteDatagram(table))) {
    Tell(QStringLiteral("Can't send download packet to drive"));
    return IPTableResult::NotSent;
  }
  const std::optional<QString> answer = udp_.AwaitAck(UdpOpWriteIpTable, timings_.ackWaitMs);
  if (!answer) {
    Tell(QStringLiteral("The IP table download was not acknowledged."), QString(), PromptIcon::Question);
    return IPTableResult::NoResponse;
  }
  const QString& ack = *answer;
  const int code = ack.at(0).unicode();
  // The length counts too: a longer answer that merely begins with the acknowledgement character
  // is reported as neither ack nor nak.
  if (ack.size() == 1 && code == cmd::kAck) {
    Tell(QStringLiteral("IP address table saved to drive.  Addresses become active on next power cycle."));
    return IPTableResult::Done;
  }
  if (ack.size() == 1 && code == cmd::kNak) {
    Tell(QStringLiteral("Checksum error.  The IP table did not download correctly."),
         QStringLiteral("Checksum Error"));
    return IPTableResult::Nak;
  }
  Tell(QStringLiteral("Drive responded to download with neither an ack nor a nak."));
  return IPTableResult::Other;
}

// Expects one number per line: the 64 address bytes, then the high and low byte of the sum. Too
// few lines, too many lines or a wrong sum all refuse the file.
IPTableResult IPTableLink::FileReadIPtable(QByteArray& table) {
  if (table.size() != kIPTableSize) table.resize(kIPTableSize);
  const QString path = FilePath();
  QFile file(path);
  if (!file.exists()) {
    Tell(QStringLiteral("File IpTable.dat not found."), QStringLiteral("File Not Found."));
    return IPTableResult::FileError;
  }
  auto unreadable = [&file, &path] {
    Tell(QStringLiteral("The IP table file %1 could not be read: %2.").arg(path, file.errorString()),
         QStringLiteral("File Error"), PromptIcon::Critical);
    return IPTableResult::FileError;
  };
  auto badFormat = [](const QString& what) {
    Tell(QStringLiteral("Bad IP table file format: ") + what);
    return IPTableResult::BadFormat;
  };
  if (!file.open(QIODevice::ReadOnly)) return unreadable();
  // Read into a table of its own: a file that fails changes nothing the caller holds.
  QByteArray read(kIPTableSize, '\0');
  int k = 0;
  // `k` counts the lines accepted so far, so messages add 1 to name the line at fault.
  while (!file.atEnd()) {
    // The limit bounds what is read at once; a longer line arrives as a piece without its line end
    // and is refused below.
    QByteArray line = file.readLine(64);
    // Without this test a read error would be reported as a badly formatted line.
    if (line.isEmpty() && file.error() != QFileDevice::NoError) return unreadable();
    // Comes before the parse and guards the write to `read[k]`; even a blank extra line is
    // refused.
    if (k >= kIPTableSize) {
      return badFormat(QStringLiteral("line %1 of %2 is past the table's %3 lines.").arg(k + 1).arg(path).arg(kIPTableSize));
    }
    uint8_t b = 0;
    // A line longer than any number is no number.
    const bool whole = line.endsWith('\n') || file.atEnd();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    if (!whole || !LineToByte(line, &b)) {
      return badFormat(QStringLiteral("line %1 of %2 is not a number from 0 to 255.").arg(k + 1).arg(path));
    }
    read[k++] = static_cast<char>(b);
  }
  // The loop can also end because of a read error, which must not be reported as a file that is
  // too short.
  if (file.error() != QFileDevice::NoError) return unreadable();
  if (k < kIPTableSize) {
    if (k == 0) return badFormat(QStringLiteral("%1 is empty; the table has %2 lines.").arg(path).arg(kIPTableSize));
    return badFormat(
        QStringLiteral("%1 ends after line %2; the table has %3 lines.").arg(path).arg(k).arg(kIPTableSize));
  }
  if (!IPTableSumOk(read)) {
    Tell(QStringLiteral("IP table file failed checksum"));
    return IPTableResult::BadSum;
  }
  table = read;
  Tell(QStringLiteral("IP table file read successful."));
  return IPTableResult::Done;
}

IPTableResult IPTableLink::FileSaveIPTable(const QByteArray& table) {
  const QString path = FilePath();
  QByteArray text;
  int sum = 0;
  // Bytes missing from a short table are written as 0, so the file always has its 64 address
  // lines. The sum is taken from the same values, so it matches what was written.
  for (int i = 0; i < 64; ++i) {
    const int b = i < table.size() ? static_cast<uint8_t>(table[i]) : 0;
    sum += b;
    text += QByteArray::number(b) + "\r\n";
  }
  text += QByteArray::number(sum / 256) + "\r\n" + QByteArray::number(sum % 256) + "\r\n";
  // Written beside the old file and renamed over it, so a failed save keeps it.
  QSaveFile file(path);
  // The order matters: `commit` is reached only after a complete write, and without it `QSaveFile`
  // throws the new file away.
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    Tell(QStringLiteral("The IP address table could not be saved in file ") + path + QLatin1Char('.'),
         QStringLiteral("File Error"), PromptIcon::Critical);
    return IPTableResult::FileError;
  }
  Tell(QStringLiteral("The IP address table has been saved in file ") + path);
  return IPTableResult::Done;
}

}  // namespace zq
