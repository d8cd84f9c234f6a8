#pragma once
// When a link that drops what the drive still sends for an ended request
// (a drain) may write again; the serial and the UDP link share the rule.
#include <QtGlobal>
#include <algorithm>

namespace zq {

// The moment (ms on the link's clock) the drain settles. `left`: what of the
// reply is still to come; `deadlineMs`: the request's time was up; `lastMs`:
// the last dropped byte or reply (-1: none); `blockMs`: the drain began or
// the reply's last part came.
inline qint64 DrainSettlesAt(int left, qint64 deadlineMs, qint64 lastMs, qint64 blockMs, qint64 quietMs,
                             qint64 holdMs) {
  // The drive may answer past the request's time: until the hold is up, a
  // write would meet its answer.
  if (left > 0) return std::max(deadlineMs, lastMs) + holdMs;
  // Once the reply came, the link is quiet a moment after the last part
  // dropped (what the drive answered behind it); parts that keep coming (a
  // chattering drive) do not hold a write up for good.
  return std::min(std::max(blockMs, lastMs) + quietMs, blockMs + holdMs);
}

}  // namespace zq
