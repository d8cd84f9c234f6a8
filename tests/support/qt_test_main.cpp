// Test entry for folders with widgets: one QApplication for the whole run,
// offscreen unless a display platform was asked for, in a private set of user
// folders (see isolation.h).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

#include "support/isolation.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zq-test-XXXXXX"));
  if (!root.isValid() || !zq::test::IsolateProcess(root.path())) {
    std::fprintf(stderr, "cannot make the private folders of this test process\n");
    return 1;
  }
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
