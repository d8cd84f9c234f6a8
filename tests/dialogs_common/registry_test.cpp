// The one registry of forms: names with factories, made once, opened, unloaded;
// controls of forms that are not part of the program disabled, saying so; a
// misspelt name caught.
#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <set>

#include "dialogs_common/kit_fixture.h"

namespace zq::test {
namespace {

class RegistryTest : public KitTest {
 protected:
  ~RegistryTest() override {
    for (const char* n : {"MotorDialog", "KOBMotorDialog", "SelfTest"}) forms.Undeclare(QString::fromLatin1(n));
  }
  FormRegistry& forms = FormRegistry::instance();
};

TEST_F(RegistryTest, AFormIsMadeOnceOpenedAndEndsWithItsOwner) {
  auto owner = std::make_unique<QObject>();
  int made = 0, opened = 0;
  forms.Declare(
      QStringLiteral("MotorDialog"),
      [&made] {
        ++made;
        return new QWidget;
      },
      owner.get(), [&opened](QWidget* w) {
        ++opened;
        w->show();
      });
  EXPECT_TRUE(forms.IsDeclared(QStringLiteral("motordialog")));  // names ignore case
  EXPECT_EQ(forms.Loaded(QStringLiteral("MotorDialog")), nullptr);
  QWidget* w = forms.Form(QStringLiteral("MotorDialog"));
  EXPECT_EQ(forms.Form(QStringLiteral("MotorDialog")), w);
  EXPECT_TRUE(forms.Open(QStringLiteral("MotorDialog")));
  EXPECT_TRUE(forms.Open(QStringLiteral("MotorDialog")));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(w->isVisible());

  QPointer<QWidget> alive(w);
  owner.reset();
  EXPECT_TRUE(alive.isNull());  // the form may use what its owner owned
  EXPECT_FALSE(forms.IsDeclared(QStringLiteral("MotorDialog")));
  EXPECT_FALSE(forms.Open(QStringLiteral("MotorDialog")));
  EXPECT_TRUE(forms.UnknownLookups().isEmpty());
}

TEST_F(RegistryTest, ControlsOfMissingFormsAreDisabledWithTheirToolTipSayingSo) {
  QWidget window;
  auto* motor = new QPushButton(QStringLiteral("Motor"), &window);
  motor->setToolTip(QStringLiteral("Motor settings"));
  motor->setGeometry(10, 10, 80, 30);
  QAction selfTest(QStringLiteral("Self Test"), &window);
  window.addAction(&selfTest);
  int clicks = 0;
  QObject::connect(motor, &QPushButton::clicked, [&clicks] { ++clicks; });
  forms.BindControl(motor, {QStringLiteral("MotorDialog"), QStringLiteral("KOBMotorDialog")});
  forms.BindAction(&selfTest, {QStringLiteral("SelfTest")});
  window.show();

  EXPECT_FALSE(motor->isEnabled());
  EXPECT_EQ(motor->toolTip(), "Not available in this version");
  EXPECT_FALSE(selfTest.isEnabled());
  EXPECT_EQ(selfTest.toolTip(), "Not available in this version");
  QTest::mouseClick(motor, Qt::LeftButton, Qt::NoModifier, motor->rect().center());
  EXPECT_EQ(clicks, 0);
  // Whoever enables it meanwhile (the model selection), it stays disabled.
  motor->setEnabled(true);
  selfTest.setEnabled(true);
  EXPECT_FALSE(motor->isEnabled());
  EXPECT_FALSE(selfTest.isEnabled());

  // One of its forms joins the program: the control is itself again.
  QObject owner;
  forms.Declare(QStringLiteral("KOBMotorDialog"), [] { return new QWidget; }, &owner);
  EXPECT_TRUE(motor->isEnabled());
  EXPECT_EQ(motor->toolTip(), "Motor settings");
  QTest::mouseClick(motor, Qt::LeftButton, Qt::NoModifier, motor->rect().center());
  EXPECT_EQ(clicks, 1);
  // Its own state still counts: disabled by its owner, it stays disabled.
  motor->setEnabled(false);
  forms.Declare(QStringLiteral("MotorDialog"), [] { return new QWidget; }, &owner);
  EXPECT_FALSE(motor->isEnabled());
  motor->setEnabled(true);

  forms.Declare(QStringLiteral("SelfTest"), [] { return new QWidget; }, &owner);
  EXPECT_TRUE(selfTest.isEnabled());
  EXPECT_EQ(selfTest.toolTip(), "Self Test");
  forms.Undeclare(QStringLiteral("SelfTest"));
  EXPECT_FALSE(selfTest.isEnabled());
}

TEST_F(RegistryTest, MisspeltNamesAreCaughtAndMissingFormsListed) {
  EXPECT_EQ(forms.Form(QStringLiteral("MotorDialgo")), nullptr);
  EXPECT_FALSE(forms.Open(QStringLiteral("SelfTest")));  // a program form, not built: no complaint
  EXPECT_EQ(forms.UnknownLookups(), QStringList{"MotorDialgo"});
  forms.ClearUnknownLookups();

  QObject owner;
  forms.Declare(QStringLiteral("MotorDialog"), [] { return new QWidget; }, &owner);
  EXPECT_EQ(forms.CheckForms({QStringLiteral("MotorDialog"), QStringLiteral("SelfTest")}), QStringList{"SelfTest"});

  // Every program form name once.
  std::set<QString> seen;
  for (const QString& n : ProgramFormNames()) EXPECT_TRUE(seen.insert(n.toLower()).second) << n.toStdString();
}

TEST_F(RegistryTest, AFormOfTheKitIsTheActiveWindowWhileShown) {
  KitForm a(host);
  QWidget other;
  forms.Register(&other, QStringLiteral("MainForm"));
  other.show();
  a.ShowForm();
  EXPECT_EQ(forms.ActiveName(), "VelocityDialog");
  Click(a.ui.Cancel);
  EXPECT_EQ(forms.ActiveName(), "MainForm");
  forms.Unregister(&other);
}

}  // namespace
}  // namespace zq::test
