/*
 * Frames the drive's datagrams, parses address text and seals parameter images with a byte sum.
 * The functions keep no state, and two-byte numbers go high byte first. PutImageSum and ImageSumOk
 * both rely on ByteSum, so they agree on which bytes count.
 */
#include "link/UdpFrame.h"

#include <QStringList>

namespace zq {

QByteArray UdpFrame(int opcode, const QByteArray& payload) {
  QByteArray d;
  d.reserve(2 + payload.size());
  d.append(static_cast<char>((opcode >> 8) & 0xFF));
  d.append(static_cast<char>(opcode & 0xFF));
  d.append(payload);
  return d;
}

int UdpFrameOpcode(const QByteArray& datagram) {
  if (datagram.size() < 2) return -1;
  // Where char is signed, a byte of 0x80 or more would count as negative without the casts.
  return static_cast<uint8_t>(datagram[0]) * 256 + static_cast<uint8_t>(datagram[1]);
}

QByteArray TextBytes(const QString& text) { return text.toLatin1(); }

bool ValidIP(const QString& text, uint32_t* address) {
  // Exactly four groups; "192.168" or "1.2.3.4.5" name no drive.
  const QStringList groups = text.split(QLatin1Char('.'));
  if (groups.size() != 4) return false;
  uint32_t value = 0;
  for (const QString& g : groups) {
    if (g.isEmpty()) return false;
    uint32_t n = 0;
    for (QChar c : g) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
      n = n * 10 + static_cast<uint32_t>(c.unicode() - '0');
      // Tested after each digit, so n never exceeds 2559 and a long run of digits cannot overflow
      // it.
      if (n > 255) return false;
    }
    value = (value << 8) | n;
  }
  if (address) *address = value;
  return true;
}

int ByteSum(const QByteArray& image) {
  if (image.size() < 3) return 0;
  int sum = 0;
  for (int i = 0; i < image.size() - 2; ++i) sum += static_cast<uint8_t>(image[i]);
  return sum;
}

void PutImageSum(QByteArray& image) {
  if (image.size() < 3) return;
  // Data bytes FF 02 sum to 257, stored as 01 01; larger sums wrap at 65536.
  const int s = ByteSum(image) & 0xFFFF;
  image[image.size() - 2] = static_cast<char>(s >> 8);
  image[image.size() - 1] = static_cast<char>(s & 0xFF);
}

bool ImageSumOk(const QByteArray& image) {
  // Without this, two zero bytes would pass, since ByteSum gives 0 for them.
  if (image.size() < 3) return false;
  const int n = image.size();
  const int stored = static_cast<uint8_t>(image[n - 2]) * 256 + static_cast<uint8_t>(image[n - 1]);
  return (ByteSum(image) & 0xFFFF) == stored;
}

}  // namespace zq
