#pragma once
// A serial port whose bytes take their wire time at 9600 baud, both ways, on
// top of the real port (a pseudo-terminal); and a port provider that makes
// them. Benchmarks and timing tests use it so the simulated line is as slow
// as a real one.
#include <QElapsedTimer>
#include <QTimer>
#include <deque>

#include "link/PortIo.h"

namespace zq::sim {

// Start, 8 data and stop bits of one byte at 9600 baud, in ns.
constexpr qint64 kByteNs = 10LL * 1000000000LL / 9600;

class PacedPortIo : public PortIo {
  Q_OBJECT
 public:
  PacedPortIo();
  bool Open(const QString& name, PortFailure* why) override;
  void Close() override;
  bool IsOpen() const override;
  qint64 Write(const QByteArray& bytes) override;
  QByteArray ReadAll() override;
  qint64 BytesAvailable() const override;
  void TakeWaiting() override;

  // Bytes written and received so far.
  qint64 bytesOut = 0, bytesIn = 0;

 private:
  struct Timed {
    qint64 due;
    char byte;
  };
  void Arrive();
  void Pump();
  QtPortIo inner_;
  QElapsedTimer clock_;
  QTimer tick_;
  std::deque<Timed> out_, in_;
  qint64 outDue_ = 0, inDue_ = 0;
  QByteArray released_;
};

struct PacedPorts : PortProvider {
  QString name;
  mutable PacedPortIo* last = nullptr;
  QStringList PortNames() const override { return {name}; }
  bool Exists(const QString&) const override { return true; }
  std::unique_ptr<PortIo> Create() const override;
};

}  // namespace zq::sim
