#pragma once
// The drive's UDP datagrams: a 16-bit opcode (high byte first) followed by the
// payload. No length, sequence number or frame checksum; the datagram's length
// delimits the payload.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zq {

// Every opcode the program sends or acts on.
enum UdpOpcode : int {
  UdpOpRead16 = 0,
  UdpOpRead16Reply = 1,
  UdpOpWrite16 = 2,
  UdpOpWrite32 = 3,
  UdpOpWrite48 = 4,
  UdpOpDownloadImage = 5,
  UdpOpUploadImage = 6,
  UdpOpKwlText = 7,
  UdpOpBinaryCommand = 8,
  UdpOpDebug9 = 9,
  UdpOpEepromRead = 10,
  UdpOpEepromWrite = 11,
  UdpOpIndexRead = 12,
  UdpOpIndexWrite = 13,
  UdpOpFlashRead = 18,
  UdpOpFlashErase = 19,
  UdpOpFlashWrite = 20,
  UdpOpReadIpTable = 23,
  UdpOpWriteIpTable = 24,
  UdpOpReadConfigSlot = 25,
  UdpOpWriteConfigSlot = 26,
  UdpOpUnitTest27 = 27,
  UdpOpUnitTest28 = 28,
  UdpOpPtpControl = 29,
  UdpOpFaultNotice = 33,
  UdpOpEipQuery = 80,
  UdpOpEipState = 81,
  UdpOpReflash = 86,
  UdpOpDebug98 = 98,
  UdpOpDiscover = 99,
};

constexpr uint16_t kDriveUdpPort = 7775;
constexpr uint16_t kFirstLocalUdpPort = 7777;
constexpr uint16_t kLastLocalUdpPort = 7787;

// A datagram of `opcode` with `payload` after it.
QByteArray UdpFrame(int opcode, const QByteArray& payload = QByteArray());
// The opcode of a datagram, or -1 when it is shorter than 2 bytes.
int UdpFrameOpcode(const QByteArray& datagram);

// Text travels one byte per character (the character's code).
QByteArray TextBytes(const QString& text);

// The drive address check: four groups of decimal digits joined by dots, each
// at most 255 (leading zeros allowed, "010" counts 10). On success `address`
// gets the IPv4 address as a number, first group highest.
bool ValidIP(const QString& text, uint32_t* address = nullptr);

// The 16-bit byte sum of a parameter image: the sum of all bytes but the last
// two (0 for fewer than three bytes).
int ByteSum(const QByteArray& image);
// Writes the sum into the last two bytes, high byte first.
void PutImageSum(QByteArray& image);
// True when the last two bytes hold the sum of the others.
bool ImageSumOk(const QByteArray& image);

}  // namespace zq
