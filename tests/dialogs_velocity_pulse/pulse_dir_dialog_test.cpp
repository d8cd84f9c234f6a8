// The three pulse-and-direction dialogs driven through their controls: the
// entry checks, the code tables both ways, record -> dialog -> OK -> record
// for each class, and what they store of a record they cannot show.
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <vector>

#include "pulse_dir_fixture.h"

namespace pulse_dir_dialog_test {
using namespace zq;
using namespace zq::pulsetest;

namespace {

// One of the three dialogs, reached through its core's controls.
struct Variant {
  const char* name;
  std::function<PulseDirDialogBase&(PulseDirTest&)> open;
  // These return the control itself, so one test body can type into the same box of dialogs whose
  // forms are different types.
  std::function<QLineEdit*(PulseDirDialogBase&)> spr, stepFilter, noise;
  std::function<QPushButton*(PulseDirDialogBase&)> ok;
};

// Builds the accessors for one dialog class. The casts are not checked at run time, so D must be
// the class that the name opens; a wrong pair would read a form of another type.
template <class D>
Variant VariantOf(const char* name) {
  return {name, nullptr,
          [](PulseDirDialogBase& d) { return static_cast<D&>(d).form().SPR; },
          [](PulseDirDialogBase& d) { return static_cast<D&>(d).form().txtStepFilterFreq; },
          [](PulseDirDialogBase& d) { return static_cast<D&>(d).form().txtNoiseFilter; },
          [](PulseDirDialogBase& d) { return static_cast<D&>(d).form().OK; }};
}

class PulseDirBoxes : public PulseDirTest {
 protected:
  // Opens through the registry, as the name is all the caller has. EXPECT is used because ASSERT
  // returns without a value and cannot stand in a function that returns a reference.
  PulseDirDialogBase& OpenByName(const char* name) {
    const QString n = QString::fromLatin1(name);
    EXPECT_TRUE(FormRegistry::instance().Open(n));
    QApplication::processEvents();
    return *qobject_cast<PulseDirDialogBase*>(FormRegistry::instance().Loaded(n));
  }
  // The order is part of the contract: the noise filter test picks entries 0, 1 and 2 by position.
  // A new dialog belongs at the end.
  std::vector<Variant> Variants() {
    return {VariantOf<PulseDirDialog>(PulseDirDialog::kName), VariantOf<PulseDirDialogDD>(PulseDirDialogDD::kName),
            VariantOf<PulseDirDialogForNewKOB11>(PulseDirDialogForNewKOB11::kName),
            VariantOf<PulseDirDialogFlexIO>(PulseDirDialogFlexIO::kName)};
  }
};

struct BoxCase {
  const char* typed;
  const char* shown;  // after leaving the box
  int32_t stored;     // after OK
};

// Types into a box of every dialog, leaves it, checks the text, presses OK and checks the record.
TEST_F(PulseDirBoxes, StepsPerRevAndStepFilterOnEveryDialog) {
  Model(DriveFamilyCode::ZVx, 20);
  // The rule keeps the value even and between 200 and 51200. An odd number goes down, so 333 gives
  // 332, but a fraction is rounded first: 1001.5 becomes 1002. Letters after a number are dropped,
  // and text without a number counts as too small.
  const std::vector<BoxCase> spr = {
      {"20001", "20000", 20000}, {"100", "200", 200},      {"60000", "51200", 51200}, {"abc", "200", 200},
      {"201", "200", 200},       {"333", "332", 332},      {"1001.5", "1002", 1002},  {"50", "200", 200},
      {"99999", "51200", 51200}, {"12800x", "12800", 12800}, {"-4", "200", 200},
  };
  // The box keeps a fraction between 1 and 2500, but the record holds whole numbers with halves
  // rounded to even: 2.5 is stored as 2, 12.5 as 12 and 3.5 as 4.
  const std::vector<BoxCase> filter = {
      {"0", "1", 1}, {"3000", "2500", 2500}, {"2.5", "2.5", 2}, {"12.5", "12.5", 12}, {"3.5", "3.5", 4},
      {".", "1", 1}, {"750", "750", 750},
  };
  for (const Variant& v : Variants()) {
    SCOPED_TRACE(v.name);
    // Pairs each table with its box and its record field, so both go through the same steps. The
    // two tuples must have the same type to share the list, which works because both fields are
    // int32_t.
    for (const auto& [table, box, field] :
         {std::tuple{&spr, v.spr, &DriveConfig::StepsPerRev}, std::tuple{&filter, v.stepFilter, &DriveConfig::StepFilterFreq}}) {
      for (const BoxCase& c : *table) {
        SCOPED_TRACE(c.typed);
        // Opened again for each row, since OK closes the dialog.
        PulseDirDialogBase& d = OpenByName(v.name);
        TypeInto(box(d), QString::fromLatin1(c.typed));
        // Leaving the box is what runs its check; without it the text would still be as typed.
        TabOut(box(d));
        EXPECT_EQ(box(d)->text(), c.shown);
        ClickOn(v.ok(d));
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(Rec().*field, c.stored);
      }
    }
  }
}

struct NoiseCase {
  const char* dialog;
  DriveFamilyCode family;
  int model;
  const char* typed;
  const char* shown;
  // Whole kHz, while the typed and shown texts are in MHz.
  int32_t stored;
  int prescaler;  // the KOB11 search's choice; 0: not checked
};

// The same typed value can end differently by dialog and by model, so both are part of a row.
// Typing 2 gives 1.875, 1.8 or 2.
TEST_F(PulseDirBoxes, NoiseFilterByDialogAndModel) {
  const DriveFamilyCode zvx = DriveFamilyCode::ZVx, gir = DriveFamilyCode::GIR, kob = DriveFamilyCode::KOB;
  const char* plain = PulseDirDialog::kName;
  const char* dd = PulseDirDialogDD::kName;
  const char* kob11 = PulseDirDialogForNewKOB11::kName;
  // The nearest permitted value wins. For 2 MHz, 15 / 8 = 1.875 is taken; 15 / 7 is closer to no
  // whole kHz and is left out. On the 9 MHz grid 9 / 5 = 1.8 is nearer to 2 than 9 / 4 = 2.25.
  // Typing 0 or 20 ends at the limits, 0.1 and 15.
  const std::vector<NoiseCase> cases = {
      // 15 MHz / n, kept to whole kHz.
      {plain, zvx, 20, "2", "1.875", 1875, 0},
      {plain, zvx, 20, "1", "1", 1000, 0},
      {plain, zvx, 20, "15", "15", 15000, 0},
      {plain, zvx, 20, "0", "0.1", 100, 0},
      {plain, zvx, 20, "4", "3.75", 3750, 0},
      {plain, zvx, 20, "7", "7.5", 7500, 0},
      {plain, zvx, 20, "10", "7.5", 7500, 0},
      {plain, zvx, 20, "0.05", "0.1", 100, 0},
      {plain, zvx, 20, "20", "15", 15000, 0},
      {plain, zvx, 20, "0.5", "0.5", 500, 0},
      {plain, zvx, 20, "x", "0.1", 100, 0},
      {dd, gir, 20, "2", "1.875", 1875, 0},
      // The dedicated-I/O dialog keeps the 15 MHz rule on a KOB17 as well.
      {dd, kob, 55, "2", "1.875", 1875, 0},
      // The KOB11 dialog by model: KOB11 register search, KOB17 9 MHz / n, else 15 MHz / n.
      {kob11, kob, 170, "2", "2", 2000, 9},
      {kob11, kob, 170, "3", "2.85714", 2857, 6},
      {kob11, kob, 170, "10", "4", 4000, 8},
      {kob11, kob, 55, "2", "1.8", 1800, 0},
      {kob11, kob, 55, "4", "4.5", 4500, 0},
      {kob11, kob, 55, "12", "9", 9000, 0},
      {kob11, kob, 20, "2", "1.875", 1875, 0},
  };
  for (const NoiseCase& c : cases) {
    SCOPED_TRACE(std::string(c.dialog) + " model " + std::to_string(c.model) + " typed " + c.typed);
    // Set before the dialog is opened, because the rule for the box depends on the model.
    Model(c.family, c.model);
    // Cleared for each row, so that a prescaler found below was chosen by this row and not left by
    // an earlier one.
    host.app.NoiseFilterPrescaler = 0;
    PulseDirDialogBase& d = OpenByName(c.dialog);
    // Compares pointers and not text. This works because the table and the comparison use the same
    // pointer variables; a row with its own string literal could miss its dialog.
    Variant v = c.dialog == plain ? Variants()[0] : c.dialog == dd ? Variants()[1] : Variants()[2];
    TypeInto(v.noise(d), QString::fromLatin1(c.typed));
    TabOut(v.noise(d));
    EXPECT_EQ(v.noise(d)->text(), c.shown);
    if (c.prescaler) {
      EXPECT_EQ(host.app.NoiseFilterPrescaler, c.prescaler);
    }
    ClickOn(v.ok(d));
    EXPECT_EQ(Rec().NoiseFilter, c.stored);
  }
}

// The download presses OK while a box still has the focus with unchecked text:
// the box's rule runs first.
TEST_F(PulseDirBoxes, OkPressedWhileABoxHoldsUncheckedText) {
  Model(DriveFamilyCode::ZVx, 20);
  auto& d = Open<PulseDirDialog>();
  TypeInto(d.form().SPR, QStringLiteral("33333abc"));
  // Typing here moves the focus out of the first box, so its rule has already run. The noise
  // filter is the one still unchecked when OK is pressed.
  TypeInto(d.form().txtNoiseFilter, QStringLiteral("2"));
  ASSERT_TRUE(d.form().txtNoiseFilter->hasFocus());
  d.form().OK->click();  // as the download presses it
  // The letters are dropped, and 33333 is odd, so it goes down to 33332.
  EXPECT_EQ(Rec().StepsPerRev, 33332);
  EXPECT_EQ(Rec().NoiseFilter, 1875);
  EXPECT_FALSE(d.isVisible());
}

// ---- the reference dialog: options ----

TEST_F(PulseDirTest, ReferenceDialogRecordToDialogToRecord) {
  Model(DriveFamilyCode::ZVx, 20);
  // A reference into the document, so the checks after OK read the stored result without fetching
  // the record again.
  DriveConfig& r = Rec(3);
  host.app.doc.CurrentConfigIndex = 3;
  r.PulseType = 2;
  r.DirectionSense = true;
  r.StepsPerRev = 4000;
  r.StepFilterFreq = 1250;
  r.NoiseFilter = 2143;
  r.OpMode = OpModeCode::KwlMode;
  // Starts from another mode, so the three mode checks below can pass only if OK writes them.
  r.CommandMode = r.ControlClass = 21;
  host.app.doc.DataChanged = false;
  auto& d = Open<PulseDirDialog>();
  // Stays valid for the later openings in this test, because the registry shows the same dialog
  // object again.
  const auto& ui = d.form();
  EXPECT_EQ(d.windowTitle(), "Pulse & Direction Control");
  EXPECT_TRUE(ui.optQuad->isChecked());
  EXPECT_TRUE(ui.FrameDir->isVisible());
  EXPECT_TRUE(ui.optDir1->isChecked());
  EXPECT_EQ(ui.SPR->text(), "4000");
  EXPECT_EQ(ui.txtStepFilterFreq->text(), "1250");
  EXPECT_EQ(ui.txtNoiseFilter->text(), "2.143");
  EXPECT_FALSE(ui.RevG->isVisible());
  EXPECT_TRUE(test::FormLooksRight(d));

  // Copied before OK, as r itself changes with it. The copy is for the fields that this dialog
  // must leave alone.
  const DriveConfig before = r;
  ClickOn(ui.OK);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
  EXPECT_EQ(r.CommandMode, ControlMode::StepDirection);
  EXPECT_EQ(r.ControlClass, ControlMode::StepDirection);
  EXPECT_EQ(r.PulseType, 2);
  EXPECT_TRUE(r.DirectionSense);
  EXPECT_EQ(r.StepsPerRev, 4000);
  EXPECT_EQ(r.StepFilterFreq, 1250);
  EXPECT_EQ(r.NoiseFilter, 2143);  // not on the 15 MHz / n grid, kept
  EXPECT_EQ(r.BrakeOutput, before.BrakeOutput);
  EXPECT_EQ(r.LimitInputs, before.LimitInputs);  // this dialog has no I/O
  EXPECT_TRUE(host.app.doc.DataChanged);
  // The host counts the refreshes asked for by OK. The count for the I/O part stays at zero here,
  // while the dialogs with input and output lists raise it to one.
  EXPECT_EQ(host.captions, 1);
  EXPECT_EQ(host.motion, 1);
  EXPECT_EQ(host.io, 0);

  // Opened again and changed through its options.
  Open<PulseDirDialog>();
  // The direction has to be chosen first: the next click leaves quadrature and hides the frame
  // with these options.
  ClickOn(ui.optDir0);
  ClickOn(ui.optPulsePulse);
  EXPECT_FALSE(ui.FrameDir->isVisible());
  EXPECT_TRUE(test::FormLooksRight(d));
  TypeInto(ui.SPR, QStringLiteral("1001"));
  TypeInto(ui.txtNoiseFilter, QStringLiteral("2"));
  ClickOn(ui.OK);
  // The signal types are stored as 0 for pulse and direction, 1 for two pulse inputs and 2 for
  // quadrature.
  EXPECT_EQ(r.PulseType, 1);
  EXPECT_EQ(r.StepsPerRev, 1000);
  EXPECT_EQ(r.NoiseFilter, 1875);
  EXPECT_FALSE(r.DirectionSense);  // chosen while shown, then hidden: stored all the same
  Open<PulseDirDialog>();
  ClickOn(ui.optPulseDir);
  ClickOn(ui.OK);
  EXPECT_EQ(r.PulseType, 0);
}

TEST_F(PulseDirTest, DirectionChosenUnderQuadratureIsStored) {
  Model(DriveFamilyCode::ZVx, 20);
  // The stored direction is true but cannot be seen under this signal type. It appears only after
  // quadrature is chosen, and the option picked then has to replace it.
  Rec().PulseType = 0;
  Rec().DirectionSense = true;
  auto& d = Open<PulseDirDialog>();
  const auto& ui = d.form();
  EXPECT_FALSE(ui.FrameDir->isVisible());
  ClickOn(ui.optQuad);
  ASSERT_TRUE(ui.FrameDir->isVisible());
  ClickOn(ui.optDir0);
  ClickOn(ui.OK);
  EXPECT_EQ(Rec().PulseType, 2);
  EXPECT_FALSE(Rec().DirectionSense);
}

// A signal type the dialog cannot show (from a file or an upload) opens as
// "Pulse & Direction", and OK stores that entry or the one the user picks.
TEST_F(PulseDirTest, UnknownSignalTypeStoresTheEntryShown) {
  Model(DriveFamilyCode::ZVx, 20);
  // The valid codes are 0 to 2, so the values lie just above, further above and below the range.
  for (int32_t odd : {3, 5, -1}) {
    SCOPED_TRACE(odd);
    Rec().PulseType = odd;
    auto& d = Open<PulseDirDialog>();
    EXPECT_TRUE(d.form().optPulseDir->isChecked());
    ClickOn(d.form().OK);
    EXPECT_EQ(Rec().PulseType, 0);
    // Put back because the OK above has already replaced the odd code by 0.
    Rec().PulseType = odd;
    Open<PulseDirDialog>();
    ClickOn(d.form().optPulsePulse);
    ClickOn(d.form().OK);
    EXPECT_EQ(Rec().PulseType, 1);
  }
  Model(DriveFamilyCode::GIR, 20);
  Rec().PulseType = 5;
  auto& dd = Open<PulseDirDialogDD>();
  EXPECT_EQ(dd.form().ListPulseType->currentIndex(), 0);
  ClickOn(dd.form().OK);
  EXPECT_EQ(Rec().PulseType, 0);
  Rec().PulseType = 5;
  Open<PulseDirDialogDD>();
  // Entry 2 is quadrature, which also brings up the direction options, so the list still works
  // normally after opening on a code it could not show.
  PickEntry(dd.form().ListPulseType, 2);
  EXPECT_TRUE(dd.form().optDir0->isVisible());
  ClickOn(dd.form().OK);
  EXPECT_EQ(Rec().PulseType, 2);
}

// A stored noise filter is shown in MHz and OK stores the box's value, which
// is the stored one again, even off the grid or out of the box's range.
TEST_F(PulseDirTest, StoredNoiseFilterComesBackUnchanged) {
  Model(DriveFamilyCode::KOB, 170);
  // One value off the grid, one above the box's upper limit, one below its lower limit, and one
  // that the KOB11 search itself produces.
  for (int32_t stored : {2143, 20000, 1, 2857}) {
    SCOPED_TRACE(stored);
    Rec().NoiseFilter = stored;
    auto& d = Open<PulseDirDialogForNewKOB11>();
    // kHz to MHz with up to 15 digits, so nothing is rounded away: 2143 shows as 2.143 and 1 as
    // 0.001.
    EXPECT_EQ(d.form().txtNoiseFilter->text(), QString::number(stored / 1000.0, 'g', 15));
    FocusInto(d.form().txtNoiseFilter);
    TabOut(d.form().txtNoiseFilter);  // passing through changes nothing
    ClickOn(d.form().OK);
    EXPECT_EQ(Rec().NoiseFilter, stored);
  }
}

TEST_F(PulseDirTest, CancelStoresNothingAndTheNextOpeningRefills) {
  Model(DriveFamilyCode::ZVx, 20);
  Rec().StepsPerRev = 4000;
  host.app.doc.DataChanged = false;
  auto& d = Open<PulseDirDialog>();
  TypeInto(d.form().SPR, QStringLiteral("8000"));
  // Leaving the box makes 8000 an accepted value, so the test shows that Cancel drops checked
  // input too and not just unfinished text.
  TabOut(d.form().SPR);
  ClickOn(d.form().optQuad);
  ClickOn(d.form().Cancel);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(Rec().StepsPerRev, 4000);
  EXPECT_EQ(Rec().PulseType, 0);
  EXPECT_FALSE(host.app.doc.DataChanged);
  // The dialog object is reused, so 8000 and the quadrature choice are still in its controls until
  // this opening fills them from the record again.
  Open<PulseDirDialog>();
  EXPECT_EQ(d.form().SPR->text(), "4000");
  EXPECT_TRUE(d.form().optPulseDir->isChecked());
  // Esc is Cancel too.
  TypeInto(d.form().SPR, QStringLiteral("6000"));
  QTest::keyClick(d.form().SPR, Qt::Key_Escape);
  EXPECT_FALSE(d.isVisible());
  EXPECT_EQ(Rec().StepsPerRev, 4000);
}

// OK writes the record the dialog was filled from, even when another
// configuration became current while it was open.
TEST_F(PulseDirTest, OkWritesTheRecordItWasFilledFrom) {
  Model(DriveFamilyCode::ZVx, 20);
  host.app.doc.CurrentConfigIndex = 2;
  auto& d = Open<PulseDirDialog>();
  TypeInto(d.form().SPR, QStringLiteral("1600"));
  // Switches the current configuration between filling and OK. A dialog that looked up the current
  // record again on OK would write 1600 into record 7.
  host.app.doc.CurrentConfigIndex = 7;
  // A copy taken before OK, to show that the record that became current meanwhile is left as it
  // was.
  const DriveConfig other = Rec(7);
  ClickOn(d.form().OK);
  EXPECT_EQ(Rec(2).StepsPerRev, 1600);
  EXPECT_EQ(Rec(7).StepsPerRev, other.StepsPerRev);
  EXPECT_EQ(Rec(7).OpMode, other.OpMode);
}

// ---- the dedicated-I/O dialog ----

struct DdLoadCase {
  const char* what;
  // Codes put into the record before opening. For every one of them 3 means that the function is
  // not used.
  int32_t enable, alarm, fault, brake, motion;
  // Expected list positions. One input list serves both enable and alarm reset, and one output
  // list serves fault, brake and motion, so a record with several functions set can show just one
  // of each group.
  int x3, y1, tach;
  // After OK without changes.
  int32_t sEnable, sAlarm, sFault, sBrake, sMotion;
};

// Loads each record, checks which entry the lists show, and presses OK without a change. What a
// shared list could not show is then stored as not used.
TEST_F(PulseDirTest, DedicatedListsFromTheRecordAndBack) {
  Model(DriveFamilyCode::GIR, 20);
  // On the input, enable goes before reset. On the output, fault goes before brake and brake
  // before motion. With fault 1 and brake 2 the list shows entry 0, and OK stores brake 3. The
  // tach list shows the motion code minus 4; code 9 would be entry 5, past the end, so it falls
  // back to entry 0 and is stored as 4.
  const std::vector<DdLoadCase> cases = {
      {"enable closed", 2, 3, 3, 3, 3, 0, 7, 0, 2, 3, 3, 3, 3},
      {"enable open", 1, 3, 3, 3, 3, 1, 7, 0, 1, 3, 3, 3, 3},
      // The record's definition: 1 = reset by closing (both ways).
      {"reset closing", 3, 1, 3, 3, 3, 2, 7, 0, 3, 1, 3, 3, 3},
      {"reset opening", 3, 2, 3, 3, 3, 3, 7, 0, 3, 2, 3, 3, 3},
      {"enable wins over reset", 2, 1, 3, 3, 3, 0, 7, 0, 2, 3, 3, 3, 3},
      {"fault closed", 3, 3, 1, 3, 3, 4, 0, 0, 3, 3, 1, 3, 3},
      {"fault wins over brake", 3, 3, 1, 2, 3, 4, 0, 0, 3, 3, 1, 3, 3},
      {"fault open", 3, 3, 2, 3, 3, 4, 1, 0, 3, 3, 2, 3, 3},
      {"brake close", 3, 3, 3, 1, 3, 4, 2, 0, 3, 3, 3, 1, 3},
      {"brake open", 3, 3, 3, 2, 5, 4, 3, 1, 3, 3, 3, 2, 3},
      {"motion closed", 3, 3, 3, 3, 2, 4, 4, 0, 3, 3, 3, 3, 2},
      {"motion open", 3, 3, 3, 3, 1, 4, 5, 0, 3, 3, 3, 3, 1},
      {"tach 400", 3, 3, 3, 3, 6, 4, 6, 2, 3, 3, 3, 3, 6},
      {"tach 1600", 3, 3, 3, 3, 8, 4, 6, 4, 3, 3, 3, 3, 8},
      {"tach out of range", 3, 3, 3, 3, 9, 4, 6, 0, 3, 3, 3, 3, 4},
      {"general purpose", 3, 3, 3, 3, 3, 4, 7, 0, 3, 3, 3, 3, 3},
  };
  for (const DdLoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    DriveConfig& r = Rec();
    r.EnableInput = c.enable;
    r.AlarmResetInput = c.alarm;
    r.FaultOutput = c.fault;
    r.BrakeOutput = c.brake;
    r.MotionOutput = c.motion;
    // Set to something else first, so that the check for NotUsed proves that OK writes the field.
    r.LimitInputs = 1;
    auto& d = Open<PulseDirDialogDD>();
    const auto& ui = d.form();
    EXPECT_EQ(ui.ListX3->currentIndex(), c.x3);
    EXPECT_EQ(ui.ListY1->currentIndex(), c.y1);
    EXPECT_EQ(ui.TachPPR->currentIndex(), c.tach);
    // The tach list belongs to output entry 6 and the brake delays to entries 2 and 3; the
    // expected visibility is worked out from the entry and not listed in the table.
    EXPECT_EQ(ui.TachPPR->isVisible(), c.y1 == 6);
    EXPECT_EQ(ui.BrakeParams->isVisible(), c.y1 == 2 || c.y1 == 3);
    ClickOn(ui.OK);
    EXPECT_EQ(r.EnableInput, c.sEnable);
    EXPECT_EQ(r.AlarmResetInput, c.sAlarm);
    EXPECT_EQ(r.FaultOutput, c.sFault);
    EXPECT_EQ(r.BrakeOutput, c.sBrake);
    EXPECT_EQ(r.MotionOutput, c.sMotion);
    EXPECT_EQ(r.LimitInputs, FixedIOCode::NotUsed);
  }
}

struct DdPickCase {
  int x3, y1, tach;
  // The full set of codes expected after OK, including the ones that the choice must set back to
  // 3.
  int32_t enable, alarm, fault, brake, motion;
};

TEST_F(PulseDirTest, DedicatedListsChosenByTheUser) {
  Model(DriveFamilyCode::KOB, 20);  // a KOB drive without configurable points uses this dialog too
  // The record is not reset between rows, so each row starts from the codes the one before it
  // stored. This also shows that choosing a new function clears the previous one.
  const std::vector<DdPickCase> cases = {
      {0, 0, 0, 2, 3, 1, 3, 3}, {1, 1, 0, 1, 3, 2, 3, 3}, {2, 2, 0, 3, 1, 3, 1, 3}, {3, 3, 0, 3, 2, 3, 2, 3},
      {4, 4, 0, 3, 3, 3, 3, 2}, {4, 5, 0, 3, 3, 3, 3, 1}, {4, 6, 4, 3, 3, 3, 3, 8}, {4, 6, 0, 3, 3, 3, 3, 4},
      {4, 7, 0, 3, 3, 3, 3, 3},
  };
  for (const DdPickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x3 " << c.x3 << " y1 " << c.y1 << " tach " << c.tach);
    auto& d = Open<PulseDirDialogDD>();
    const auto& ui = d.form();
    PickEntry(ui.ListX3, c.x3);
    PickEntry(ui.ListY1, c.y1);
    // The resolution list is visible for the tach entry alone, so it can be picked from only then.
    // Entry 4 is stored as 4 + 4 = 8 and entry 0 as 4.
    if (c.y1 == 6) PickEntry(ui.TachPPR, c.tach);
    ClickOn(ui.OK);
    const DriveConfig& r = Rec();
    EXPECT_EQ(r.EnableInput, c.enable);
    EXPECT_EQ(r.AlarmResetInput, c.alarm);
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brake);
    EXPECT_EQ(r.MotionOutput, c.motion);
  }
  // Fixes the order of the entries, because the stored codes depend on the position in the list
  // and not on its text.
  EXPECT_EQ(ListTexts(*Open<PulseDirDialogDD>().form().ListX3),
            QStringList({"Enable motor when closed", "Enable motor when open", "Reset alarm when closing",
                         "Reset alarm when opening", "General Purpose"}));
}

TEST_F(PulseDirTest, DedicatedDialogRecordToDialogToRecord) {
  Model(DriveFamilyCode::GIR, 20);
  DriveConfig& r = Rec();
  r.PulseType = 1;
  r.DirectionSense = false;
  r.StepsPerRev = 25600;
  r.StepFilterFreq = 2000;
  r.NoiseFilter = 3750;
  r.BrakeOutput = 1;
  // Fault has to be unused here, since it would win over the brake and hide the two delay boxes
  // that are checked below.
  r.FaultOutput = r.MotionOutput = 3;
  r.BrakeDelay = 150;
  r.BrakeEngageDelay = 250;
  host.app.doc.DataChanged = false;
  auto& d = Open<PulseDirDialogDD>();
  const auto& ui = d.form();
  EXPECT_EQ(ui.ListPulseType->currentIndex(), 1);
  EXPECT_FALSE(ui.DirIsCW->isVisible());
  EXPECT_FALSE(ui.optDir0->isVisible());
  EXPECT_EQ(ui.SPR->text(), "25600");
  EXPECT_EQ(ui.txtStepFilterFreq->text(), "2000");
  EXPECT_EQ(ui.txtNoiseFilter->text(), "3.75");
  EXPECT_EQ(ui.txtBrakeDelay->text(), "150");
  EXPECT_EQ(ui.txtBrakeEngage->text(), "250");
  EXPECT_TRUE(ui.BrakeParams->isVisible());
  EXPECT_TRUE(test::FormLooksRight(d));

  // Brake delays are clamped; quadrature with "B leads A".
  TypeInto(ui.txtBrakeDelay, QStringLiteral("40000"));
  // The delays are kept between 0 and 32000, and the check runs on leaving the box: 40000 comes
  // down to 32000 and -5 goes up to 0.
  TabOut(ui.txtBrakeDelay);
  EXPECT_EQ(ui.txtBrakeDelay->text(), "32000");
  TypeInto(ui.txtBrakeEngage, QStringLiteral("-5"));
  TabOut(ui.txtBrakeEngage);
  EXPECT_EQ(ui.txtBrakeEngage->text(), "0");
  // Quadrature has to be chosen before the direction, as the two options are hidden under the
  // other signal types.
  PickEntry(ui.ListPulseType, 2);
  ASSERT_TRUE(ui.optDir1->isVisible());
  ClickOn(ui.optDir1);
  EXPECT_TRUE(test::FormLooksRight(d));
  ClickOn(ui.OK);
  EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
  EXPECT_EQ(r.CommandMode, ControlMode::StepDirection);
  EXPECT_EQ(r.ControlClass, ControlMode::StepDirection);
  EXPECT_EQ(r.PulseType, 2);
  EXPECT_TRUE(r.DirectionSense);
  EXPECT_EQ(r.StepsPerRev, 25600);
  EXPECT_EQ(r.StepFilterFreq, 2000);
  EXPECT_EQ(r.NoiseFilter, 3750);
  EXPECT_EQ(r.BrakeDelay, 32000);
  EXPECT_EQ(r.BrakeEngageDelay, 0);
  EXPECT_EQ(r.BrakeOutput, 1);
  EXPECT_EQ(r.LimitInputs, FixedIOCode::NotUsed);
  EXPECT_TRUE(host.app.doc.DataChanged);
  EXPECT_EQ(host.captions, 1);
  EXPECT_EQ(host.motion, 1);
  EXPECT_EQ(host.io, 1);

  // Tach out shows the resolution list; the layout with it looks right too.
  Open<PulseDirDialogDD>();
  // The stored function is the brake, so this pick has to swap the two groups: the delays go away
  // and the resolution list takes over.
  PickEntry(ui.ListY1, 6);
  EXPECT_TRUE(ui.TachPPR->isVisible());
  EXPECT_FALSE(ui.BrakeParams->isVisible());
  EXPECT_TRUE(test::FormLooksRight(d));
}

// Brake delays typed while a brake function was chosen, then hidden by
// another output function, are stored all the same.
TEST_F(PulseDirTest, HiddenBrakeDelaysAreStored) {
  Model(DriveFamilyCode::GIR, 20);
  Rec().BrakeDelay = 150;
  // Makes the dialog open on a fault function, with the delay boxes hidden from the start.
  Rec().FaultOutput = 1;
  auto& d = Open<PulseDirDialogDD>();
  const auto& ui = d.form();
  EXPECT_FALSE(ui.BrakeParams->isVisible());
  // Goes to a brake function for a moment, so that the delay box is visible and can be typed into.
  PickEntry(ui.ListY1, 3);
  TypeInto(ui.txtBrakeDelay, QStringLiteral("500"));
  TabOut(ui.txtBrakeDelay);
  PickEntry(ui.ListY1, 0);
  EXPECT_FALSE(ui.BrakeParams->isVisible());
  ClickOn(ui.OK);
  EXPECT_EQ(Rec().FaultOutput, 1);
  // OK reads the box whether it is visible or not, so the delay is kept for the next time a brake
  // function is chosen.
  EXPECT_EQ(Rec().BrakeDelay, 500);
}

// ---- the KOB11 dialog ----

struct Kob11LoadCase {
  const char* what;
  int32_t enable, alarm, fault, brake, motion;
  // Enable, alarm reset and fault have a list of their own here. Only brake and motion still share
  // one, y2.
  int x3, x4, y1, y2, tach;
  // Just these two can differ from what was loaded, because of the list they share; the other
  // three codes must come back as they were.
  int32_t sBrake, sMotion;
};

TEST_F(PulseDirTest, Kob11ListsFromTheRecordAndBack) {
  Model(DriveFamilyCode::KOB, 170);
  // The first entry of the enable list stands for code 1 here, while it stands for 2 in the
  // dedicated-I/O dialog, so the tables cannot be exchanged. Brake goes before motion: with brake
  // 1 and motion 5 the output shows entry 0, the hidden tach list shows 5 - 4 = 1, and OK stores
  // motion 3.
  const std::vector<Kob11LoadCase> cases = {
      {"enable high, reset high", 1, 2, 1, 3, 3, 0, 0, 0, 5, 0, 3, 3},
      {"enable low, reset low", 2, 1, 2, 3, 3, 1, 1, 1, 5, 0, 3, 3},
      {"nothing", 3, 3, 3, 3, 3, 2, 2, 2, 5, 0, 3, 3},
      {"brake close wins over motion", 3, 3, 3, 1, 5, 2, 2, 2, 0, 1, 1, 3},
      {"brake open", 3, 3, 3, 2, 3, 2, 2, 2, 1, 0, 2, 3},
      {"motion closed", 3, 3, 3, 3, 2, 2, 2, 2, 2, 0, 3, 2},
      {"motion open", 3, 3, 3, 3, 1, 2, 2, 2, 3, 0, 3, 1},
      {"tach 400", 3, 3, 3, 3, 6, 2, 2, 2, 4, 2, 3, 6},
      {"tach out of range", 3, 3, 3, 3, 9, 2, 2, 2, 4, 0, 3, 4},
  };
  for (const Kob11LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    DriveConfig& r = Rec();
    r.EnableInput = c.enable;
    r.AlarmResetInput = c.alarm;
    r.FaultOutput = c.fault;
    r.BrakeOutput = c.brake;
    r.MotionOutput = c.motion;
    r.LimitInputs = 2;
    auto& d = Open<PulseDirDialogForNewKOB11>();
    const auto& ui = d.form();
    EXPECT_EQ(ui.ListX3->currentIndex(), c.x3);
    EXPECT_EQ(ui.ListX4->currentIndex(), c.x4);
    EXPECT_EQ(ui.ListY1->currentIndex(), c.y1);
    EXPECT_EQ(ui.ListY2->currentIndex(), c.y2);
    EXPECT_EQ(ui.TachPPR->currentIndex(), c.tach);
    EXPECT_EQ(ui.TachPPR->isVisible(), c.y2 == 4);
    // Entries 0 and 1 are the brake functions in this list; in the dedicated-I/O dialog they are 2
    // and 3, because fault comes first there.
    EXPECT_EQ(ui.BrakeParams->isVisible(), c.y2 == 0 || c.y2 == 1);
    ClickOn(ui.OK);
    EXPECT_EQ(r.EnableInput, c.enable);
    EXPECT_EQ(r.AlarmResetInput, c.alarm);
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.sBrake);
    EXPECT_EQ(r.MotionOutput, c.sMotion);
    EXPECT_EQ(r.LimitInputs, FixedIOCode::NotUsed);
  }
}

struct Kob11PickCase {
  int x3, x4, y1, y2, tach;
  int32_t enable, alarm, fault, brake, motion;
};

TEST_F(PulseDirTest, Kob11ListsChosenByTheUser) {
  Model(DriveFamilyCode::KOB, 170);
  // Choosing a brake entry stores motion 3 and choosing a motion or tach entry stores brake 3.
  // Tach entry 3 gives 4 + 3 = 7. The last row stores 3 for everything. The record carries over
  // from row to row, so old codes have to be replaced as well.
  const std::vector<Kob11PickCase> cases = {
      // "Enable motor when high" stores 1, "Reset alarm when high" stores 2.
      {0, 0, 0, 0, 0, 1, 2, 1, 1, 3},
      {1, 1, 1, 1, 0, 2, 1, 2, 2, 3},
      {2, 2, 2, 2, 0, 3, 3, 3, 3, 2},
      {2, 2, 2, 3, 0, 3, 3, 3, 3, 1},
      {2, 2, 2, 4, 3, 3, 3, 3, 3, 7},
      {2, 2, 2, 5, 0, 3, 3, 3, 3, 3},
  };
  for (const Kob11PickCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "y2 " << c.y2);
    auto& d = Open<PulseDirDialogForNewKOB11>();
    const auto& ui = d.form();
    PickEntry(ui.ListX3, c.x3);
    PickEntry(ui.ListX4, c.x4);
    PickEntry(ui.ListY1, c.y1);
    PickEntry(ui.ListY2, c.y2);
    // Picked after the output function, because that choice is what makes the resolution list
    // visible.
    if (c.y2 == 4) PickEntry(ui.TachPPR, c.tach);
    ClickOn(ui.OK);
    const DriveConfig& r = Rec();
    EXPECT_EQ(r.EnableInput, c.enable);
    EXPECT_EQ(r.AlarmResetInput, c.alarm);
    EXPECT_EQ(r.FaultOutput, c.fault);
    EXPECT_EQ(r.BrakeOutput, c.brake);
    EXPECT_EQ(r.MotionOutput, c.motion);
  }
}

TEST_F(PulseDirTest, Kob11DialogRecordToDialogToRecord) {
  Model(DriveFamilyCode::KOB, 170);
  DriveConfig& r = Rec();
  r.PulseType = 2;
  r.DirectionSense = true;
  r.StepsPerRev = 800;
  r.StepFilterFreq = 100;
  // On this model 2 MHz is a value the search reaches exactly, so the box shows it as a plain 2.
  r.NoiseFilter = 2000;
  r.EnableInput = 1;
  r.AlarmResetInput = 2;
  r.FaultOutput = 2;
  r.BrakeOutput = 2;
  r.BrakeDelay = 300;
  r.BrakeEngageDelay = 400;
  auto& d = Open<PulseDirDialogForNewKOB11>();
  const auto& ui = d.form();
  EXPECT_EQ(ui.ListPulseType->currentIndex(), 2);
  EXPECT_TRUE(ui.optDir1->isVisible());
  EXPECT_TRUE(ui.optDir1->isChecked());
  EXPECT_EQ(ui.txtNoiseFilter->text(), "2");
  // The captions are compared letter for letter, spaces and spelling included, so any change to
  // the form's texts has to be made here too.
  EXPECT_EQ(ui.FrameEnableServo->title(), "Choose a Function for  Input #3");
  EXPECT_EQ(ui.FrameY2->title(), "Choose a Function  for the Output 1");
  EXPECT_EQ(ui.ListX4->itemText(2), "Genaral Purpose");
  EXPECT_TRUE(test::FormLooksRight(d));
  // The two boxes are typed into without leaving the second, so its text is first dealt with when
  // OK is clicked.
  TypeInto(ui.txtNoiseFilter, QStringLiteral("3"));
  TypeInto(ui.txtBrakeEngage, QStringLiteral("410.5"));
  ClickOn(ui.OK);
  EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
  EXPECT_EQ(r.CommandMode, ControlMode::StepDirection);
  EXPECT_EQ(r.ControlClass, ControlMode::StepDirection);
  EXPECT_EQ(r.PulseType, 2);
  EXPECT_TRUE(r.DirectionSense);
  EXPECT_EQ(r.StepsPerRev, 800);
  EXPECT_EQ(r.StepFilterFreq, 100);
  // 3 MHz moves to 2.85714 MHz, which is stored as 2857 kHz.
  EXPECT_EQ(r.NoiseFilter, 2857);
  EXPECT_EQ(r.BrakeDelay, 300);
  EXPECT_EQ(r.BrakeEngageDelay, 410);  // halves to even
  EXPECT_EQ(r.EnableInput, 1);
  EXPECT_EQ(r.AlarmResetInput, 2);
  EXPECT_EQ(r.FaultOutput, 2);
  EXPECT_EQ(r.BrakeOutput, 2);
  EXPECT_EQ(r.MotionOutput, 3);
  EXPECT_EQ(host.io, 1);

  Open<PulseDirDialogForNewKOB11>();
  // The record holds a brake function, so the dialog opens with the delays and this pick replaces
  // them with the resolution list. The layout is then checked in its second form.
  PickEntry(ui.ListY2, 4);
  EXPECT_TRUE(ui.TachPPR->isVisible());
  EXPECT_TRUE(test::FormLooksRight(d));
}



}  // namespace
}  // namespace pulse_dir_dialog_test
