// The summary grid of the started program renews every row that depends on the
// model, the motor and the record whenever any of them changes (model,
// sub-model, record, interface, upload, open), and shows the record's own
// values: what the grid shows equals what a full refresh of the current record
// shows, at every step.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/ConfigButton.h"
#include "app/MainForm.h"
#include "app/SerialLinkWiring.h"
#include "app/TransferWiring.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "common/Wait.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryGrid.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"
#include "support/no_ports.h"
#include "sim/UdpDrive.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

class SummaryRenewal : public ::testing::Test {
 protected:
  void Start(bool serial) {
    const QString settings = dir.filePath("settings.ini");
    {
      SettingsStore s(settings);
      s.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
      s.Save("Startup", "optSerial", serial ? "True" : "False");
      for (int i = 0; i < 10; ++i) s.Save("Startup", QStringLiteral("DRIVEIPAddr%1").arg(i), "127.0.0.1");
    }
    ApplicationOptions o;
    o.settingsFile = settings;
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    SerialLinkOf(form())->SetPortProvider(std::make_unique<NoPorts>());
    TransferWiring* transfer = TransferOf(form());
    transfer->udp().SetDrivePort(drive.Port());
    transfer->udp().SetReplyWaitMs(500);
    TransferTimings t;
    t.skPauseMs = 20;
    t.ackWaitMs = 600;
    t.progressStepMs = 5;
    t.udpFullPauseMs = 20;
    transfer->transfer().SetTimings(t);
    InstallSummary(*app);
    InstallFileCommands(*app);
    prompt.fallback = {PromptAnswer::Ok, QString()};
    ASSERT_TRUE(app->Start());
    grid = SummaryOf(form());
    ASSERT_NE(grid, nullptr);
  }
  MainForm& form() { return app->mainForm(); }
  DriveConfig& record() { return app->state().doc.Current(); }
  template <typename T>
  T* Control(const char* name) { return form().findChild<T*>(name); }
  QString Cell(int r, int c) { return grid->CellText(r, c); }

  // The user picks an entry of a list.
  void Pick(const char* list, const std::function<bool(const QString&)>& match) {
    auto* box = Control<QComboBox>(list);
    for (int i = 0; i < box->count(); ++i) {
      if (!match(box->itemText(i))) continue;
      box->setCurrentIndex(i);
      emit box->activated(i);
      return;
    }
    QStringList all;
    for (int i = 0; i < box->count(); ++i) all << box->itemText(i);
    ADD_FAILURE() << "no entry in " << list << ": " << all.join(',').toStdString();
  }
  void PickModel(const QString& name) {
    Pick(Control<QRadioButton>("optEthernet")->isChecked() ? "eModelList" : "ModelList",
         [&](const QString& t) { return t == name; });
  }

  // What the grid shows, cell by cell, with its merged cells.
  QStringList Shown() {
    QStringList out;
    QTableWidget* t = grid->table();
    for (int r = 0; r < 20; ++r)
      out << QStringLiteral("%1: %2 | %3 [%4]").arg(r).arg(Cell(r, 0), Cell(r, 1)).arg(t->columnSpan(r, 0));
    return out;
  }
  // The grid as it stands equals a full refresh of the current record.
  ::testing::AssertionResult Renewed() {
    const QStringList before = Shown();
    grid->SummarizeAll();
    const QStringList after = Shown();
    if (before == after) return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure() << "rows left from before:";
    for (int i = 0; i < before.size(); ++i)
      if (before[i] != after[i])
        r << "\n  shown  " << before[i].toStdString() << "\n  record " << after[i].toStdString();
    return r;
  }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  sim::UdpDrive drive{0};
  std::unique_ptr<Application> app;
  SummaryGrid* grid = nullptr;
};

TEST_F(SummaryRenewal, ModelSubModelAndInterfaceChangesRenewEveryRow) {
  Start(true);
  PickModel("KOB2411");
  EXPECT_TRUE(Renewed());
  EXPECT_EQ(Cell(0, 0), "Motor: KOB2411-" + Control<QComboBox>("SubModelList")->currentText());
  Pick("SubModelList", [](const QString& t) { return t == "Q1"; });
  EXPECT_TRUE(Renewed());
  EXPECT_EQ(Cell(0, 0), "Motor: KOB2411-Q1");

  // A ZQ model: its reset record has no motor yet, and nothing of the KOB stays.
  PickModel("ZQ5-48-Z");
  EXPECT_TRUE(Renewed());
  EXPECT_EQ(Cell(0, 0), "Motor: ");
  EXPECT_EQ(Cell(0, 1), "Motor: ");
  EXPECT_FALSE(Shown().join(' ').contains("KOB"));

  Control<QRadioButton>("optEthernet")->click();
  EXPECT_TRUE(Renewed());
  Control<QRadioButton>("optSerial")->click();
  EXPECT_TRUE(Renewed());
  EXPECT_EQ(prompt.Unscripted(), 0) << prompt.Texts().join(" | ").toStdString();
}

TEST_F(SummaryRenewal, AnotherRecordShowsItsOwnValues) {
  Start(true);
  PickModel("ZQ5-48-Z");
  DriveConfig& other = app->state().doc.Configs[3];
  other.IdleCurrentPct = 30;
  other.RunCurrent = 2.5;
  other.Motor.PartNoX = " CV23-2S";
  other.StallDetect = true;
  form().ShowConfigButtonDown(3);
  EXPECT_TRUE(Renewed());
  EXPECT_EQ(Cell(0, 0), "Motor: CV23-2S");
  EXPECT_EQ(Cell(2, 0), "2.50");
  EXPECT_EQ(Cell(3, 0), "30");
  EXPECT_EQ(Cell(19, 0), "Fault drive if motor stalls");
}

TEST_F(SummaryRenewal, ASavedRecordShowsItsValuesWhenOpenedAgain) {
  Start(true);
  struct { const char* model; const char* sub; const char* motor; } cases[] = {
      {"ZQ5-48-Z", "", "Motor: HT23-397"}, {"KOB2411", "Q1", "Motor: KOB2411-Q1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    PickModel(c.model);
    if (*c.sub) Pick("SubModelList", [&](const QString& t) { return t == c.sub; });
    for (int idle : {50, 37}) {
      record().IdleCurrentPct = idle;
      record().RunCurrent = 1.25;
      record().Motor.PartNoX = "HT23-397";
      record().Motor.partNo = "HT23-397";
      form().hooks.summarizeAll();
      ASSERT_EQ(Cell(3, 0), QString::number(idle));
      const QString path = dir.filePath(QStringLiteral("idle%1.zq").arg(idle));
      prompt.PushText(path);
      Control<QAction>("MenuSaveAs")->trigger();
      ASSERT_TRUE(QFile::exists(path));

      // Another model and its defaults, then the file again.
      PickModel("ZQ2-24-I");
      record().IdleCurrentPct = 0;
      record().RunCurrent = 0.5;
      form().hooks.summarizeAll();
      prompt.PushText(path);
      Control<QAction>("MenuOpen")->trigger();
      EXPECT_EQ(Control<QComboBox>("ModelList")->currentText(), c.model);
      EXPECT_EQ(record().IdleCurrentPct, idle);
      EXPECT_TRUE(Renewed());
      EXPECT_EQ(Cell(3, 0) + " " + Cell(3, 1), QString::number(idle) + " % idle");
      EXPECT_EQ(Cell(2, 0), "1.25");
      EXPECT_EQ(Cell(0, 0), c.motor);
    }
  }
  EXPECT_EQ(prompt.Unscripted(), 0) << prompt.Texts().join(" | ").toStdString();
}

TEST_F(SummaryRenewal, AnUploadShowsTheDrivesRecord) {
  Start(false);
  ASSERT_TRUE(Control<QRadioButton>("optEthernet")->isChecked());
  PickModel("ZQ5-48-IE");
  // The drive on the link is the model chosen: downloads go only there.
  drive.modelNumber = static_cast<uint8_t>(Control<QComboBox>("eModelList")->currentData().toInt());
  record().IdleCurrentPct = 50;
  record().RunCurrent = 1.5;
  prompt.Push(PromptAnswer::Yes);  // no load inertia set: download anyway
  Control<QPushButton>("Download")->click();
  ASSERT_EQ(drive.ReceivedWith(5).size(), 1) << prompt.Texts().join(" | ").toStdString();
  record().IdleCurrentPct = 10;
  record().RunCurrent = 0.5;
  form().hooks.summarizeAll();
  ASSERT_EQ(Cell(3, 0), "10");
  prompt.Clear();
  Control<QPushButton>("Upload")->click();
  EXPECT_TRUE(WaitUntil([&] { return record().IdleCurrentPct == 50; }, 3000)) << prompt.Texts().join(" | ").toStdString();
  EXPECT_TRUE(Renewed());
  EXPECT_EQ(Cell(3, 0), "50");
  EXPECT_EQ(Cell(2, 0), FormatFixedDecimals(record().RunCurrent, 2));
}

// An interface switch whose reset question is answered Cancel keeps the
// interface and the records: row 0 still shows the record's own motor, whole.
TEST_F(SummaryRenewal, AnInterfaceSwitchThatKeepsTheRecordsShowsTheirMotor) {
  Start(false);
  ASSERT_TRUE(Control<QRadioButton>("optEthernet")->isChecked());
  PickModel("ZQ5-48-IE");
  auto setMotor = [&] {
    for (DriveConfig& c : app->state().doc.Configs) {
      c.Motor.PartNoX = "HT23-397";
      c.Motor.partNo = "HT23-397";
      c.Motor.Connection = "Series";
    }
    app->state().doc.DataChanged = true;
    form().hooks.summarizeAll();
  };
  setMotor();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    prompt.Clear();
    prompt.fallback = {PromptAnswer::Cancel, QString()};  // keep the records whatever is asked
    auto* option = Control<QRadioButton>("optSerial");
    QTest::mouseClick(option, Qt::LeftButton, {}, ClickPoint(*option));
    EXPECT_FALSE(prompt.Texts().isEmpty());
    EXPECT_FALSE(option->isChecked());
    EXPECT_TRUE(Control<QRadioButton>("optEthernet")->isChecked());
    EXPECT_EQ(record().Motor.PartNoX, "HT23-397") << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(Cell(0, 0), "Motor: HT23-397");
    EXPECT_EQ(Cell(0, 1), "Motor: HT23-397");
    EXPECT_EQ(grid->table()->columnSpan(0, 0), 2);
    EXPECT_EQ(Cell(1, 0), "Connection: Series");
  }
}

// In 16-configuration mode a click on another configuration button shows that
// record's mode under the Motion button as in the grid; values and names too
// long for their place show a form that fits, the whole one in a tool tip.
TEST_F(SummaryRenewal, AnotherConfigurationShowsItsModeCaptionAndItsValuesFit) {
  // Every band's forms are part of the program, as in the program itself.
  QObject owner;
  for (const SummaryBand& band : SummaryBands())
    for (const QString& form : band.forms) FormRegistry::instance().Declare(form, [] { return new QWidget; }, &owner);
  Start(true);
  PickModel("ZQ5-48-Z");
  // What opening a file saved in 16-configuration mode leaves.
  Control<QAction>("MenuMultipleConfigs")->setChecked(true);
  form().ShowHideConfigButtons();
  auto& configs = app->state().doc.Configs;
  configs[0].OpMode = OpModeCode::ProgramMode;
  configs[0].ConfigName = "Infeed";
  DriveConfig& big = configs[5];
  big.OpMode = OpModeCode::HardwareMode;
  big.ControlClass = ControlMode::AnalogVel;
  big.AnalogVelocity = false;
  big.Speed = 123118336;
  big.StepsPerRev = -2000000000;
  big.Motor.PartNoX = "HT34-504D-WITH-A-VERY-LONG-CATALOGUE-SUFFIX";
  const std::string longName = "Conveyor infeed, left-hand station beside the second press";
  big.ConfigName = longName;
  auto* caption = Control<QLabel>("MotionDesc");
  auto* name = Control<QLabel>("lblConfigName");
  auto click = [&](int k) {
    ConfigButton* b = form().configButton(k);
    ASSERT_TRUE(ClickReaches(*b));
    QTest::mouseClick(b, Qt::LeftButton, {}, ClickPoint(*b));
    ASSERT_EQ(app->state().doc.CurrentConfigIndex, k);
  };

  click(0);
  EXPECT_EQ(caption->text(), "Pel Program");
  EXPECT_EQ(name->text(), "Infeed");
  EXPECT_EQ(name->toolTip(), "Click to rename this configuration");

  click(5);
  EXPECT_EQ(caption->text(), "Velocity Mode");
  EXPECT_EQ(Cell(5, 0), "Mode: Velocity Mode");
  // Every cell fits; what was shortened keeps its whole text in the tool tip.
  EXPECT_TRUE(TextsFit(*grid->table()));
  struct { int row, column; const char* whole; } cut[] = {
      {7, 0, "123118336.000"},
      {0, 0, "Motor: HT34-504D-WITH-A-VERY-LONG-CATALOGUE-SUFFIX"}};
  for (const auto& c : cut) {
    SCOPED_TRACE(c.whole);
    EXPECT_EQ(Cell(c.row, c.column), c.whole);
    EXPECT_NE(grid->ShownText(c.row, c.column), c.whole);
    EXPECT_EQ(grid->table()->item(c.row, c.column)->toolTip(), c.whole);
  }
  // A number stays a number, near enough to read.
  EXPECT_NEAR(grid->ShownText(7, 0).toDouble(), 123118336.0, 123118336.0 * 1e-3);
  EXPECT_TRUE(grid->ShownText(0, 0).startsWith("Motor: HT34"));
  EXPECT_TRUE(TextsFit(*name));
  EXPECT_TRUE(name->text().endsWith(QChar(0x2026))) << name->text().toStdString();
  EXPECT_TRUE(name->toolTip().contains(QString::fromStdString(longName)));
  EXPECT_TRUE(name->toolTip().contains("Click to rename this configuration"));

  click(0);
  EXPECT_EQ(caption->text(), "Pel Program");
  EXPECT_EQ(grid->ShownText(7, 0), Cell(7, 0));
  EXPECT_EQ(grid->table()->item(7, 0)->toolTip(), "");
  EXPECT_EQ(name->toolTip(), "Click to rename this configuration");
  EXPECT_EQ(prompt.Unscripted(), 0) << prompt.Texts().join(" | ").toStdString();
}

}  // namespace
}  // namespace zq::test
