#include "common/FormRegistry.h"
#include "common/Prompt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "common/Wait.h"

using namespace zq;

TEST(Prompt, ScriptedAnswersInOrderAndRecordsTexts) {
  ScriptedPrompt script;
  script.Push(PromptAnswer::No);
  script.PushText(QString("42"));
  script.PushText(std::nullopt);
  EXPECT_EQ(Prompt::Message("Quit now?", "Quit", PromptButtons::YesNo), PromptAnswer::No);
  EXPECT_EQ(Prompt::Input("enter config number 0..15", "Config"), std::optional<QString>("42"));
  EXPECT_EQ(Prompt::OpenFileName("Open", "/tmp", "*.zq"), QString());
  EXPECT_EQ(script.Texts(), QStringList({"Quit now?", "enter config number 0..15", "Open"}));
  EXPECT_EQ(script.Titles().first(), "Quit");
  EXPECT_EQ(script.Unscripted(), 0);
  Prompt::Message("extra", "t");
  EXPECT_EQ(script.Unscripted(), 1);
}

TEST(Prompt, ResponderIsRemovedWithTheScript) {
  {
    ScriptedPrompt script;
    EXPECT_EQ(Prompt::Responder(), &script);
  }
  EXPECT_EQ(Prompt::Responder(), nullptr);
}

namespace {
struct Terminal : QWidget, CharSink {
  QByteArray got;
  void ProcessChar(uint8_t c) override { got.append(char(c)); }
};
}  // namespace

TEST(FormRegistry, ActiveIsLastShownVisibleForm) {
  auto& reg = FormRegistry::instance();
  QWidget main;
  Terminal term;
  reg.Register(&main, "MainForm");
  reg.Register(&term, "KWLterm");
  main.show();
  EXPECT_EQ(reg.ActiveName(), "MainForm");
  EXPECT_EQ(reg.ActiveSink(), nullptr);
  term.show();
  EXPECT_EQ(reg.ActiveName(), "KWLterm");
  ASSERT_NE(reg.ActiveSink(), nullptr);
  reg.ActiveSink()->ProcessChar('A');
  EXPECT_EQ(term.got, "A");
  // A plain widget that is not registered does not take the routing.
  QWidget box;
  box.show();
  EXPECT_EQ(reg.ActiveName(), "KWLterm");
  term.hide();
  EXPECT_EQ(reg.ActiveName(), "MainForm");
  EXPECT_EQ(reg.Find("kwlterm"), &term);
}

// ---- the window a prompt belongs to ----

namespace {

// Two of our windows, the main window and a tool window (an IP table say),
// registered and shown side by side.
struct Windows {
  QWidget main;
  QWidget table;
  QWidget progress{nullptr, Qt::Tool};
  Windows() {
    auto& reg = FormRegistry::instance();
    reg.Register(&main, "MainForm");
    reg.Register(&table, "IPDialog");
    reg.Register(&progress, "ProgressBarForm");
    Prompt::SetParentWidget(&main);
    main.setGeometry(40, 40, 800, 450);
    table.setGeometry(500, 300, 400, 300);
  }
  ~Windows() {
    Prompt::SetParentWidget(nullptr);
    for (QWidget* w : {&main, &table, &progress}) FormRegistry::instance().Unregister(w);
  }
};

bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 200 && !done(); ++i) DelayMs(5);
  return done();
}

}  // namespace

TEST(PromptOwner, IsTheFormInUseNotAProgressWindowElseTheMainWindow) {
  Windows w;
  ScriptedPrompt script;
  w.main.show();
  w.table.show();
  w.progress.show();  // shown last: a transfer of the table
  Prompt::Message("Table sent.", "IP Table");
  Prompt::Input("Address?", "IP Table");
  QWidget other;
  Prompt::Message("Explicit.", QString(), PromptButtons::Ok, PromptIcon::None, &other);
  w.table.hide();
  Prompt::Message("From the main window.", QString());
  ASSERT_EQ(script.Requests().size(), 4u);
  EXPECT_EQ(script.Requests()[0].owner, &w.table);
  EXPECT_EQ(script.Requests()[1].owner, &w.table);
  EXPECT_EQ(script.Requests()[2].owner, &other);
  EXPECT_EQ(script.Requests()[3].owner, &w.main);
}

// A real message box: a child of its owner, centred over it, and the owner in
// front again when it closes (not the main window).
TEST(PromptOwner, RealBoxComesUpOverItsOwnerAndLeavesItInFront) {
  Windows w;
  w.main.show();
  w.table.show();
  w.table.activateWindow();
  ASSERT_TRUE(Eventually([&] { return QApplication::activeWindow() == &w.table; }));
  QWidget* parent = nullptr;
  QRect box;
  QTimer::singleShot(50, [&] {
    auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!m) return;
    parent = m->parentWidget();
    box = m->frameGeometry();
    // The user's click elsewhere first brings the main window up, then OK.
    w.main.activateWindow();
    m->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(Prompt::Message("Table sent.", "IP Table"), PromptAnswer::Ok);
  EXPECT_EQ(parent, &w.table);
  EXPECT_TRUE(w.table.frameGeometry().contains(box.center())) << box.center().x() << "," << box.center().y();
  EXPECT_TRUE(Eventually([&] { return QApplication::activeWindow() == &w.table; }));
}

TEST(PromptOwner, RealInputBoxBelongsToItsOwnerToo) {
  Windows w;
  w.main.show();
  w.table.show();
  QWidget* parent = nullptr;
  QTimer::singleShot(50, [&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    parent = d->parentWidget();
    d->setTextValue("10.0.0.2");
    d->accept();
  });
  EXPECT_EQ(Prompt::Input("Address?", "IP Table"), std::optional<QString>("10.0.0.2"));
  EXPECT_EQ(parent, &w.table);
  EXPECT_TRUE(Eventually([&] { return QApplication::activeWindow() == &w.table; }));
}

TEST(FormRegistry, HidingTheActiveFormTellsWhoIsActiveNow) {
  auto& reg = FormRegistry::instance();
  QWidget monitor, fault;
  reg.Register(&monitor, "ExecStatus");
  reg.Register(&fault, "ServoFault");
  QStringList told;
  const auto c = QObject::connect(&reg, &FormRegistry::activeChanged, [&](const QString& n) { told << n; });
  monitor.show();
  fault.show();
  fault.hide();
  QCoreApplication::processEvents();
  // The window that was in front went away: the one under it is told it is back.
  EXPECT_EQ(told.mid(0, 3), (QStringList{"ExecStatus", "ServoFault", "ExecStatus"}));
  EXPECT_EQ(told.last(), "ExecStatus");
  QObject::disconnect(c);
  reg.Unregister(&monitor);
  reg.Unregister(&fault);
}

// ---- the default button: what Enter presses ----

namespace {

struct DefaultCase {
  const char* what;
  PromptButtons buttons;
  std::optional<PromptAnswer> asked;  // none: a plain message box
  PromptAnswer enter;                 // what Enter answers
};

const DefaultCase kDefaultCases[] = {
    {"plain OK/Cancel", PromptButtons::OkCancel, std::nullopt, PromptAnswer::Ok},
    {"plain Yes/No", PromptButtons::YesNo, std::nullopt, PromptAnswer::Yes},
    {"OK/Cancel keeping", PromptButtons::OkCancel, PromptAnswer::Cancel, PromptAnswer::Cancel},
    {"Yes/No keeping", PromptButtons::YesNo, PromptAnswer::No, PromptAnswer::No},
    {"Yes/No/Cancel keeping", PromptButtons::YesNoCancel, PromptAnswer::Cancel, PromptAnswer::Cancel},
};

PromptAnswer Ask(const DefaultCase& c) {
  return c.asked ? Prompt::Question("Replace?", "Title", c.buttons, PromptIcon::Question, *c.asked)
                 : Prompt::Message("Replace?", "Title", c.buttons, PromptIcon::Question);
}

}  // namespace

TEST(PromptDefault, EnterOnARealBoxPressesTheDefaultButton) {
  for (const DefaultCase& c : kDefaultCases) {
    SCOPED_TRACE(c.what);
    bool pressed = false;
    QTimer::singleShot(50, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // The key goes where the user's would: to the button that has the focus.
      QWidget* target = box->focusWidget() ? box->focusWidget() : box;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
      pressed = true;
    });
    EXPECT_EQ(Ask(c), c.enter);
    EXPECT_TRUE(pressed);
  }
}

TEST(PromptDefault, ScriptedEnterAnswersWhatTheRealBoxWould) {
  ScriptedPrompt script;
  for (const DefaultCase& c : kDefaultCases) {
    SCOPED_TRACE(c.what);
    script.Clear();
    script.PushEnter();
    EXPECT_EQ(Ask(c), c.enter);
    ASSERT_EQ(script.Requests().size(), 1u);
    EXPECT_EQ(script.Requests()[0].defaultAnswer, c.enter);
  }
  // Enter in an input box takes the text it shows.
  script.Clear();
  script.PushEnter();
  EXPECT_EQ(Prompt::Input("Rate?", "Decel", "250"), std::optional<QString>("250"));
}

// A form that starts its work while hidden takes the link's replies until it
// is shown, released, or another form comes to the front.
TEST(FormRegistry, AClaimedHiddenFormIsActiveUntilShownReleasedOrCovered) {
  auto& reg = FormRegistry::instance();
  QWidget main;
  Terminal monitor, other;
  reg.Register(&main, "MainForm");
  reg.Register(&monitor, "ExecStatus");
  reg.Register(&other, "KWLterm");
  main.show();
  reg.Claim(&monitor);
  EXPECT_EQ(reg.ActiveName(), "ExecStatus");
  EXPECT_EQ(reg.ActiveSink(), &monitor);
  EXPECT_EQ(reg.ActiveOwner(), &main);  // a hidden form owns no prompt
  reg.Release(&monitor);
  EXPECT_EQ(reg.ActiveName(), "MainForm");

  reg.Claim(&monitor);
  other.show();  // another form in front ends the claim
  other.hide();
  EXPECT_EQ(reg.ActiveName(), "MainForm");

  reg.Claim(&monitor);
  monitor.show();
  monitor.hide();  // shown, it counts as visible only while it is
  EXPECT_EQ(reg.ActiveName(), "MainForm");
  for (QWidget* w : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&monitor), static_cast<QWidget*>(&other)})
    reg.Unregister(w);
}
