// The serial port the program remembers at its close: the one it had open,
// or "NONE" where the user chose it; a port it never opened (another
// instance of the program holds it, or its adapter is out for this run) is
// not written over the port remembered, so the next start opens that port.
#include <QApplication>

#include <gtest/gtest.h>

#include "app/drive_rig.h"

namespace zq::test {
namespace {

class RememberedPort : public DriveRig {
 protected:
  void SetUp() override { ASSERT_TRUE(serialDrive.Start()) << "no pseudo-terminal"; }
  // The settings as a run of the program on the serial link left them: its
  // port the simulated drive's.
  void SavedByAnEarlierRun() {
    SettingsStore s(SettingsFile());
    s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("optSerial"), QStringLiteral("True"));
    s.Save(QStringLiteral("Startup"), QStringLiteral("commPort"), serialDrive.PortName());
  }
  // The program started on the settings as they stand, the simulated drive's
  // pseudo-terminal the machine's one port, or no port at all.
  AppRun& StartOnTheSettings(bool portThere) {
    run.reset();
    run = std::make_unique<AppRun>(SettingsFile());
    auto ports = std::make_unique<RigPorts>();
    if (portThere) ports->names = {serialDrive.PortName()};
    SerialLinkOf(run->form())->SetPortProvider(std::move(ports));
    run->app->Start();
    QApplication::processEvents();
    return *run;
  }
  // File > Exit clicked, nothing unsaved; the port the settings then hold.
  QString ExitAndReadPort(AppRun& r) {
    EXPECT_FALSE(r.state().doc.DataChanged);
    ClickMenuEntry(r.ui().MenuFile, r.ui().MenuExit);
    QApplication::processEvents();
    EXPECT_EQ(r.endCodes, std::vector<int>{0});
    return SettingsStore(SettingsFile()).Get(QStringLiteral("Startup"), QStringLiteral("commPort"), "absent");
  }
};

TEST_F(RememberedPort, IsOneThisRunOpenedOrNoneChosenByTheUser) {
  enum class Run { HeldByAnotherInstance, AdapterOut, NoneChosen };
  struct Case {
    const char* what;
    Run run;
    bool remembered;  // the drive's port, else "NONE"
  };
  const Case cases[] = {
      {"a second instance of the program, refused the port the first one holds", Run::HeldByAnotherInstance, true},
      {"a run without the port's adapter", Run::AdapterOut, true},
      {"NONE chosen in the port list", Run::NoneChosen, false},
  };
  const QString port = serialDrive.PortName();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SavedByAnEarlierRun();
    prompt.Clear();
    QString said;
    if (c.run == Run::HeldByAnotherInstance) {
      // The first instance has the port from its start until it closes, before this one.
      QtPortIo first;
      PortFailure why;
      ASSERT_TRUE(first.Open(port, &why));
      QtPortIo probe;
      if (probe.Open(port, &why)) GTEST_SKIP() << "this system lets a port be opened twice (no locking)";
      AppRun& r = StartOnTheSettings(true);
      ASSERT_EQ(prompt.Texts().size(), 1) << prompt.Texts().join(" | ").toStdString();
      EXPECT_TRUE(prompt.Texts()[0].contains("in use by another program")) << prompt.Texts()[0].toStdString();
      EXPECT_EQ(r.ui().CommList->currentText(), "NONE");
      first.Close();
      said = ExitAndReadPort(r);
    } else if (c.run == Run::AdapterOut) {
      AppRun& r = StartOnTheSettings(false);
      EXPECT_EQ(r.ui().CommList->currentText(), "NONE");
      said = ExitAndReadPort(r);
    } else {
      AppRun& r = StartOnTheSettings(true);
      ASSERT_EQ(r.ui().CommList->currentText(), port);
      ActivateWindowOf(r.ui().CommList);
      ASSERT_NO_FATAL_FAILURE(PickByKeys(r.ui().CommList, 0));
      EXPECT_TRUE(link().NoCommPort());
      said = ExitAndReadPort(r);
    }
    EXPECT_EQ(said.toStdString(), c.remembered ? port.toStdString() : "NONE");

    // The next start, the port free and its adapter in.
    prompt.Clear();
    AppRun& next = StartOnTheSettings(true);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();
    EXPECT_EQ(next.ui().CommList->currentText().toStdString(), c.remembered ? port.toStdString() : "NONE");
    EXPECT_EQ(!link().NoCommPort(), c.remembered);
    run.reset();
  }
}

}  // namespace
}  // namespace zq::test
