#pragma once
// The I/O and encoder dialogs on a stand-in main window: the user's clicks and
// keys at the controls' places, the prompts scripted.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "common/DialogHelpers.h"
#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "model/ConfigDefaults.h"
#include "support/user_input.h"

namespace zq::test {

// The main window's model list, as far as the model predicates read it.
class FakeLists : public ModelListView {
 public:
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return std::string(); }
  int model = 0;
};

class IoHost : public DialogHost {
 public:
  IoHost() { app.lists = &lists; }
  AppState& state() override { return app; }
  QString ModelText() const override { return QString(); }
  QString SubModelText() const override { return QString(); }
  int SubModelItemData() const override { return subModelCode; }
  bool KOBHasZProgram(const QString&, const QString&) override { return false; }
  bool KOBHasVxProgram(const QString&, const QString&) override { return false; }
  void ShowMotionMode() override {}
  void SummarizeMotion() override {}
  void SummarizeIO() override { ++io; }
  void SummarizeAll() override { ++all; }
  bool OpenDialog(const QString& name) override { return FormRegistry::instance().Open(name); }

  AppState app;
  FakeLists lists;
  int subModelCode = 0;
  int io = 0, all = 0;
};

// Types a text into a box as the user does (focus selects all), then leaves it
// for `next`.
inline void Type(QLineEdit* box, const QString& text, QWidget* next) {
  Click(box);
  QApplication::processEvents();  // the select-all after the focus
  ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
  box->selectAll();
  QTest::keyClicks(box, text);
  Click(next);
  ASSERT_FALSE(box->hasFocus()) << box->objectName().toStdString();
}

// Chooses a list entry with the keyboard.
inline void Choose(QComboBox* list, int index) {
  ActivateWindowOf(list);
  list->setFocus(Qt::TabFocusReason);
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QApplication::processEvents();
  ASSERT_EQ(list->currentIndex(), index) << list->objectName().toStdString();
}

class IoTest : public ::testing::Test {
 protected:
  IoTest() {
    InitVars(host.app);
    SetHelpHandler([this](const QString& page) { helpPages.push_back(page); });
  }
  ~IoTest() override {
    SetHelpHandler(nullptr);
    FormRegistry::instance().ClearUnknownLookups();
  }
  DriveConfig& Record() { return host.app.doc.Current(); }

  IoHost host;
  ScriptedPrompt prompt;
  QStringList helpPages;
};

}  // namespace zq::test
