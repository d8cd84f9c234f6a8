// What must still happen when a conversation with the drive is not taken runs
// once the running one has ended: from the event loop, in the order handed
// over, never inside another conversation, and not at all when its owner has
// gone.
#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "common/Conversation.h"
#include "common/Wait.h"

using namespace zq;

namespace conversation_after_test {
namespace {

TEST(ConversationAfterCurrent, RunsOnceTheRunningOneHasEndedInTurn) {
  QObject owner;
  auto gone = std::make_unique<QObject>();
  QStringList ran;
  const auto record = [&ran](const QString& what) {
    ran << what + (Conversation::Running() ? " inside" : "");
  };
  {
    Conversation first(QStringLiteral("first"));
    ASSERT_TRUE(first.Taken());
    Conversation second(QStringLiteral("second"));
    EXPECT_FALSE(second.Taken());  // one at a time
    Conversation::AfterCurrent(&owner, [&] { record("a"); });
    Conversation::AfterCurrent(gone.get(), [&] { record("gone"); });
    Conversation::AfterCurrent(&owner, [&] {
      record("b");
      // One that finds another running by then waits for its end.
      Conversation third(QStringLiteral("third"));
      Conversation::AfterCurrent(&owner, [&] { record("c"); });
      DelayMs(20);
      record("b ends");
    });
    DelayMs(30);
    EXPECT_TRUE(ran.isEmpty()) << ran.join(", ").toStdString();
    gone.reset();
  }
  EXPECT_TRUE(ran.isEmpty());  // not from inside the end of the conversation
  EXPECT_TRUE(WaitUntil([&] { return ran.size() >= 4; }, 2000));
  DelayMs(20);
  EXPECT_EQ(ran.join(", "), "a, b, b ends inside, c");
  EXPECT_FALSE(Conversation::Running());

  // With none running, soon.
  Conversation::AfterCurrent(&owner, [&] { record("d"); });
  EXPECT_EQ(ran.size(), 4);
  EXPECT_TRUE(WaitUntil([&] { return ran.size() >= 5; }, 2000));
  EXPECT_EQ(ran.join(", "), "a, b, b ends inside, c, d");
}

}  // namespace
}  // namespace conversation_after_test
