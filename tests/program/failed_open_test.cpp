// File > Open of a file that is no configuration file the program can take (a
// damaged one, or another kind of file under its name) names the line at
// fault and leaves the program as the user saw it: every record field by
// field, the unsaved mark, the file name, and what the main window shows.
#include <QApplication>
#include <QFile>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "files/ConfigFile.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

class FailedOpen : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
  void OpenThroughMenu(const QString& path) {
    prompt.Clear();
    if (run->state().doc.DataChanged) prompt.Push(PromptAnswer::Ok);  // the question about unsaved records
    prompt.PushText(path);
    ClickMenuEntry(run->ui().MenuFile, run->ui().MenuOpen);
    QApplication::processEvents();
  }
};

QByteArray AsUtf16(const QByteArray& text) {
  QByteArray out("\xFF\xFE", 2);
  for (char c : text) out.append(c).append('\0');
  return out;
}

TEST_F(FailedOpen, NamesTheLineAndLeavesWhatTheUserSaw) {
  AppRun& r = StartSerial(false);
  PerformAll(Main(), QString(), {Choose("", "ModelList", "ZQ5-48-Z")});
  ASSERT_FALSE(HasFatalFailure());
  // Saved, and opened again with its 16 configurations shown.
  const QString mine = dir.filePath(QStringLiteral("mine.zq"));
  QByteArray saved;
  ASSERT_NO_FATAL_FAILURE(WriteAsSixteenConfigurations(mine, SaveAs(*run, mine), &saved));
  ASSERT_GT(saved.count('\n'), 100);
  OpenThroughMenu(mine);
  ASSERT_TRUE(r.form().configButton(15)->isVisible());
  prompt.Clear();
  // Changed since the save, on another configuration than 0.
  Click(r.form().configButton(5));
  PerformAll(Main(), QString(),
             {Click("", "Motor"), Type("MotorDialog", "txtDriveCurrent", "1.37"), Click("MotorDialog", "OK"),
              Click("", "Encoder"), Tick("EncoderDialog", "chkStallDetect"), Click("EncoderDialog", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  NoPrompts("the changes");
  ASSERT_TRUE(r.state().doc.DataChanged);
  const Held before = HeldBy(*run);

  QByteArray ipTable;
  for (int i = 0; i < 66; ++i) ipTable += QByteArray::number(i < 64 ? 10 + i % 4 : i == 64 ? 1 : 200) + "\r\n";
  const int recordFive = saved.indexOf("Switch Position 5");
  ASSERT_GT(recordFive, 0);
  struct Case {
    const char* what;
    QByteArray bytes;
    qsizetype line;  // the line the message names
  };
  const Case cases[] = {
      {"cut short in configuration 5", saved.left(recordFive + 40), saved.left(recordFive + 40).count('\n') + 1},
      {"a letter in a number", QByteArray(saved).replace(saved.indexOf(",2000"), 5, ",20x0"),
       saved.left(saved.indexOf(",2000")).count('\n') + 1},
      {"UTF-16 text", AsUtf16(saved), 1},
      {"empty", QByteArray(), 1},
      // Numbers pass for the version and the flags: the model line is at fault.
      {"an IP table", ipTable, 4},
      {"a printed report", QByteArray("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"), 1},
      {"a picture", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01", 14) + QByteArray(300, '\x7F'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir.filePath(QStringLiteral("other.zq"));
    {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(c.bytes);
    }
    OpenThroughMenu(path);
    ASSERT_FALSE(HasFatalFailure());
    const QStringList told = prompt.Texts();
    // The question about the unsaved records, the file chooser, the message.
    ASSERT_EQ(told.size(), 3) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[2].contains(path)) << told[2].toStdString();
    EXPECT_TRUE(told[2].contains(QStringLiteral("\nLine %1: ").arg(c.line))) << told[2].toStdString();
    EXPECT_FALSE(told[2].contains(QStringLiteral("not found"), Qt::CaseInsensitive)) << told[2].toStdString();
    ExpectSame(before, HeldBy(*run));
  }

  // A file gone between the choice and the reading: said so, nothing changes.
  OpenThroughMenu(dir.filePath(QStringLiteral("gone.zq")));
  EXPECT_EQ(prompt.Texts().value(2), QStringLiteral("Error: could not open file."));
  ExpectSame(before, HeldBy(*run));

  // The file saved before opens: the test's way of opening reaches the program.
  OpenThroughMenu(mine);
  EXPECT_EQ(prompt.Texts().size(), 2) << prompt.Texts().join(" | ").toStdString();
  EXPECT_FALSE(r.state().doc.DataChanged);
  EXPECT_NE(r.state().doc.Configs[5].RunCurrent, 1.37);
}

}  // namespace
}  // namespace zq::test
