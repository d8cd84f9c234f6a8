#include <gtest/gtest.h>

#include "app_fixture.h"
#include "common/FormRegistry.h"
#include "app/Version.h"
#include "app/StartForms.h"
#include "ui_AboutTalvik.h"

#include <QApplication>
#include <QTest>
#include <stdexcept>
#include "support/contested_port.h"
#include "support/form_checks.h"
#include "app/SerialLinkWiring.h"

namespace zq::test {
namespace {

const QString kNotice = QStringLiteral(
    "This version of DI Zavodizuzaze replaces the functionality of the serial DI Zavodizuzaze, "
    "Ethernet DI Zavodizuzaze, and the KEVA Zazudedazava. The D Izovuzidad and the Firmware "
    "Downloader utility are also included for convenience and can be easily accessed from the "
    "Tools menu.");

TEST_F(AppTest, FirstStartShowsTheNoticeOnceAndTheCaptionCarriesTheVersion) {
  prompt.Push(PromptAnswer::Ok);
  // The program as it runs, every subsystem wired in.
  AppRun& r = Start(/*seenNotice=*/false);
  ASSERT_EQ(prompt.Texts(), QStringList{kNotice});
  EXPECT_EQ(prompt.Titles(), QStringList{QStringLiteral("DARododo")});
  EXPECT_EQ(prompt.Requests()[0].icon, PromptIcon::Information);
  EXPECT_TRUE(r.form().isVisible());
  // First run: no stored interface, so the Ethernet caption with the default address.
  EXPECT_EQ(r.form().windowTitle(), QStringLiteral("192.168.0.40 DARododo  V3.3.10"));

  prompt.Clear();
  Restart();
  EXPECT_TRUE(prompt.Texts().isEmpty());
  EXPECT_TRUE(run->form().isVisible());
}

// The start-up opens the first working port once and keeps it while the
// remembered choice and the interface are restored: a port that another
// program takes the moment it is let go never turns into an error.
TEST_F(AppTest, StartUpOpensThePortOnce) {
  const struct {
    const char* optSerial;
    const char* commPort;
    bool open;  // at the end of the start-up
    const char* chosen;
  } cases[] = {
      {"True", "ttyUSB0", true, "ttyUSB0"},
      {"True", "NONE", false, "NONE"},
      {"True", "ttyUSB9", false, "NONE"},  // remembered port gone
      {"False", "ttyUSB0", false, "ttyUSB0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.optSerial) + " " + c.commPort);
    QTemporaryDir folder;
    const QString settings = folder.path() + QStringLiteral("/settings.ini");
    {
      SettingsStore s(settings);
      s.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
      s.Save("Startup", "optSerial", c.optSerial);
      s.Save("Startup", "commPort", c.commPort);
    }
    AppRun r(settings);
    auto owned = std::make_unique<ContestedPorts>();
    ContestedPorts* ports = owned.get();
    SerialLinkOf(r.form())->SetPortProvider(std::move(owned));
    prompt.Clear();
    ASSERT_TRUE(r.app->Start());
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(ports->opens, 1);
    EXPECT_EQ(!SerialLinkOf(r.form())->link().NoCommPort(), c.open);
    EXPECT_EQ(r.ui().CommList->currentText(), QString::fromLatin1(c.chosen));
    ASSERT_TRUE(ports->last);
    EXPECT_TRUE(ports->last->written.startsWith("0"));  // the opened port is greeted
  }
}

// What the program logs while the main window starts.
QStringList g_logged;
void Capture(QtMsgType, const QMessageLogContext&, const QString& text) { g_logged << text; }

// The start-up check lists only forms that nobody declared: the main window's
// own windows are no declared forms, and with every form built nothing is said.
TEST_F(AppTest, TheStartUpCheckSaysNothingWhenEveryFormIsBuilt) {
  QObject owner;
  for (const QString& name : DeclaredFormNames())
    if (!FormRegistry::instance().IsDeclared(name))
      FormRegistry::instance().Declare(name, [] { return new QWidget; }, &owner);
  g_logged.clear();
  const QtMessageHandler previous = qInstallMessageHandler(Capture);
  Start();
  qInstallMessageHandler(previous);
  for (const QString& line : g_logged) EXPECT_FALSE(line.contains("not part of this version")) << line.toStdString();
  for (const QString& shell : ShellFormNames()) {
    EXPECT_FALSE(DeclaredFormNames().contains(shell)) << shell.toStdString();
    EXPECT_TRUE(ProgramFormNames().contains(shell)) << shell.toStdString();
  }
  EXPECT_TRUE(FormRegistry::instance().CheckForms(DeclaredFormNames()).isEmpty());
}

TEST(VersionString, RevisionIsAppendedOnlyWhenNotZero) {
  EXPECT_EQ(BuildVersionString(3, 3, 10), QStringLiteral("3.3.10"));
  EXPECT_EQ(BuildVersionString(3, 3, 0), QStringLiteral("3.3"));
  EXPECT_EQ(ProgramVersionString(), QStringLiteral("3.3.10"));
}

TEST_F(ShellTest, StartFormShowsTheVersionAndIsGoneOnceTheMainWindowIsUp) {
  AppRun& r = Start();
  EXPECT_EQ(r.state().VersionString, "3.3.10");
  EXPECT_EQ(r.form().windowTitle().right(7), QStringLiteral("V3.3.10"));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("StartUp"));
}

// The load sequence calls the subsystems in its fixed order, and the initial
// model selection takes the list of the chosen interface last: its model is
// the one selected.
TEST_F(ShellTest, LoadSequenceRunsTheSubsystemStepsInOrder) {
  struct Case {
    const char* optSerial;
    QStringList selections;
  };
  const Case cases[] = {
      {"False", {"ModelList 4", "eModelList 0"}},
      {"True", {"eModelList 0", "ModelList 4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.optSerial);
    {
      SettingsStore s(SettingsFile());
      s.Save("Startup", "DI Zavodizuzaze Dialog", "NoShow");
      s.Save("Startup", "optSerial", c.optSerial);
    }
    AppRun r(SettingsFile(), /*wired=*/false);
    QStringList calls;
    MainFormHooks& h = r.form().hooks;
    auto log = [&calls](const char* name) { return [&calls, name] { calls << name; }; };
    h.loadCommList = [&] {
      calls << "loadCommList";
      r.ui().CommList->addItem("NONE");
    };
    h.startComm = log("startComm");
    h.initWSock = log("initWSock");
    h.commListClick = log("commListClick");
    h.interfaceSwitched = [&](bool ethernet) { calls << (ethernet ? "ethernet" : "serial"); };
    h.setRemoteHost = [&](const QString& a) { calls << "remote " + a; };
    h.loadPartLists = log("loadPartLists");
    h.clearReceive = log("clearReceive");
    h.summaryInit = log("summaryInit");
    h.fillIOLimitLists = log("fillIOLimitLists");
    h.loadModels = [&] {
      calls << "loadModels";
      for (int i = 0; i < 6; ++i) r.ui().ModelList->addItem(QString("S%1").arg(i), 20 + i);
      r.ui().eModelList->addItem("E0", 100);
    };
    h.showMotionMode = log("showMotionMode");
    h.loadMotorDialog = log("loadMotorDialog");
    h.showBackground = [&](int family) { calls << QString("showBackground %1").arg(family); };
    h.hideLines = log("hideLines");
    h.disableHotspots = log("disableHotspots");
    h.modelListClick = [&] { calls << QString("ModelList %1").arg(r.ui().ModelList->currentIndex()); };
    h.eModelListClick = [&] { calls << QString("eModelList %1").arg(r.ui().eModelList->currentIndex()); };

    ASSERT_TRUE(r.app->Start());
    const QString iface = QString(c.optSerial) == "True" ? "serial" : "ethernet";
    // The remembered port is chosen once, with no detour over "NONE".
    QStringList expected = {"loadCommList", "startComm", "initWSock", "commListClick", iface,
                            "remote 192.168.0.40", "loadPartLists",
                            "clearReceive", "summaryInit", "fillIOLimitLists", "loadModels",
                            "showMotionMode", "loadMotorDialog", "showBackground 1", "hideLines",
                            "disableHotspots"};
    expected << c.selections;
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(r.form().IsEthernet(), iface == "ethernet");
    EXPECT_EQ(r.form().SelectedModelNumber(), iface == "ethernet" ? 100 : 24);
    EXPECT_EQ(r.state().lists, &r.form());
    // Hidden for the whole run, or until a model or a file shows them.
    EXPECT_TRUE(r.ui().SubModelList->isHidden());
    EXPECT_TRUE(r.ui().Encoder->isHidden());
    EXPECT_TRUE(r.ui().IO->isHidden());
    EXPECT_FALSE(r.ui().MenuFirmwareDownloader->isVisible());
    EXPECT_FALSE(r.ui().MenuMultipleConfigs->isVisible());
    EXPECT_FALSE(r.ui().MenuNodeID->isEnabled());
    EXPECT_TRUE(r.ui().lblConfigName->isHidden());
  }
}

// A step that throws is passed over; the rest of the sequence still runs.
TEST_F(ShellTest, AFailingStepDoesNotStopTheLoad) {
  AppRun r(SettingsFile(), /*wired=*/false);
  prompt.Push(PromptAnswer::Ok);
  bool modelsLoaded = false;
  r.form().hooks.summaryInit = [] { throw std::runtime_error("grid"); };
  r.form().hooks.loadModels = [&] { modelsLoaded = true; };
  EXPECT_TRUE(r.app->Start());
  EXPECT_TRUE(modelsLoaded);
  EXPECT_TRUE(r.form().isVisible());
}

// A step that ends the program (a missing database) leaves the main window unshown.
TEST_F(ShellTest, ProgramEndedDuringLoadNeverShowsTheMainWindow) {
  AppRun r(SettingsFile(), /*wired=*/false);
  prompt.Push(PromptAnswer::Ok);
  bool modelsLoaded = false;
  r.form().hooks.loadPartLists = [&] { r.form().EndProgram(1); };
  r.form().hooks.loadModels = [&] { modelsLoaded = true; };
  EXPECT_FALSE(r.app->Start());
  EXPECT_EQ(r.endCodes, std::vector<int>{1});
  EXPECT_FALSE(modelsLoaded);
  EXPECT_FALSE(r.form().isVisible());
}

TEST_F(ShellTest, CtrlTOpensTheTerminalOnlyWithAnOpenPort) {
  AppRun& r = Start();
  bool portOpen = false;
  int shown = 0;
  r.form().hooks.commPortOpen = [&] { return portOpen; };
  r.form().hooks.showTerminal = [&] { ++shown; };
  r.form().activateWindow();
  QTest::keyClick(r.ui().ModelList, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(shown, 0);
  portOpen = true;
  QTest::keyClick(r.ui().ModelList, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(shown, 1);
}

// Shrinking below 9600 x 7200 twips snaps back in the shrunk dimension only.
TEST_F(ShellTest, MainWindowKeepsItsMinimumSize) {
  AppRun& r = Start();
  r.form().resize(500, 600);
  EXPECT_EQ(r.form().size(), QSize(640, 600));
  r.form().resize(900, 300);
  EXPECT_EQ(r.form().size(), QSize(900, 451));
  r.form().showMinimized();
  EXPECT_TRUE(r.form().isMinimized());
}

TEST_F(ShellTest, AboutWindowShowsTheVersionAndHidesOnAClick) {
  AppRun& r = Start();
  r.ui().MenuAbout->trigger();
  AboutTalvik& about = r.app->about();
  EXPECT_TRUE(about.isVisible());
  EXPECT_TRUE(zq::test::FormLooksRight(about));
  EXPECT_TRUE(about.isModal());
  EXPECT_EQ(about.windowTitle(), QStringLiteral("Credits"));
  EXPECT_EQ(about.ui()->ver->text(), QStringLiteral("Version 3.3.10"));
  QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace zq::test
