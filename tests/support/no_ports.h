#pragma once
// A port provider with no ports at all, for windows that must not open any.
#include <memory>

#include "link/PortIo.h"

namespace zq::test {

struct NoPorts : PortProvider {
  QStringList PortNames() const override { return {}; }
  bool Exists(const QString&) const override { return false; }
  std::unique_ptr<PortIo> Create() const override { return nullptr; }
};

}  // namespace zq::test
