// A configuration file opens the same whatever was picked before it: the
// records, the summary, the Motor window and what a download sends are those
// of the same file opened right after a fresh start.
//
// Each row starts the program on the simulated serial drive, opens the file,
// looks at what the user sees (the Motor window opened with its button) and
// downloads; then it makes the row's picks (models, sub-models, motors, a
// custom motor, the Motor window left open) and opens the same file again.
// Both looks must be the same, field by field, and the motor fields the file
// does not hold (flag and connection) are those of the catalogue row of the
// motor the file names.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ConfigButton.h"
#include "common/FormRegistry.h"
#include "common/RecordWatch.h"
#include "files/ConfigFile.h"
#include "model/ConfigDefaults.h"
#include "model/ParameterImage.h"
#include "program/form_steps.h"
#include "program/program_rig.h"
#include "program/user_look.h"
#include "support/qt_print.h"
#include "support/record_fields.h"
#include "ui_MainForm.h"

namespace zq::test {
namespace {

// A file of this program: one serial model, every record naming one catalogue
// motor with that motor's values for the drive's supply, and some records
// set apart from the defaults.
struct OpenedFile {
  const char* model;     // serial model list entry
  int modelNumber;       // what the simulated drive says it is
  const char* motor;     // part number as the file holds it
  const char* connection;  // the catalogue's, for the drive's supply
  const char* flag;
  std::function<void(MotorParams&)> motorValues;
};

void PicksHT23_397At48V(MotorParams& m) {
  m.Current = 2.8;
  m.Torque = 125;
  m.TorqueUnit = 0;
  m.Inertia = 300;
  m.InertiaUnit = 1;
  m.HarmonicGain = 23;
  m.Harmonicphase = -4;
  m.R = 1.1;
  m.L = 3.9;
  m.LeadangleRps = 11;
  m.LeadangleDeg = 21;
  m.PWMmaxPct = 100;
}

void Picks5618S_01At24V(MotorParams& m) {
  m.Current = 2.0;
  m.Torque = 0.9;
  m.TorqueUnit = 4;
  m.Inertia = 0.003;
  m.InertiaUnit = 0;
  m.HarmonicGain = 21;
  m.Harmonicphase = -12;
  m.R = 2.1;
  m.L = 5.5;
  m.LeadangleRps = 8;
  m.LeadangleDeg = 23;
  m.PWMmaxPct = 100;
}

const OpenedFile kPicksZq5File{"ZQ5-48-Z", 25, "HT23-397", "8 lead series", "M", PicksHT23_397At48V};
const OpenedFile kPicksZq2File{"ZQ2-24S", 20, "5618S-01", "6 lead half coil", "A", Picks5618S_01At24V};

struct PicksRow {
  const char* name;
  const OpenedFile* file;
  std::vector<Step> picks;
};

void PrintTo(const PicksRow& r, std::ostream* os) { *os << r.name; }

// What the user sees of the program and what the drive gets.
struct OpenLook {
  cfgfile::Records opened;   // as the open left them
  cfgfile::Records records;  // with the Motor window shown
  QStringList summary;
  std::map<std::string, std::string> motorWindow;
  QByteArray sent;                     // the image after "d"
  std::string motorName;
};

class FileOpenAfterPicks : public ProgramRig, public ::testing::WithParamInterface<PicksRow> {
 protected:
  Ui::MainForm& ui() { return run->ui(); }
  QWidget* Main() { return &run->form(); }
  QWidget* MotorWindow() { return FormRegistry::instance().Loaded(QStringLiteral("MotorDialog")); }

  void WriteFile(const OpenedFile& f) {
    // The records as the model's defaults give them, then what a user set.
    AppState st = run->state();
    st.doc.Configs.fill(DriveConfig{});
    InitVars(st);
    for (int i = 0; i < kConfigCount; ++i) {
      DriveConfig& c = st.doc.Configs[static_cast<size_t>(i)];
      c.Unconfigured = false;
      c.Motor.PartNoX = c.Motor.partNo = f.motor;
      f.motorValues(c.Motor);
    }
    st.doc.Configs[0].RunCurrent = 1.5;
    st.doc.Configs[0].IdleCurrentPct = 60;
    st.doc.Configs[0].ConfigName = "Feeder";
    st.doc.Configs[3].Speed = 7.25;
    st.doc.Configs[3].ReverseMotor = true;
    cfgfile::SaveHeader h;
    h.version = run->state().VersionString;
    h.modelIndex = ui().ModelList->findText(QString::fromLatin1(f.model));
    ASSERT_GE(h.modelIndex, 0) << f.model;
    const std::string bytes = cfgfile::WriteConfigFile(h, st.doc.Configs);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  // File > Open of the file, then what the user sees and what a download sends.
  OpenLook OpenAndLook() {
    OpenLook look;
    prompt.Clear();
    // A window left open holding a change is one too.
    const bool changed = run->state().doc.DataChanged || RecordWatch::instance().HoldsChanges();
    if (changed) prompt.Push(PromptAnswer::Ok);  // "...replace your program?"
    prompt.PushText(path);
    ActivateWindowOf(Main());
    ui().MenuOpen->trigger();
    QApplication::processEvents();
    EXPECT_EQ(prompt.Requests().size(), changed ? 2u : 1u)
        << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(ui().ModelList->currentText().toStdString(), GetParam().file->model);
    prompt.Clear();
    look.opened = run->state().doc.Configs;
    // The Motor window as the user finds it: the one left open, else opened with its button.
    if (!MotorWindow() || !MotorWindow()->isVisible()) {
      Click(ui().Motor);
      QApplication::processEvents();
    }
    if (!MotorWindow() || !MotorWindow()->isVisible()) {
      ADD_FAILURE() << "the Motor window did not open";
      return look;
    }
    look.motorWindow = NamedControlsOf(MotorWindow());
    look.records = run->state().doc.Configs;
    look.motorName = run->state().CurrentMotorName;
    look.summary = SummaryCells(ui().Summary);
    // Download presses the open Motor window's OK.
    serialDrive.ClearLog();
    Click(ui().Download);
    QApplication::processEvents();
    look.sent = serialDrive.LastDownload();
    EXPECT_FALSE(look.sent.isEmpty()) << prompt.Texts().join(" | ").toStdString();
    prompt.Clear();
    return look;
  }

  QString path;
};

TEST_P(FileOpenAfterPicks, TheFileOpensAsAfterAFreshStart) {
  const PicksRow& row = GetParam();
  serialDrive.id.model = row.file->modelNumber;
  AppRun& r = StartSerial();
  r.state().fw.Fw107A = true;  // the Motor window's reverse-direction box shows
  path = dir.filePath(QStringLiteral("saved.zq"));
  WriteFile(*row.file);
  if (HasFatalFailure()) return;

  const OpenLook fresh = OpenAndLook();
  if (HasFatalFailure()) return;
  // What the file does not hold comes from the catalogue row of its motor.
  std::string otherMotor;
  for (int i = 0; i < kConfigCount; ++i) {
    const MotorParams& m = fresh.opened[static_cast<size_t>(i)].Motor;
    if (m.Connection != row.file->connection || m.MotorFlag != row.file->flag)
      otherMotor += "record " + std::to_string(i) + ": \"" + m.MotorFlag + "\", \"" + m.Connection + "\"\n";
  }
  EXPECT_EQ(otherMotor, "") << "flag and connection, not \"" << row.file->flag << "\", \"" << row.file->connection << "\"";
  EXPECT_TRUE(fresh.summary.contains(QStringLiteral("1,0: Connection: ") + QString::fromLatin1(row.file->connection)))
      << fresh.summary.join('\n').toStdString();
  EXPECT_EQ(fresh.motorWindow.at("Connection"), row.file->connection);

  PerformAll(Main(), QString(), row.picks);
  if (HasFatalFailure()) return;
  prompt.Clear();
  const OpenLook after = OpenAndLook();
  if (HasFatalFailure()) return;

  EXPECT_TRUE(SameRecords(fresh.opened, after.opened));
  EXPECT_TRUE(SameRecords(fresh.records, after.records));
  EXPECT_EQ(fresh.summary, after.summary);
  EXPECT_EQ(fresh.motorWindow, after.motorWindow);
  EXPECT_EQ(fresh.motorName, after.motorName);
  EXPECT_EQ(fresh.sent.toHex(' ').toStdString(), after.sent.toHex(' ').toStdString());
  // Each record's image as a download builds it (for the drive as identified now).
  auto images = [this](const cfgfile::Records& records) {
    std::vector<ImageBytes> built;
    for (const DriveConfig& c : records) {
      AppState st = run->state();
      DriveConfig rec = c;
      built.push_back(BuildDownloadImage(st, rec).image);
    }
    return built;
  };
  EXPECT_EQ(images(fresh.records), images(after.records));
}

// The Motor window's steps.
const char* const kPicksMotor = "MotorDialog";
Step PicksMotorButton() { return Click("", "Motor"); }
Step PicksModel(const char* entry) { return Pick("", "ModelList", entry); }

INSTANTIATE_TEST_SUITE_P(
    Picks, FileOpenAfterPicks,
    ::testing::Values(
        PicksRow{"Nothing", &kPicksZq5File, {}},
        // Another model, another motor (8 lead parallel, reverse ticked) with OK, then an integrated drive.
        PicksRow{"Keva6MotorThenDav", &kPicksZq5File,
            {PicksModel("KEVA6-Z-220"), PicksMotorButton(), Pick(kPicksMotor, "MotorList", "CV34-1S"), Tick(kPicksMotor, "chk_ReverseMotor"),
             Click(kPicksMotor, "OK"), PicksModel("DAV2411")}},
        // The same with the Motor window left open across the open.
        PicksRow{"Keva6MotorLeftOpen", &kPicksZq5File,
            {PicksModel("KEVA6-Z-220"), PicksMotorButton(), Pick(kPicksMotor, "MotorList", "CV34-1S"),
             Tick(kPicksMotor, "chk_ReverseMotor"), Type(kPicksMotor, "txtDriveCurrent", "1.7")}},
        // Left open across an integrated drive's pick and the open.
        PicksRow{"Keva6MotorLeftOpenThenDav", &kPicksZq5File,
            {PicksModel("KEVA6-Z-220"), PicksMotorButton(), Pick(kPicksMotor, "MotorList", "CV34-1S"),
             Tick(kPicksMotor, "chk_ReverseMotor"), PicksModel("DAV2411")}},
        // An 8-lead parallel motor, then an integrated drive and one of its sub-models.
        PicksRow{"MotorThenKobSubModel", &kPicksZq5File,
            {PicksMotorButton(), Pick(kPicksMotor, "MotorList", "CV23-1S"), Click(kPicksMotor, "OK"), PicksModel("KOB2311"),
             Pick("", "SubModelList", "01")}},
        // An 8-lead parallel motor, then a custom motor of the user's.
        PicksRow{"MotorThenCustomMotor", &kPicksZq5File,
            {PicksMotorButton(), Pick(kPicksMotor, "MotorList", "CV23-1S"), Click(kPicksMotor, "optCustom"),
             Click(kPicksMotor, "DefineNewMotor"), Type("EditMotor", "txtRatedCurrent", "3.3"), Click("EditMotor", "OK"),
             Click(kPicksMotor, "OK")}},
        // A motor added to the catalogue (flag A) after a maker's motor (flag M).
        PicksRow{"MakersMotorThenAddedMotorsFile", &kPicksZq2File,
            {PicksModel("ZQ5-48-Z"), PicksMotorButton(), Pick(kPicksMotor, "MotorList", "HT23-401"), Click(kPicksMotor, "OK")}}),
    [](const ::testing::TestParamInfo<PicksRow>& info) { return std::string(info.param.name); });

// A file of one record (written before version 3) brings that record into the
// set in memory: record 0 is the file's, read on the model's defaults; the
// other fifteen, uploaded or typed, stay as they were.
class OldFileAfterPicks : public ProgramRig {
 protected:
  void OpenOldFile(AppRun& r) {
    prompt.Clear();
    prompt.fallback.answer = PromptAnswer::Ok;  // the question about unsaved records
    prompt.PushText(path);
    ActivateWindowOf(&r.form());
    r.ui().MenuOpen->trigger();
    QApplication::processEvents();
  }
  QString path;
};

TEST_F(OldFileAfterPicks, TheRecordsTheFileDoesNotHoldStayAsTheyWere) {
  AppRun& r = StartSerial();
  path = dir.filePath(QStringLiteral("old.cnf"));
  // The file the file tests read (this program's own data folder is empty).
  ASSERT_TRUE(QFile::copy(QDir::cleanPath(QStringLiteral(ZQ_TEST_DATA_DIR "/../../files/data/v2_0_5.zq")), path));
  OpenOldFile(r);
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join(" | ").toStdString();
  const DriveConfig fromFile = r.state().doc.Configs[0];
  ASSERT_EQ(fromFile.Speed, 12.5);

  // The drive's record (of the model the file selected) uploaded, two others typed.
  serialDrive.id.model = r.state().sel.ModelNumber;
  r.state().fw.Fw107A = true;
  DriveConfig onDrive = r.state().doc.Current();
  onDrive.RunCurrent = 2.5;
  onDrive.Speed = 7.25;
  serialDrive.id.image = RecordImage(r.state(), onDrive);
  prompt.Clear();
  Click(r.ui().Upload);
  WaitUntil([&] { return r.state().doc.Configs[0].Speed == 7.25; }, 5000);
  ASSERT_DOUBLE_EQ(r.state().doc.Configs[0].Speed, 7.25) << prompt.Texts().join(" | ").toStdString();
  QTest::mouseClick(r.form().configButton(3), Qt::LeftButton);
  ASSERT_EQ(r.state().doc.CurrentConfigIndex, 3);
  for (size_t k : {3u, 5u}) {
    DriveConfig& typed = r.state().doc.Configs[k];
    typed.ConfigName = "Typed " + std::to_string(k);
    typed.Unconfigured = false;
    typed.Speed = 33 + static_cast<double>(k);
    typed.Motor.Connection = "8 lead parallel";
  }
  const auto before = r.state().doc.Configs;

  OpenOldFile(r);
  EXPECT_FALSE(r.state().doc.DataChanged);
  EXPECT_TRUE(SameRecord(fromFile, r.state().doc.Configs[0]));
  for (int i = 1; i < kConfigCount; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    EXPECT_TRUE(SameRecord(before[static_cast<size_t>(i)], r.state().doc.Configs[static_cast<size_t>(i)]));
  }
}

// Records changed behind the open Motor window by another way than a file:
// the window shows them at once, and OK on it untouched stores nothing.
enum class BehindWay { ModelPick, Upload };

class RefillBehindOpenWindow : public ProgramRig, public ::testing::WithParamInterface<BehindWay> {};

TEST_P(RefillBehindOpenWindow, TheOpenMotorWindowShowsTheRecordsAndItsOkKeepsThem) {
  serialDrive.id.model = 25;
  AppRun& r = StartSerial();
  r.state().fw.Fw107A = true;
  QWidget* main = &r.form();
  PerformAll(main, QString(),
             {PicksModel("ZQ5-48-Z"), PicksMotorButton(), Pick(kPicksMotor, "MotorList", "HT23-401"),
              Type(kPicksMotor, "txtDriveCurrent", "3.3"), Tick(kPicksMotor, "chk_ReverseMotor"),
              Click(kPicksMotor, "OK"), PicksMotorButton()});
  if (HasFatalFailure()) return;
  auto* window = FormRegistry::instance().Loaded(QStringLiteral("MotorDialog"));
  ASSERT_TRUE(window && window->isVisible());
  auto* current = window->findChild<QLineEdit*>(QStringLiteral("txtDriveCurrent"));
  auto* reverse = window->findChild<QAbstractButton*>(QStringLiteral("chk_ReverseMotor"));
  ASSERT_EQ(current->text(), "3.30");
  ASSERT_TRUE(reverse->isChecked());

  prompt.Clear();
  prompt.fallback.answer = PromptAnswer::Ok;
  if (GetParam() == BehindWay::ModelPick) {
    // Another model: the records start again from its defaults.
    PerformAll(main, QString(), {PicksModel("ZQ2-24-Z")});
    if (HasFatalFailure()) return;
    ASSERT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 1.2);
  } else {
    // The drive's records: another current, forward.
    AppState copy = r.state();
    DriveConfig rec = copy.doc.Current();
    rec.RunCurrent = 2.5;
    rec.ReverseMotor = false;
    const ImageBuildResult built = BuildDownloadImage(copy, rec);
    ASSERT_TRUE(built.ok()) << built.Message();
    serialDrive.id.image = QByteArray(reinterpret_cast<const char*>(built.image.data()), static_cast<int>(built.image.size()));
    Click(r.ui().Upload);
    Settle();
    ASSERT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, 2.5) << prompt.Texts().join(" | ").toStdString();
  }
  ASSERT_TRUE(window->isVisible());
  const DriveConfig behind = r.state().doc.Current();
  EXPECT_EQ(current->text(), QString::number(behind.RunCurrent, 'f', 2));
  EXPECT_EQ(reverse->isChecked(), behind.ReverseMotor);

  PerformAll(main, QString(), {Click(kPicksMotor, "OK")});
  if (HasFatalFailure()) return;
  EXPECT_DOUBLE_EQ(r.state().doc.Current().RunCurrent, behind.RunCurrent);
  EXPECT_EQ(r.state().doc.Current().ReverseMotor, behind.ReverseMotor);
  if (GetParam() == BehindWay::ModelPick) {
    // Defaults the window stored itself; an upload's computed values are
    // stored as the window shows them.
    DriveConfig expected = behind;
    expected.Unconfigured = false;  // what OK marks
    EXPECT_TRUE(SameRecord(expected, r.state().doc.Current()));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, RefillBehindOpenWindow, ::testing::Values(BehindWay::ModelPick, BehindWay::Upload),
                         [](const ::testing::TestParamInfo<BehindWay>& info) {
                           return std::string(info.param == BehindWay::ModelPick ? "ModelPick" : "Upload");
                         });

}  // namespace
}  // namespace zq::test
