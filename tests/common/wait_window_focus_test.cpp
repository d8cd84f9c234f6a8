// The wait window's coming and going is no change of the active form: the
// window it stood over gets the focus back, and no form hears of it; what the
// user activates afterwards counts as before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "common/Conversation.h"
#include "common/FormRegistry.h"
#include "common/Wait.h"
#include "common/WaitWindow.h"
#include "support/display_pick.h"

using namespace zq;

namespace {

WaitWindow* ShownWait() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* wait = qobject_cast<WaitWindow*>(w); wait && wait->isVisible()) return wait;
  return nullptr;
}

class WaitWindowFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    main.resize(200, 100);
    other.resize(80, 60);
    reg.Register(&main, QStringLiteral("MainForm"));
    reg.Register(&monitor, QStringLiteral("ExecStatus"));
    reg.Register(&other, QStringLiteral("KWLterm"));
    main.show();
    main.activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == &main; }, 2000));
    Conversation::SetHost(&main, [](Conversation::Awaited) { return QStringLiteral("drive"); });
    connection = QObject::connect(&reg, &FormRegistry::activeChanged, [this](const QString& n) { told << n; });
  }
  void TearDown() override {
    QObject::disconnect(connection);
    Conversation::SetHost(nullptr, nullptr);
    for (QWidget* w : {&main, &monitor, &other}) {
      w->hide();
      reg.Unregister(w);
    }
  }
  // A conversation whose wait window comes up over the main window and goes.
  void WaitWindowComesAndGoes() {
    Conversation talk(QStringLiteral("Status Monitor"));
    ASSERT_TRUE(talk.Taken());
    ASSERT_TRUE(WaitUntil([] { return ShownWait() != nullptr; }, 5000));
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeWindow() == ShownWait(); }, 2000));
    talk.End();
  }
  // Who was told to be active, in turn.
  std::string Told() const { return told.join(' ').toStdString(); }
  // Lets the platform's activations arrive.
  static void Settle() { DelayMs(100); }

  FormRegistry& reg = FormRegistry::instance();
  QWidget main, monitor, other;
  QStringList told;
  QMetaObject::Connection connection;
};

// A hidden monitor that owns the opening stays the active form through the
// wait window's going and its own showing. Once the wait window has gone,
// what the user activates counts, the window it stood over too.
TEST_F(WaitWindowFocus, OnlyReturnsTheFocusAndLaterActivationsCount) {
  reg.Claim(&monitor);
  WaitWindowComesAndGoes();
  monitor.show();
  monitor.activateWindow();
  Settle();
  EXPECT_EQ(QApplication::activeWindow(), &monitor);
  EXPECT_EQ(reg.ActiveName(), "ExecStatus");
  EXPECT_EQ(Told(), "ExecStatus");

  told.clear();
  other.show();
  other.activateWindow();
  Settle();
  monitor.activateWindow();
  Settle();
  EXPECT_EQ(Told(), "KWLterm ExecStatus");

  // Over the main window with no form claimed: it is in front again, and the
  // user's turning to another form and back counts.
  monitor.hide();
  other.hide();
  main.activateWindow();
  Settle();
  told.clear();
  WaitWindowComesAndGoes();
  Settle();
  EXPECT_EQ(QApplication::activeWindow(), &main);
  EXPECT_EQ(reg.ActiveName(), "MainForm");
  EXPECT_EQ(Told(), "");
  other.show();
  other.activateWindow();
  Settle();
  main.activateWindow();
  Settle();
  EXPECT_EQ(Told(), "KWLterm MainForm");
}

// Another form is open when the opening starts, and the display activates it
// of its own accord as the wait window goes, before the program shows the
// monitor that owns the opening: no form but the monitor is told of, and the
// monitor is in front.
TEST_F(WaitWindowFocus, TheDisplaysPickBeforeTheOwnerShowsIsPassedOver) {
  other.show();
  other.activateWindow();
  Settle();
  main.activateWindow();
  Settle();
  told.clear();
  reg.Claim(&monitor);
  {
    test::DisplayPicksOnHide display(&other);
    WaitWindowComesAndGoes();
    monitor.show();
    monitor.activateWindow();
    Settle();
    EXPECT_EQ(display.picks, 1);
  }
  EXPECT_EQ(QApplication::activeWindow(), &monitor);
  EXPECT_EQ(reg.ActiveName(), "ExecStatus");
  EXPECT_EQ(Told(), "ExecStatus");

  // The user's turning to the other form afterwards counts.
  other.activateWindow();
  Settle();
  EXPECT_EQ(Told(), "ExecStatus KWLterm");
}

}  // namespace
