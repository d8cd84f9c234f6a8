/*
 * Closes the program by window and by menu and checks the question asked, the drive stop, the
 * saved settings and the recorded end code. The tests run on the bare shell, so the stop hook is a
 * lambda that counts or logs its calls. Answers must be scripted before the close is requested. A
 * cancelled or refused close leaves the program open with no end code.
 */
#include <QCloseEvent>
#include <QFile>
#include <gtest/gtest.h>

#include "app_fixture.h"

namespace zq::test {
namespace {

// Compared as a whole, including the two spaces between the sentences.
const QString kQuit = QStringLiteral(
    "You have made changes without Saving or Downloading.  Do you really want to quit?");

// Both close paths: the window's close request and File > Exit.
enum class Path { CloseBox, MenuExit };

void RequestClose(AppRun& r, Path path) {
  if (path == Path::CloseBox) r.form().close();
  else r.ui().MenuExit->trigger();
}

// Cancel clicked, or Enter: the question's default keeps the program open.
TEST_F(ShellTest, CancelOnTheQuitQuestionKeepsTheProgramAndItsData) {
  for (const auto& [path, enter] : {std::pair{Path::CloseBox, false}, std::pair{Path::MenuExit, false},
                                    std::pair{Path::CloseBox, true}}) {
    // Traces read 0, 10 and 1: the tens digit is the path, the last digit is Enter.
    SCOPED_TRACE(static_cast<int>(path) * 10 + enter);
    // The settings file is kept between passes, so a save made by an earlier pass would also break
    // the "absent" check below.
    AppRun& r = Start();
    int stops = 0;
    r.form().hooks.sendCanOpenStop = [&] { ++stops; };
    r.state().doc.Configs[2].ConfigName = "Conveyor";
    r.state().doc.DataChanged = true;
    r.ui().txtIPComboBox->setEditText("10.9.9.9");
    // Forgets earlier prompts, so the lists below hold only what this close asks.
    prompt.Clear();
    if (enter) prompt.PushEnter();
    else prompt.Push(PromptAnswer::Cancel);
    RequestClose(r, path);
    EXPECT_EQ(prompt.Texts(), QStringList{kQuit});
    EXPECT_EQ(prompt.Titles(), QStringList{"Quit"});
    EXPECT_EQ(prompt.Requests()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(prompt.Requests()[0].icon, PromptIcon::Question);
    EXPECT_EQ(prompt.Requests()[0].defaultAnswer, PromptAnswer::Cancel);
    EXPECT_TRUE(r.form().isVisible());
    EXPECT_TRUE(r.endCodes.empty());
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(r.state().doc.DataChanged);
    EXPECT_EQ(r.state().doc.Configs[2].ConfigName, "Conveyor");
    // Nothing written.
    EXPECT_EQ(r.app->settings().Get("Startup", "DriveIPAddr1", "absent"), "absent");
  }
}

TEST_F(ShellTest, ConfirmedOrUnchangedCloseStopsTheDriveSavesAndEnds) {
  struct Case {
    bool changed;
    Path path;
  };
  for (const Case c : {Case{true, Path::CloseBox}, Case{false, Path::CloseBox},
                       Case{true, Path::MenuExit}, Case{false, Path::MenuExit}}) {
    SCOPED_TRACE(testing::Message() << c.changed << static_cast<int>(c.path));
    // The previous pass saved its settings, which would break the "absent" check in the hook. The
    // old program object goes before its file does.
    run.reset();
    QFile::remove(SettingsFile());
    AppRun& r = Start();
    QStringList order;
    // Runs during the close and finds commPort still unwritten, which proves that the drive is
    // stopped before settings are saved.
    r.form().hooks.sendCanOpenStop = [&] {
      order << "b";
      EXPECT_EQ(r.app->settings().Get("Startup", "commPort", "absent"), "absent");
    };
    r.state().doc.DataChanged = c.changed;
    prompt.Clear();
    // Scripted even for unchanged data, where it stays unused because no question is asked.
    prompt.Push(PromptAnswer::Ok);
    RequestClose(r, c.path);
    EXPECT_EQ(prompt.Texts().size(), c.changed ? 1 : 0);
    EXPECT_EQ(order, QStringList{"b"});
    EXPECT_EQ(r.endCodes, std::vector<int>{0});
    EXPECT_EQ(r.app->settings().Get("Startup", "optSerial", "absent"), "False");
    EXPECT_EQ(r.app->settings().Get("Startup", "DriveIPAddr0", "absent"), "192.168.0.40");
  }
}

// While an outside tool runs the close box does nothing, without a word.
TEST_F(ShellTest, CloseIsRefusedWhileAnOutsideToolRuns) {
  for (bool flashTool : {false, true}) {
    AppRun& r = Start();
    (flashTool ? r.state().FlashToolProcess : r.state().ProgrammerProcess) = true;
    // Unsaved changes would normally raise the quit question, so an empty prompt list shows that
    // the refusal comes first.
    r.state().doc.DataChanged = true;
    prompt.Clear();
    EXPECT_FALSE(r.form().close());
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_TRUE(r.form().isVisible());
    EXPECT_TRUE(r.endCodes.empty());
  }
}

}  // namespace
}  // namespace zq::test
