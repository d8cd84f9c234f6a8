/*
 * Runs the program's help windows against a temporary folder of small HTML pages and checks
 * paging, history, closing, web addresses and layout. The fixture writes the pages first, then
 * builds a HelpCenter on that folder; the tests open pages through the center, click the real
 * buttons and read the result back as the view's plain text. http and https are routed to a
 * catcher object for the length of a test, so a web address ends as a recorded URL. Layout is
 * checked with pixel arithmetic, with allowance for platforms that refuse a window state or report
 * no frame.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <functional>
#include <QFile>
#include <QPushButton>
#include <QResizeEvent>
#include <QTest>
#include <QTemporaryDir>
#include <QUrl>

#include "app/Calculator.h"
#include "app/HelpBrowserView.h"
#include "app/HelpWindows.h"
#include "ui_HelpKWL.h"
#include "support/form_checks.h"
#include "support/user_input.h"
#include "ui_HelpScreen.h"

namespace {

// Catches what would go to the desktop's browser.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> urls;
 public slots:
  // QDesktopServices finds this method by the string "open" given to setUrlHandler, so it must
  // stay a slot taking one QUrl; a rename would still compile. That is also why the class needs
  // Q_OBJECT and the file includes its own moc output at the end.
  void open(const QUrl& url) { urls << url; }
};

// Returns void because ASSERT_TRUE can only be used in such a function. The file is flushed and
// closed as f goes out of scope, so the page is complete on disk when Write returns.
void Write(const QString& path, const QString& html) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(html.toUtf8());
}

class HelpViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // QFile creates no folders, so this one has to exist before the first page is written into it.
    QDir(dir.path()).mkpath(QStringLiteral("Unified ZQ Config Help"));
    const QString help = dir.path() + QStringLiteral("/Unified ZQ Config Help/");
    // Each page has a heading of its own; the tests tell by it which page is up.
    Write(help + "index.html", "<h1>Contents</h1>");
    Write(help + "first.html", "<h1>First page</h1><a href=\"https://example.com/x\">site</a>");
    Write(help + "second.html", "<h1>Second page</h1><a name=\"Part\">here</a>");
    Write(dir.path() + "/Help_TALVIK.html", "<h1>KWL command reference</h1>");
    center = std::make_unique<zq::HelpCenter>(dir.path());
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
  }
  // The handlers are global to the process while catcher belongs to one test, so they are removed
  // before it is destroyed.
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  }
  QString Shown() { return center->Screen()->browser()->toPlainText(); }

  QTemporaryDir dir;
  UrlCatcher catcher;
  // Declared after dir, so destroyed before it: the center goes while its pages still exist.
  std::unique_ptr<zq::HelpCenter> center;
};

TEST_F(HelpViewer, SecondPageInTheSameWindowAndBackReturns) {
  center->ShowHelp(center->HelpPath() + "first.html");
  zq::HelpScreen* screen = center->Screen();
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(zq::test::FormLooksRight(*screen));
  EXPECT_EQ(screen->windowTitle(), "Help");
  EXPECT_FALSE(screen->ui()->btnBack->isEnabled());  // nothing to go back to yet
  EXPECT_TRUE(Shown().contains("First page"));

  center->ShowHelp(center->HelpPath() + "second.html#Part");
  EXPECT_EQ(center->Screen(), screen);
  EXPECT_TRUE(Shown().contains("Second page"));
  EXPECT_TRUE(screen->ui()->btnBack->isEnabled());

  screen->ui()->btnBack->click();
  EXPECT_TRUE(Shown().contains("First page"));
  EXPECT_FALSE(screen->ui()->btnBack->isEnabled());
}

TEST_F(HelpViewer, CloseHidesAndKeepsTheHistory) {
  center->ShowHelp(center->HelpPath() + "first.html");
  center->Screen()->ui()->btnPrint->click();  // captioned "Close"
  EXPECT_EQ(center->Screen()->ui()->btnPrint->text(), "Close");
  EXPECT_FALSE(center->Screen()->isVisible());
  center->ShowHelp(center->HelpPath() + "second.html");
  EXPECT_TRUE(center->Screen()->isVisible());
  // Back reaches the first page only if closing kept the history: first, then second after the
  // reopening, then one step back.
  center->Screen()->ui()->btnBack->click();
  EXPECT_TRUE(Shown().contains("First page"));
}

// Esc closes either help window as its close box does, whichever of its
// controls has the focus; another key does not. Opened again, it shows the
// page and history it had.
TEST_F(HelpViewer, EscClosesEitherWindowAndItOpensAgainWhereItWas) {
  // Functions, not stored pointers: the loop calls open again to reopen the closed window, and
  // asks for the control only once the window is up.
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    std::function<QWidget*()> control;  // the control given the focus
  };
  const QString first = center->HelpPath() + "first.html";
  const QString second = center->HelpPath() + "second.html";
  auto openHelp = [&](const QString& page) -> QWidget* {
    center->ShowHelp(page);
    return center->Screen();
  };
  auto openKwl = [&]() -> QWidget* {
    center->ShowKwlHelp();
    return center->Kwl();
  };
  const Case cases[] = {
      {"help, its page",
       [&] {
         // Two pages, so that the window has a history to keep through the closings.
         openHelp(first);
         return openHelp(second);
       },
       [&] { return center->Screen()->browser(); }},
      {"help, its Back button", [&] { return openHelp(second); }, [&] { return center->Screen()->ui()->btnBack; }},
      {"command reference, its page", openKwl, [&] { return center->Kwl()->browser(); }},
      {"command reference, its calculator button", openKwl, [&] { return center->Kwl()->ui()->calc; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* window = c.open();
    ASSERT_TRUE(window->isVisible());
    QWidget* control = c.control();
    zq::test::ActivateWindowOf(control);
    // A fatal assertion in a called function ends only that function, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    control->setFocus(Qt::TabFocusReason);
    // Without the focus on this control, the keys below would prove nothing about it.
    ASSERT_EQ(QApplication::focusWidget(), control);
    const QString shown = window->findChild<zq::HelpBrowserView*>()->toPlainText();

    QTest::keyClick(control, Qt::Key_A);
    EXPECT_TRUE(window->isVisible());
    QTest::keyClick(control, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());

    EXPECT_EQ(c.open(), window);
    EXPECT_EQ(window->findChild<zq::HelpBrowserView*>()->toPlainText(), shown);
    // Closed so that the next case has to show the window itself.
    window->close();
  }
  // The help window's history outlived its closings.
  center->ShowHelp(second);
  // One step leads from second to first, so asking for second while it was already up must not
  // have added a step.
  center->Screen()->ui()->btnBack->click();
  EXPECT_TRUE(Shown().contains("First page"));
}

TEST_F(HelpViewer, IndexOpensTheContents) {
  center->ShowHelp(center->HelpPath() + "first.html");
  center->Screen()->ui()->btnIndex->click();
  EXPECT_TRUE(Shown().contains("Contents"));
}

TEST_F(HelpViewer, MissingPageSaysSoInTheViewer) {
  center->ShowHelp(center->HelpPath() + "first.html");
  center->ShowHelp(center->HelpPath() + "Nowhere_To_Be_Found.html");
  // The notice takes a place in the history like a page: first, notice, and one step back is first
  // again.
  EXPECT_TRUE(Shown().contains("Help page not found"));
  EXPECT_TRUE(Shown().contains("Nowhere_To_Be_Found.html"));
  center->Screen()->ui()->btnBack->click();  // the history still works
  EXPECT_TRUE(Shown().contains("First page"));
}

TEST_F(HelpViewer, WebAddressesGoToTheDesktopBrowser) {
  center->ShowHelp(center->HelpPath() + "first.html");
  center->ShowHelp(QStringLiteral("https://example.com/site"));
  ASSERT_EQ(catcher.urls.size(), 1);
  EXPECT_EQ(catcher.urls[0], QUrl("https://example.com/site"));
  EXPECT_TRUE(Shown().contains("First page"));  // the viewer stays where it was

  // A link on a page too.
  center->Screen()->browser()->setSource(QUrl("http://example.com/link"));
  // This address went straight to the view, past ShowHelp, so the view itself has to hand it on.
  // With https above, both handlers are covered.
  ASSERT_EQ(catcher.urls.size(), 2);
  EXPECT_TRUE(Shown().contains("First page"));
}

TEST_F(HelpViewer, ResizeFillsBelowTheButtonsUnlessMinimized) {
  center->ShowHelp(center->HelpPath() + "first.html");
  zq::HelpScreen* screen = center->Screen();
  screen->resize(700, 500);
  // The view starts 24 pixels down and takes the full width and the remaining height: 500 - 24 =
  // 476.
  EXPECT_EQ(screen->browser()->geometry(), QRect(0, 24, 700, 476));
  screen->showMinimized();
  screen->resize(300, 200);
  // A platform may not honour the minimize request, so the check runs only if the window reports
  // it. The view must then keep its 700 x 500 layout despite the resize to 300 x 200.
  if (screen->isMinimized()) {
    EXPECT_EQ(screen->browser()->geometry(), QRect(0, 24, 700, 476));
  }
  screen->showNormal();
  screen->resize(640, 455);
  EXPECT_EQ(screen->browser()->geometry(), QRect(0, 24, 640, 431));
}

TEST_F(HelpViewer, KwlReferenceLoadsOnceAndOpensTheCalculator) {
  center->ShowKwlHelp();
  zq::HelpKWL* kwl = center->Kwl();
  EXPECT_TRUE(kwl->isVisible());
  EXPECT_TRUE(zq::test::FormLooksRight(*kwl));
  EXPECT_EQ(kwl->windowTitle(), "KWL Commands");
  EXPECT_TRUE(kwl->browser()->toPlainText().contains("KWL command reference"));
  EXPECT_EQ(kwl->browser()->source().toLocalFile(), QDir(dir.path()).filePath("Help_TALVIK.html"));

  kwl->ui()->calc->click();
  ASSERT_NE(center->Calc(), nullptr);
  EXPECT_TRUE(center->Calc()->isVisible());
  EXPECT_EQ(center->Calc()->windowTitle(), "Calculator");

  kwl->ui()->OK->click();
  EXPECT_FALSE(kwl->isVisible());
  center->ShowKwlHelp();
  // The same object comes back, so OK only hid the window.
  EXPECT_EQ(center->Kwl(), kwl);
}

TEST_F(HelpViewer, KwlLayoutFollowsTheNormalSizeOnly) {
  zq::HelpKWL* kwl = center->Kwl();
  // From the outer size in twips.
  kwl->LayOut(11955, 10000);
  // 15 twips make a pixel: (11955 - 120) / 15 = 789 and (10000 - 1585) / 15 = 561.
  EXPECT_EQ(kwl->ui()->WebBrowser->geometry(), QRect(0, 0, 789, 561));
  // Integer division drops the fraction: 8995 / 15 gives 599, and 8580 / 15 gives 572.
  EXPECT_EQ(kwl->ui()->calc->pos(), QPoint((11955 - 2960) / 15, (10000 - 1420) / 15));
  EXPECT_EQ(kwl->ui()->OK->pos(), QPoint((11955 - 1560) / 15, (10000 - 1420) / 15));

  kwl->show();
  kwl->resize(900, 700);
  // The layout at normal size, which the maximized window must leave as it is.
  const QRect normal = kwl->ui()->WebBrowser->geometry();
  EXPECT_GT(normal.width(), 789);
  kwl->showMaximized();
  kwl->resize(1000, 800);
  if (kwl->isMaximized()) {
    EXPECT_EQ(kwl->ui()->WebBrowser->geometry(), normal);
  }
  kwl->showNormal();
  QCoreApplication::processEvents();
  kwl->resize(800, 640);
  QCoreApplication::processEvents();
  // The platform may settle the frame after the resize; lay out once more from
  // the frame as it stands now, the way a later resize would.
  QResizeEvent settle(kwl->size(), kwl->size());
  // sendEvent delivers before it returns, so the layout is done when the frame is read below.
  QCoreApplication::sendEvent(kwl, &settle);
  // Laid out again from the restored outer size (a nominal border and caption
  // when the platform reports no frame).
  const QRect frame = kwl->frameGeometry();
  // A frame as large as the window itself means that none was reported. At 800 x 640 the nominal
  // 75 and 505 twips then give w = 12075 and h = 10105, so the view is 797 x 568 and OK stands at
  // 701, 579.
  const bool framed = frame.size() != kwl->size();
  const int w = frame.width() * 15 + (framed ? 0 : 75);
  const int h = frame.height() * 15 + (framed ? 0 : 505);
  EXPECT_EQ(kwl->ui()->WebBrowser->size(), QSize((w - 120) / 15, (h - 1585) / 15));
  EXPECT_EQ(kwl->ui()->OK->pos(), QPoint((w - 1560) / 15, (h - 1420) / 15));
}

}  // namespace

#include "help_viewer_test.moc"
