// A Download whose records the drive cannot take, over the serial line and
// over UDP: the drive is asked who it is (what fits depends on the model and
// sub-model it reports), then the user sees one window, the refusal, and
// nothing else; the serial notice that the drive saves its configuration
// comes only when an image goes.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <algorithm>

#include <gtest/gtest.h>

#include "app/drive_rig.h"
#include "files/ConfigFile.h"
#include "model/ConfigDefaults.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

struct RefusedRow {
  const char* name;
  const char* model;
  const char* subModel;  // "" for a model without sub-models
  bool ethernet;
  std::function<void(cfgfile::Records&)> file;  // what the opened file holds
  QString told;  // the one message; empty: the record fits and the image goes
};

void PrintTo(const RefusedRow& r, std::ostream* os) { *os << r.name; }

class RefusedDownload : public ProgramRig, public ::testing::WithParamInterface<RefusedRow> {
 protected:
  QWidget* Main() { return &run->form(); }

  // A file of the selected model whose records `edit` fills, opened from the
  // File menu.
  void OpenFileWith(const std::function<void(cfgfile::Records&)>& edit) {
    AppState st = run->state();
    for (DriveConfig& c : st.doc.Configs) c.Unconfigured = false;
    if (edit) edit(st.doc.Configs);
    cfgfile::SaveHeader h;
    h.version = run->state().VersionString;
    h.ethernet = GetParam().ethernet;
    h.modelIndex = (h.ethernet ? run->ui().eModelList : run->ui().ModelList)->currentIndex();
    h.subModelIndex = run->ui().SubModelList->currentIndex();
    const std::string bytes = cfgfile::WriteConfigFile(h, st.doc.Configs);
    const QString path = dir.filePath(QStringLiteral("records.zq"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes.data(), static_cast<qint64>(bytes.size())), static_cast<qint64>(bytes.size()));
    out.close();
    OpenFile(*run, path);
  }
};

TEST_P(RefusedDownload, ShowsOnlyItsRefusal) {
  const RefusedRow& row = GetParam();
  AppRun& r = row.ethernet ? StartEthernet() : StartSerial();
  std::vector<Step> pick = {Choose("", row.ethernet ? "eModelList" : "ModelList", row.model)};
  if (*row.subModel) pick.push_back(Choose("", "SubModelList", row.subModel));
  PerformAll(Main(), QString(), pick);
  if (HasFatalFailure()) return;
  OpenFileWith(row.file);
  if (HasFatalFailure()) return;
  ASSERT_EQ((row.ethernet ? r.ui().eModelList : r.ui().ModelList)->currentText(), QString::fromLatin1(row.model));
  // The drive is the model selected.
  serialDrive.id.model = r.state().sel.ModelNumber;
  serialDrive.id.subModel = r.state().sel.SubModelID;
  udpDrive.modelNumber = static_cast<uint8_t>(r.state().sel.ModelNumber);
  udpDrive.yValues[0x90] = static_cast<uint16_t>(r.state().sel.SubModelID);
  udpDrive.eipText = "none";
  udpDrive.image.clear();
  r.state().InertiaSet = true;  // no question about the load inertia first
  const bool changed = r.state().doc.DataChanged;
  const cfgfile::Records records = r.state().doc.Configs;
  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  serialDrive.ClearLog();
  udpDrive.ClearLog();

  ActivateWindowOf(Main());
  Click(r.ui().Download);
  QApplication::processEvents();

  const bool refused = !row.told.isEmpty();
  QStringList told;
  if (refused) told << row.told;
  else if (!row.ethernet) told << QString::fromLatin1(kSerialDownloadNote);
  EXPECT_EQ(prompt.Texts(), told);
  EXPECT_EQ(prompt.Titles(), QStringList(told.size(), QString()));
  // The drive was asked who it is; the image went only when it fits.
  if (row.ethernet) {
    const QByteArray letters = udpDrive.BinaryLetters();
    EXPECT_TRUE(letters.contains('C')) << letters.toStdString();
    EXPECT_EQ(udpDrive.ReceivedWith(5).isEmpty(), refused);
    EXPECT_EQ(udpDrive.image.isEmpty(), refused);
  } else {
    const QList<QByteArray> commands = serialDrive.Commands();
    QStringList got;
    for (const QByteArray& c : commands) got << QString::fromLatin1(c.toHex(' '));
    const bool imageSent =
        std::any_of(commands.begin(), commands.end(), [](const QByteArray& c) { return c.startsWith('d'); });
    EXPECT_TRUE(commands.contains("C")) << got.join(", ").toStdString();
    EXPECT_EQ(imageSent, !refused) << got.join(", ").toStdString();
    EXPECT_EQ(serialDrive.LastDownload().isEmpty(), refused);
  }
  if (refused) {
    EXPECT_EQ(r.state().doc.DataChanged, changed);
    EXPECT_TRUE(SameRecords(records, r.state().doc.Configs));
  }
  // The main window takes the next click.
  EXPECT_TRUE(r.ui().Download->isEnabled());
}

QString NodeIdRefusal() {
  return QStringLiteral(
      "These settings of the configuration \"Conveyor\" do not fit the drive's parameter image, so nothing was "
      "sent to the drive:\n\nNodeID = 127 (the drive takes one of the eight node ID ranges)\n\nPlease correct them "
      "and download again.");
}

QString MotorNameRefusal(const char* name) {
  return QString::fromUtf8("The custom motor name \"%1\" of configuration 0 holds the character \"\u00f6\", which the "
                           "drive does not keep in a motor name (only the characters 32 to 126 of ASCII), so nothing "
                           "was sent to the drive.  Please change the name in the Motor window and download again.")
      .arg(QString::fromUtf8(name));
}

// A custom motor name with a character the drive's image does not keep.
RefusedRow MotorNameRow(const char* name, const char* model, const char* subModel, bool ethernet) {
  return RefusedRow{name, model, subModel, ethernet,
                    [](cfgfile::Records& c) { c[0].Custom.partNo = "Mot\u00f6r-1"; }, MotorNameRefusal("Mot\u00f6r-1")};
}

QString BrakeDelayRefusal() {
  return QStringLiteral(
      "These settings of the configuration \"Conveyor\" do not fit the drive's parameter image, so nothing was "
      "sent to the drive:\n\nBrakeDelay = 70000\n\nPlease correct them and download again.");
}

INSTANTIATE_TEST_SUITE_P(
    Program, RefusedDownload,
    ::testing::Values(
        RefusedRow{"KobNodeId127", "KOB2431C", "00", false,
                   [](cfgfile::Records& c) {
                     c[0].NodeID = 127;
                     c[0].ConfigName = "Conveyor";
                   },
                   NodeIdRefusal()},
        MotorNameRow("CustomMotorNameWithUmlaut", "ZQ5-48-Z", "", false),
        MotorNameRow("Kob11CustomMotorNameWithUmlaut", "KOB1101", "00", false),
        // The records fit: the notice, then the image.
        RefusedRow{"KobNodeIdThatFits", "KOB2431C", "00", false, [](cfgfile::Records& c) { c[0].NodeID = 2; },
                   QString()},
        // Over UDP (no drive with a node ID has an Ethernet port: a delay the image has no room for).
        RefusedRow{"UdpKobBrakeDelay70000", "KOB2311", "1E", true,
                   [](cfgfile::Records& c) {
                     c[0].BrakeDelay = 70000;
                     c[0].ConfigName = "Conveyor";
                   },
                   BrakeDelayRefusal()},
        MotorNameRow("UdpCustomMotorNameWithUmlaut", "ZQ7-80-ZE", "", true),
        MotorNameRow("UdpKob11CustomMotorNameWithUmlaut", "KOB1101", "1E", true),
        // The records fit: the image goes, nothing said.
        RefusedRow{"UdpKobBrakeDelayThatFits", "KOB2311", "1E", true, [](cfgfile::Records& c) { c[0].BrakeDelay = 70; },
                   QString()}),
    [](const ::testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zq::test
