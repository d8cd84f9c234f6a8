// The Status Monitor entry of the Drive menu, clicked as the user clicks it:
// it opens the monitor of the selected drive's class, and it is disabled,
// saying so, while that monitor is not part of the program.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/Application.h"
#include "app/drive_rig.h"
#include "monitor/MonitorWindow.h"
#include "monitor/MonitorWiring.h"
#include "monitor_rig.h"
#include "ui_MainForm.h"

using namespace zq;
using namespace zq::test;

namespace {

const bool kMonitorsInstalledForMenu = (RegisterExtensionInstaller(&InstallMonitors), true);

class MonitorMenu : public DriveRig {
 protected:
  AppRun& Start() {
    AppRun& r = StartSerial();
    EXPECT_TRUE(kMonitorsInstalledForMenu);
    serialDrive.persona.enabled = true;
    return r;
  }
  // Selects `model` on the serial list; the drive says it is that model.
  void Select(const char* model, int number, bool flexIO) {
    Ui::MainForm& ui = run->ui();
    const int index = ui.ModelList->findText(QString::fromLatin1(model));
    ASSERT_GE(index, 0) << model;
    MainForm::SelectEntry(ui.ModelList, index, run->form().hooks.modelListClick);
    serialDrive.id.model = number;
    serialDrive.id.subModel = run->state().sel.SubModelID;
    serialDrive.persona.modelByte = static_cast<uint8_t>('0' + std::min(number, 200));
    run->state().sel.HasFlexIO = flexIO;
  }
  // Opens the Drive menu on the menu bar and clicks the entry, as a user does.
  // Returns when what the click opened has closed.
  void ClickStatusMonitor() {
    Ui::MainForm& ui = run->ui();
    QMenuBar* bar = run->form().menuBar();
    const QRect drive = bar->actionGeometry(ui.MenuDrive->menuAction());
    ASSERT_TRUE(drive.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, drive.center());
    ASSERT_TRUE(MonitorRig::Until([&] { return ui.MenuDrive->isVisible(); }, 2000));
    menuEnabled = ui.MenuIOStatus->isEnabled();
    menuTip = ui.MenuIOStatus->toolTip();
    const QRect entry = ui.MenuDrive->actionGeometry(ui.MenuIOStatus);
    QTest::mouseClick(ui.MenuDrive, Qt::LeftButton, Qt::NoModifier, entry.center());
    DelayMs(50);
    // A disabled entry leaves the menu open.
    if (ui.MenuDrive->isVisible()) ui.MenuDrive->close();
  }
  bool menuEnabled = false;
  QString menuTip;
};

TEST_F(MonitorMenu, OpensTheMonitorOfTheDrivesClassOrIsDisabledSayingSo) {
  AppRun& r = Start();
  struct Case {
    const char* model;
    int number;
    bool flexIO;
    const char* monitor;
  };
  const std::vector<Case> cases = {
      {"ZQ2-24S", 20, false, "ExecStatusDD"},       {"KOB2321", 50, true, "ExecStatusFlexIO"},
      {"ZQ2-24-Z", 23, false, "ExecStatus"},        {"KEVA6-Q-220", 73, false, "ExecStatusKEVA"},
      {"KOB2311", 49, false, "ExecStatusKOB"},      {"DAV2411", 144, false, "ExecStatusKOB"},
      // The catalogue's KOB11 has configurable points, and the drive check
      // would select it again: the drive does not answer the check here.
      {"KOB1101", 170, false, "ExecStatusNewKOB11"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Select(c.model, c.number, c.flexIO);
    r.state().doc.Configs[1].ConfigName = "mine";
    r.state().doc.DataChanged = true;
    const std::string records = Records(r.state());
    const bool built = FormRegistry::instance().IsDeclared(QString::fromLatin1(c.monitor));
    QString opened;
    // Closed after its first cycle's alarm query, or when none comes.
    QElapsedTimer clock;
    clock.start();
    DoWhen close(
        [&] {
          return qobject_cast<MonitorWindow*>(QApplication::activeModalWidget()) &&
                 (serialDrive.Commands().contains("AL") || clock.elapsed() > 8000);
        },
        [&] {
          auto* w = qobject_cast<MonitorWindow*>(QApplication::activeModalWidget());
          opened = w->objectName();
          w->Engine().RequestClose();
        });
    const bool checked = c.number != 170;
    if (!checked) serialDrive.SetReply("C", QByteArray());
    serialDrive.ClearLog();
    prompt.Clear();
    // Identifying an integrated drive selects its model again, which asks
    // before resetting changed records: keep them.
    prompt.fallback.answer = PromptAnswer::Cancel;
    ClickStatusMonitor();
    if (built) MonitorRig::Until([&] { return close.done && QApplication::activeModalWidget() == nullptr; }, 12000);
    EXPECT_EQ(menuEnabled, built);
    if (built) {
      EXPECT_EQ(opened, c.monitor);
      EXPECT_NE(menuTip, FormRegistry::NotAvailableText());
      EXPECT_TRUE(serialDrive.Commands().contains("AL")) << serialDrive.Commands().join(' ').toStdString();
    } else {
      EXPECT_EQ(menuTip, "Not available in this version");
      EXPECT_TRUE(opened.isEmpty());
      EXPECT_FALSE(serialDrive.Commands().contains("HR"));
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (const QString& said : prompt.Texts()) {
      EXPECT_TRUE(checked ? said.startsWith("You have made changes") : said.startsWith("The drive is not responding."))
          << said.toStdString();
    }
    // No monitor resets the records or marks them changed.
    EXPECT_TRUE(Records(r.state()) == records);
    EXPECT_TRUE(r.state().doc.DataChanged);
  }
  // Both monitors of this change are part of the program.
  EXPECT_TRUE(FormRegistry::instance().IsDeclared(QStringLiteral("ExecStatusDD")));
  EXPECT_TRUE(FormRegistry::instance().IsDeclared(QStringLiteral("ExecStatusFlexIO")));
}

TEST_F(MonitorMenu, AMonitorNotPartOfTheProgramDisablesTheEntryForThatDriveOnly) {
  AppRun& r = Start();
  FormRegistry::instance().Undeclare(QStringLiteral("ExecStatusDD"));
  Select("ZQ2-24S", 20, false);
  serialDrive.ClearLog();
  ClickStatusMonitor();
  EXPECT_FALSE(menuEnabled);
  EXPECT_EQ(menuTip, "Not available in this version");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_FALSE(serialDrive.Commands().contains("HR"));
  EXPECT_TRUE(prompt.Texts().isEmpty());
  // Another drive whose monitor is there: the entry is back.
  Select("ZQ2-24-Z", 23, false);
  DoWhen close([&] { return qobject_cast<MonitorWindow*>(QApplication::activeModalWidget()) != nullptr; },
               [&] { qobject_cast<MonitorWindow*>(QApplication::activeModalWidget())->Engine().RequestClose(); });
  ClickStatusMonitor();
  MonitorRig::Until([&] { return close.done && QApplication::activeModalWidget() == nullptr; }, 8000);
  EXPECT_TRUE(menuEnabled);
  EXPECT_TRUE(close.done);
  (void)r;
}

}  // namespace
