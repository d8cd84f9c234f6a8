#include "common/FormRegistry.h"
#include "common/Prompt.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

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
