// Frames the simulated drive sends over UDP: a two-byte opcode, high byte
// first, then the payload. Framed here, not by the link's own code, so a
// framing fault in the link shows in its tests.
#pragma once

#include <QByteArray>

namespace zq::sim {

inline QByteArray DriveFrame(int opcode, const QByteArray& payload = QByteArray()) {
  QByteArray d;
  d.append(static_cast<char>(opcode >> 8));
  d.append(static_cast<char>(opcode & 0xFF));
  return d + payload;
}

}  // namespace zq::sim
