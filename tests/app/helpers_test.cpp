#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

#include "common/DialogHelpers.h"
#include "app_fixture.h"
#include "common/Wait.h"
#include "support/tick_watch.h"

namespace zq::test {
namespace {

struct LimitValueCase {
  const char* text;
  double lo, hi, expected;
};

TEST(LimitValue, ReadsTheLeadingNumberAndClampsIt) {
  const LimitValueCase cases[] = {
      {"", 1, 100, 1},           // no number reads as 0, below the range
      {"", 0, 100, 0},
      {"2 5", 0, 100, 25},       // blanks inside are ignored
      {"  \t7", 0, 100, 7},
      {"1e3", 0, 500, 500},      // exponent, then clamped
      {"1D2", 0, 500, 100},      // "D" exponent too
      {"2.5e-1", 0, 1, 0.25},
      {"&H10", 0, 100, 16},
      {"&h1f", 0, 100, 31},
      {"&O17", 0, 100, 15},
      {"&HFFFF", -10, 10, -1},   // four hex digits read as a 16-bit value
      {"&H10000", 0, 1e6, 65536},
      {"&HZ", -5, 5, 0},
      {"1,5", 0, 100, 1},        // a comma ends the number whatever the locale
      {"1.5.3", 0, 100, 1.5},
      {"12abc", 0, 100, 12},
      {"1.50", 0, 100, 1.5},
      {".5", 0, 1, 0.5},
      {"-3", -10, 10, -3},
      {"- 3", -10, 10, -3},
      {"+4", 0, 10, 4},
      {"-", -10, 10, 0},         // a lone sign is no number
      {"abc", 5, 10, 5},
      {"1e", 0, 10, 1},          // an exponent with no digits is not read
      {"1e999", 0, 10, 10},      // too large for a double: the top bound
      {"-1e999", 0, 10, 0},
      {"1e-999", -1, 1, 0},
      {"100", 0, 100, 100},      // equal to a bound: the number itself
      {"150", 0, 100, 100},
      {"-5", 0, 100, 0},
      {"5", 10, 0, 10},          // lowest above highest: below lowest gives lowest
      {"20", 10, 0, 0},          // any other number above highest gives highest
  };
  for (const LimitValueCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(LimitValue(QString::fromLatin1(c.text), c.lo, c.hi), c.expected);
  }
}

TEST(LimitValue, TakesTheTextOfABox) {
  QLineEdit box("12abc");
  EXPECT_EQ(LimitValue(&box, 0, 100), 12);
  EXPECT_EQ(LimitValue(7.5, 0, 5), 5);
}

TEST(SelectAllText, SelectsTheWholeText) {
  QLineEdit box("1234");
  box.setCursorPosition(2);
  SelectAllText(&box);
  EXPECT_EQ(box.selectedText(), "1234");
  EXPECT_EQ(box.selectionStart(), 0);
}

// A 10 ms timer keeps ticking all through a wait, and the wait is never short.
TEST(Waits, WaitSecondsKeepsATenMillisecondTimerTicking) {
  TickWatch watch;
  WaitSeconds(0.6);
  EXPECT_GE(watch.clock.elapsed(), 600);
  EXPECT_TRUE(watch.KeptTicking()) << watch.Report();
}

TEST(Waits, ZeroDelayDoesNotYieldZeroWaitYieldsOnce) {
  int runs = 0;
  QTimer::singleShot(0, [&] { ++runs; });
  DelayMs(0);
  EXPECT_EQ(runs, 0);
  WaitSeconds(0);
  EXPECT_EQ(runs, 1);
}

TEST(Waits, ShortWaitsNeverReturnEarly) {
  for (double s : {0.0004, 0.015, 0.05}) {
    QElapsedTimer t;
    t.start();
    WaitSeconds(s);
    EXPECT_GE(t.nsecsElapsed(), static_cast<qint64>(s * 1e9)) << s;
  }
  QElapsedTimer t;
  t.start();
  DelayMs(25);
  EXPECT_GE(t.elapsed(), 25);
}

TEST_F(ShellTest, CenterOnMainFormPlacesADialogOverTheMainWindow) {
  AppRun& r = Start();
  r.form().setGeometry(100, 100, 801, 451);
  const QRect m = r.form().frameGeometry();
  for (QSize size : {QSize(200, 100), QSize(1001, 651)}) {
    QDialog d;
    d.resize(size);
    CenterOnMainForm(&d);
    const QSize f = d.frameGeometry().size();
    EXPECT_EQ(d.frameGeometry().top(), m.top() + (m.height() - f.height()) / 2);
    EXPECT_EQ(d.frameGeometry().left(), m.left() + (m.width() - f.width()) / 2);
  }
  // Larger than the main window: above and left of its corner.
  QDialog big;
  big.resize(1001, 651);
  CenterOnMainForm(&big);
  EXPECT_LT(big.frameGeometry().top(), m.top());
  EXPECT_LT(big.frameGeometry().left(), m.left());
}

TEST(ShowHelp, GoesToTheInstalledViewer) {
  QStringList pages;
  SetHelpHandler([&](const QString& p) { pages << p; });
  ShowHelp("/x/Help/ConfigSoftware_Motor.html#DefineMotor");
  SetHelpHandler(nullptr);
  ShowHelp("/x/Help/index.html");
  EXPECT_EQ(pages, QStringList{"/x/Help/ConfigSoftware_Motor.html#DefineMotor"});
}

}  // namespace
}  // namespace zq::test
