#pragma once
// The velocity dialogs and the advanced analog settings on a stand-in main
// window: forms declared as the program declares them, prompts scripted, and
// the user's mouse and keys.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "common/DialogHelpers.h"
#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "common/Prompt.h"
#include "dialogs/velocity_pulse/AdvancedSettings.h"
#include "dialogs/velocity_pulse/VelocityDialog.h"
#include "dialogs/velocity_pulse/VelocityPulseInstall.h"
#include "model/ConfigDefaults.h"
// The forms' generated headers, made for this test program too.
#include "ui_AdvancedSettings.h"
#include "ui_VelocityDialog.h"
#include "support/form_checks.h"
#include "support/qt_print.h"
#include "support/user_input.h"

namespace zq::test {

class FakeHost : public DialogHost {
 public:
  AppState& state() override { return app; }
  QString ModelText() const override { return QString(); }
  QString SubModelText() const override { return QString(); }
  int SubModelItemData() const override { return 0; }
  bool KOBHasZProgram(const QString&, const QString&) override { return false; }
  bool KOBHasVxProgram(const QString&, const QString&) override { return false; }
  void ShowMotionMode() override { ++captions; }
  void SummarizeMotion() override { ++motion; }
  void SummarizeIO() override { ++io; }
  void SummarizeAll() override { ++all; }
  bool OpenDialog(const QString& name) override { return FormRegistry::instance().Open(name); }

  AppState app;
  int captions = 0, motion = 0, io = 0, all = 0;
};

// The keyboard focus as the user gives it: the window active, then the control.
inline void FocusOn(QWidget* w) {
  QWidget* window = w->window();
  window->activateWindow();
  QApplication::processEvents();
  // The offscreen platform does not activate a window shown again after it was
  // hidden (it still counts it as its focus window): tell the widgets directly.
  if (!window->isActiveWindow()) QApplication::setActiveWindow(window);
  ASSERT_TRUE(window->isActiveWindow()) << window->objectName().toStdString();
  w->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
}

// Types `text` over the box's text (focus selects it all) and stays in the box.
inline void Type(QLineEdit* box, const QString& text) {
  FocusOn(box);
  box->selectAll();
  QTest::keyClicks(box, text);
}

// Leaves the box with Tab, as the user does.
inline void Leave(QLineEdit* box) {
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

// Picks a list entry with the keyboard.
inline void Pick(QComboBox* list, int entry) {
  FocusOn(list);
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

class VelocityTest : public ::testing::Test {
 protected:
  VelocityTest() {
    host.app.sel.DriveFamily = DriveFamilyCode::ZVx;
    InitVars(host.app);
    DeclareVelocityForms(host, nullptr, owner.get());
  }
  ~VelocityTest() override {
    owner.reset();  // the forms end with their declarations
    FormRegistry::instance().ClearUnknownLookups();
  }

  DriveConfig& Rec(int i = 0) { return host.app.doc.Configs.at(static_cast<size_t>(i)); }

  // Opened by name as the program's openers do: filled, then shown.
  VelocityDialog& OpenVelocity() {
    EXPECT_TRUE(FormRegistry::instance().Open(QStringLiteral("VelocityDialog")));
    auto* d = qobject_cast<VelocityDialog*>(FormRegistry::instance().Loaded(QStringLiteral("VelocityDialog")));
    EXPECT_NE(d, nullptr);
    QApplication::processEvents();
    return *d;
  }
  AdvancedSettings* Advanced() {
    return qobject_cast<AdvancedSettings*>(FormRegistry::instance().Loaded(QStringLiteral("AdvancedSettings")));
  }

  FakeHost host;
  ScriptedPrompt prompt;
  std::unique_ptr<QObject> owner = std::make_unique<QObject>();
};

// Sets the default locale for a test and puts the old one back.
struct LocaleScope {
  explicit LocaleScope(const QLocale& l) : old(QLocale()) { QLocale::setDefault(l); }
  ~LocaleScope() { QLocale::setDefault(old); }
  QLocale old;
};

}  // namespace zq::test
