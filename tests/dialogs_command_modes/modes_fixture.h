#pragma once
// The command-mode dialogs against a stand-in main window: the real summary
// grid and mode caption on their own widgets, the model lists and the
// catalogue played by plain fields.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "common/DialogHelpers.h"
#include "common/Prompt.h"
#include "dialogs/common/UCFlexIO.h"
#include "dialogs/command_modes/CommandModeDialogs.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/command_modes/CommandModeHost.h"
#include "dialogs/command_modes/MotionMenu.h"
#include "files/MotionCaption.h"
#include "files/SummaryGrid.h"
#include "model/ConfigDefaults.h"
#include "model/fake_lists.h"
#include "support/form_checks.h"
#include "support/qt_print.h"

namespace zq::test {

// A drive as the main window's lists would leave it selected.
struct Drive {
  const char* name;
  DriveFamilyCode family;
  int model = 0;
  const char* subModel = "";
  const char* options = "";
  bool flexIO = false;
  bool ethernet = false;      // Ethernet interface chosen (and the model has it)
  int subItemData = 0;
  bool dbZ = false, dbVx = false;  // catalogue: the part has the Z / Vx program
  bool fw106B = false, fw106D = false, fw106K = false;
};

class FakeHost : public CommandModeHost {
 public:
  FakeHost(AppState& app, QLabel& caption, SummaryGrid& grid) : app_(app), caption_(caption), grid_(grid) {}
  AppState& state() override { return app_; }
  QString ModelText() const override { return QString::fromLatin1(drive.name); }
  QString SubModelText() const override { return QString::fromLatin1(drive.subModel); }
  int SubModelItemData() const override { return drive.subItemData; }
  bool KOBHasZProgram(const QString&, const QString&) override { return drive.dbZ; }
  bool KOBHasVxProgram(const QString&, const QString&) override { return drive.dbVx; }
  void ShowMotionMode() override { zq::ShowMotionMode(app_, caption_); }
  void SummarizeMotion() override { ++motionRefreshes; grid_.SummarizeMotion(); }
  void SummarizeIO() override { ++ioRefreshes; grid_.SummarizeIO(); }
  void SummarizeAll() override { ++allRefreshes; grid_.SummarizeAll(); }
  bool OpenDialog(const QString& name) override { opened.push_back(name); return true; }
  bool HasForm(const QString& name) const override { return !missingForms.contains(name); }
  QStringList missingForms;  // forms this stand-in program lacks

  Drive drive{"none", DriveFamilyCode::Unknown};
  int motionRefreshes = 0, ioRefreshes = 0, allRefreshes = 0;
  std::vector<QString> opened;

 private:
  AppState& app_;
  QLabel& caption_;
  SummaryGrid& grid_;
};

class ModesTest : public ::testing::Test {
 protected:
  ModesTest() : grid(app, &table), host(app, caption, grid), dialogs(host), menu(host, dialogs) {
    app.lists = &lists;
    InitVars(app);
    grid.SummaryInit();
    app.HelpPath = "/help/";
    SetHelpHandler([this](const QString& page) { helpPages.push_back(page); });
  }
  ~ModesTest() override { SetHelpHandler(nullptr); }

  void Select(const Drive& d) {
    host.drive = d;
    app.sel.DriveFamily = d.family;
    app.sel.HasFlexIO = d.flexIO;
    app.sel.HasEthernet = d.ethernet;
    app.sel.MotionOptions = d.options;
    app.sel.ModelNumber = d.model;
    app.fw.Fw106B = d.fw106B;
    app.fw.Fw106D = d.fw106D;
    app.fw.Fw106K = d.fw106K;
    lists.ethernet = d.ethernet;
    lists.serialModel = lists.ethernetModel = d.model;
    lists.subModelText = d.subModel;
  }
  DriveConfig& record() { return app.doc.Current(); }

  // The configurable-I/O forms: mode list, point panels, points of the record.
  void PickMode(QWidget* f, int mode) {
    auto* cm = C<QComboBox>(f, "ListCM");
    cm->setCurrentIndex(cm->findData(mode));
  }
  static void Choose(UCFlexIO* p, const char* caption) {
    const int i = p->FunctionList()->findText(QString::fromLatin1(caption));
    ASSERT_GE(i, 0) << caption;
    p->FunctionList()->setCurrentIndex(i);
  }
  static void Direction(UCFlexIO* p, int io) { p->DirectionList()->setCurrentIndex(io); }
  static QString Shows(UCFlexIO* p) { return p->FunctionList()->currentText(); }
  void SetPoints(std::array<FlexIOPoint, 4> pts) {
    for (size_t k = 0; k < 4; ++k) record().FlexIO[k + 1] = pts[k];
  }

  // Controls of a form by name.
  template <class T>
  static T* C(QWidget* form, const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static bool Shown(QWidget* form, const char* name) { return !C<QWidget>(form, name)->isHidden(); }
  static QString ListText(QWidget* form, const char* name) { return C<QComboBox>(form, name)->currentText(); }
  static QString Text(QWidget* form, const char* name) {
    if (auto* e = form->findChild<QLineEdit*>(QString::fromLatin1(name))) return e->text();
    return C<QLabel>(form, name)->text();
  }
  // The user types into a box and leaves it.
  static void Type(QWidget* form, const char* name, const QString& text) {
    QLineEdit* box = C<QLineEdit>(form, name);
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(box, &in);
    box->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
  }
  static void Pick(QWidget* form, const char* list, int index) { C<QComboBox>(form, list)->setCurrentIndex(index); }
  static void Click(QWidget* form, const char* button) { MouseClick(C<QAbstractButton>(form, button)); }
  // A real mouse click through the window at the control's place, so a
  // control covered by another (or hidden, or disabled) fails to get it.
  static void MouseClick(QAbstractButton* b) {
    ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
    ASSERT_TRUE(ClickReaches(*b));
    QWidget* top = b->window();
    // Check boxes and option buttons take clicks on their box and text only.
    const bool box = b->inherits("QCheckBox") || b->inherits("QRadioButton");
    const QPoint local = box ? QPoint(6, b->height() / 2) : b->rect().center();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, b->mapTo(top, local));
    QCoreApplication::processEvents();
  }

  // The menu shown and a mode button pressed; the dialog that appeared.
  ModeDialog* Press(const char* button) {
    for (const char* n : kForms)
      if (ModeDialog* d = dialogs.Loaded(QString::fromLatin1(n))) d->hide();
    menu.show();
    EXPECT_TRUE(FormLooksRight(menu, MenuChecks()));
    for (QPushButton* b : menu.findChildren<QPushButton*>()) {
      if (b->isVisible() && b->isEnabled() && !b->objectName().startsWith("Reserved")) {
        EXPECT_TRUE(ClickReaches(*b));
      }
    }
    Click(&menu, button);
    for (const char* n : kForms)
      if (ModeDialog* d = dialogs.Loaded(QString::fromLatin1(n)); d && d->isVisible()) {
        EXPECT_TRUE(FormLooksRight(*d));
        return d;
      }
    return nullptr;
  }

  // The "Reserved" placeholders lie under the Modbus and program buttons.
  static FormCheckOptions MenuChecks() {
    FormCheckOptions o;
    o.stackedOnPurpose = {{"Reserved1", "ModbusMode"}, {"Reserved2", "PelProgram"}};
    return o;
  }

  static constexpr const char* kForms[] = {"KWLdialog",    "KWLdialogKOB",         "KWLdialogDD",
                                           "KWLdialogForNewKOB11", "ModbusDialog", "ModbusDialogNewKOB11",
                                           "ModbusDialogKOB", "ModbusDialogDD", "KWLdialogFlexIO",
                                           "KWLdialogFlexIOKOB11", "ModbusDialogFlexIO"};
  AppState app;
  FakeLists lists;
  QLabel caption;
  QTableWidget table;
  SummaryGrid grid;
  FakeHost host;
  CommandModeDialogs dialogs;
  MotionMenu menu;
  ScriptedPrompt prompt;
  std::vector<QString> helpPages;
};

// Drives of each class used across the tests.
inline const Drive kZVx{"ZVx", DriveFamilyCode::ZVx, 10, "", "Z", false, false, 0, false, false, false, true};
inline const Drive kKeva5cn{"KEVA5CN", DriveFamilyCode::KEVA5CN, 40, "S6", "", false, false, 6, false, false, true};
inline const Drive kGir{"GIR", DriveFamilyCode::GIR, 20, "", "Z", false, false, 0, false, false, false, true};
inline const Drive kKob{"KOB23", DriveFamilyCode::KOB, 49, "Q2", "", false, false, 0, true, false, false, true};
inline const Drive kKob11{"KOB11", DriveFamilyCode::KOB, 170, "Q1", "", false, false, 0, true, false};
inline const Drive kKeva5{"KEVA5", DriveFamilyCode::KEVA5, 30, "", "Z", false, false, 0, false, false, false, true};
// A KOB with configurable points and the Z program.
inline const Drive kFlex{"KOB23-F", DriveFamilyCode::KOB, 49, "Q2", "", true, false, 0, true, false};

}  // namespace zq::test
