#pragma once
// Reading the drive's text replies: where a key stands, when a reply is
// complete, the value text after the key, and the two number readings of the
// monitors. Plain functions over the collected bytes, so every rule is tested
// without a drive.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace zq {

// Index of `key` ("SC=") in `reply`, -1 when it is not there.
int KeyAt(const QByteArray& reply, const QByteArray& key);

// The usual completion: the key, and a CR somewhere after the key's first
// character.
bool KeyAndCR(const QByteArray& reply, const QByteArray& key);

// `count` characters starting `skip` characters after the end of the key;
// fewer when the reply is shorter (a missing character is simply absent).
QByteArray CharsAfterKey(const QByteArray& reply, const QByteArray& key, int skip, int count);

// The value text "up to CR": between the key and the first CR of the whole
// reply; nullopt when the key is missing or that CR does not lie after it.
std::optional<QByteArray> ValueUpToCR(const QByteArray& reply, const QByteArray& key);

// The value text "by count": from right after the key, as many characters as
// the bytes collected minus 4 (never fewer than none); nullopt without the key.
std::optional<QByteArray> ValueByCount(const QByteArray& reply, const QByteArray& key);

// Decimal: the longest leading number (blanks skipped, sign, digits, one
// point); 0 when there is none.
double ReadDecimal(const QByteArray& text);

// Hexadecimal: the hexadecimal digits at the start; up to four digits are a
// signed 16-bit value (FFFF -> -1), five to eight a signed 32-bit value;
// none gives 0. More than eight digits fit no value the drive sends: nullopt.
std::optional<int32_t> ReadHex(const QByteArray& text);

// "#0.00": at least one integer digit and exactly two decimals.
QString Format00(double v);
// The same with two blanks in front when `padded`.
QString Format00Padded(double v, bool padded);

}  // namespace zq
