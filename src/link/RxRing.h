#pragma once
// The serial receive ring: every byte from the port passes through it before it
// is handed to a text window or split into replies and drive messages.
#include <cstddef>
#include <cstdint>

namespace zq {

struct RxRing {
  static constexpr int kSize = 32;            // indices 0..31 are used
  static constexpr int kCapacity = kSize - 1;  // unread bytes it can hold
  uint8_t Data[33] = {};
  int16_t Head = 0;  // index of the last byte taken out
  int16_t Tail = 0;  // index of the last byte put in
};

void RxBufClear(RxRing& r);
int RxBufCount(const RxRing& r);
// The next unread byte; 0 when the ring is empty.
uint8_t RxBufGetByte(RxRing& r);
// Looks k bytes ahead (1 = the next unread byte) without taking it.
uint8_t RxBufPeekByte(const RxRing& r, int k);
// Appends bytes. When the ring is full the oldest unread byte gives way, so the
// count never wraps round; returns how many bytes were lost that way.
int RxBufPutBytes(RxRing& r, const uint8_t* bytes, size_t n);
// True when an unread byte starts a drive message (above 200).
bool RxBufHasHeader(const RxRing& r);

}  // namespace zq
