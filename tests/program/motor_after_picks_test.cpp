// The motor of the records after a sequence of model picks: what the user
// finds (the Motor window, the summary), what Save writes and what a Download
// sends are those of a fresh start with only the last model picked. A drive
// with its own motor leaves no trace of that motor in the records of a model
// whose motor is chosen from the list.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/MainWindowHost.h"
#include "app/TransferWiring.h"
#include "catalogue/Catalogue.h"
#include "catalogue/MotorRows.h"
#include "common/FormRegistry.h"
#include "dialogs/motor/MotorRules.h"
#include "files/ConfigFile.h"
#include "model/DriveFamilies.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

const char* const kMotorForm = "MotorDialog";

struct MotorPicksRow {
  const char* name;
  std::vector<Step> before;  // the picks that only the second run makes
  std::vector<Step> last;    // the picks both runs end with
  const char* motorWindow = kMotorForm;  // what the Motor button opens for the last model
};

void PrintTo(const MotorPicksRow& r, std::ostream* os) { *os << r.name; }

// What the user sees, what Save writes and what the drive gets.
struct MotorLook {
  cfgfile::Records records;
  std::string motorName;
  std::map<std::string, std::string> motorWindow;
  QStringList summary;
  QByteArray saved;
  QByteArray sent;
};

// The lines in which two files differ, numbered from 1, with both texts.
std::string LinesApart(const QByteArray& a, const QByteArray& b) {
  const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
  std::string apart;
  for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
    const QByteArray l = i < x.size() ? x[i].trimmed() : "(none)", r = i < y.size() ? y[i].trimmed() : "(none)";
    if (l != r) apart += "line " + std::to_string(i + 1) + ": " + l.toStdString() + " -> " + r.toStdString() + "\n";
  }
  return apart;
}

class MotorAfterPicks : public ProgramRig, public ::testing::WithParamInterface<MotorPicksRow> {
 protected:
  // The motor the catalogue gives a record of the selected drive under `name`:
  // the drive's own motor (KOB, DAV), else the motor table's row for the
  // drive's supply, every column of it; nothing else.
  MotorParams CatalogueMotor(const std::string& name) {
    AppState& st = run->state();
    Catalogue* cat = MainWindowHostOf(run->form()).catalogue();
    MotorParams m;
    if (!cat) {
      ADD_FAILURE() << "no catalogue";
      return m;
    }
    if (DriveIsKOB(st) || DriveIsDAV(st)) {
      const auto row = cat->KOBRow(st.sel.ModelNumber, st.sel.SubModelID);
      if (!row) {
        ADD_FAILURE() << "no integrated motor row for " << st.sel.ModelNumber << "/" << st.sel.SubModelID;
        return m;
      }
      CopyKobMotorRow(*row, m);
      m.PartNoX = m.partNo = row->value(QStringLiteral("PartNoX")).toString().toStdString();
      return m;
    }
    const auto row = ListedMotorRow(*cat, name, DriveIs3Phase(st), static_cast<int>(st.sel.DriveVoltage));
    if (!row) {
      ADD_FAILURE() << "no catalogue row for " << name;
      return m;
    }
    CopyMotorRow(*row, m);
    CopyUnfiledMotorColumns(*row, m);
    m.partNo = m.PartNoX;
    return m;
  }
  // Each record's motor is one whole catalogue row.
  void ExpectCatalogueMotors(const cfgfile::Records& records) {
    for (size_t k = 0; k < records.size(); ++k) {
      DriveConfig expected = records[k];
      expected.Motor = CatalogueMotor(records[k].Motor.PartNoX);
      EXPECT_TRUE(SameRecord(expected, records[k])) << "record " << k;
    }
  }
  QWidget* Main() { return &run->form(); }
  static QWidget* MotorWindow(const char* name = kMotorForm) {
    return FormRegistry::instance().Loaded(QString::fromLatin1(name));
  }

  // The program started on the serial link, the UDP drive on 127.0.0.1 for
  // a switch to Ethernet.
  AppRun& StartBothLinks() {
    {
      SettingsStore s(SettingsFile());
      for (int i = 0; i < 10; ++i)
        s.Save(QStringLiteral("Startup"), QStringLiteral("DRIVEIPAddr%1").arg(i), QStringLiteral("127.0.0.1"));
    }
    AppRun& r = StartSerial();
    TransferOf(r.form())->udp().SetDrivePort(udpDrive.Port());
    TransferOf(r.form())->udp().SetReplyWaitMs(400);
    return r;
  }

  MotorLook Look(const QString& file, const char* motorWindow) {
    MotorLook look;
    AppRun& r = *run;
    const bool ethernet = r.form().IsEthernet();
    // The drive on the link is the model selected.
    serialDrive.id.model = udpDrive.modelNumber = static_cast<uint8_t>(r.state().sel.ModelNumber);
    serialDrive.id.subModel = r.state().sel.SubModelID;
    udpDrive.yValues[0x90] = static_cast<uint16_t>(r.state().sel.SubModelID);
    udpDrive.eipText = "none";
    r.state().InertiaSet = true;  // no question about the load inertia before the download
    PerformAll(Main(), QString(), {Click("", "Motor")});
    if (!MotorWindow(motorWindow) || !MotorWindow(motorWindow)->isVisible()) {
      ADD_FAILURE() << motorWindow << " did not open";
      return look;
    }
    look.motorWindow = NamedControlsOf(MotorWindow(motorWindow));
    PerformAll(Main(), QString(), {Click(motorWindow, "OK")});
    look.records = r.state().doc.Configs;
    look.motorName = r.state().CurrentMotorName;
    look.summary = SummaryCells(r.ui().Summary);

    prompt.Clear();
    prompt.PushText(file);
    ActivateWindowOf(Main());
    r.ui().MenuSaveAs->trigger();
    QApplication::processEvents();
    QFile saved(file);
    EXPECT_TRUE(saved.open(QIODevice::ReadOnly)) << prompt.Texts().join(" | ").toStdString();
    look.saved = saved.readAll();

    prompt.Clear();
    serialDrive.ClearLog();
    udpDrive.ClearLog();
    udpDrive.image.clear();
    ActivateWindowOf(Main());
    Click(r.ui().Download);
    QApplication::processEvents();
    look.sent = ethernet ? udpDrive.image : serialDrive.LastDownload();
    EXPECT_FALSE(look.sent.isEmpty()) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return look;
  }
};

TEST_P(MotorAfterPicks, TheRecordsHoldWhatAFreshPickGives) {
  const MotorPicksRow& row = GetParam();
  StartBothLinks();
  prompt.fallback.answer = PromptAnswer::Ok;  // a reset of records the picks changed
  PerformAll(Main(), QString(), row.last);
  if (HasFatalFailure()) return;
  prompt.Clear();
  const MotorLook fresh = Look(dir.filePath(QStringLiteral("fresh.zq")), row.motorWindow);
  if (HasFatalFailure()) return;

  StartBothLinks();
  PerformAll(Main(), QString(), row.before);
  if (HasFatalFailure()) return;
  PerformAll(Main(), QString(), row.last);
  if (HasFatalFailure()) return;
  prompt.Clear();
  const MotorLook after = Look(dir.filePath(QStringLiteral("after.zq")), row.motorWindow);
  if (HasFatalFailure()) return;

  EXPECT_TRUE(SameRecords(fresh.records, after.records));
  ExpectCatalogueMotors(after.records);
  EXPECT_EQ(fresh.motorName, after.motorName);
  EXPECT_EQ(fresh.motorWindow, after.motorWindow);
  EXPECT_EQ(fresh.summary, after.summary);
  EXPECT_EQ(LinesApart(fresh.saved, after.saved), "");
  EXPECT_EQ(fresh.sent.toHex(' ').toStdString(), after.sent.toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Picks, MotorAfterPicks,
    ::testing::Values(
        MotorPicksRow{"DavThenZq",
                      {Pick("", "ModelList", "DAV2411"), Pick("", "SubModelList", "00")},
                      {Choose("", "ModelList", "ZQ5-48-I")}},
        // A motor chosen before the built-in one does not come back either.
        MotorPicksRow{"ZqMotorThenDavThenZq",
                      {Pick("", "ModelList", "ZQ5-48-Z"), Click("", "Motor"), Pick(kMotorForm, "MotorList", "CV23-1S"),
                       Click(kMotorForm, "OK"), Pick("", "ModelList", "DAV2411")},
                      {Choose("", "ModelList", "ZQ5-48-I")}},
        // The drive's own motor under its own name, whatever motor came before.
        MotorPicksRow{"ZqMotorThenDav",
                      {Pick("", "ModelList", "ZQ5-48-Z"), Click("", "Motor"), Pick(kMotorForm, "MotorList", "CV23-1S"),
                       Click(kMotorForm, "OK")},
                      {Choose("", "ModelList", "DAV2411"), Choose("", "SubModelList", "00")},
                      "KOBMotorDialog"},
        // From the drive's own motor to a chosen one and on to another drive's own.
        MotorPicksRow{"DavThenZqMotorThenKob",
                      {Pick("", "ModelList", "DAV2411"), Pick("", "SubModelList", "00"), Pick("", "ModelList", "ZQ5-48-Z"),
                       Click("", "Motor"), Pick(kMotorForm, "MotorList", "CV23-1S"), Click(kMotorForm, "OK")},
                      {Choose("", "ModelList", "KOB2311"), Choose("", "SubModelList", "01")},
                      "KOBMotorDialog"},
        MotorPicksRow{"KobSerialThenZqEthernet",
                      {Pick("", "ModelList", "KOB1101")},
                      {Click("", "optEthernet"), Choose("", "eModelList", "ZQ5-48-IE")}}),
    [](const ::testing::TestParamInfo<MotorPicksRow>& info) { return std::string(info.param.name); });

// A catalogue motor chosen on one model with a separate motor stays the
// records' motor on another: the Motor window and the record show it, with
// the catalogue's values.
TEST_F(MotorAfterPicks, AChosenMotorCarriesOverToAnotherSeparateMotorModel) {
  AppRun& r = StartBothLinks();
  PerformAll(Main(), QString(),
             {Pick("", "ModelList", "ZQ5-48-I"), Click("", "Motor"), Pick(kMotorForm, "MotorList", "CV23-1S"),
              Click(kMotorForm, "OK")});
  if (HasFatalFailure()) return;
  const MotorParams chosen = r.state().doc.Configs[0].Motor;
  ASSERT_EQ(MotorListEntry(QString::fromStdString(chosen.PartNoX)), "CV23-1S");
  const auto shown = NamedControlsOf(MotorWindow());

  PerformAll(Main(), QString(), {Pick("", "ModelList", "ZQ5-48-Z"), Click("", "Motor")});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(MotorWindow()->isVisible());
  const auto after = NamedControlsOf(MotorWindow());
  for (const char* control : {"MotorList", "lblRatedCurrent", "lblRatedTorque", "lblRotorInertia", "lblSmoothingGain",
                              "lblSmoothingPhase", "lblDeg", "lblrps", "Connection"})
    EXPECT_EQ(after.at(control), shown.at(control)) << control;
  EXPECT_EQ(MotorListEntry(QString::fromStdString(r.state().CurrentMotorName)), "CV23-1S");
  const MotorParams& now = r.state().doc.Configs[0].Motor;
  EXPECT_EQ(now.PartNoX, chosen.PartNoX);
  EXPECT_EQ(now.Current, chosen.Current);
  EXPECT_EQ(now.HarmonicGain, chosen.HarmonicGain);
  EXPECT_EQ(now.Harmonicphase, chosen.Harmonicphase);
  EXPECT_EQ(now.LeadangleDeg, chosen.LeadangleDeg);
  EXPECT_EQ(now.LeadangleRps, chosen.LeadangleRps);
}

// A model pick that resets the records gives them a motor of the new drive's
// list: where the list does not offer the motor the records had (a 24 V motor
// on a 48 V drive, a two-phase motor on a three-phase one), its first entry,
// one whole catalogue row, shown selected in the Motor window and named by the
// summary; the program's motor is that one too.
class MotorOfTheNewDrive : public MotorAfterPicks {};

TEST_F(MotorOfTheNewDrive, IsOneItsListOffers) {
  AppRun& r = StartSerial();
  prompt.fallback.answer = PromptAnswer::Ok;
  for (const char* model : {"ZQ2-24-Z", "ZQ3P-220", "ZQ5-48-I", "ZQ3P-220-I", "ZQ2-24-Z"}) {
    SCOPED_TRACE(model);
    PerformAll(Main(), QString(), {Choose("", "ModelList", model), Click("", "Motor")});
    if (HasFatalFailure()) return;
    auto* list = MotorWindow()->findChild<QComboBox*>(QStringLiteral("MotorList"));
    ASSERT_NE(list, nullptr);
    const QString motor = QString::fromStdString(r.state().doc.Configs[0].Motor.ListedName());
    EXPECT_GE(list->currentIndex(), 0) << motor.toStdString() << " is not in the list";
    EXPECT_EQ(list->currentText(), motor);
    PerformAll(Main(), QString(), {Click(kMotorForm, "Cancel")});
    if (HasFatalFailure()) return;
    for (const DriveConfig& c : r.state().doc.Configs) EXPECT_EQ(c.Motor.PartNoX, r.state().doc.Configs[0].Motor.PartNoX);
    ExpectCatalogueMotors(r.state().doc.Configs);
    EXPECT_EQ(MotorListEntry(QString::fromStdString(r.state().CurrentMotorName)), motor);
    EXPECT_TRUE(SummaryCells(r.ui().Summary).join(QLatin1Char('\n')).contains(QStringLiteral("Motor: ") + motor));
  }
}

// A fresh start, before any motor is chosen: the records of the drive
// selected (the Ethernet list's model, the drive Reconnect identifies on the
// serial port, a model the user picks next) hold the first entry of that
// drive's motor list, whatever the lists selected on the way gave; the Motor
// window and the summary show it.
struct FreshStart {
  const char* name;
  bool ethernet;
  int driveOnThePort;   // identified with Reconnect; 0: none asked
  const char* picked;   // then picked on the list of the interface chosen; nullptr: none
  const char* model;    // what that list shows at the end
};

using FreshStartMotor = MotorOfTheNewDrive;

TEST_F(FreshStartMotor, IsTheFirstEntryOfTheSelectedDrivesList) {
  for (const FreshStart& start : {FreshStart{"Ethernet", true, 0, nullptr, "ZQ5-48-IE"},
                                  FreshStart{"Serial", false, 0, nullptr, "ZQ5-48-I"},
                                  FreshStart{"SerialZq224SOnThePort", false, 20, nullptr, "ZQ2-24S"},
                                  FreshStart{"SerialZq548IOnThePort", false, 24, nullptr, "ZQ5-48-I"},
                                  FreshStart{"SerialZq780IOnThePort", false, 27, nullptr, "ZQ7-80-I"},
                                  FreshStart{"SerialThenZq224ZPicked", false, 0, "ZQ2-24-Z", "ZQ2-24-Z"}}) {
    SCOPED_TRACE(start.name);
    AppRun& r = start.ethernet ? StartEthernet() : StartSerial();
    NoPrompts("the start");
    if (start.driveOnThePort) {
      serialDrive.id.model = start.driveOnThePort;
      prompt.fallback.answer = PromptAnswer::Cancel;  // the offer to upload
      Click(r.ui().Reconnect);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(WaitUntil([&] { return link().IdentifiedModel == start.driveOnThePort; }, 3000));
      QApplication::processEvents();
      EXPECT_EQ(prompt.Texts(), QStringList{" Drive connected.Do you want to upload data from drive?"});
      prompt.Clear();
    }
    if (start.picked)
      PerformAll(Main(), QString(), {Choose("", start.ethernet ? "eModelList" : "ModelList", start.picked)});
    if (HasFatalFailure()) return;
    NoPrompts("the model selected");
    const QComboBox* models = start.ethernet ? r.ui().eModelList : r.ui().ModelList;
    EXPECT_EQ(r.form().IsEthernet(), start.ethernet);
    EXPECT_EQ(models->currentText().toStdString(), start.model);
    EXPECT_EQ(r.state().sel.ModelNumber, models->currentData().toInt());

    PerformAll(Main(), QString(), {Click("", "Motor")});
    if (HasFatalFailure()) return;
    auto* list = MotorWindow()->findChild<QComboBox*>(QStringLiteral("MotorList"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 0);
    const QString first = list->itemText(0);
    EXPECT_EQ(list->currentIndex(), 0) << list->currentText().toStdString() << " shown, not " << first.toStdString();
    PerformAll(Main(), QString(), {Click(kMotorForm, "Cancel")});
    if (HasFatalFailure()) return;
    for (const DriveConfig& c : r.state().doc.Configs)
      EXPECT_EQ(MotorListEntry(QString::fromStdString(c.Motor.PartNoX)), first);
    ExpectCatalogueMotors(r.state().doc.Configs);
    EXPECT_TRUE(SummaryCells(r.ui().Summary).contains(QStringLiteral("0,0: Motor: ") + first))
        << SummaryCells(r.ui().Summary).join(" | ").toStdString();
  }
}

}  // namespace
}  // namespace zq::test
