// Test entry for folders with widgets: one QApplication for the whole run,
// offscreen unless a display platform was asked for, with the program's font
// so forms are measured as users see them.
#include <QApplication>
#include <gtest/gtest.h>

#include "common/ProgramFont.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  zq::UseProgramFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
