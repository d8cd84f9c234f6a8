/*
 * A byte queue on a fixed array where equal Head and Tail mean empty, so one slot stays unused;
 * both indices step forward before the array is touched.
 */
#include "link/RxRing.h"

namespace zq {

void RxBufClear(RxRing& r) { r.Head = r.Tail = 0; }

int RxBufCount(const RxRing& r) {
  // Head 30 and Tail 2 give 2 + 32 - 30 = 4.
  return r.Tail >= r.Head ? r.Tail - r.Head : r.Tail + RxRing::kSize - r.Head;
}

uint8_t RxBufGetByte(RxRing& r) {
  if (r.Head == r.Tail) return 0;
  r.Head = static_cast<int16_t>((r.Head + 1) % RxRing::kSize);
  return r.Data[r.Head];
}

uint8_t RxBufPeekByte(const RxRing& r, int k) {
  return r.Data[((r.Head + k) % RxRing::kSize + RxRing::kSize) % RxRing::kSize];
}

int RxBufPutBytes(RxRing& r, const uint8_t* bytes, size_t n) {
  int lost = 0;
  for (size_t i = 0; i < n; ++i) {
    // Without this a 32nd unread byte would bring Tail round to Head, and the ring would count as
    // empty.
    if (RxBufCount(r) == RxRing::kCapacity) {
      r.Head = static_cast<int16_t>((r.Head + 1) % RxRing::kSize);
      ++lost;
    }
    r.Tail = static_cast<int16_t>((r.Tail + 1) % RxRing::kSize);
    r.Data[r.Tail] = bytes[i];
  }
  return lost;
}

bool RxBufHasHeader(const RxRing& r) {
  const int n = RxBufCount(r);
  for (int k = 1; k <= n; ++k)
    if (RxBufPeekByte(r, k) > 200) return true;
  return false;
}

}  // namespace zq
