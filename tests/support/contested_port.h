#pragma once
// A port that another program takes the moment this one lets go of it: only
// the first opening succeeds, every later one finds it in use.
#include <QStringList>
#include <memory>

#include "link/PortIo.h"

namespace zq::test {

struct ContestedPort : PortIo {
  int* opens;
  bool* taken;
  bool open = false;
  QByteArray written;
  ContestedPort(int* o, bool* t) : opens(o), taken(t) {}
  bool Open(const QString&, PortFailure* out) override {
    ++*opens;
    if (*taken) {
      if (out) *out = PortFailure::InUse;
      return false;
    }
    return open = true;
  }
  void Close() override {
    if (open) *taken = true;
    open = false;
  }
  bool IsOpen() const override { return open; }
  qint64 Write(const QByteArray& b) override {
    written += b;
    return b.size();
  }
  QByteArray ReadAll() override { return {}; }
  qint64 BytesAvailable() const override { return 0; }
};

// One such port, "ttyUSB0".
struct ContestedPorts : PortProvider {
  mutable int opens = 0;
  mutable bool taken = false;
  mutable ContestedPort* last = nullptr;
  QStringList PortNames() const override { return {QStringLiteral("ttyUSB0")}; }
  bool Exists(const QString&) const override { return true; }
  std::unique_ptr<PortIo> Create() const override {
    auto p = std::make_unique<ContestedPort>(&opens, &taken);
    last = p.get();
    return p;
  }
};

}  // namespace zq::test
