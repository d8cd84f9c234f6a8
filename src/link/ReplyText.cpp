/*
 * Finds a key in the collected reply, cuts out the value text behind it, and turns such text into
 * numbers or numbers into display text. The cutting functions all locate the key through KeyAt and
 * give an empty or null result when it is missing.
 */
#include "link/ReplyText.h"

#include <cmath>

#include "common/NumberText.h"

namespace zq {

int KeyAt(const QByteArray& reply, const QByteArray& key) {
  // An empty key would otherwise match at index 0 and pass for found.
  return key.isEmpty() ? -1 : static_cast<int>(reply.indexOf(key));
}

bool KeyAndCR(const QByteArray& reply, const QByteArray& key) {
  const int at = KeyAt(reply, key);
  return at >= 0 && reply.indexOf('\r', at + 1) >= 0;
}

QByteArray CharsAfterKey(const QByteArray& reply, const QByteArray& key, int skip, int count) {
  const int at = KeyAt(reply, key);
  if (at < 0 || count <= 0) return {};
  return reply.mid(at + key.size() + std::max(0, skip), count);
}

std::optional<QByteArray> ValueUpToCR(const QByteArray& reply, const QByteArray& key) {
  const int at = KeyAt(reply, key);
  if (at < 0) return std::nullopt;
  const int cr = static_cast<int>(reply.indexOf('\r'));
  const int start = at + key.size();
  // A CR right behind the key, as in "SC=\r", still counts: the value is then empty, not null.
  if (cr < start) return std::nullopt;
  return reply.mid(start, cr - start);
}

std::optional<QByteArray> ValueByCount(const QByteArray& reply, const QByteArray& key) {
  const int at = KeyAt(reply, key);
  if (at < 0) return std::nullopt;
  // A reply cut off right after its key leaves nothing to count.
  const int length = std::max(0, static_cast<int>(reply.size()) - 4);
  // With a three-character key and one CR at the end this is exactly the value: "SC=12\r" has 6
  // bytes, so 2 are taken.
  return reply.mid(at + key.size(), length);
}

double ReadDecimal(const QByteArray& text) { return PlainLeadingNumber(QString::fromLatin1(text)); }

std::optional<int32_t> ReadHex(const QByteArray& text) {
  uint32_t value = 0;
  int digits = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else break;
    if (++digits > 8) return std::nullopt;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  // The count of digits, leading zeros included, picks the width: 8000 gives -32768, but 08000
  // gives 32768.
  if (digits <= 4) return static_cast<int16_t>(value & 0xFFFF);
  return static_cast<int32_t>(value);
}

QString Format00(double v) {
  QString s = QString::number(v, 'f', 2);
  // A value that rounds to nothing shows no sign.
  if (s == QLatin1String("-0.00")) s = QStringLiteral("0.00");
  return s;
}

QString Format00Padded(double v, bool padded) {
  return (padded ? QStringLiteral("  ") : QString()) + Format00(v);
}

}  // namespace zq
