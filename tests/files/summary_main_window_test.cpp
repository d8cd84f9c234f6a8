// The summary grid, the mode caption and the Print command on the started
// main window with the shipped catalogue: what the model selection, the
// refreshes and the menu do to the window's own controls.
//
// With ZQ_SCREENSHOT_DIR set, SummaryMainWindow.Screenshots also writes
// main-window.png and report.pdf there (tools/summary-screenshots.sh).
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/MainWindowHost.h"
#include "app/PicturePanel.h"
#include "app/PictureWiring.h"
#include "app/SerialLinkWiring.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "common/Wait.h"
#include "files/Report.h"
#include "files/SummaryGrid.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"
#include "support/no_ports.h"
#include "summary_test_support.h"

namespace zq::test {
namespace {

class SummaryMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString settings = dir.filePath("settings.ini");
    {
      SettingsStore s(settings);
      s.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
      s.Save("Startup", "optSerial", "True");
    }
    ApplicationOptions o;
    o.settingsFile = settings;
    o.endProgram = [this](int code) { endCodes.push_back(code); };
    app = std::make_unique<Application>(o);
    if (SerialLinkWiring* link = SerialLinkOf(app->mainForm())) link->SetPortProvider(std::make_unique<NoPorts>());
    InstallSummary(*app);
    ASSERT_TRUE(app->Start());
    grid = SummaryOf(form());
    ASSERT_NE(grid, nullptr);
  }
  template <typename T>
  T* Control(const char* name) { return form().findChild<T*>(name); }
  MainForm& form() { return app->mainForm(); }
  AppState& state() { return app->state(); }
  QTableWidget* table() { return Control<QTableWidget>("Summary"); }
  QString Cell(int r, int c) { return table()->item(r, c)->text(); }
  // Selects serial model list entry `index` as the user would.
  void SelectSerialModel(int index) {
    auto* list = Control<QComboBox>("ModelList");
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  int FindSerialModel(int modelNumber) {
    auto* list = Control<QComboBox>("ModelList");
    for (int i = 0; i < list->count(); ++i)
      if (list->itemData(i).toInt() == modelNumber) return i;
    return -1;
  }
  QColor Line(LineGroup g) { return PictureOf(form())->LineColour(g); }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
  std::vector<int> endCodes;
  SummaryGrid* grid = nullptr;
};

TEST_F(SummaryMainWindow, StartUpLaysOutTheGridAndTheModelSelectionFillsIt) {
  // The first model selection wrote the motor caption and refreshed motion and I/O.
  EXPECT_TRUE(Cell(0, 0).startsWith("Motor: "));
  EXPECT_TRUE(Cell(5, 0).startsWith("Mode: "));
  EXPECT_NE(Cell(10, 0), "");
  EXPECT_EQ(table()->rowHeight(4), 7);
  EXPECT_EQ(table()->columnSpan(5, 0), 2);
  EXPECT_EQ(Line(LineGroup::Motion), SummaryLineGreen());
  EXPECT_NE(Control<QLabel>("MotionDesc")->text(), "");
}

TEST_F(SummaryMainWindow, RefreshesReachTheWindowCaptionAndLines) {
  DriveConfig& c = state().doc.Current();
  c.OpMode = OpModeCode::ModbusMode;
  c.RS485Address = "!";
  c.StallDetect = true;
  c.UseCustomMotor = true;
  c.Custom.partNo = "bench motor";
  form().hooks.summarizeAll();
  form().hooks.showMotionMode();
  EXPECT_EQ(Cell(0, 0), "Motor: bench motor");
  EXPECT_EQ(Cell(5, 0), "Mode: Modbus");
  EXPECT_EQ(Cell(7, 0) + "|" + Cell(7, 1), "Address|17");
  EXPECT_EQ(Cell(19, 0), "Fault drive if motor stalls");
  EXPECT_EQ(Control<QLabel>("MotionDesc")->text(), "Modbus");
  for (LineGroup g : {LineGroup::Motor, LineGroup::Motion, LineGroup::Encoder})
    EXPECT_EQ(Line(g), SummaryLineGreen());

  // A change of port, address or interface keeps the records: row 0 still
  // shows the record's motor across the grid, and the motor lines say that the
  // drive on the link has not been asked yet.
  form().hooks.clearMotorSummary();
  EXPECT_EQ(Cell(0, 0), "Motor: bench motor");
  EXPECT_EQ(Cell(0, 1), "Motor: bench motor");
  EXPECT_EQ(Line(LineGroup::Motor), SummaryLineLightYellow());
}

TEST_F(SummaryMainWindow, CanOpenModelShowsItsCaptionAndNodeRow) {
  const int index = FindSerialModel(41);  // ZQ5-48-CAN of the shipped catalogue
  ASSERT_GE(index, 0);
  SelectSerialModel(index);
  ASSERT_EQ(state().sel.DriveFamily, DriveFamilyCode::ZVxCANopen);
  auto* motion = Control<QPushButton>("Motion");
  motion->setProperty("face", QString());
  form().hooks.showMotionMode();
  EXPECT_EQ(Control<QLabel>("MotionDesc")->text(), "CANopen");
  EXPECT_EQ(motion->property("face").toString(), "CANopenUp");  // the CANopen picture
  EXPECT_EQ(Cell(5, 0), "Mode: CANopen");
  EXPECT_EQ(Cell(7, 0), "Node ID Prefix");
}

// A settings dialog's OK renews the caption and the grid through the window's
// one dialog host, which needs nothing of the window but the summary: here no
// model lists, picture or link are wired at all.
TEST(DialogHostRenewals, ReachCaptionAndGridWithTheSummaryAlone) {
  QTemporaryDir dir;
  ScriptedPrompt prompt;
  const QString settings = dir.filePath("settings.ini");
  SettingsStore(settings).Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
  ApplicationOptions o;
  o.settingsFile = settings;
  o.endProgram = [](int) {};
  o.installExtensions = false;
  Application app(o);
  InstallSummary(app);
  ASSERT_TRUE(app.Start());
  DialogHost& host = MainWindowHostOf(app.mainForm());
  auto* table = app.mainForm().findChild<QTableWidget*>("Summary");
  auto* caption = app.mainForm().findChild<QLabel*>("MotionDesc");
  struct Case {
    const char* what;
    void (DialogHost::*renew)();
    int32_t opMode;
    QString caption, grid;
  };
  const Case cases[] = {
      {"motion", &DialogHost::SummarizeMotion, OpModeCode::ModbusMode, "Modbus", "Modbus"},
      {"I/O", &DialogHost::SummarizeIO, OpModeCode::HubMode, "PelNet Hub", "VxNet Hub"},
      {"all", &DialogHost::SummarizeAll, OpModeCode::ModbusZProgramMode, "Modbus + Z Program", "Modbus + Z Prog"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.state().doc.Current().OpMode = c.opMode;
    host.ShowMotionMode();
    (host.*c.renew)();
    EXPECT_EQ(caption->text(), c.caption);
    ASSERT_NE(table->item(5, 0), nullptr);
    EXPECT_EQ(table->item(5, 0)->text(), "Mode: " + c.grid);
  }
}

TEST_F(SummaryMainWindow, PrintMenuPrintsTheWindowsHeader) {
  ConfigurationReport* report = ReportOf(form());
  ASSERT_NE(report, nullptr);
  const QString pdf = dir.filePath("report.pdf");
  report->printerAvailable = [] { return true; };
  report->preparePrinter = [pdf](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(pdf);
  };
  prompt.Push(PromptAnswer::Ok);
  Control<QAction>("MenuPrint")->trigger();
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess p;
  p.start("pdftotext", {"-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(text.contains("Comm port: " + Control<QComboBox>("CommList")->currentText()));
  EXPECT_TRUE(text.contains("Drive: " + Control<QComboBox>("ModelList")->currentText()));
  EXPECT_TRUE(text.contains("Zazudedazava Software Version: " + QString::fromStdString(state().VersionString)));
}

// Pictures for a reviewer: the main window with a filled grid and the report.
TEST_F(SummaryMainWindow, Screenshots) {
  const QString out = qEnvironmentVariable("ZQ_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "ZQ_SCREENSHOT_DIR not set";
  QDir().mkpath(out);
  DriveConfig& c = state().doc.Current();
  c.OpMode = OpModeCode::HardwareMode;
  c.ControlClass = ControlMode::AnalogVel;
  c.AnalogVelocity = true;
  c.CmdScale = 12.5;
  c.StallPrevention = true;
  c.StallTorquePct = 80;
  c.FaultOutput = 1;
  c.EnableInput = 2;
  c.RunCurrent = 2.4;
  state().CurrentMotorName = "ZM-23-2";
  c.Motor.Connection = "series";
  form().hooks.summarizeAll();
  form().hooks.showMotionMode();
  form().resize(form().minimumSize().expandedTo(QSize(820, 460)));
  DelayMs(50);
  ASSERT_TRUE(form().grab().save(out + "/main-window.png"));

  ConfigurationReport* report = ReportOf(form());
  report->printerAvailable = [] { return true; };
  report->preparePrinter = [out](QPrinter& p) {
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(out + "/report.pdf");
  };
  prompt.Push(PromptAnswer::Ok);
  Control<QAction>("MenuPrint")->trigger();
  EXPECT_TRUE(QFile::exists(out + "/report.pdf"));
}

}  // namespace
}  // namespace zq::test
