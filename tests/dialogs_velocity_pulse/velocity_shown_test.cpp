// The velocity forms with fixed I/O lines store every field they own,
// whatever is shown: the brake delays under any output function and the
// second speed under any input function, so a value set under one choice
// survives switching to another and back.
#include <QPushButton>
#include <vector>

#include "dialogs/velocity_pulse/VelocityIODialogs.h"
#include "velocity_fixture.h"

namespace velocity_shown_test {
using namespace zq;
using namespace zq::test;

namespace {

// A form and the entries of its lists that show and hide the controls.
struct Form {
  const char* name;
  const char* outputList;
  int brake, noBrake;     // "Open to release brake"; an output function without brake
  int32_t noBrakeFault;   // FaultOutput that noBrake stores
  int speed2, noSpeed2;   // "Change motor speed to"; another input function
  const char* speed2Shown;  // how the form shows 7.5 rev/s
};

const std::vector<Form> kForms = {
    {VelocityDialogKOB::kName, "ListY1", 3, 0, 1, 4, 0, "7.5000"},
    {VelocityDialogKOB::kName, "ListY1", 3, 6, 3, 4, 5, "7.5000"},
    {VelocityDialogDD::kName, "ListY1", 3, 1, 2, 4, 2, "7.5"},
    {VelocityDialogForNewKOB11::kName, "ListY2", 1, 2, 3, 2, 0, "7.5"},
    {VelocityDialogForNewKOB11::kName, "ListY2", 1, 5, 3, 2, 1, "7.5"},
};

class VelocityShown : public VelocityTest {
 protected:
  VelocityDialogBase& OpenForm(const Form& f) {
    host.app.sel.DriveFamily =
        f.name == std::string(VelocityDialogDD::kName) ? DriveFamilyCode::GIR : DriveFamilyCode::KOB;
    const QString n = QString::fromLatin1(f.name);
    if (QWidget* open = FormRegistry::instance().Loaded(n)) open->hide();
    EXPECT_TRUE(FormRegistry::instance().Open(n));
    QApplication::processEvents();
    auto* d = qobject_cast<VelocityDialogBase*>(FormRegistry::instance().Loaded(n));
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    return *d;
  }
  template <class W>
  static W* Child(QWidget& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  DriveConfig& Plain() {
    DriveConfig& r = Rec();
    r.AnalogVelocity = r.RunStopInput = r.UseSpeed2 = false;
    r.EnableInput = r.AlarmResetInput = r.FaultOutput = r.BrakeOutput = r.MotionOutput = 3;
    r.BrakeDelay = 150;
    r.BrakeEngageDelay = 250;
    r.Speed2 = 20;
    return r;
  }
};

TEST_F(VelocityShown, BrakeDelaysAreStoredWhateverTheOutput) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(::testing::Message() << f.name << " output entry " << f.noBrake);
    Plain();
    VelocityDialogBase& d = OpenForm(f);
    auto* list = Child<QComboBox>(d, f.outputList);
    auto* panel = Child<QWidget>(d, "BrakeParams");
    auto* delay = Child<QLineEdit>(d, "txtBrakeDelay");
    auto* engage = Child<QLineEdit>(d, "txtBrakeEngage");
    EXPECT_FALSE(panel->isVisible());
    Pick(list, f.brake);
    ASSERT_TRUE(panel->isVisible());
    Type(delay, QStringLiteral("500"));
    Leave(delay);
    Type(engage, QStringLiteral("-5"));
    Leave(engage);
    EXPECT_EQ(engage->text(), "0");
    Pick(list, f.noBrake);
    EXPECT_FALSE(panel->isVisible());
    Click(Child<QPushButton>(d, "OK"));
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Rec().BrakeDelay, 500);
    EXPECT_EQ(Rec().BrakeEngageDelay, 0);
    EXPECT_EQ(Rec().BrakeOutput, 3);
    EXPECT_EQ(Rec().FaultOutput, f.noBrakeFault);

    OpenForm(f);
    Pick(list, f.brake);
    EXPECT_EQ(delay->text(), "500");
    EXPECT_EQ(engage->text(), "0");
    Click(Child<QPushButton>(d, "OK"));
    EXPECT_EQ(Rec().BrakeOutput, 2);
    EXPECT_EQ(Rec().BrakeDelay, 500);
  }
}

TEST_F(VelocityShown, SecondSpeedIsStoredWhateverTheInput) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(::testing::Message() << f.name << " input entry " << f.noSpeed2);
    Plain();
    VelocityDialogBase& d = OpenForm(f);
    auto* list = Child<QComboBox>(d, "ListX3");
    auto* box = Child<QLineEdit>(d, "txtSpeed2");
    EXPECT_FALSE(box->isVisible());
    Pick(list, f.speed2);
    ASSERT_TRUE(box->isVisible());
    Type(box, QStringLiteral("7.5"));
    Leave(box);
    Pick(list, f.noSpeed2);
    EXPECT_FALSE(box->isVisible());
    Click(Child<QPushButton>(d, "OK"));
    EXPECT_DOUBLE_EQ(Rec().Speed2, 7.5);
    EXPECT_FALSE(Rec().UseSpeed2);
    EXPECT_EQ(Rec().CommandMode, ControlMode::FixedVel);

    OpenForm(f);
    Pick(list, f.speed2);
    EXPECT_EQ(box->text(), f.speed2Shown);
    Click(Child<QPushButton>(d, "OK"));
    EXPECT_TRUE(Rec().UseSpeed2);
    EXPECT_EQ(Rec().CommandMode, ControlMode::FixedVelSpeed2);
    EXPECT_EQ(Rec().ControlClass, ControlMode::AnalogVel);
  }
}



}  // namespace
}  // namespace velocity_shown_test
