/*
 * Sorts received bytes into reply data and three-byte drive messages. FeedBinary fills the ring
 * and ScanRing empties it by turns: ScanForHeader takes the data bytes up to the first header,
 * then ScanForPacket takes one message or drops a broken one, until at most an unfinished message
 * is left.
 */
#include "link/BinaryScanner.h"

#include <algorithm>

namespace zq {

bool IsKnownHeader(uint8_t h) {
  switch (h) {
    case MsgPowerUp: case MsgFaultHigh: case MsgFaultLow: case MsgFirmwareVersion:
    case MsgReflashWaiting: case MsgFirmwareMismatch: case MsgFaultLow2:
    case 243: case 244: case 247: case 248: case 249:
      return true;
    default:
      return false;
  }
}

void ScanForHeader(RxRing& ring, ReplyBytes& reply) {
  while (RxBufCount(ring) > 0 && RxBufPeekByte(ring, 1) <= 200) reply.Add(RxBufGetByte(ring));
}

bool ScanForPacket(RxRing& ring, DriveMessage* msg) {
  if (RxBufCount(ring) < 3) return false;
  const uint8_t b1 = RxBufPeekByte(ring, 1), b2 = RxBufPeekByte(ring, 2),
                b3 = RxBufPeekByte(ring, 3);
  // With 252, 5, 253 in front, the first two bytes go and 253 becomes the front byte.
  if (b3 > 200) {  // a broken message: b3 starts the next one
    RxBufGetByte(ring);
    RxBufGetByte(ring);
    return false;
  }
  if (b2 > 200) {
    RxBufGetByte(ring);
    return false;
  }
  if (b1 > 200) {
    msg->header = RxBufGetByte(ring);
    msg->data1 = RxBufGetByte(ring);
    msg->data2 = RxBufGetByte(ring);
    return true;
  }
  return false;
}

void ScanRing(RxRing& ring, ReplyBytes& reply, std::vector<DriveMessage>& messages) {
  // The count test stops at a header still short of its data; neither call below would take it,
  // and the loop would not end.
  while (RxBufCount(ring) > 0 && (!RxBufHasHeader(ring) || RxBufCount(ring) >= 3)) {
    ScanForHeader(ring, reply);
    DriveMessage m;
    if (ScanForPacket(ring, &m)) {
      messages.push_back(m);
      if (!IsKnownHeader(m.header)) RxBufClear(ring);
    }
  }
}

void FeedBinary(RxRing& ring, const uint8_t* bytes, size_t n, ReplyBytes& reply,
                std::vector<DriveMessage>& messages) {
  size_t done = 0;
  do {
    // A finished scan leaves at most two bytes, so there is room again for the next slice.
    const size_t room = static_cast<size_t>(RxRing::kCapacity - RxBufCount(ring));
    const size_t take = std::min(room, n - done);
    RxBufPutBytes(ring, bytes + done, take);
    done += take;
    ScanRing(ring, reply, messages);
  } while (done < n);
}

}  // namespace zq
