// The window an exchange shows while it waits on the drive, as the user meets
// it: it comes up over the window the user works in (the IP table stays in
// front of the main window), the busy pointer stands only while the program
// waits on the drive (never over a question asked before), and a stray Enter
// does not end the exchange where Esc and a click on Cancel do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "app/EthernetToolsWiring.h"
#include "common/WaitWindow.h"
#include "drive_rig.h"
#include "link/IPDialog.h"
#include "model/ParameterImage.h"
#include "support/user_input.h"
#include "ui_MainForm.h"

using namespace zq;
using namespace zq::test;

namespace {

QString NameOf(const QWidget* w) { return w ? w->objectName() : QStringLiteral("none"); }

// The wait window, shown.
WaitWindow* ShownWaitWindow() {
  auto* wait = qobject_cast<WaitWindow*>(QApplication::activeModalWidget());
  return wait && wait->isVisible() ? wait : nullptr;
}

class WaitWindowRig : public DriveRig {};

// ---- the IP table stays in front ----

TEST_F(WaitWindowRig, IpTableSaveOnASilentDriveKeepsTheTableInFront) {
  AppRun& r = StartEthernet();
  EthernetToolsWiring* tools = EthernetToolsOf(r.form());
  ASSERT_NE(tools, nullptr);
  IPTableTimings it;
  it.ackWaitMs = 1500;
  tools->ipTable().SetTimings(it);
  ClickDriveMenu(r.ui().MenuIPtable);
  IPDialog& table = tools->ipDialog();
  ASSERT_TRUE(table.isVisible());
  Click(table.findChild<QPushButton*>("ReadFromDrive"));
  ASSERT_EQ(prompt.Texts(), QStringList{"IP table upload from drive successful."});
  prompt.Clear();
  udpDrive.silent = true;

  bool running = false;
  bool waitSeen = false;
  // Whatever stood in front of the table while the save ran: the window the
  // wait window belongs to, and the window active.
  QStringList waitOver, active;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!running) return;
    if (WaitWindow* wait = ShownWaitWindow()) {
      waitSeen = true;
      QWindow* over = wait->windowHandle() ? wait->windowHandle()->transientParent() : nullptr;
      if (wait->parentWidget() != &table || over != table.windowHandle())
        waitOver << NameOf(wait->parentWidget());
    }
    if (QWidget* a = QApplication::activeWindow(); a && a != &table && !qobject_cast<WaitWindow*>(a))
      active << NameOf(a);
  });
  watch.start();
  running = true;
  Click(table.findChild<QPushButton*>("SaveToDrive"));
  // The message that ends it is answered: the table is in front again.
  Settle(100);
  running = false;
  watch.stop();

  EXPECT_EQ(prompt.Texts(), QStringList{"The IP table download was not acknowledged."});
  EXPECT_EQ(prompt.Requests().front().owner, &table);
  EXPECT_TRUE(waitSeen);
  EXPECT_EQ(waitOver.join(' ').toStdString(), "");
  active.removeDuplicates();
  EXPECT_EQ(active.join(' ').toStdString(), "");
  EXPECT_TRUE(table.isVisible());
  EXPECT_EQ(QApplication::activeWindow(), &table);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- the busy pointer ----

// Passes every prompt on to the script, noting the pointer while it is up.
class PointerAtPrompts : public PromptResponder {
 public:
  explicit PointerAtPrompts(ScriptedPrompt& script) : script_(script), previous_(Prompt::Responder()) {
    Prompt::SetResponder(this);
  }
  ~PointerAtPrompts() override { Prompt::SetResponder(previous_); }
  PromptReply Respond(const PromptRequest& request) override {
    const QCursor* cursor = QApplication::overrideCursor();
    if (cursor) busyAt << request.text;
    return script_.Respond(request);
  }
  QStringList busyAt;  // the prompts the busy pointer stood over

 private:
  ScriptedPrompt& script_;
  PromptResponder* previous_;
};

struct QuestionCase {
  const char* name;
  const char* question;
};

const QuestionCase kQuestions[] = {
    {"Restore", "Do you want to erase all the information in your drive and restore factory default values?"},
    {"Upload",
     "You have made changes without Saving or Downloading.  Do you really want to upload and replace your program?"},
    {"Download",
     "You have not set the load inertia in the Motor Settings.  The electronic damping and anti-resonance will work "
     "better if you set the load inertia accurately.  Do you want to download your settings anyway?"},
};

class BusyPointer : public WaitWindowRig, public ::testing::WithParamInterface<QuestionCase> {};

INSTANTIATE_TEST_SUITE_P(Questions, BusyPointer, ::testing::ValuesIn(kQuestions),
                         [](const auto& info) { return std::string(info.param.name); });

// The question the exchange asks before it talks to the drive has no busy
// pointer over it, nor has any message of the exchange; once the program
// waits on the drive, the pointer says so, and it is gone at the end.
TEST_P(BusyPointer, StandsOnlyWhileTheProgramWaitsOnTheDrive) {
  const QuestionCase& c = GetParam();
  AppRun& r = StartSerial();
  SelectModel("ZQ2-24S");
  if (HasFailure()) return;
  LinkTimings lt = link().Timings();
  lt.replyMs = 1500;
  link().SetTimings(lt);
  serialDrive.id.model = 20;
  serialDrive.id.image = RecordImage(r.state(), r.state().doc.Current());
  if (HasFailure()) return;
  serialDrive.replyDelayMs = 100;
  r.state().doc.DataChanged = QByteArray(c.name) == "Upload";
  r.state().InertiaSet = QByteArray(c.name) != "Download";
  Settle();
  serialDrive.ClearLog();
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  prompt.Push(QByteArray(c.name) == "Download" ? PromptAnswer::Yes : PromptAnswer::Ok);
  PointerAtPrompts pointer(prompt);

  bool running = false;
  // The pointer each time the program waited on the drive.
  int waits = 0;
  QStringList notBusy;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!running || WaitDepth() == 0) return;
    ++waits;
    const QCursor* cursor = QApplication::overrideCursor();
    if (!cursor || cursor->shape() != Qt::BusyCursor)
      notBusy << (cursor ? QString::number(cursor->shape()) : QStringLiteral("none"));
  });
  watch.start();
  running = true;
  if (QByteArray(c.name) == "Restore") ClickDriveMenu(r.ui().MenuRestore);
  else ClickAt(QByteArray(c.name) == "Upload" ? r.ui().Upload : r.ui().Download);
  running = false;
  watch.stop();

  ASSERT_FALSE(prompt.Texts().isEmpty());
  EXPECT_EQ(prompt.Texts().first().toStdString(), c.question);
  EXPECT_EQ(pointer.busyAt.join(" | ").toStdString(), "");
  EXPECT_FALSE(serialDrive.Commands().isEmpty());
  EXPECT_GT(waits, 0);
  notBusy.removeDuplicates();
  EXPECT_EQ(notBusy.join(' ').toStdString(), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// ---- keys in the wait window ----

struct KeyCase {
  const char* name;
  int key;  // 0: a click on Cancel
  bool cancels;
};

const KeyCase kKeys[] = {
    {"Return", Qt::Key_Return, false},
    {"Enter", Qt::Key_Enter, false},
    {"Escape", Qt::Key_Escape, true},
    {"click", 0, true},
};

class WaitWindowKeys : public WaitWindowRig, public ::testing::WithParamInterface<KeyCase> {};

INSTANTIATE_TEST_SUITE_P(Keys, WaitWindowKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear Fault on a drive that does not answer its status: a stray Enter in
// the wait window leaves the wait as it was (the drive's silence is told in
// the end); Esc and a click on Cancel end it at once, saying nothing.
TEST_P(WaitWindowKeys, OnlyEscAndAClickCancel) {
  const KeyCase& c = GetParam();
  AppRun& r = StartSerial();
  MenuTimings mt = menus().Timings();
  mt.statusReplyMs = 2000;
  menus().SetTimings(mt);
  serialDrive.failure = sim::Failure::Silent;
  Settle();
  serialDrive.ClearLog();
  prompt.Clear();

  bool running = false;
  bool cancelled = false, stillUp = false;
  QString focus;
  DoWhen during([&] { return running && ShownWaitWindow(); },
                [&] {
                  WaitWindow* wait = ShownWaitWindow();
                  if (c.key == 0) {
                    ClickAt(wait->findChild<QPushButton*>("Cancel"));
                  } else {
                    QWidget* target = wait->focusWidget() ? wait->focusWidget() : wait;
                    focus = NameOf(target);
                    QTest::keyClick(target, static_cast<Qt::Key>(c.key));
                  }
                  QApplication::processEvents();
                  cancelled = wait->Cancelled();
                  stillUp = wait->isVisible();
                });
  running = true;
  ClickDriveMenu(r.ui().MenuClearFault);
  running = false;
  Settle(100);

  ASSERT_TRUE(during.done);
  EXPECT_EQ(cancelled, c.cancels) << "focus: " << focus.toStdString();
  EXPECT_EQ(stillUp, !c.cancels);
  EXPECT_EQ(prompt.Texts().join(" | ").toStdString(),
            c.cancels ? "" : "Drive is not reporting whether or not the fault has been cleared.");
  EXPECT_EQ(serialDrive.Commands().last(), "n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
