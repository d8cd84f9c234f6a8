// Every pulse-and-direction form stores what it shows: a signal type its
// list cannot show is stored as the entry shown for it, and the controls a
// choice hides (the quadrature direction, the brake delays) keep what the
// user set in them when the choice is switched and back, and OK stores it.
#include <QPushButton>
#include <vector>

#include "pulse_dir_fixture.h"

namespace pulse_dir_shown_test {
using namespace zq;
using namespace zq::pulsetest;

namespace {

// A form and a drive that opens it.
struct Form {
  const char* name;
  DriveFamilyCode family;
  int model;
  bool flex;
};

const std::vector<Form> kForms = {
    {PulseDirDialog::kName, DriveFamilyCode::ZVx, 20, false},
    {PulseDirDialogDD::kName, DriveFamilyCode::GIR, 20, false},
    {PulseDirDialogForNewKOB11::kName, DriveFamilyCode::KOB, 170, false},
    {PulseDirDialogFlexIO::kName, DriveFamilyCode::KOB, 49, true},
    {PulseDirDialogFlexIO::kNameKOB11, DriveFamilyCode::KOB, 170, true},
};

class PulseShown : public PulseDirTest {
 protected:
  PulseDirDialogBase& OpenForm(const Form& f) {
    Model(f.family, f.model);
    host.app.sel.HasFlexIO = f.flex;
    const QString n = QString::fromLatin1(f.name);
    if (QWidget* open = FormRegistry::instance().Loaded(n)) open->hide();
    EXPECT_TRUE(FormRegistry::instance().Open(n));
    QApplication::processEvents();
    auto* d = qobject_cast<PulseDirDialogBase*>(FormRegistry::instance().Loaded(n));
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(d->isVisible());
    return *d;
  }
  template <class W>
  static W* Child(PulseDirDialogBase& d, const char* name) {
    W* w = d.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The signal type as the user picks it: an option button or the list.
  static void ChooseSignal(PulseDirDialogBase& d, int entry) {
    if (auto* list = d.findChild<QComboBox*>(QStringLiteral("ListPulseType"))) {
      PickEntry(list, entry);
    } else {
      static const char* const kOptions[] = {"optPulseDir", "optPulsePulse", "optQuad"};
      ClickOn(Child<QRadioButton>(d, kOptions[entry]));
    }
  }
  static QString SignalShown(PulseDirDialogBase& d) {
    if (auto* list = d.findChild<QComboBox*>(QStringLiteral("ListPulseType"))) return list->currentText();
    for (const char* o : {"optPulseDir", "optPulsePulse", "optQuad"})
      // "&&" shows one literal ampersand on a button.
      if (Child<QRadioButton>(d, o)->isChecked())
        return Child<QRadioButton>(d, o)->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    return QString();
  }
  static void PressOk(PulseDirDialogBase& d) {
    ClickOn(Child<QPushButton>(d, "OK"));
    EXPECT_FALSE(d.isVisible());
  }
};

// An uploaded 3 or a 5 or 9 from a file: the form shows "Pulse & Direction"
// and the drive gets 0, the type the user confirmed.
TEST_F(PulseShown, SignalTypeTheListCannotShowIsStoredAsTheEntryShown) {
  for (const Form& f : kForms) {
    for (int32_t odd : {3, 5, 9, -1}) {
      SCOPED_TRACE(::testing::Message() << f.name << " PulseType " << odd);
      Rec().PulseType = odd;
      Rec().DirectionSense = true;
      PulseDirDialogBase& d = OpenForm(f);
      EXPECT_EQ(SignalShown(d), QStringLiteral("Pulse & Direction"));
      EXPECT_FALSE(Child<QRadioButton>(d, "optDir1")->isVisible());
      PressOk(d);
      EXPECT_EQ(Rec().PulseType, 0);
      EXPECT_TRUE(Rec().DirectionSense);
    }
  }
}

// "B leads A" chosen under quadrature, then the signal switched to another
// type: the hidden choice is stored, and shown again under quadrature.
TEST_F(PulseShown, DirectionIsStoredWhateverTheSignalType) {
  struct Switch {
    int back;  // the type chosen after the direction
    int32_t stored;
  };
  for (const Form& f : kForms) {
    for (const Switch s : {Switch{0, 0}, Switch{1, 1}, Switch{2, 2}}) {
      SCOPED_TRACE(::testing::Message() << f.name << " back to " << s.back);
      Rec().PulseType = 0;
      Rec().DirectionSense = false;
      PulseDirDialogBase& d = OpenForm(f);
      auto* dir1 = Child<QRadioButton>(d, "optDir1");
      EXPECT_FALSE(dir1->isVisible());
      ChooseSignal(d, 2);
      ASSERT_TRUE(dir1->isVisible());
      ClickOn(dir1);
      ChooseSignal(d, s.back);
      EXPECT_EQ(dir1->isVisible(), s.back == 2);
      PressOk(d);
      EXPECT_EQ(Rec().PulseType, s.stored);
      EXPECT_TRUE(Rec().DirectionSense);

      // "A leads B" the other way round, and the stored choice comes back.
      OpenForm(f);
      ChooseSignal(d, 2);
      EXPECT_TRUE(dir1->isChecked());
      ClickOn(Child<QRadioButton>(d, "optDir0"));
      ChooseSignal(d, 0);
      PressOk(d);
      EXPECT_FALSE(Rec().DirectionSense);
    }
  }
}

// The brake delays of the dedicated-I/O forms: typed under a brake function,
// then the output switched to another function and back.
TEST_F(PulseShown, BrakeDelaysAreStoredWhateverTheOutput) {
  struct OutputForm {
    Form form;
    const char* list;  // the list that holds the brake functions
    int brake, other;  // its entries: "Open to release brake", a function without brake
    int32_t brakeOutput, otherBrakeOutput;
  };
  const std::vector<OutputForm> forms = {
      {kForms[1], "ListY1", 3, 0, 2, 3},  // "Closed on fault"
      {kForms[1], "ListY1", 3, 6, 2, 3},  // "Tach Out"
      {kForms[2], "ListY2", 1, 2, 2, 3},  // "Closed when motor moving"
      {kForms[2], "ListY2", 1, 5, 2, 3},  // "General Purpose"
  };
  for (const OutputForm& o : forms) {
    SCOPED_TRACE(::testing::Message() << o.form.name << " entry " << o.other);
    Rec().BrakeDelay = 150;
    Rec().BrakeEngageDelay = 250;
    Rec().BrakeOutput = 3;
    Rec().FaultOutput = Rec().MotionOutput = 3;
    PulseDirDialogBase& d = OpenForm(o.form);
    auto* list = Child<QComboBox>(d, o.list);
    auto* panel = Child<QWidget>(d, "BrakeParams");
    auto* delay = Child<QLineEdit>(d, "txtBrakeDelay");
    auto* engage = Child<QLineEdit>(d, "txtBrakeEngage");
    EXPECT_FALSE(panel->isVisible());
    PickEntry(list, o.brake);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(delay->text(), "150");
    TypeInto(delay, QStringLiteral("500"));
    TabOut(delay);
    TypeInto(engage, QStringLiteral("40000"));
    TabOut(engage);
    EXPECT_EQ(engage->text(), "32000");
    PickEntry(list, o.other);
    EXPECT_FALSE(panel->isVisible());
    PressOk(d);
    EXPECT_EQ(Rec().BrakeDelay, 500);
    EXPECT_EQ(Rec().BrakeEngageDelay, 32000);
    EXPECT_EQ(Rec().BrakeOutput, o.otherBrakeOutput);

    // Back to a brake function: the delays stored are shown.
    OpenForm(o.form);
    PickEntry(list, o.brake);
    EXPECT_EQ(delay->text(), "500");
    EXPECT_EQ(engage->text(), "32000");
    PressOk(d);
    EXPECT_EQ(Rec().BrakeOutput, o.brakeOutput);
    EXPECT_EQ(Rec().BrakeDelay, 500);
  }
}

// The noise filter is stored from its box on every form: a stored value
// shows in MHz and comes back unchanged, a typed one is snapped and stored.
TEST_F(PulseShown, NoiseFilterIsStoredFromItsBox) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.name);
    Rec().NoiseFilter = 2143;
    PulseDirDialogBase& d = OpenForm(f);
    auto* box = Child<QLineEdit>(d, "txtNoiseFilter");
    EXPECT_EQ(box->text(), "2.143");
    PressOk(d);
    EXPECT_EQ(Rec().NoiseFilter, 2143);
    OpenForm(f);
    TypeInto(box, QStringLiteral("0.5"));
    PressOk(d);  // OK reads the box the user is still in
    EXPECT_EQ(Rec().NoiseFilter, 500);  // on the 15 MHz / n grid and a KOB11 register
  }
}



}  // namespace
}  // namespace pulse_dir_shown_test
