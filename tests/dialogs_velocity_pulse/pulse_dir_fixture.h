#pragma once
// The pulse-and-direction dialogs on a stand-in main window: the forms
// declared as the program declares them, the drive chosen by its model
// number, and the user's mouse and keys.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <ostream>

#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "dialogs/velocity_pulse/PulseDirDialogFlexIO.h"
#include "dialogs/velocity_pulse/PulseDirDialogs.h"
#include "dialogs/velocity_pulse/PulseDirInstall.h"
#include "model/ConfigDefaults.h"
// The forms' generated headers, made for this test program too.
#include "ui_PulseDirDialog.h"
#include "ui_PulseDirDialogDD.h"
#include "ui_PulseDirDialogForNewKOB11.h"
#include "ui_PulseDirDialogFlexIO.h"
#include "support/form_checks.h"
#include "support/qt_print.h"
#include "support/user_input.h"

namespace zq::pulsetest {

using test::ActivateWindowOf;

// The model lists: the selected model number (KOB11 170, KOB17 55, ...).
struct Lists : ModelListView {
  int model = 0;
  bool IsEthernet() const override { return false; }
  int SelectedModelNumber() const override { return model; }
  std::string SelectedSubModelText() const override { return {}; }
};

class Host : public DialogHost {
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

// Clicks a control at its place: the click must land on it, not on a control over it.
inline void ClickOn(QWidget* w) {
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  ActivateWindowOf(w);
  ASSERT_TRUE(test::ClickReaches(*w)) << w->objectName().toStdString();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, test::ClickPoint(*w));
  QApplication::processEvents();
}

inline void FocusInto(QWidget* w) {
  ActivateWindowOf(w);
  w->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();

}

// Types `text` over the box's text and stays in the box.
inline void TypeInto(QLineEdit* box, const QString& text) {
  FocusInto(box);
  box->selectAll();
  QTest::keyClicks(box, text);
}

// Leaves the box with Tab, as the user does.
inline void TabOut(QLineEdit* box) {
  QTest::keyClick(box, Qt::Key_Tab);
  QApplication::processEvents();
}

// Picks a list entry with the keyboard.
inline void PickEntry(QComboBox* list, int entry) {
  FocusInto(list);
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
}

inline QStringList ListTexts(const QComboBox& list) {
  QStringList out;
  for (int i = 0; i < list.count(); ++i) out << list.itemText(i);
  return out;
}

class PulseDirTest : public ::testing::Test {
 protected:
  PulseDirTest() {
    InitVars(host.app);
    host.app.lists = &lists;
    DeclarePulseDirForms(host, owner.get());
  }
  ~PulseDirTest() override {
    owner.reset();  // the forms end with their declarations
    FormRegistry::instance().ClearUnknownLookups();
  }

  DriveConfig& Rec(int i = 0) { return host.app.doc.Configs.at(static_cast<size_t>(i)); }
  void Model(DriveFamilyCode family, int number) {
    host.app.sel.DriveFamily = family;
    host.app.sel.ModelNumber = number;
    lists.model = number;
  }

  // Opened by name as the program's openers do: filled, then shown.
  template <class D>
  D& Open() {
    EXPECT_TRUE(FormRegistry::instance().Open(QString::fromLatin1(D::kName)));
    auto* d = qobject_cast<D*>(FormRegistry::instance().Loaded(QString::fromLatin1(D::kName)));
    EXPECT_NE(d, nullptr);
    QApplication::processEvents();
    return *d;
  }

  Lists lists;
  Host host;
  std::unique_ptr<QObject> owner = std::make_unique<QObject>();
};

}  // namespace zq::pulsetest
