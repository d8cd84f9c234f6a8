// Test entry for folders with widgets: one QApplication for the whole run,
// offscreen unless a display platform was asked for, in a private set of user
// folders (see isolation.h), with the program's font so forms are measured as
// users see them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "common/ProgramFont.h"
#include "link/PortIo.h"
#include "support/host_port_guard.h"
#include "support/isolation.h"

namespace {

// The ports every window gets unless its test puts its own in place: none.
// A test that talks to a drive lists the simulated drive's pseudo-terminal.
struct NoHostPorts : zq::PortProvider {
  QStringList PortNames() const override { return {}; }
  bool Exists(const QString& name) const override {
    const QString path = zq::PortDevicePath(name);
    return !zq::test::IsHostSerialDevice(QFile::encodeName(path).constData()) && QFileInfo::exists(path);
  }
  std::unique_ptr<zq::PortIo> Create() const override { return std::make_unique<zq::QtPortIo>(); }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Named after the test program, so a folder left by a killed run tells whose it is.
  const QString program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "test")).fileName();
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zq-") + program + QStringLiteral("-XXXXXX"));
  if (!root.isValid() || !zq::test::IsolateProcess(root.path())) {
    std::fprintf(stderr, "cannot make the private folders of this test process\n");
    return 1;
  }
  zq::SetDefaultPortProviderMaker([]() -> std::unique_ptr<zq::PortProvider> {
    return std::make_unique<NoHostPorts>();
  });
  QApplication app(argc, argv);
  zq::UseProgramFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
