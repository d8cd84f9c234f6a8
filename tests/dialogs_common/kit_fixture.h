#pragma once
// A form written on the dialog kit as a dialog of the program would be, and a
// stand-in main window counting the renewals it is asked for.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

#include "common/DialogHost.h"
#include "common/FormRegistry.h"
#include "dialogs/common/SettingsForm.h"
#include "model/ConfigDefaults.h"
#include "model/DialogCodes.h"
#include "support/form_checks.h"
#include "support/qt_print.h"
#include "ui_KitTestForm.h"

namespace zq::test {

class FakeHost : public DialogHost {
 public:
  AppState& state() override { return app; }
  QString ModelText() const override { return QStringLiteral("KOB2311"); }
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

// The kit's own example dialog: a speed box, a scale box, steps per rev and an output list.
class KitForm : public SettingsForm {
 public:
  explicit KitForm(DialogHost& host, CancelRule cancel = CancelRule::Hide)
      : SettingsForm(host, QStringLiteral("VelocityDialog"), cancel) {
    ui.setupUi(this);
    boxes().Add({{ui.txtSpeed, 0.0125, 100},
                 {ui.txtScale, -100, 100, 3},
                 {ui.SPR, 200, 51200, 0, SnapStepsPerRev}});
    WireButtons(ui.OK, ui.Cancel, ui.Help);
  }
  void Load() {
    PinCurrentRecord();
    boxes().Fill(ui.txtSpeed, Record().Speed);
    boxes().Fill(ui.txtScale, Record().CmdScale);
    boxes().Fill(ui.SPR, Record().StepsPerRev);
    ui.ListY1->setCurrentIndex(OutputCode(Record()));
  }

  Ui::KitTestForm ui;
  int activated = 0, deactivated = 0, oks = 0, cancels = 0;

 protected:
  void Activate() override { ++activated; }
  void Deactivate() override { ++deactivated; }
  void StoreInto(AppState& s) override {
    DriveConfig& r = s.doc.Configs.at(static_cast<size_t>(FilledIndex()));
    r.Speed = boxes().Value(ui.txtSpeed);
    r.CmdScale = boxes().Value(ui.txtScale);
    r.StepsPerRev = boxes().WholeValue(ui.SPR);
    StoreOutput(ui.ListY1->currentIndex(), 0, r);
  }
  void Ok() override {
    ++oks;
    StoreInto(state());
    FinishOk(Renew::Motion | Renew::IO);
  }
  void OnCancel() override { ++cancels; }
};

// Makes w's window the active one, as the user's click on it would.
inline void Activate(QWidget* w) {
  if (w->window()->isActiveWindow()) return;
  w->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->window(), 5000));
}

// Clicks a control at its place, so a covered control fails.
inline void Click(QWidget* w) {
  ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  Activate(w);
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, ClickPoint(*w));
  QApplication::processEvents();
}

// Gives `w` the keyboard focus as the user would: its window active, then the control.
inline void FocusOn(QWidget* w) {
  Activate(w);
  w->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
}

class KitTest : public ::testing::Test {
 protected:
  KitTest() { InitVars(host.app); }
  ~KitTest() override { FormRegistry::instance().ClearUnknownLookups(); }
  FakeHost host;
};

}  // namespace zq::test
