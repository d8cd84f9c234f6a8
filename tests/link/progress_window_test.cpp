// The transfer progress window comes up centred on the main window, in front.
#include <QWidget>
#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "link/TransferProgress.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

// Shows the progress window over a main window at two positions and compares their centres each
// time. The main window is registered as "MainForm" first and unregistered before it is destroyed,
// since the registry outlives it.
TEST(ProgressWindow, ShowsCentredOnTheMainWindow) {
  QWidget main;
  FormRegistry::instance().Register(&main, "MainForm");
  main.setGeometry(120, 90, 801, 451);
  main.show();
  ProgressBarForm bar(&main);
  for (QPoint at : {QPoint(120, 90), QPoint(400, 300)}) {
    main.move(at);
    bar.ShowProgBar();
    EXPECT_TRUE(bar.isVisible());
    const QPoint centre = main.frameGeometry().center();
    const QPoint mine = bar.frameGeometry().center();
    // Allows one pixel of rounding on each axis.
    EXPECT_LE((centre - mine).manhattanLength(), 2) << mine.x() << "," << mine.y();
    EXPECT_TRUE(FormLooksRight(bar));
    bar.HideProgBar();
  }
  FormRegistry::instance().Unregister(&main);
}

}  // namespace
}  // namespace zq::test
