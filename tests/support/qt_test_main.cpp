// Test entry for folders with widgets: one QApplication for the whole run,
// offscreen unless a display platform was asked for, in a private set of user
// folders (see isolation.h), with the program's font so forms are measured as
// users see them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <gtest/gtest.h>

#include "common/ProgramFont.h"
#include "common/Wait.h"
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

std::unique_ptr<zq::PortProvider> MakeNoHostPorts() { return std::make_unique<NoHostPorts>(); }

// Several tests may share one process (the test run groups them to save the
// start-up of a process per test). Each still starts as if alone: in user
// folders and settings of its own, with the ports and font every test starts
// with, waits not aborted, and with no window, timer or posted event left by
// the one before.
class FreshStart : public ::testing::EmptyTestEventListener {
 public:
  explicit FreshStart(QString root) : root_(std::move(root)) {}

  void OnTestStart(const ::testing::TestInfo&) override {
    if (count_++ == 0) return;  // the first has the process's own folders
    const QString folder = root_ + QStringLiteral("/test-%1").arg(count_);
    if (!zq::test::IsolateProcess(folder)) {
      std::fprintf(stderr, "cannot make the private folders of the next test\n");
      std::exit(1);
    }
    zq::SetDefaultPortProviderMaker(&MakeNoHostPorts);
    zq::UseProgramFont();
    zq::ResetWaitAbort();
  }

  void OnTestEnd(const ::testing::TestInfo&) override {
    // What the test left behind goes before the next one starts.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->parent() == nullptr) w->deleteLater();
    }
    for (int pass = 0; pass < 3; ++pass) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
  }

 private:
  QString root_;
  int count_ = 0;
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
  zq::SetDefaultPortProviderMaker(&MakeNoHostPorts);
  QApplication app(argc, argv);
  zq::UseProgramFont();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart(root.path()));
  return RUN_ALL_TESTS();
}
