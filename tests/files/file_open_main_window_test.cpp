// File > Open on the started main window with the shipped catalogue: what the
// file's header selects in the window's own lists.
#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/SerialLinkWiring.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "files/ConfigFile.h"
#include "files/FileCommands.h"
#include "files/FileMenuWiring.h"
#include "files/SummaryWiring.h"
#include "link/PortIo.h"
#include "support/no_ports.h"

namespace zq::test {
namespace {

class FileOpenMainWindow : public ::testing::Test {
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
    o.endProgram = [](int) {};
    app = std::make_unique<Application>(o);
    if (SerialLinkWiring* link = SerialLinkOf(app->mainForm())) link->SetPortProvider(std::make_unique<NoPorts>());
    InstallSummary(*app);
    files = &InstallFileCommands(*app);
    ASSERT_TRUE(app->Start());
  }
  QComboBox* List(const char* name) { return app->mainForm().findChild<QComboBox*>(name); }
  int SerialEntryOf(int modelNumber) {
    QComboBox* list = List("ModelList");
    for (int i = 0; i < list->count(); ++i)
      if (list->itemData(i).toInt() == modelNumber) return i;
    return -1;
  }
  // Writes a file of this program with the given header lines and opens it.
  void Open(int modelIndex, int subModelIndex, const std::string& firstName) {
    cfgfile::SaveHeader h;
    h.version = "3.3.10";
    h.modelIndex = modelIndex;
    h.subModelIndex = subModelIndex;
    cfgfile::Records records = app->state().doc.Configs;
    records[0].ConfigName = firstName;
    const std::string bytes = cfgfile::WriteConfigFile(h, records);
    const QString path = dir.filePath("kob.zq");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    f.close();
    app->state().doc.DataChanged = false;
    prompt.PushText(path);
    files->FileOpen();
  }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<Application> app;
  FileCommands* files = nullptr;
};

// A sub-model index of -1 leaves no sub-model selected; 0 or more selects it.
TEST_F(FileOpenMainWindow, ASubModelIndexOfMinusOneLeavesNoSubModelSelected) {
  const int kob = SerialEntryOf(49);
  ASSERT_GE(kob, 0);
  Open(kob, 1, "second");
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(List("ModelList")->currentIndex(), kob);
  ASSERT_GE(List("SubModelList")->count(), 2);
  EXPECT_EQ(List("SubModelList")->currentIndex(), 1);
  EXPECT_EQ(app->state().doc.Configs[0].ConfigName, "second");

  prompt.Clear();
  Open(kob, -1, "none");
  ASSERT_EQ(prompt.Requests().size(), 1u) << prompt.Texts().join("|").toStdString();
  EXPECT_EQ(List("SubModelList")->currentIndex(), -1);
  EXPECT_EQ(app->state().doc.Configs[0].ConfigName, "none");
  EXPECT_FALSE(app->state().doc.DataChanged);
}

}  // namespace
}  // namespace zq::test
