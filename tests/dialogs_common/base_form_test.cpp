// The base form: the pinned record, one activation per showing, Cancel by
// button, Esc and close box, Enter pressing the form's OK, and a
// missing control failing when the form is made.
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>

#include "dialogs_common/kit_fixture.h"
#include "support/form_checks.h"

namespace zq::test {
namespace {

// The tests put a KitForm over the fixture's host, fill it with Load, show it with ShowForm and
// then click or type as a user would. What happened is read from the form's own counters
// (activated, deactivated, oks, cancels), from the host's refresh counters and from the record. A
// showing starts with ShowForm, even on an open form, and ends when the form hides, so the two
// counts can differ. The later tests cover the two cancel rules, Unload through the form registry
// and Hide, and the check for controls a form requires.
TEST_F(KitTest, OneActivationAndOneDeactivationPerShowing) {
  KitForm f(host);
  f.Load();
  f.ShowForm();
  QApplication::processEvents();
  EXPECT_EQ(f.activated, 1);
  EXPECT_EQ(FormRegistry::instance().ActiveName(), "VelocityDialog");
  // Window activation and a raise are no new showing.
  QEvent activate(QEvent::WindowActivate);
  // sendEvent delivers at once, while raise and activateWindow may queue their events, hence the
  // processEvents before the count is read.
  QApplication::sendEvent(&f, &activate);
  f.raise();
  f.activateWindow();
  QApplication::processEvents();
  EXPECT_EQ(f.activated, 1);
  // Refilled and shown again while open: a new showing.
  f.Load();
  f.ShowForm();
  EXPECT_EQ(f.activated, 2);
  // The form was not hidden between the two showings, so the second one ends nothing.
  EXPECT_EQ(f.deactivated, 0);

  Click(f.ui.Cancel);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.deactivated, 1);
  EXPECT_EQ(f.cancels, 1);
  // No Load here: ShowForm alone makes the third showing, and OK ends it as the second
  // deactivation.
  f.ShowForm();
  Click(f.ui.OK);
  EXPECT_EQ(f.activated, 3);
  EXPECT_EQ(f.deactivated, 2);
  EXPECT_EQ(f.Activations(), 3);
  EXPECT_EQ(f.Deactivations(), 2);
}

// Load pins configuration 2, so OK must write there although configuration 5 has become current
// meanwhile.
TEST_F(KitTest, OkWritesTheRecordTheFillReadAndRenewsTheMainWindow) {
  host.app.doc.CurrentConfigIndex = 2;
  host.app.doc.Configs[2].Speed = 5;
  host.app.doc.Configs[2].FaultOutput = 2;
  host.app.doc.DataChanged = false;
  KitForm f(host);
  f.Load();
  f.ShowForm();
  EXPECT_TRUE(FormLooksRight(f));
  EXPECT_EQ(f.ui.txtSpeed->text(), "5");
  EXPECT_EQ(f.ui.ListY1->currentIndex(), 1);
  // Another configuration becomes current while the form is open.
  host.app.doc.CurrentConfigIndex = 5;
  // A copy, so that a stray write to configuration 5 would show in the comparison below.
  const DriveConfig before5 = host.app.doc.Configs[5];
  f.ui.ListY1->setCurrentIndex(6);  // tach
  Click(f.ui.OK);
  EXPECT_EQ(f.oks, 1);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(host.app.doc.Configs[2].MotionOutput, 4);
  EXPECT_EQ(host.app.doc.Configs[2].FaultOutput, FixedIOCode::NotUsed);
  EXPECT_EQ(host.app.doc.Configs[5].MotionOutput, before5.MotionOutput);
  EXPECT_TRUE(host.app.doc.DataChanged);
  EXPECT_EQ(host.motion, 1);
  EXPECT_EQ(host.io, 1);
  EXPECT_EQ(host.all, 0);
  EXPECT_EQ(host.captions, 0);
}

TEST_F(KitTest, EscAndTheCloseBoxRunTheFormsOwnCancel) {
  KitForm f(host);
  f.Load();
  f.ShowForm();
  // The key goes to the focused text box, not to the form, as it does for a user.
  FocusOn(f.ui.txtSpeed);
  QTest::keyClick(f.ui.txtSpeed, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.cancels, 1);

  f.ShowForm();
  // close() returns false when the form refuses the close event and hides itself instead; both
  // ways pass as long as it is gone.
  EXPECT_TRUE(f.close() || !f.isVisible());
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.cancels, 2);
  EXPECT_EQ(f.oks, 0);
  EXPECT_EQ(f.deactivated, 2);
}

TEST_F(KitTest, EnterInATextBoxPressesTheFormsOkUnlessTheFormNamesNoDefault) {
  KitForm f(host);
  f.Load();
  f.ShowForm();
  // The OK given to WireButtons is the default, and the only one.
  EXPECT_EQ(f.defaultButton(), f.ui.OK);
  EXPECT_TRUE(f.ui.OK->isDefault());
  EXPECT_FALSE(f.ui.Cancel->isDefault());
  EXPECT_FALSE(f.ui.Help->isDefault());

  // The keys that must do nothing come first, since a press that works hides the form.
  f.SetDefaultButton(nullptr);
  FocusOn(f.ui.txtSpeed);
  QTest::keyClick(f.ui.txtSpeed, Qt::Key_Return);
  QTest::keyClick(f.ui.txtSpeed, Qt::Key_Enter);
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.oks, 0);
  EXPECT_EQ(f.cancels, 0);

  f.SetDefaultButton(f.ui.OK);
  QTest::keyClick(f.ui.txtSpeed, Qt::Key_Enter);  // the keypad's Enter too
  EXPECT_EQ(f.oks, 1);
  EXPECT_FALSE(f.isVisible());
}

// OK is still the default button here, but the focus on Cancel must win.
TEST_F(KitTest, EnterOnAFocusedButtonPressesThatButton) {
  KitForm f(host);
  f.Load();
  f.ShowForm();
  FocusOn(f.ui.Cancel);
  QTest::keyClick(f.ui.Cancel, Qt::Key_Return);
  EXPECT_EQ(f.cancels, 1);
  EXPECT_EQ(f.oks, 0);
}

TEST_F(KitTest, UnloadRuleDeletesTheFormAndTheRegistryMakesAFreshOne) {
  QObject owner;
  int made = 0;
  FormRegistry::instance().Declare(
      QStringLiteral("VelocityDialog"),
      [this, &made] {
        ++made;
        return new KitForm(host, SettingsForm::CancelRule::Unload);
      },
      &owner, [](QWidget* w) {
        auto* f = static_cast<KitForm*>(w);
        f->Load();
        f->ShowForm();
      });
  ASSERT_TRUE(host.OpenDialog(QStringLiteral("VelocityDialog")));
  // A QPointer turns null when its object is deleted, which makes the deletion visible below.
  QPointer<KitForm> first = static_cast<KitForm*>(FormRegistry::instance().Loaded(QStringLiteral("VelocityDialog")));
  ASSERT_TRUE(first);
  first->ui.txtSpeed->setText(QStringLiteral("77"));
  Click(first->ui.Cancel);
  // Deferred deletes wait for the event loop, so they are flushed by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(FormRegistry::instance().Loaded(QStringLiteral("VelocityDialog")), nullptr);

  ASSERT_TRUE(host.OpenDialog(QStringLiteral("VelocityDialog")));
  auto* second = static_cast<KitForm*>(FormRegistry::instance().Loaded(QStringLiteral("VelocityDialog")));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(second->ui.txtSpeed->text(), QString::number(host.app.doc.Current().Speed, 'g', 15));
  EXPECT_TRUE(second->isVisible());
  // The maker lambda holds the fixture and a reference to made, so it must leave the shared
  // registry before they go.
  FormRegistry::instance().Undeclare(QStringLiteral("VelocityDialog"));
}

TEST_F(KitTest, HideRuleKeepsTheFormForTheNextShowing) {
  KitForm f(host);
  f.ShowForm();
  f.ui.txtSpeed->setText(QStringLiteral("42"));
  Click(f.ui.Cancel);
  // The same flush as in the Unload test: a pending delete would strike here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.ui.txtSpeed->text(), "42");  // still alive, hidden
  EXPECT_FALSE(f.isVisible());
}

// A form whose code needs a control its Designer form lacks.
class FormNeeding : public SettingsForm {
 public:
  FormNeeding(DialogHost& host, const char* control, bool asLabel)
      : SettingsForm(host, QStringLiteral("IOdialog"), CancelRule::Hide) {
    // setupUi creates and names the children, so it has to run before RequireChild looks for one.
    ui.setupUi(this);
    if (asLabel) RequireChild<QLabel>(control);
    else RequireChild<QLineEdit>(control);
  }
  Ui::KitTestForm ui;
};

TEST_F(KitTest, AMissingOrMistypedControlFailsWhenTheFormIsMade) {
  EXPECT_NO_THROW(FormNeeding(host, "txtSpeed", false));
  EXPECT_THROW(FormNeeding(host, "txtSpeeed", false), MissingControl);  // misspelt
  EXPECT_THROW(FormNeeding(host, "txtSpeed", true), MissingControl);    // not a label
  try {
    FormNeeding(host, "txtBrakeDelay", false);
  } catch (const MissingControl& e) {
    EXPECT_STREQ(e.what(), "Form IOdialog has no control txtBrakeDelay of type QLineEdit");
  }
}

}  // namespace
}  // namespace zq::test
