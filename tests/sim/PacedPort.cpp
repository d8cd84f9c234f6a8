/*
 * Delays each byte in both directions by its wire time before handing it on. Write queues bytes in
 * out_ and Arrive queues those from the inner port in in_, each with a due time on one shared
 * clock. Pump, run by a 1 ms tick that Open starts, moves what is due to the inner port or into
 * released_, the store ReadAll empties.
 */
#include "sim/PacedPort.h"

namespace zq::sim {

PacedPortIo::PacedPortIo() {
  clock_.start();
  tick_.setTimerType(Qt::PreciseTimer);
  connect(&tick_, &QTimer::timeout, this, [this] { Pump(); });
  connect(&inner_, &PortIo::readyRead, this, [this] { Arrive(); });
  connect(&inner_, &PortIo::failed, this, &PortIo::failed);
}

bool PacedPortIo::Open(const QString& name, PortFailure* why) {
  const bool ok = inner_.Open(name, why);
  if (ok) tick_.start(1);
  return ok;
}

void PacedPortIo::Close() {
  tick_.stop();
  inner_.Close();
}

bool PacedPortIo::IsOpen() const { return inner_.IsOpen(); }

qint64 PacedPortIo::Write(const QByteArray& bytes) {
  for (char b : bytes) {
    // A byte starts when the one before it ends, or now on an idle line: three written together at
    // 0 fall due at 1041666, 2083332 and 3124998 ns.
    outDue_ = std::max(outDue_, clock_.nsecsElapsed()) + kByteNs;
    out_.push_back({outDue_, b});
  }
  bytesOut += bytes.size();
  return bytes.size();
}

QByteArray PacedPortIo::ReadAll() {
  QByteArray r = released_;
  released_.clear();
  return r;
}

qint64 PacedPortIo::BytesAvailable() const { return released_.size(); }

// Bytes that have had their wire time are released, as the next tick would.
void PacedPortIo::TakeWaiting() {
  inner_.TakeWaiting();
  Pump();
}

void PacedPortIo::Arrive() {
  const QByteArray got = inner_.ReadAll();
  for (char b : got) {
    inDue_ = std::max(inDue_, clock_.nsecsElapsed()) + kByteNs;
    in_.push_back({inDue_, b});
  }
  bytesIn += got.size();
}

void PacedPortIo::Pump() {
  const qint64 now = clock_.nsecsElapsed();
  QByteArray w;
  while (!out_.empty() && out_.front().due <= now) {
    w.append(out_.front().byte);
    out_.pop_front();
  }
  if (!w.isEmpty()) inner_.Write(w);
  bool any = false;
  while (!in_.empty() && in_.front().due <= now) {
    released_.append(in_.front().byte);
    in_.pop_front();
    any = true;
  }
  if (any) emit readyRead();
}

std::unique_ptr<PortIo> PacedPorts::Create() const {
  auto p = std::make_unique<PacedPortIo>();
  // The caller owns the port; last must not be used after that port is destroyed.
  last = p.get();
  return p;
}

}  // namespace zq::sim
