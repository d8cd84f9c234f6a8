// Every command-mode form made once: the controls its code needs are checked
// when it is made, it looks right, and Enter and Esc behave as the kit says.
#include <QTest>

#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/command_modes/ModeDialogVariants.h"
#include "dialogs/command_modes/NodeIdDialogs.h"
#include "modes_fixture.h"
#include "common/FormRegistry.h"
#include "ui_CANopenNodeIDSelectDAV.h"
#include "ui_KWLdialogDD.h"

namespace zq::test {
namespace {

class FormsTest : public ModesTest {
 protected:
  FormsTest() { RegisterKWLdialogFlexIO(dialogs); }
  static void Key(QWidget* w, Qt::Key key) {
    w->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w, key);
    QCoreApplication::processEvents();
  }
};

// Labels are left to the main-window look work; controls must not cover one another.
FormCheckOptions ModeFormOptions() {
  FormCheckOptions o;
  o.skip = {"misclabel_*", "Label*", "lbl*"};
  return o;
}

TEST_F(FormsTest, EveryVariantIsMadeWithItsControlsAndLooksRight) {
  QStringList names = ModeDialogVariantNames();
  names << QString::fromLatin1(KWLdialogFlexIO::kName);
  ASSERT_EQ(names.size(), 9);
  Select(kZVx);
  for (const QString& n : names) {
    ModeDialog* d = nullptr;
    ASSERT_NO_THROW(d = dialogs.Form(n)) << n.toStdString();
    ASSERT_NE(d, nullptr) << n.toStdString();
    if (n.startsWith(QLatin1String("Modbus"))) FillModbus(*d, host);
    else FillKWL(*d, host);
    d->ShowForm();
    EXPECT_EQ(d->Activations(), 1) << n.toStdString();
    EXPECT_TRUE(NothingCovered(*d, ModeFormOptions())) << n.toStdString();
    d->Cancel();
  }
  EXPECT_TRUE(FormRegistry::instance().UnknownLookups().isEmpty());
}

// A variant whose form lacks a control its table needs fails when it is made.
TEST_F(FormsTest, AVariantMissingAControlFailsWhenMade) {
  const ModeDialogSpec* kwl = FindModeDialogSpec(QStringLiteral("KWLdialog"));
  ASSERT_NE(kwl, nullptr);
  auto ddForm = [](QDialog* d) {
    Ui::KWLdialogDD ui;
    ui.setupUi(d);
  };
  // The GIR form has no transmit delay nor address buttons.
  EXPECT_THROW(ModeDialog(host, *kwl, ddForm), MissingControl);
  try {
    ModeDialog d(host, *kwl, ddForm);
  } catch (const MissingControl& e) {
    EXPECT_NE(std::string(e.what()).find("KWLdialog has no control"), std::string::npos) << e.what();
  }
}

TEST_F(FormsTest, MenuAndNodeIdFormsAreMadeAndLookRight) {
  Select(kZVx);
  menu.ShowForm();
  EXPECT_TRUE(FormLooksRight(menu));
  CANopenNodeIDSelect range(host);
  range.ShowForm();
  EXPECT_TRUE(FormLooksRight(range));
  CANopenNodeIDSelectDAV dav(host);
  dav.Fill();
  dav.ShowForm();
  EXPECT_TRUE(FormLooksRight(dav));
}

// Esc runs Cancel (the mode dialogs unload, changing nothing); Enter in a box
// presses OK, which stores what the box holds.
TEST_F(FormsTest, EnterInABoxPressesOkAndEscCancels) {
  Select(kZVx);
  const DriveConfig before = record();
  ModeDialog* d = Press("Z_KWLmode");
  ASSERT_NE(d, nullptr);
  QPointer<ModeDialog> guard(d);
  auto* box = C<QLineEdit>(d, "txtTxDelay");
  box->setText("40");
  Key(box, Qt::Key_Escape);
  EXPECT_FALSE(d->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(record().TxDelay, before.TxDelay);
  EXPECT_FALSE(app.doc.DataChanged);

  d = Press("Z_KWLmode");
  ASSERT_NE(d, nullptr);
  box = C<QLineEdit>(d, "txtTxDelay");
  box->setText("40");
  Key(box, Qt::Key_Return);
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(record().TxDelay, 40);
  EXPECT_TRUE(app.doc.DataChanged);
  app.doc.DataChanged = false;

  // The menu: Esc and the close box hide it, Enter on a focused button presses it.
  const int shown = menu.Activations(), hidden = menu.Deactivations();
  menu.ShowForm();
  Key(&menu, Qt::Key_Escape);
  EXPECT_FALSE(menu.isVisible());
  menu.ShowForm();
  menu.close();
  EXPECT_FALSE(menu.isVisible());
  menu.ShowForm();
  Key(C<QPushButton>(&menu, "Cancel"), Qt::Key_Return);
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(menu.Activations() - shown, 3);
  EXPECT_EQ(menu.Deactivations() - hidden, 3);

  // The node-ID form: Esc hides it storing nothing; Enter in its box stores
  // the number, clamped as leaving the box shows it.
  CANopenNodeIDSelectDAV dav(host);
  dav.Fill();
  dav.ShowForm();
  dav.ui()->txtNodeID->setText("12");
  Key(dav.ui()->txtNodeID, Qt::Key_Escape);
  EXPECT_FALSE(dav.isVisible());
  EXPECT_FALSE(app.doc.DataChanged);
  dav.Fill();
  dav.ShowForm();
  dav.ui()->txtNodeID->setText("200");
  Key(dav.ui()->txtNodeID, Qt::Key_Return);
  EXPECT_FALSE(dav.isVisible());
  EXPECT_EQ(dav.ui()->txtNodeID->text(), "127");
  EXPECT_EQ(record().NodeID, 127);
  EXPECT_TRUE(app.doc.DataChanged);
}

// The Modbus button of a drive that is neither KOB nor DAV shows the
// text-command form: a Z-program record stays one on OK.
TEST_F(FormsTest, ModbusButtonOnOtherDrivesKeepsAZProgramRecord) {
  Drive keva = kKeva5;
  keva.fw106D = true;
  Select(keva);
  record().OpMode = OpModeCode::ZProgramMode;
  ModeDialog* d = Press("ModbusMode");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->objectName(), "KWLdialog");
  EXPECT_TRUE(C<QCheckBox>(d, "chkAutoExecute")->isChecked());
  Click(d, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::ZProgramMode);
  // A KWL record stays a KWL record.
  record().OpMode = OpModeCode::KwlMode;
  d = Press("ModbusMode");
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(Shown(d, "chkAutoExecute"));
  Click(d, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::KwlMode);
}

}  // namespace
}  // namespace zq::test
