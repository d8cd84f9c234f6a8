#pragma once
// The drive's IP address table: 16 addresses of four octets, one per position
// of the rotary address switch, followed by the 16-bit sum of those 64 bytes
// (high byte first). The same 66 bytes travel over UDP (opcodes 23 and 24) and
// live in the text file "IPTable.dat" in the program's folder (66 decimal lines).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace zq {

class UdpLink;

constexpr int kIPTableSize = 66;

// Sum of entries 0..63 (missing entries count 0).
int IPTableSum(const QByteArray& table);
// True when the table has 66 entries and entries 64, 65 hold the sum.
bool IPTableSumOk(const QByteArray& table);
// The 68-byte write request: 0, 24, entries 0..63, sum high, sum low. Entries 64
// and 65 of `table` are not used.
QByteArray IPTableWriteDatagram(const QByteArray& table);
// The table written for a drive without a rotary switch: 10.10.10.10, the
// "Normal" address, 192.168.1.20, 192.168.1.30, 192.168.0.40 .. 192.168.0.140,
// 0.0.0.0. Entries 64 and 65 stay 0 (the write computes the sum).
QByteArray NoSwitchIPTable(const std::array<uint8_t, 4>& normal);

// How an exchange or a file operation ended; the user has been told either way,
// unless the exchange was not taken (another one runs: NotSent) or the user
// cancelled it.
enum class IPTableResult { Done, NotSent, NoResponse, BadSum, Nak, Other, BadFormat, FileError };

struct IPTableTimings {
  int readPauseMs = 100;  // fixed pause after the read request
  int ackWaitMs = 2000;   // acknowledgement of a write
};

class IPTableLink {
 public:
  // `folder` gives the program's folder at the time of use.
  IPTableLink(UdpLink& udp, std::function<QString()> folder);

  void SetTimings(const IPTableTimings& t) { timings_ = t; }
  QString FilePath() const;

  // Reads the drive's table into `table` (66 bytes); on failure `table` is left
  // with a single zero byte. An invalid drive address sends and shows nothing
  // and leaves `table` as it was (NotSent).
  IPTableResult ReadIPtable(QByteArray& table);
  // Writes entries 0..63 of `table` with their sum.
  IPTableResult DownloadIPtable(const QByteArray& table);
  // Loads the file into entries 0..65 of `table` (made 66 entries long). A file
  // that is missing, cannot be read, is not a table (named by its line) or
  // fails its sum leaves the entries as they were.
  IPTableResult FileReadIPtable(QByteArray& table);
  // Writes entries 0..63 and their sum to the file.
  IPTableResult FileSaveIPTable(const QByteArray& table);

 private:
  UdpLink& udp_;
  std::function<QString()> folder_;
  IPTableTimings timings_;
};

}  // namespace zq
