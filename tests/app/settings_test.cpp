#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "support/isolation.h"

namespace zq::test {
namespace {

TEST(SettingsStore, KeysAndSectionsMatchWhateverTheirCaseAndKeepOneSpelling) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/s.ini";
  {
    SettingsStore s(file);
    EXPECT_TRUE(s.Save("Startup", "DriveIPAddr0", "10.0.0.1"));
    EXPECT_EQ(s.Get("startup", "DRIVEIPAddr0", "none"), "10.0.0.1");
    EXPECT_TRUE(s.Save("STARTUP", "driveipaddr0", "10.0.0.2"));
    EXPECT_EQ(s.Get("Startup", "DriveIPAddr0", "none"), "10.0.0.2");
    EXPECT_EQ(s.Get("Startup", "DriveIPAddr1", "none"), "none");
  }
  QSettings raw(file, QSettings::IniFormat);
  EXPECT_EQ(raw.childGroups(), QStringList{"Startup"});
  raw.beginGroup("Startup");
  EXPECT_EQ(raw.childKeys(), QStringList{"driveipaddr0"});
}

TEST(SettingsStore, UserStoreIsNamedAfterTheApplication) {
  QTemporaryDir dir;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
  {
    SettingsStore s;
    EXPECT_TRUE(s.FileName().startsWith(dir.path()));
    EXPECT_TRUE(s.FileName().contains("DI Zavodizuzaze"));
    EXPECT_TRUE(s.ProbeWritable());
  }
  // Back to this process's private folder, never the user's.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, PrivateConfigFolder());
}

TEST(SettingsStore, ProbeLeavesNoTestSectionBehind) {
  QTemporaryDir dir;
  const QString file = dir.path() + "/s.ini";
  SettingsStore s(file);
  ScriptedPrompt prompt;
  EXPECT_TRUE(TestRegistryAccess(s));
  EXPECT_TRUE(prompt.Texts().isEmpty());
  EXPECT_TRUE(QSettings(file, QSettings::IniFormat).childGroups().isEmpty());
}

// A store whose folder cannot be created (even by root): its parent is a file.
TEST(SettingsStore, UnwritableStoreIsReportedOnceAndWritesDoNothing) {
  QTemporaryDir dir;
  QFile blocker(dir.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SettingsStore s(dir.path() + "/blocker/sub/s.ini");
  ScriptedPrompt prompt;
  EXPECT_FALSE(TestRegistryAccess(s));
  EXPECT_EQ(prompt.Texts(),
            QStringList{"DI Zavodizuzaze does not have write permission to the system registry, IP "
                        "history can not be saved. Contact your system administrator for write "
                        "access."});
  EXPECT_EQ(prompt.Titles(), QStringList{"Information"});
  EXPECT_FALSE(s.Save("Startup", "commPort", "COM1"));
  EXPECT_EQ(s.Get("Startup", "commPort", "NONE"), "NONE");
}

// Start-up with a store that cannot be written still shows the main window,
// and the notice comes again at the next start since "NoShow" could not be kept.
TEST(SettingsStore, UnwritableStoreDoesNotStopTheStart) {
  QTemporaryDir dir;
  QFile blocker(dir.path() + "/blocker");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ScriptedPrompt prompt;
  for (int run = 0; run < 2; ++run) {
    AppRun r(dir.path() + "/blocker/s.ini", /*wired=*/false);
    r.form().hooks.initWSock = [&] { TestRegistryAccess(r.app->settings()); };
    EXPECT_TRUE(r.app->Start());
    EXPECT_TRUE(r.form().isVisible());
  }
  ASSERT_EQ(prompt.Texts().size(), 4);
  EXPECT_TRUE(prompt.Texts()[0].startsWith("This version of DI Zavodizuzaze"));
  EXPECT_TRUE(prompt.Texts()[1].startsWith("DI Zavodizuzaze does not have write permission"));
  EXPECT_TRUE(prompt.Texts()[2].startsWith("This version of DI Zavodizuzaze"));
}

// First run: ten absent address keys read as the default, kept once, selected;
// the port is "NONE" and the interface Ethernet.
TEST_F(ShellTest, FirstRunDefaults) {
  AppRun& r = Start();
  ASSERT_EQ(r.ui().txtIPComboBox->count(), 1);
  EXPECT_EQ(r.ui().txtIPComboBox->currentText(), "192.168.0.40");
  EXPECT_TRUE(r.ui().optEthernet->isChecked());
  EXPECT_TRUE(r.form().IsEthernet());
  EXPECT_TRUE(r.ui().eModelList->isEnabled());
  EXPECT_FALSE(r.ui().ModelList->isEnabled());
}

TEST_F(ShellTest, SettingsSurviveARestart) {
  {
    SettingsStore s(SettingsFile());
    // Mixed spellings as earlier versions wrote them; a history with repeats.
    const char* history[] = {"10.0.0.1", "10.0.0.2", "10.0.0.1", "10.0.0.3", "10.0.0.2",
                             "  ", "10.0.0.4", "10.0.0.5", "10.0.0.6", "10.0.0.7"};
    for (int i = 0; i < 10; ++i) s.Save("Startup", QString("driveipaddr%1").arg(i), history[i]);
    s.Save("Startup", "DRIVEIPADDRINDEX", "2");
    s.Save("Startup", "OPTSERIAL", "True");
    s.Save("Startup", "COMMPORT", "COM2");
  }
  AppRun& r = Start();
  QStringList list;
  for (int i = 0; i < r.ui().txtIPComboBox->count(); ++i) list << r.ui().txtIPComboBox->itemText(i);
  EXPECT_EQ(list, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5",
                               "10.0.0.6", "10.0.0.7"}));
  EXPECT_EQ(r.ui().txtIPComboBox->currentText(), "10.0.0.3");
  EXPECT_TRUE(r.ui().optSerial->isChecked());

  // A new address typed in, Ethernet chosen, then quit: the next start sees them.
  r.ui().txtIPComboBox->setEditText("10.0.0.9");
  r.ui().optEthernet->click();
  EXPECT_EQ(r.form().windowTitle(), "10.0.0.9 DARododo  V3.3.10");
  ASSERT_TRUE(r.form().close());
  EXPECT_EQ(r.endCodes, std::vector<int>{0});

  Restart();
  list.clear();
  for (int i = 0; i < run->ui().txtIPComboBox->count(); ++i)
    list << run->ui().txtIPComboBox->itemText(i);
  EXPECT_EQ(list, (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5",
                               "10.0.0.6", "10.0.0.7", "10.0.0.9"}));
  EXPECT_EQ(run->ui().txtIPComboBox->currentText(), "10.0.0.9");
  EXPECT_TRUE(run->ui().optEthernet->isChecked());

  // Written under one spelling each.
  QSettings raw(SettingsFile(), QSettings::IniFormat);
  raw.beginGroup("Startup");
  EXPECT_EQ(raw.value("DriveIPAddrIndex").toString(), "7");
  EXPECT_EQ(raw.value("optSerial").toString(), "False");
  EXPECT_FALSE(raw.contains("DRIVEIPADDRINDEX"));
  EXPECT_FALSE(raw.contains("driveipaddr0"));
}

TEST_F(ShellTest, StoredPortIsSelectedThroughThePortHandler) {
  {
    SettingsStore s(SettingsFile());
    s.Save("Startup", "optSerial", "True");
    s.Save("Startup", "commPort", "COM3");
  }
  AppRun r(SettingsFile(), /*wired=*/false);
  QStringList clicks;
  r.form().hooks.loadCommList = [&] {
    r.ui().CommList->addItems({"NONE", "COM1", "COM3"});
  };
  r.form().hooks.commListClick = [&] { clicks << r.ui().CommList->currentText(); };
  r.app->Start();
  // Straight to the remembered port: a detour over "NONE" would let go of it.
  EXPECT_EQ(clicks, (QStringList{"COM3"}));
  EXPECT_EQ(r.form().windowTitle(), "COM3 DARododo  V3.3.10");
}

TEST_F(ShellTest, FullHistoryReplacesOneEntryInPlace) {
  {
    SettingsStore s(SettingsFile());
    for (int i = 0; i < 10; ++i) s.Save("Startup", QString("DriveIPAddr%1").arg(i), QString("10.0.0.%1").arg(i));
  }
  AppRun& r = Start();
  QComboBox* box = r.ui().txtIPComboBox;
  ASSERT_EQ(box->count(), 10);
  box->setEditText("10.1.1.1");
  r.form().SaveStartupSettings();
  EXPECT_EQ(box->count(), 10);
  EXPECT_EQ(box->currentText(), "10.1.1.1");
  const int at = box->findText("10.1.1.1");
  ASSERT_GE(at, 0);
  for (int i = 0; i < 10; ++i) {
    if (i != at) {
      EXPECT_EQ(box->itemText(i), QString("10.0.0.%1").arg(i));
    }
  }
  EXPECT_EQ(r.app->settings().Get("Startup", "DriveIPAddrIndex", ""), QString::number(at));

  // Saving an address already in the history adds nothing.
  box->setCurrentIndex(3);
  r.form().SaveStartupSettings();
  EXPECT_EQ(box->count(), 10);
  EXPECT_EQ(r.app->settings().Get("Startup", "DriveIPAddrIndex", ""), "3");
}

TEST_F(ShellTest, BadStoredValuesLeaveTheControlsAsTheyWere) {
  struct Case {
    const char* index;
    const char* optSerial;
    QString text;
    bool ethernet;
  };
  const Case cases[] = {
      {"x", "maybe", "192.168.0.40", true},  // not a number: text kept; not a Boolean: option kept
      {"5", "-1", "", false},                // past the end: empty text; -1 is true
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    {
      SettingsStore s(SettingsFile());
      s.Save("Startup", "DriveIPAddrIndex", c.index);
      s.Save("Startup", "optSerial", c.optSerial);
    }
    AppRun& r = Start();
    EXPECT_EQ(r.ui().txtIPComboBox->currentText(), c.text);
    EXPECT_EQ(r.form().IsEthernet(), c.ethernet);
  }
}

}  // namespace
}  // namespace zq::test
