// The full-duplex box of the two text-command forms that show it on serial
// integrated drives shows the record: ticked and stored, it is ticked again
// when the form opens anew, an untouched OK keeps the bit, the saved file and
// the image a Download sends keep it too; and a form left open on that record
// and refilled with another shows that one's bit, so its OK adds nothing.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/FormRegistry.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

struct DuplexRow {
  const char* name;
  const char* form;
  Drive drive;
  int modelNumber;  // what the simulated drive says it is
};

void PrintTo(const DuplexRow& row, std::ostream* os) { *os << row.name; }

class FullDuplexBox : public ProgramRig, public ::testing::WithParamInterface<DuplexRow> {
 protected:
  QWidget* Main() { return &run->form(); }
  QWidget* Form() { return Window(Main(), QString::fromLatin1(GetParam().form)); }
  QAbstractButton* Box() {
    QWidget* f = Form();
    return f ? f->findChild<QAbstractButton*>(QStringLiteral("chk_FullDuplex")) : nullptr;
  }
  void OpenForm() {
    PerformAll(Main(), QString::fromLatin1(GetParam().form), {Click("", "Motion"), Click("MotionMenu", "KWLmode")});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Form() && Form()->isVisible());
    ASSERT_NE(Box(), nullptr);
    ASSERT_TRUE(Box()->isVisible()) << "the form shows the box on this drive";
  }
  void Press(const char* button) {
    PerformAll(Main(), QString::fromLatin1(GetParam().form), {Click(nullptr, button)});
    if (HasFatalFailure()) return;
    ASSERT_FALSE(Form() && Form()->isVisible());
    NoPrompts(button);
  }
  // The value of ProtocolFlags in the saved record (its 24th line: address,
  // transmit delay, bit rate, flags, command mode).
  static int SavedFlags(const QByteArray& file, int record) {
    const QList<QByteArray> lines = SavedRecordLines(file, record);
    EXPECT_GT(lines.size(), 23);
    if (lines.size() <= 23) return -1;
    const QList<QByteArray> items = lines[23].trimmed().split(',');
    EXPECT_EQ(items.size(), 5) << lines[23].toStdString();
    return items.size() == 5 ? items[3].trimmed().toInt() : -1;
  }
  // File > Save; what the file then holds.
  QByteArray Save(const QString& path) {
    prompt.Clear();
    ClickMenuEntry(run->ui().MenuFile, run->ui().MenuSave);
    QApplication::processEvents();
    prompt.Clear();
    QFile saved(path);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << path.toStdString();
    return saved.readAll();
  }
  QByteArray Download() {
    prompt.Clear();
    serialDrive.ClearLog();
    serialDrive.id.imageLength = static_cast<int>(RecordImage(run->state(), run->state().doc.Current()).size());
    ActivateWindowOf(Main());
    Click(run->ui().Download);
    QApplication::processEvents();
    EXPECT_EQ(prompt.Texts(), QStringList{QString::fromLatin1(kSerialDownloadNote)});
    prompt.Clear();
    return serialDrive.LastDownload();
  }
};

TEST_P(FullDuplexBox, ShowsTheRecordSoAnUntouchedOkKeepsIt) {
  const DuplexRow& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = StartSerial();
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  serialDrive.id.model = row.modelNumber;
  serialDrive.id.subModel = r.state().sel.SubModelID;
  r.state().InertiaSet = true;  // no question before the download
  const int32_t before = r.state().doc.Current().ProtocolFlags;
  ASSERT_EQ(before & ProtocolFlag::FullDuplex, 0);

  // Ticked with the mouse, OK, Save As: the bit is in the record and the file.
  OpenForm();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_FALSE(Box()->isChecked());
  Click(Box());
  ASSERT_TRUE(Box()->isChecked());
  Press("OK");
  ASSERT_FALSE(HasFatalFailure());
  const auto stored = r.state().doc.Configs;
  ASSERT_EQ(stored[0].ProtocolFlags, before | ProtocolFlag::FullDuplex);
  const QString path = dir.filePath(QStringLiteral("duplex.zq"));
  const QByteArray saved = SaveAs(r, path);
  EXPECT_EQ(SavedFlags(saved, 0), before | ProtocolFlag::FullDuplex);

  // Opened and cancelled, then opened again: the box shows the record; an
  // untouched OK and Save leave record and file as they were.
  OpenForm();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Box()->isChecked());
  Press("Cancel");
  ASSERT_FALSE(HasFatalFailure());
  OpenForm();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(Box()->isChecked()) << "the box does not show the record";
  Press("OK");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(SameRecords(stored, r.state().doc.Configs));
  const QByteArray again = Save(path);
  EXPECT_EQ(SavedFlags(again, 0), before | ProtocolFlag::FullDuplex);
  EXPECT_EQ(again.toStdString(), saved.toStdString());

  // A Download sends the record as stored.
  const QByteArray sent = Download();
  ASSERT_FALSE(sent.isEmpty());
  EXPECT_EQ(sent.toHex(' '), RecordImage(r.state(), stored[0]).toHex(' '));
  EXPECT_TRUE(SameRecords(stored, r.state().doc.Configs));
}

TEST_P(FullDuplexBox, AFormLeftOpenShowsTheNextRecordsBit) {
  const DuplexRow& row = GetParam();
  ASSERT_TRUE(kProgramInstalled);
  AppRun& r = StartSerial(false);
  SelectDrive(r, row.drive);
  ASSERT_FALSE(HasFatalFailure());
  r.ui().MenuMultipleConfigs->setChecked(true);
  r.form().ShowHideConfigButtons();
  OpenForm();
  ASSERT_FALSE(HasFatalFailure());
  Click(Box());
  Press("OK");
  ASSERT_FALSE(HasFatalFailure());
  const auto stored = r.state().doc.Configs;
  ASSERT_NE(stored[0].ProtocolFlags & ProtocolFlag::FullDuplex, 0);
  ASSERT_EQ(stored[1].ProtocolFlags & ProtocolFlag::FullDuplex, 0);

  // Open on record 0, then record 1 chosen: the open form shows record 1.
  OpenForm();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Box()->isChecked());
  Click(r.form().configButton(1));
  QApplication::processEvents();
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 1);
  NoPrompts("choosing record 1");
  ASSERT_TRUE(Form() && Form()->isVisible()) << "the form stays open on the next record";
  EXPECT_FALSE(Box()->isChecked()) << "the box shows the last record's bit";
  Press("OK");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.state().doc.Configs[1].ProtocolFlags & ProtocolFlag::FullDuplex, 0);
  EXPECT_TRUE(SameRecord(stored[0], r.state().doc.Configs[0]));
}

INSTANTIATE_TEST_SUITE_P(SerialIntegratedDrives, FullDuplexBox,
                         ::testing::Values(DuplexRow{"KWLdialogForNewKOB11", "KWLdialogForNewKOB11",
                                                     Serial("KOB1101", "00"), 170},
                                           DuplexRow{"KWLdialogFlexIO", "KWLdialogFlexIO", Serial("KOB2321", "01"), 50}),
                         [](const ::testing::TestParamInfo<DuplexRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
