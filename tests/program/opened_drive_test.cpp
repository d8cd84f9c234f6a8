// A document is the drive and the configuration count its file names, as the
// main window shows them: File > Open of a one-configuration file hides the
// 16 configuration buttons, an Upload or a factory restore that replaces one
// of 16 configurations keeps them, a file naming a drive the model lists do
// not hold is refused with nothing changed, an old file opens as its drive
// whatever interface was chosen, the report of 16 configurations covers
// them, and a save onto a full disk says so.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "files/ConfigFile.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/full_disk.h"
#include "support/param_name.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

class OpenedDrive : public ProgramRig {
 protected:
  QWidget* Main() { return &run->form(); }
  // The configuration buttons pressed, as hexadecimal digits.
  QString Pressed() {
    QString out;
    for (int k = 0; k < kConfigCount; ++k)
      if (run->form().configButton(k)->pressed()) out += QString::number(k, 16).toUpper();
    return out;
  }
  // The selected drive saved, then written back as a file of 16 configurations
  // (`record` changes the records before the save) and opened.
  QString OpenSixteen(const std::function<void(cfgfile::Records&)>& records = nullptr) {
    if (records) records(run->state().doc.Configs);
    const QString path = dir.filePath(QStringLiteral("sixteen.zq"));
    const QByteArray saved = SaveAs(*run, path);
    WriteAsSixteenConfigurations(path, saved);
    OpenFile(*run, path);
    EXPECT_EQ(ConfigButtonsShown(*run), kConfigCount);
    return path;
  }
};

// ---- the configuration count -------------------------------------------------

struct OneFileRow {
  const char* name;
  const char* modelLine;  // the file's model line, as saved when empty
};

void PrintTo(const OneFileRow& r, std::ostream* os) { *os << r.name; }

class OneConfigurationFile : public OpenedDrive, public ::testing::WithParamInterface<OneFileRow> {};

INSTANTIATE_TEST_SUITE_P(Files, OneConfigurationFile,
                         ::testing::Values(OneFileRow{"OfTheDriveSelected", ""},
                                           OneFileRow{"NamingNoModel", "-1,\"; drive model\""}),
                         [](const auto& info) { return ParamName(info.param.name); });

// KOB1101-1E: a 16-configuration job open, configuration 3 chosen; File >
// Open of a file saved as one configuration hides the buttons and selects
// configuration 0, whether the file selects its model or names none. A KWL
// setting made then goes into configuration 0, which the file saved holds
// and a new start shows.
TEST_P(OneConfigurationFile, HidesTheSixteenButtons) {
  AppRun& r = StartEthernet();
  SelectDrive(r, Ethernet("KOB1101", "1E"));
  const QString one = dir.filePath(QStringLiteral("one.zq"));
  QByteArray oneBytes = SaveAs(r, one);
  if (*GetParam().modelLine) {
    QList<QByteArray> lines = oneBytes.split('\n');
    lines[3] = QByteArray(GetParam().modelLine) + "\r";
    WriteFileBytes(one, lines.join('\n'));
  }
  OpenSixteen();
  if (HasFatalFailure()) return;
  Click(r.form().configButton(3));
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 3);

  OpenFile(r, one);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(r.ui().MenuMultipleConfigs->isChecked());
  EXPECT_EQ(ConfigButtonsShown(*run), 0);
  EXPECT_FALSE(r.ui().lblConfigName->isVisible());
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, 0);

  PerformAll(Main(), QString(),
             {Click("", "Motion"), Click("MotionMenu", "KWLmode"),
              Type("KWLdialogFlexIOKOB11", "txtTxDelay", "7"), Click("KWLdialogFlexIOKOB11", "OK")});
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.state().doc.Configs[0].TxDelay, 7) << prompt.Texts().join(" | ").toStdString();
  const QString again = dir.filePath(QStringLiteral("again.zq"));
  const QByteArray saved = SaveAs(r, again);
  EXPECT_EQ(saved.split('\n').value(4).trimmed(), "#FALSE#");

  AppRun& next = StartEthernet();
  OpenFile(next, again);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(ConfigButtonsShown(*run), 0);
  EXPECT_EQ(next.state().doc.CurrentConfigIndex, 0);
  EXPECT_EQ(next.state().doc.Configs[0].TxDelay, 7);
  EXPECT_EQ(next.state().doc.Configs[0].OpMode, static_cast<int32_t>(OpModeCode::KwlMode));
}

enum class Replacer { Upload, Restore };

struct CountRow {
  const char* name;
  Replacer command;
  int driveModel;  // what the drive on the line says it is
  bool sixteenKept = true;
};

void PrintTo(const CountRow& r, std::ostream* os) { *os << r.name; }

class CountKept : public OpenedDrive, public ::testing::WithParamInterface<CountRow> {};

INSTANTIATE_TEST_SUITE_P(Commands, CountKept,
                         ::testing::Values(CountRow{"Upload", Replacer::Upload, 25},
                                           CountRow{"UploadFromAnotherModel", Replacer::Upload, 29, false},
                                           CountRow{"FactoryRestore", Replacer::Restore, 25}),
                         [](const auto& info) { return ParamName(info.param.name); });

// A 16-configuration ZQ5-48-Z document from its file, configuration E
// chosen, its Motor window open: Upload (OK to replacing configuration 0)
// puts the drive's record into configuration 0, a factory restore into E;
// the 16 buttons stay, the one the command replaced is chosen, and the file
// saved after holds 16 configurations. An Upload from a drive of another
// model whose Drive menu does not offer the 16 (no serial model's does)
// leaves one configuration, the one uploaded: no buttons, the others, no
// longer shown, that model's defaults with the uploaded motor, and the file
// saved holds one.
TEST_P(CountKept, ReplacingOneOfSixteenConfigurationsKeepsThem) {
  const CountRow& row = GetParam();
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  OpenSixteen();
  if (HasFatalFailure()) return;
  Click(r.form().configButton(14));
  Click(r.ui().Motor);
  ASSERT_FALSE(HasFatalFailure());
  const auto before = r.state().doc.Configs;
  DriveConfig drives = before[0];
  drives.RunCurrent = 1.5;
  drives.QuickDecel = 2345;
  serialDrive.id.model = row.driveModel;
  serialDrive.id.image = RecordImage(r.state(), drives);
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;  // every question and message
  const int target = row.command == Replacer::Upload ? 0 : 14;

  ActivateWindowOf(Main());
  if (row.command == Replacer::Upload) ClickAt(r.ui().Upload);
  else ClickDriveMenu(r.ui().MenuRestore);
  Settle(100);
  const QString told = prompt.Texts().join(" | ");

  ASSERT_EQ(r.state().doc.Configs[target].RunCurrent, 1.5) << told.toStdString();
  EXPECT_EQ(r.state().doc.Configs[target].QuickDecel, 2345);
  auto others = r.state().doc.Configs;
  others[target] = before[target];
  if (row.sixteenKept) {
    EXPECT_TRUE(SameRecords(before, others)) << "another configuration changed";
  } else {
    for (int k = 1; k < kConfigCount; ++k) {
      const DriveConfig& c = r.state().doc.Configs[static_cast<size_t>(k)];
      EXPECT_TRUE(c.Unconfigured) << k;
      EXPECT_EQ(c.ConfigName, DefaultConfigName(k));
      EXPECT_EQ(c.Motor.PartNoX, r.state().doc.Configs[0].Motor.PartNoX) << k;
    }
  }
  EXPECT_EQ(r.ui().MenuMultipleConfigs->isChecked(), row.sixteenKept) << told.toStdString();
  EXPECT_EQ(ConfigButtonsShown(*run), row.sixteenKept ? kConfigCount : 0);
  EXPECT_EQ(r.ui().lblConfigName->isVisible(), row.sixteenKept);
  EXPECT_EQ(r.state().doc.CurrentConfigIndex, target);
  EXPECT_EQ(Pressed(), QString::number(target, 16).toUpper());
  const QByteArray saved = SaveAs(r, dir.filePath(QStringLiteral("after.zq")));
  EXPECT_EQ(saved.split('\n').value(4).trimmed(), row.sixteenKept ? "#TRUE#" : "#FALSE#");
}

// ---- the drive a file names --------------------------------------------------

struct RefusedRow {
  const char* name;
  // The file's bytes; `saved` is a current file of the drive picked first.
  std::function<QByteArray(const QByteArray& saved)> file;
  const char* reason;  // the message's last line
};

void PrintTo(const RefusedRow& r, std::ostream* os) { *os << r.name; }

QByteArray WithHeaderLine(QByteArray saved, int line, const QByteArray& text) {
  QList<QByteArray> lines = saved.split('\n');
  lines[line] = text + "\r";
  return lines.join('\n');
}

// A version 0.0.0 file of one record naming drive code `code` (serial port
// entry 0, "NONE").
QByteArray OldFile(int code) {
  return "17\r\n" + QByteArray::number(code) +
         ",\"; drive model\"\r\n"
         "2,2,20,20,0,0,-1\r\n1,50,1\r\n-1\r\n\"MYMOT\",2,80,0,.0001,0,3,4\r\n.7,1.9\r\n"
         "\"HT23-400\",3,150,0,.00025,0,10,11\r\n1.2,3.6\r\n0,0,0,1\r\n50,3000,0,0\r\n0,0,0,100\r\n"
         "0,0,0,0,0,0\r\n0,0\r\n7,3,0,0,200,2000000\r\n0\r\n3,3,3,3,3,3,99\r\n0,0,0\r\n0,0,1,0\r\n0,0,0,0\r\n"
         "\"3\",2,1,1\r\n";
}

class RefusedFile : public OpenedDrive, public ::testing::WithParamInterface<RefusedRow> {};

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        // ZQ5-48-IE's file with its Ethernet model entry made 50.
        RefusedRow{"EthernetEntryBeyondTheList",
                   [](const QByteArray& saved) { return WithHeaderLine(saved, 3, "50,\"; drive model\""); },
                   "Line 4: the drive model entry 50 is not in the model list."},
        RefusedRow{"SerialEntryBeyondTheList",
                   [](const QByteArray& saved) {
                     return WithHeaderLine(WithHeaderLine(saved, 1, "#FALSE#"), 3, "99,\"; drive model\"");
                   },
                   "Line 4: the drive model entry 99 is not in the model list."},
        RefusedRow{"EntryBelowNone",
                   [](const QByteArray& saved) { return WithHeaderLine(saved, 3, "-5,\"; drive model\""); },
                   "Line 4: the drive model entry -5 is not in the model list."},
        RefusedRow{"OldFileOfAnUnknownDriveCode", [](const QByteArray&) { return OldFile(9); },
                   "Line 2: the drive code 9 is not in the model list."}),
    [](const auto& info) { return ParamName(info.param.name); });

// KOB1101 sub-model 00 selected on the serial link, a quick decel rate set
// and not saved; File > Open of a file naming a drive no list holds: the
// message names the line and nothing changes, the sub-model included.
TEST_P(RefusedFile, NothingChangesAndTheMessageSaysWhy) {
  AppRun& first = StartEthernet();
  SelectDrive(first, Ethernet("ZQ5-48-IE"));
  const QByteArray saved = SaveAs(first, dir.filePath(QStringLiteral("ie.zq")));
  ASSERT_EQ(saved.split('\n').value(3).trimmed(), "0,\"; drive model\"");
  const QString path = dir.filePath(QStringLiteral("named.zq"));
  WriteFileBytes(path, GetParam().file(saved));

  AppRun& r = StartSerial();
  SelectDrive(r, Serial("KOB1101", "00"));
  prompt.PushText(QStringLiteral("2500"));
  ClickDriveMenu(r.ui().MenuQuickDecel);
  ASSERT_EQ(r.state().doc.Configs[0].QuickDecel, 2500);
  ASSERT_TRUE(r.state().doc.DataChanged);
  const Held before = HeldBy(*run);

  prompt.Clear();
  prompt.Push(PromptAnswer::Ok);  // the question about the unsaved change
  prompt.PushText(path);
  ClickMenuEntry(r.ui().MenuFile, r.ui().MenuOpen);
  QApplication::processEvents();

  ASSERT_EQ(prompt.Texts().size(), 3) << prompt.Texts().join(" | ").toStdString();
  EXPECT_EQ(prompt.Texts()[2],
            "Error: couldn't read config file.  " + path + "\n" + QString::fromLatin1(GetParam().reason));
  ExpectSame(before, HeldBy(*run));
  EXPECT_TRUE(r.state().doc.DataChanged);
  EXPECT_TRUE(r.ui().optSerial->isChecked());
  EXPECT_EQ(r.ui().ModelList->currentText(), "KOB1101");
  EXPECT_EQ(r.ui().SubModelList->currentText(), "00");
}

struct OldFileRow {
  const char* name;
  bool ethernet;  // the interface chosen before
  Drive drive;
};

void PrintTo(const OldFileRow& r, std::ostream* os) { *os << r.name; }

class OldFileDrive : public OpenedDrive, public ::testing::WithParamInterface<OldFileRow> {};

INSTANTIATE_TEST_SUITE_P(Interfaces, OldFileDrive,
                         ::testing::Values(OldFileRow{"FromEthernet", true, Ethernet("ZQ5-48-IE")},
                                           OldFileRow{"FromSerial", false, Serial("KOB1101", "00")}),
                         [](const auto& info) { return ParamName(info.param.name); });

// A version 0.0.0 file of one record, drive code 5: it opens as ZQ5-48-Z on
// the serial link, whichever interface and drive were chosen before.
TEST_P(OldFileDrive, OpensAsTheDriveItNames) {
  AppRun& r = GetParam().ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, GetParam().drive);
  const QString path = dir.filePath(QStringLiteral("old.cnf"));
  WriteFileBytes(path, OldFile(5));
  OpenFile(r, path);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(r.ui().optSerial->isChecked());
  EXPECT_EQ(r.ui().ModelList->currentText(), "ZQ5-48-Z");
  EXPECT_EQ(r.state().sel.ModelNumber, 25);
  EXPECT_EQ(r.state().doc.Configs[0].RS485Address, "3");
  EXPECT_EQ(r.state().doc.Configs[0].TxDelay, 2);
  EXPECT_EQ(r.state().ConfigFileName, path.toStdString());
}

// ---- the report --------------------------------------------------------------

class SixteenReport : public OpenedDrive, public ::testing::WithParamInterface<Drive> {};

INSTANTIATE_TEST_SUITE_P(Drives, SixteenReport, ::testing::Values(Serial("ZQ5-48-Z"), Ethernet("KOB1101", "1E")),
                         [](const auto& info) {
                           return ParamName(std::string(info.param.model) + info.param.subModel);
                         });

// A document showing 16 configurations prints each under its heading, with
// its own values, whatever configuration is chosen.
TEST_P(SixteenReport, PrintsEveryConfiguration) {
  AppRun& r = GetParam().ethernet ? StartEthernet() : StartSerial();
  SelectDrive(r, GetParam());
  OpenSixteen([](cfgfile::Records& records) {
    records[14].ConfigName = "Feeder";
    records[14].RunCurrent = 1.37;
  });
  if (HasFatalFailure()) return;
  Click(r.form().configButton(2));
  const QStringList lines = PrintedLines(r, dir.filePath(QStringLiteral("report.pdf")));
  QStringList headings;
  for (const QString& l : lines)
    if (l.contains(QStringLiteral("Configuration for Rotary Switch Setting"))) headings << l.trimmed();
  ASSERT_EQ(headings.size(), kConfigCount) << lines.join("\n").toStdString();
  EXPECT_EQ(headings[2], QStringLiteral("Configuration for Rotary Switch Setting 2(Switch Position 2 Configuration)"));
  EXPECT_EQ(headings[14], QStringLiteral("Configuration for Rotary Switch Setting E(Feeder)"));
  // E's run current under E's heading, before F's.
  const qsizetype e = lines.indexOf(QRegularExpression(QStringLiteral(".*Setting E\\(Feeder\\).*")));
  const qsizetype f = lines.indexOf(QRegularExpression(QStringLiteral(".*Setting F\\(.*")));
  ASSERT_GT(e, 0);
  ASSERT_GT(f, e);
  bool found = false;
  for (qsizetype i = e; i < f; ++i) found = found || (lines[i].contains("Run current:") && lines[i].contains("1.37"));
  EXPECT_TRUE(found) << lines.mid(e, f - e).join("\n").toStdString();
}

// ---- a full disk ---------------------------------------------------------------

// File > Save As and File > Save onto a disk that fills up while the file is
// written: the message gives the system's reason, the file saved before stays
// as it was, no temporary file is left, and the document stays unsaved.
TEST_F(OpenedDrive, ASaveOntoAFullDiskSaysTheDiskIsFull) {
  AppRun& r = StartSerial();
  SelectDrive(r, Serial("ZQ5-48-Z"));
  const QString folder = dir.filePath(QStringLiteral("disk"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/job.zq");
  const QByteArray old = SaveAs(r, path);
  ASSERT_GT(old.size(), 2000);
  const QString caption = r.form().windowTitle();
  for (const bool saveAs : {true, false}) {
    SCOPED_TRACE(saveAs ? "Save As" : "Save");
    r.state().doc.Configs[0].RunCurrent = 1.25;
    r.state().doc.DataChanged = true;
    prompt.Clear();
    if (saveAs) prompt.PushText(path);
    {
      FullDisk full(QFileInfo(folder).canonicalFilePath().toStdString(), 1000);
      ClickMenuEntry(r.ui().MenuFile, saveAs ? r.ui().MenuSaveAs : r.ui().MenuSave);
      QApplication::processEvents();
      EXPECT_GE(FullDisk::Refusals(), 1);
    }
    ASSERT_FALSE(prompt.Texts().isEmpty());
    EXPECT_EQ(prompt.Texts().last(), "Error saving file: " + path +
                                         "\nThe file could not be written completely (No space left on device)");
    EXPECT_EQ(FileContents(path), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"job.zq"});
    EXPECT_TRUE(r.state().doc.DataChanged);
    EXPECT_EQ(r.form().windowTitle(), caption);
  }
}

}  // namespace
}  // namespace zq::test
