#pragma once
// A started program object with its own settings store in a temporary folder;
// prompts are answered from a script and the end of the program is recorded.
#include <QComboBox>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Application.h"
#include "app/MainForm.h"
#include "app/TransferWiring.h"
#include "common/Prompt.h"
#include "common/SettingsStore.h"
#include "link/UdpLink.h"
#include "ui_MainForm.h"

namespace zq::test {

class AppRun {
 public:
  // `wired`: with every subsystem plugged in, as the program runs; otherwise the
  // shell alone, whose hooks a test fills with fakes.
  explicit AppRun(const QString& settingsFile, bool wired = true) {
    ApplicationOptions o;
    o.settingsFile = settingsFile;
    o.installExtensions = wired;
    o.endProgram = [this](int code) { endCodes.push_back(code); };
    app = std::make_unique<Application>(o);
    // Any free UDP port: the program's own few are left to the programs running
    // here, and tests side by side never run out of them.
    if (TransferWiring* t = TransferOf(app->mainForm())) t->udp().SetLocalPorts(0, 0);
  }
  MainForm& form() { return app->mainForm(); }
  Ui::MainForm& ui() { return *app->mainForm().ui(); }
  AppState& state() { return app->state(); }

  std::unique_ptr<Application> app;
  std::vector<int> endCodes;
};

// Settings live in a fresh folder per test; the notice is answered unless a test
// scripts its own prompts first.
class AppTest : public ::testing::Test {
 protected:
  QString SettingsFile() const { return dir.path() + QStringLiteral("/settings.ini"); }
  // Starts the program object; `seenNotice` pre-stores "NoShow".
  AppRun& Start(bool seenNotice = true) {
    run.reset();
    if (seenNotice) {
      SettingsStore s(SettingsFile());
      s.Save(QStringLiteral("Startup"), QStringLiteral("DI Zavodizuzaze Dialog"), QStringLiteral("NoShow"));
    }
    run.reset();  // one program object at a time, as in a real restart
    run = std::make_unique<AppRun>(SettingsFile(), wired_);
    run->app->Start();
    return *run;
  }
  // Clicks the interface's radio button where the user clicks it.
  void ChooseInterface(bool ethernet) {
    QRadioButton* b = ethernet ? run->ui().optEthernet : run->ui().optSerial;
    if (!b->isChecked()) QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    ASSERT_TRUE(b->isChecked());
  }
  // Chooses a list entry with the keyboard, as a user does.
  static void PickByKeys(QComboBox* box, int index) {
    QTest::keyClick(box, Qt::Key_Home);
    while (box->currentIndex() < index) {
      const int before = box->currentIndex();
      QTest::keyClick(box, Qt::Key_Down);
      ASSERT_GT(box->currentIndex(), before) << box->objectName().toStdString();
    }
    ASSERT_EQ(box->currentIndex(), index) << box->objectName().toStdString();
  }
  // Ends the current run the way a new start would see it.
  void Restart() {
    run.reset();
    Start(false);
  }

  QTemporaryDir dir;
  ScriptedPrompt prompt;
  std::unique_ptr<AppRun> run;
  bool wired_ = true;
};

// The shell alone: no subsystem wired in, so a test fills the hooks it needs.
class ShellTest : public AppTest {
 protected:
  ShellTest() { wired_ = false; }
};

}  // namespace zq::test
