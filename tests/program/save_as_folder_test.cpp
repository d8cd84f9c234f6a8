// File > Save As onto the name of a folder is refused at once, with one
// message and no question about replacing it; the folder, the job's file and
// what the program shows and holds stay as they were.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "program/program_rig.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

class SaveAsFolder : public ProgramRig {};

TEST_F(SaveAsFolder, IsRefusedAtOnceWithOneMessage) {
  // The name as typed in the file dialog, which the default extension makes
  // the folder's, and the folder's name as it stands.
  for (const char* typed : {"plant", "plant.zq"}) {
    SCOPED_TRACE(typed);
    QTemporaryDir here;
    ASSERT_TRUE(QDir(here.path()).mkpath("plant.zq/old"));
    const QString job = here.filePath("job.zq");
    AppRun& r = SaveAndReopenJob(Serial("ZQ5-48-Z"), false, job, [](AppState& s) { s.doc.Configs[0].Speed = 7.5; });
    ASSERT_FALSE(HasFatalFailure());
    const QByteArray jobBytes = FileContents(job);
    r.state().doc.DataChanged = true;  // a change not saved yet
    const Held before = HeldBy(r);

    prompt.Clear();
    prompt.PushText(here.filePath(QString::fromLatin1(typed)));
    prompt.fallback.answer = PromptAnswer::Yes;  // a question about replacing the folder would be answered Yes
    ClickMenuEntry(r.ui().MenuFile, r.ui().MenuSaveAs);
    QApplication::processEvents();

    ASSERT_EQ(prompt.Requests().size(), 2u) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(prompt.Requests()[0].kind, PromptKind::SaveFile);
    const PromptRequest& said = prompt.Requests()[1];
    EXPECT_EQ(said.kind, PromptKind::Message);
    EXPECT_EQ(said.text, QStringLiteral("plant.zq is a folder.\nChoose another name for the file."));
    EXPECT_EQ(said.title, QStringLiteral("Save As"));
    EXPECT_EQ(said.buttons, PromptButtons::Ok);
    EXPECT_EQ(said.icon, PromptIcon::Warning);
    ExpectSame(before, HeldBy(r));
    EXPECT_TRUE(QFileInfo(here.filePath("plant.zq")).isDir());
    EXPECT_EQ(QDir(here.filePath("plant.zq")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"old"});
    EXPECT_EQ(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{"job.zq", "plant.zq"}));
    EXPECT_EQ(FileContents(job), jobBytes);
    prompt.Clear();
  }
}

}  // namespace
}  // namespace zq::test
