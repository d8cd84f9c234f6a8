// File > Open through the main window's menu opens the drive the file names,
// or changes nothing: a version 3.0.x file (no interface lines) opens as the
// serial drive its model entry names, on the Serial option; an older file
// naming Ethernet first opens from the list that holds its drive; a file
// whose sub-model entry the model does not list is refused before anything
// is selected, a 16-configuration job left as it was.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "files/ConfigFile.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/param_name.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// The files the file tests read (this program's own data folder is empty).
QByteArray FileFixture(const char* name) {
  QFile f(QDir::cleanPath(QStringLiteral(ZQ_TEST_DATA_DIR "/../../files/data/") + QLatin1String(name)));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
  return f.readAll();
}

QByteArray WithLine(QByteArray file, int line, const QByteArray& text) {
  QList<QByteArray> lines = file.split('\n');
  lines[line] = text + "\r";
  return lines.join('\n');
}

class NamedDrive : public ProgramRig {
 protected:
  // File > Open with the mouse, OK to the question about unsaved records
  // when there is one; what was said.
  QStringList OpenThroughMenu(const QString& path) {
    prompt.Clear();
    if (run->state().doc.DataChanged) prompt.Push(PromptAnswer::Ok);
    prompt.PushText(path);
    ClickMenuEntry(run->ui().MenuFile, run->ui().MenuOpen);
    QApplication::processEvents();
    const QStringList said = prompt.Texts();
    prompt.Clear();
    return said;
  }
};

struct FromRow {
  const char* name;
  Drive before;  // the drive chosen before the file is opened
};

void PrintTo(const FromRow& r, std::ostream* os) { *os << r.name; }

class FileFrom : public NamedDrive, public ::testing::WithParamInterface<FromRow> {};

INSTANTIATE_TEST_SUITE_P(Interfaces, FileFrom,
                         ::testing::Values(FromRow{"FromEthernet", Ethernet("KEVA5-48E")},
                                           FromRow{"FromSerial", Serial("KOB1101", "00")}),
                         [](const auto& info) { return ParamName(info.param.name); });

// A version 3.0.11 file of 16 records whose model entry 5 is the serial
// list's ZQ5-48-Z: it opens as that drive on the Serial option, whichever
// drive and interface were chosen, and Save As writes it as that drive's job.
TEST_P(FileFrom, AVersion3_0FileOpensAsTheSerialDriveItsEntryNames) {
  AppRun& r = GetParam().before.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, GetParam().before);
  QByteArray file = FileFixture("v3_0_11.zq");
  ASSERT_EQ(file.split('\n').value(1).trimmed(), "6,\"; drive model\"");
  const QString path = dir.filePath(QStringLiteral("three.zq"));
  WriteFileBytes(path, WithLine(file, 1, "5,\"; drive model\""));

  const QStringList said = OpenThroughMenu(path);
  ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();  // the file chooser alone
  EXPECT_TRUE(r.ui().optSerial->isChecked());
  EXPECT_FALSE(r.ui().optEthernet->isChecked());
  EXPECT_TRUE(r.ui().ModelList->isVisible());
  EXPECT_EQ(r.ui().ModelList->currentText(), "ZQ5-48-Z");
  EXPECT_EQ(r.state().sel.ModelNumber, 25);
  EXPECT_EQ(r.state().doc.Configs[9].ConfigName, "Old 9");
  EXPECT_EQ(r.state().doc.Configs[15].ConfigName, "Old F");
  EXPECT_TRUE(r.form().windowTitle().endsWith(" - " + path)) << r.form().windowTitle().toStdString();
  EXPECT_FALSE(r.state().doc.DataChanged);

  const QList<QByteArray> saved = SaveAs(r, dir.filePath(QStringLiteral("again.zq"))).split('\n');
  ASSERT_GT(saved.size(), 5);
  EXPECT_EQ(saved[1].trimmed(), "#FALSE#");  // the Ethernet option
  EXPECT_EQ(saved[3].trimmed(), "5,\"; drive model\"");
}

// A version 1.2.0 file of one record names Ethernet first; its drive code 0
// is the ZQ2-24S, which only the serial list holds: it opens as that drive on
// the Serial option, whichever drive and interface were chosen.
TEST_P(FileFrom, AVersion1FileOpensAsTheDriveItsCodeNames) {
  AppRun& r = GetParam().before.ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, GetParam().before);
  const QString path = dir.filePath(QStringLiteral("v1.cnf"));
  WriteFileBytes(path, FileFixture("v1_2_0.zq"));

  const QStringList said = OpenThroughMenu(path);
  ASSERT_EQ(said.size(), 1) << said.join(" | ").toStdString();  // the file chooser alone
  EXPECT_TRUE(r.ui().optSerial->isChecked());
  EXPECT_EQ(r.ui().ModelList->currentText(), "ZQ2-24S");
  EXPECT_EQ(r.state().sel.ModelNumber, 20);
  EXPECT_EQ(r.state().doc.Configs[0].RS485Address, "2");
  EXPECT_EQ(r.state().doc.Configs[0].FileSpareLong, 88);
  EXPECT_EQ(r.state().ConfigFileName, path.toStdString());
}

// KEVA5-48E: a job of 16 configurations from its file, configuration 5
// chosen and changed (not saved). File > Open of a file naming the Ethernet
// KOB2321 with a sub-model entry that model does not list (40, or the one
// just past its list): the message names the line, and the job stays as it
// was: the 16 buttons, the configuration chosen, the I/O button, the caption,
// the records and the unsaved mark. The next Save writes the job, 16
// configurations.
struct SubModelRow {
  const char* name;
  int entry;  // -1: the one just past the list
};

void PrintTo(const SubModelRow& row, std::ostream* os) { *os << row.name; }

class RefusedSubModel : public NamedDrive, public ::testing::WithParamInterface<SubModelRow> {};

INSTANTIATE_TEST_SUITE_P(NamedDrive, RefusedSubModel,
                         ::testing::Values(SubModelRow{"Forty", 40}, SubModelRow{"JustPastTheList", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(RefusedSubModel, AFileRefusedForItsSubModelLeavesASixteenConfigurationJob) {
  AppRun& r = StartEthernet();
  int entry = GetParam().entry;
  if (entry < 0) {
    // As many as the KOB2321's sub-model list holds.
    SelectDrive(r, Ethernet("KOB2321"));
    entry = r.ui().SubModelList->count();
    ASSERT_GT(entry, 0);
  }
  SelectDrive(r, Ethernet("KEVA5-48E"));
  const QString job = dir.filePath(QStringLiteral("job.zq"));
  QByteArray saved;
  ASSERT_NO_FATAL_FAILURE(WriteAsSixteenConfigurations(job, SaveAs(r, job), &saved));
  ASSERT_EQ(OpenThroughMenu(job).size(), 1);
  ASSERT_EQ(ConfigButtonsShown(*run), kConfigCount);
  Click(r.form().configButton(5));
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 5);
  prompt.PushText(QStringLiteral("2500"));
  ClickDriveMenu(r.ui().MenuQuickDecel);
  ASSERT_EQ(r.state().doc.Configs[5].QuickDecel, 2500);
  ASSERT_TRUE(r.state().doc.DataChanged);
  ASSERT_TRUE(r.ui().IO->isVisible());
  const Held before = HeldBy(r);

  const int kob = r.ui().eModelList->findText(QStringLiteral("KOB2321"));
  ASSERT_GE(kob, 0);
  const QString path = dir.filePath(QStringLiteral("kob.zq"));
  WriteFileBytes(path, WithLine(WithLine(saved, 2, QByteArray::number(entry)), 3,
                                QByteArray::number(kob) + ",\"; drive model\""));
  const QStringList said = OpenThroughMenu(path);
  // The question about the unsaved change, the file chooser, the message.
  ASSERT_EQ(said.size(), 3) << said.join(" | ").toStdString();
  EXPECT_EQ(said[2], "Error: couldn't read config file.  " + path +
                         QStringLiteral("\nLine 3: sub-model entry %1 does not exist for this model.").arg(entry));
  ExpectSame(before, HeldBy(r));
  EXPECT_TRUE(r.ui().MenuMultipleConfigs->isChecked());
  EXPECT_EQ(ConfigButtonsShown(*run), kConfigCount);
  EXPECT_TRUE(r.form().configButton(5)->pressed());
  EXPECT_TRUE(r.ui().IO->isVisible());
  EXPECT_TRUE(r.ui().optEthernet->isChecked());
  EXPECT_EQ(r.ui().eModelList->currentText(), "KEVA5-48E");
  EXPECT_TRUE(r.form().windowTitle().endsWith(" - " + job)) << r.form().windowTitle().toStdString();

  const QStringList told = Save(r);
  EXPECT_EQ(told, QStringList{"Data saved to file: " + job});
  const QByteArray written = FileContents(job);
  EXPECT_EQ(written.split('\n').value(4).trimmed(), "#TRUE#");
  cfgfile::ReadResult back;
  try {
    back = cfgfile::ReadConfigFile(written.toStdString(), cfgfile::Records{});
  } catch (const cfgfile::FileFailure& f) {
    FAIL() << f.Description();
  }
  EXPECT_EQ(back.recordCount, kConfigCount);
  EXPECT_EQ(back.configs[5].QuickDecel, 2500);
  EXPECT_FALSE(r.state().doc.DataChanged);
}

}  // namespace
}  // namespace zq::test
