#pragma once
// Splits the binary host-mode stream: data bytes (0..200) are the reply to the
// last request, a byte above 200 starts a three-byte message the drive sends
// on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "link/ReplyBytes.h"
#include "link/RxRing.h"

namespace zq {

enum DriveMessageHeader : uint8_t {
  MsgPowerUp = 255,
  MsgFaultHigh = 253,
  MsgFaultLow = 252,
  MsgFirmwareVersion = 241,
  MsgReflashWaiting = 240,
  MsgFirmwareMismatch = 239,
  MsgFaultLow2 = 238,
};

struct DriveMessage {
  uint8_t header = 0, data1 = 0, data2 = 0;
  bool operator==(const DriveMessage& o) const {
    return header == o.header && data1 == o.data1 && data2 == o.data2;
  }
};

// Headers the program acts on or knowingly ignores; any other header throws
// away whatever is in the ring behind it.
bool IsKnownHeader(uint8_t header);

// Moves leading data bytes from the ring into the reply.
void ScanForHeader(RxRing& ring, ReplyBytes& reply);
// Resynchronises on header bytes; true with one whole message taken out.
bool ScanForPacket(RxRing& ring, DriveMessage* msg);

// Scans what the ring holds, as the receive event does after each read. A
// header without its two data bytes stays for the next read. Messages with an
// unknown header empty the ring at once (bytes behind them are lost).
void ScanRing(RxRing& ring, ReplyBytes& reply, std::vector<DriveMessage>& messages);

// Puts bytes into the ring and scans, in slices that always fit, so a long
// burst loses nothing to the ring's size.
void FeedBinary(RxRing& ring, const uint8_t* bytes, size_t n, ReplyBytes& reply,
                std::vector<DriveMessage>& messages);

}  // namespace zq
