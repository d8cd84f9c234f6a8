// A download on the drive that is selected stores what the open record
// windows show, each by its OK. Its identification selects the drive's model
// and sub-model again; when that changes no record, nothing the user typed or
// ticked in an open window is lost.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "common/FormRegistry.h"
#include "files/ConfigFile.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

class OpenFormsOnDownload : public ProgramRig {
 protected:
  // The drive selected as the simulated one says it is, the load inertia set
  // (no question before the download).
  AppRun& StartOn(const Drive& d, int model, int subModel) {
    AppRun* r = nullptr;
    if (d.ethernet) {
      udpDrive.modelNumber = static_cast<uint8_t>(model);
      udpDrive.yValues[0x90] = static_cast<uint16_t>(subModel);
      udpDrive.eipText = "none";  // not an EtherNet/IP drive
      r = &StartEthernet();
    } else {
      serialDrive.id.model = model;
      serialDrive.id.subModel = subModel;
      r = &StartSerial();
    }
    SelectDrive(*r, d);
    r->state().InertiaSet = true;
    r->state().doc.DataChanged = false;
    return *r;
  }
  QWidget* Main() { return &run->form(); }
  static QWidget* Shown(const char* name) {
    QWidget* w = FormRegistry::instance().Loaded(QString::fromLatin1(name));
    return w && w->isVisible() ? w : nullptr;
  }
  // Download clicked on the main window; returns the image the drive got.
  QByteArray Download(bool ethernet) {
    prompt.Clear();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    if (ethernet) udpDrive.image.clear();
    ActivateWindowOf(Main());
    Click(run->ui().Download);
    QApplication::processEvents();
    const QByteArray sent = ethernet ? udpDrive.image : serialDrive.LastDownload();
    // No reset question, no other drive; the serial download's notice only.
    const QStringList notice{QString::fromLatin1(kSerialDownloadNote)};
    EXPECT_EQ(prompt.Texts(), ethernet ? QStringList() : notice);
    prompt.Clear();
    return sent;
  }
};

// The integrated drive's encoder window is stored by a download as every
// open record window is: the record and the image carry the tick.
class TickedEncoder : public OpenFormsOnDownload, public ::testing::WithParamInterface<bool> {};

TEST_P(TickedEncoder, TheTickIsStoredAndSent) {
  const bool ethernet = GetParam();
  AppRun& r = ethernet ? StartOn(Ethernet("KOB2321", "2E"), 50, 6) : StartOn(Serial("KOB2321", "Q1"), 50, 4);
  PerformAll(Main(), QString(), {Click("", "Encoder"), Tick("EncoderDialogKOB", "chkStallDetect")});
  if (HasFatalFailure()) return;
  QWidget* window = Shown("EncoderDialogKOB");
  ASSERT_NE(window, nullptr);
  auto* stall = window->findChild<QAbstractButton*>(QStringLiteral("chkStallDetect"));
  ASSERT_TRUE(stall->isChecked());
  const cfgfile::Records before = r.state().doc.Configs;
  const int subModel = r.state().sel.SubModelID;

  cfgfile::Records expected = before;
  expected[0].StallDetect = true;

  const QByteArray sent = Download(ethernet);
  EXPECT_TRUE(SameRecords(expected, r.state().doc.Configs));
  EXPECT_EQ(sent.toHex(' '), RecordImage(r.state(), expected[0]).toHex(' '));
  EXPECT_EQ(Shown("EncoderDialogKOB"), nullptr) << "its OK closes it";
  EXPECT_EQ(r.state().sel.SubModelID, subModel);
}

INSTANTIATE_TEST_SUITE_P(Download, TickedEncoder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Udp" : "Serial");
                         });

// A current typed in the open motor window, not OK'd: the download presses
// the window's OK, so the record and the image carry the current, and the
// window opened again shows it. The encoder window open beside it is stored
// as well: both OKs' changes come before the identification.
struct TypedCurrentRow {
  const char* name;
  Drive drive;
  int model, subModel;
  const char* window;
  const char* typed;
  const char* shown;  // in the box opened again
  double stored;
  bool marksConfigured;  // the window's OK clears Unconfigured
  const char* ticked = nullptr;  // open beside it, Stall Detect ticked, no OK
};

void PrintTo(const TypedCurrentRow& r, std::ostream* os) { *os << r.name; }

class TypedCurrent : public OpenFormsOnDownload, public ::testing::WithParamInterface<TypedCurrentRow> {};

TEST_P(TypedCurrent, TheDownloadStoresWhatTheWindowShows) {
  const TypedCurrentRow& row = GetParam();
  AppRun& r = StartOn(row.drive, row.model, row.subModel);
  if (row.ticked) {
    PerformAll(Main(), QString(), {Click("", "Encoder"), Tick(row.ticked, "chkStallDetect")});
    if (HasFatalFailure()) return;
    ASSERT_NE(Shown(row.ticked), nullptr);
  }
  PerformAll(Main(), QString(), {Click("", "Motor"), Type(row.window, "txtDriveCurrent", row.typed)});
  if (HasFatalFailure()) return;
  ASSERT_NE(Shown(row.window), nullptr);
  cfgfile::Records expected = r.state().doc.Configs;
  ASSERT_NE(expected[0].RunCurrent, row.stored);

  const QByteArray sent = Download(row.drive.ethernet);
  expected[0].RunCurrent = row.stored;
  if (row.marksConfigured) expected[0].Unconfigured = false;
  if (row.ticked) expected[0].StallDetect = true;
  EXPECT_TRUE(SameRecords(expected, r.state().doc.Configs));
  EXPECT_EQ(sent.toHex(' '), RecordImage(r.state(), expected[0]).toHex(' '));
  EXPECT_EQ(Shown(row.window), nullptr) << "its OK closes it";
  if (row.ticked) {
    EXPECT_EQ(Shown(row.ticked), nullptr) << "its OK closes it";
  }

  PerformAll(Main(), QString(), {Click("", "Motor")});
  if (HasFatalFailure()) return;
  QWidget* window = Shown(row.window);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->findChild<QLineEdit*>(QStringLiteral("txtDriveCurrent"))->text(), QString::fromLatin1(row.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Download, TypedCurrent,
    ::testing::Values(TypedCurrentRow{"Integrated", Serial("KOB2321", "Q1"), 50, 4, "KOBMotorDialog", "2.3", "2.30", 2.3, false},
                      TypedCurrentRow{"IntegratedBesideEncoder", Serial("KOB2321", "Q1"), 50, 4, "KOBMotorDialog", "2.3", "2.30",
                                      2.3, false, "EncoderDialogKOB"},
                      TypedCurrentRow{"Plain", Serial("ZQ5-48-Z"), 25, 3, "MotorDialog", "1.7", "1.70", 1.7, true}),
    [](const ::testing::TestParamInfo<TypedCurrentRow>& info) { return std::string(info.param.name); });

// A speed typed in the open velocity window, no OK: the download stores and
// sends it, and closing the program afterwards has nothing left to ask about.
TEST_F(OpenFormsOnDownload, ATypedSpeedDownloadedLeavesNothingToAskAtClose) {
  AppRun& r = StartOn(Serial("ZQ5-48-Z"), 25, 3);
  PerformAll(Main(), QString(),
             {Click("", "Motion"), Click("MotionMenu", "VelocityMode"), Type("VelocityDialog", "txtSpeed", "7.25")});
  if (HasFatalFailure()) return;
  ASSERT_NE(Shown("VelocityDialog"), nullptr);
  ASSERT_NE(r.state().doc.Configs[0].Speed, 7.25);

  const QByteArray sent = Download(false);
  EXPECT_EQ(r.state().doc.Configs[0].Speed, 7.25);
  EXPECT_EQ(sent.toHex(' '), RecordImage(r.state(), r.state().doc.Configs[0]).toHex(' '));
  EXPECT_FALSE(r.state().doc.DataChanged);

  prompt.Clear();
  prompt.Push(PromptAnswer::Cancel);
  ActivateWindowOf(Main());
  r.form().close();
  QApplication::processEvents();
  EXPECT_EQ(prompt.Texts(), QStringList());
  EXPECT_EQ(r.endCodes, std::vector<int>{0});
}

}  // namespace
}  // namespace zq::test
