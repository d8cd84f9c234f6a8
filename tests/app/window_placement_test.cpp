// The main window's own tool windows come up as every other window of the
// program does: centred over the main window, and never over its menu bar.
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Calculator.h"
#include "app/HelpWindows.h"
#include "app/KWLterm.h"
#include "app/PictureWiring.h"
#include "drive_rig.h"
#include "support/form_checks.h"
#include "ui_KWLterm.h"

namespace zq::test {
namespace {

// Centred on the main window across; down from its middle, unless that would
// reach over the menu bar, in which case just below the menu bar.
::testing::AssertionResult PlacedOverMainWindow(const QWidget& w, const MainForm& main) {
  const QRect m = main.frameGeometry();
  const QMenuBar* bar = main.menuBar();
  const QRect menu(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  const QRect f = w.frameGeometry();
  const int centredTop = m.top() + (m.height() - f.height()) / 2;
  const int top = std::max(centredTop, menu.bottom() + 1);
  const int left = m.left() + (m.width() - f.width()) / 2;
  // The window's frame is known only once it is shown: a few pixels either way.
  constexpr int kFrame = 4;
  if (std::abs(f.left() - left) <= kFrame && std::abs(f.top() - top) <= kFrame && !f.intersects(menu))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << w.objectName().toStdString() << " at " << f.x() << "," << f.y() << " " << f.width() << "x"
         << f.height() << "; expected at " << left << "," << top << " over the main window at " << m.x() << ","
         << m.y() << " " << m.width() << "x" << m.height() << " whose menu ends at " << menu.bottom();
}

class WindowPlacement : public DriveRig {};

TEST_F(WindowPlacement, HelpReferenceTerminalAndCalculatorComeUpOverTheMainWindowBelowItsMenu) {
  AppRun& r = StartEthernet();
  ASSERT_TRUE(r.form().isVisible());
  HelpCenter* help = HelpOf(r.form());
  ASSERT_NE(help, nullptr);

  r.ui().MenuContents->trigger();
  ASSERT_TRUE(help->Screen()->isVisible());
  EXPECT_TRUE(PlacedOverMainWindow(*help->Screen(), r.form()));

  r.ui().MenuTerminal->setEnabled(true);  // as a model selection leaves it
  r.ui().MenuTerminal->trigger();
  KWLterm* terminal = menus().LoadedTerminal();
  ASSERT_NE(terminal, nullptr);
  ASSERT_TRUE(terminal->isVisible());
  EXPECT_TRUE(PlacedOverMainWindow(*terminal, r.form()));
  // Smaller than the main window: right in its middle.
  EXPECT_LE((terminal->frameGeometry().center() - r.form().frameGeometry().center()).manhattanLength(), 8);

  // The terminal's Help button: the command reference, taller than the main window.
  QPushButton* helpButton = terminal->ui()->Help;
  ASSERT_TRUE(ClickReaches(*helpButton));
  QTest::mouseClick(helpButton, Qt::LeftButton, {}, ClickPoint(*helpButton));
  ASSERT_TRUE(help->Kwl()->isVisible());
  EXPECT_GT(help->Kwl()->frameGeometry().height(), r.form().frameGeometry().height());
  EXPECT_TRUE(PlacedOverMainWindow(*help->Kwl(), r.form()));

  help->ShowCalculator();
  ASSERT_TRUE(help->Calc()->isVisible());
  EXPECT_TRUE(PlacedOverMainWindow(*help->Calc(), r.form()));

  // A window the user moved comes back where the user left it.
  help->Screen()->move(help->Screen()->pos() + QPoint(40, 30));
  const QPoint moved = help->Screen()->pos();
  help->Screen()->hide();
  r.ui().MenuContents->trigger();
  ASSERT_TRUE(help->Screen()->isVisible());
  EXPECT_EQ(help->Screen()->pos(), moved);
}

}  // namespace
}  // namespace zq::test
