/*
 * Turns a drive's analog offset reply into a bounded millivolt value. A two-byte count is decoded
 * by OffsetCountsFromReply and then held and halved by MeasuredOffsetMv; a text reply is parsed by
 * ParseOffsetReplyText, and ClampOffsetMv bounds a value already in millivolts. Both bounding
 * functions take the same count range, which MeasuredOffsetRange supplies. Nothing here keeps
 * state.
 */
#include "model/AnalogOffset.h"

#include <cctype>
#include <charconv>

namespace zq {

bool AnalogOffsetIsNarrow(DriveFamilyCode family) {
  switch (family) {
    case DriveFamilyCode::GIR:
    case DriveFamilyCode::KOB:
    case DriveFamilyCode::KOBCANopen:
    case DriveFamilyCode::DAV:
    case DriveFamilyCode::DAVCANopen:
      return true;
    default:
      return false;
  }
}

int OffsetBoxLimitMv(DriveFamilyCode family) { return AnalogOffsetIsNarrow(family) ? 5000 : 10000; }

OffsetCountRange MeasuredOffsetRange(DriveFamilyCode family, int analogRangeIndex) {
  // This test comes first, so the analog range index has no effect on a narrow drive.
  if (AnalogOffsetIsNarrow(family)) return {0, 10000};
  switch (analogRangeIndex) {
    case 0: return {-20000, 20000};
    case 1: return {0, 20000};
    case 2: return {-10000, 10000};
    default: return {0, 10000};
  }
}

std::optional<int> OffsetCountsFromReply(const std::string& bytes) {
  if (bytes.size() < 2) return std::nullopt;
  int v = static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
  // Two's complement: bytes FF 38 make 65336, which becomes -200 counts.
  if (v >= 32768) v -= 65536;
  return v;
}

double MeasuredOffsetMv(int counts, OffsetCountRange range) {
  int c = counts;
  if (c < range.lowest) c = range.lowest;
  else if (c > range.highest) c = range.highest;
  // Dividing by 2.0 keeps the odd half millivolt: 4001 counts give 2000.5.
  return c / 2.0;
}

namespace {

// Blanks, an optional sign, digits with at most one "." and at least one digit, blanks.
bool PlainNumber(const std::string& s, double* out) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  const size_t start = i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < n; ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) ++digits;
    else if (s[i] == '.' && !point) point = true;
    else break;
  }
  const size_t end = i;
  while (i < n && s[i] == ' ') ++i;
  // The scan must have used up the whole text: "1.2.3" stops at its second point, so i falls short
  // of n and the text is refused.
  if (digits == 0 || i != n) return false;
  // from_chars reads "." whatever the user's locale; it takes no "+".
  const char* first = s.data() + start + (s[start] == '+' ? 1 : 0);
  // A number out of range for a double also fails here, so its reply counts as Garbled.
  return std::from_chars(first, s.data() + end, *out).ec == std::errc();
}

}  // namespace

OffsetText ParseOffsetReplyText(const std::string& reply) {
  const size_t eq = reply.find('=');
  if (eq == std::string::npos) return {};
  const size_t cr = reply.find('\r', eq + 1);
  if (cr == std::string::npos) return {};
  OffsetText t;
  t.state = PlainNumber(reply.substr(eq + 1, cr - eq - 1), &t.value) ? OffsetTextState::Number
                                                                     : OffsetTextState::Garbled;
  if (t.state != OffsetTextState::Number) t.value = 0;
  return t;
}

double ClampOffsetMv(double mv, OffsetCountRange range) {
  const double lo = range.lowest / 2.0, hi = range.highest / 2.0;
  return mv < lo ? lo : mv > hi ? hi : mv;
}

}  // namespace zq
