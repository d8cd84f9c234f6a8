// The configurable points of a host dialog: the KOB11 form of the point
// control, the rule variants of the hosts, and the binding that loads the
// points from a record, keeps them consistent while the user edits and
// stores them back.
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstring>
#include <memory>
#include <string>

#include "dialogs/common/FlexIoBinding.h"
#include "dialogs/common/UCFlexIO.h"
#include "model/AppState.h"
#include "model/DialogCodes.h"
#include "model/fake_lists.h"
#include "support/form_checks.h"

namespace zq {
namespace {

// The tests go from the single point control, through the pairing rules as plain functions, to a
// Host with four points and a FlexIoBinding over them. The helpers set the direction and function
// lists, whose change signals drive the control and the binding as a user's pick would. The
// binding then applies its rules to the other points, and Store writes the result into a record.
// The host's command mode is set before Load, because the entries a point offers depend on it.
// Entries reads those captions in list order.
QStringList Entries(const UCFlexIO& p) {
  QStringList s;
  for (int i = 0; i < p.FunctionList()->count(); ++i) s << p.FunctionList()->itemText(i);
  return s;
}

// The user picks an entry of a point's function list by its caption.
void Choose(UCFlexIO& p, const char* caption) {
  // findText gives -1 for a caption the list lacks, and the whole caption must match, capitals
  // included.
  const int i = p.FunctionList()->findText(QString::fromLatin1(caption));
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_GE(i, 0) << caption << " in " << Entries(p).join(", ").toStdString();
  p.FunctionList()->setCurrentIndex(i);
}

// Direction 0 is input and 1 is output, the same values as InputOrOutput.
void PickDirection(UCFlexIO& p, int io) { p.DirectionList()->setCurrentIndex(io); }

// Fills a point as a host does, under the settings flag so that the sets do not count as user
// edits. Point, mode and direction come before the function code because they decide which entries
// the list has.
void Load(UCFlexIO& p, int point, int mode, int io, int code) {
  p.setIsSettings(true);
  p.setIOIndex(point);
  p.setCommandMode(mode);
  p.setInputOrOutput(io);
  p.setIOFunction(code);
  p.setIsSettings(false);
}

// Whole lists are compared, so the order counts, and the limit entries have to follow these five.
const QStringList kKob11Inputs = {"General purpose input", "Enable motor when low", "Enable motor when high",
                                  "Reset alarm when low", "Reset alarm when high"};
const QStringList kKob11Outputs = {"General purpose output",   "closed on fault",          "open on fault",
                                   "closed to release brake",  "open to release brake",    "closed when motor moving",
                                   "open when motor moving",   "Tach out"};

TEST(Kob11Point, ListsFollowPointDirectionAndCommandMode) {
  struct Case {
    int point, mode;
    QStringList limits;  // after the common inputs
  };
  // Limits are offered on points 1 and 2 only, CW on the first and CCW on the second, and mode 15
  // takes them away from point 1.
  const Case cases[] = {
      {1, 21, {"CW limit when low", "CW limit when high"}},
      {2, 22, {"CCW limit when low", "CCW limit when high"}},
      {3, 21, {}},
      {4, 21, {}},
      {1, 15, {}},  // no limits in the velocity modes
      {3, 7, {}},
      {4, 16, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point << " mode " << c.mode);
    UCFlexIOForKOB11 p;
    Load(p, c.point, c.mode, 0, 0);
    EXPECT_EQ(Entries(p), kKob11Inputs + c.limits);
    // The same control is loaded again as an output: its list must be rebuilt and depend on
    // neither point nor mode.
    Load(p, c.point, c.mode, 1, 0);
    EXPECT_EQ(Entries(p), kKob11Outputs);
  }
}

TEST(Kob11Point, DedicationByModeAndTheFixedDirectionOfPoints1And2) {
  struct Case {
    int mode, point;
    const char* only;  // the single entry of a dedicated point, nullptr: free
    int function;
    int io;  // the direction after the mode was set on an output point
    bool directionEnabled;
  };
  // A free point may still be turned round: mode 7 makes point 3 an input but leaves point 4 an
  // output, and mode 10 leaves point 3 an output. Dedicated points become inputs in each of these
  // rows.
  const Case cases[] = {
      {7, 1, "", 0, 0, false},           {10, 1, "", 0, 0, false},          {10, 2, "", 0, 0, false},
      {7, 3, nullptr, 0, 0, true},       {7, 4, nullptr, 0, 1, true},       {10, 3, nullptr, 0, 1, true},
      {21, 1, nullptr, 0, 1, false},     {21, 2, nullptr, 0, 1, false},     {21, 3, nullptr, 0, 1, true},
      {11, 4, "Analog Input", 0, 0, false}, {14, 4, "Analog Input", 0, 0, false}, {15, 4, nullptr, 0, 1, true},
      {18, 4, nullptr, 0, 1, true},      {12, 1, "Run/Stop", 0, 0, false},  {15, 1, nullptr, 0, 1, false},
      {13, 2, "Direction", 0, 0, false}, {17, 3, "Change Speed to", 80, 0, false}, {16, 3, nullptr, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " point " << c.point);
    UCFlexIOForKOB11 p;
    // Each row starts as an output in mode 21, so a direction of 0 afterwards was set by the mode
    // change.
    Load(p, c.point, 21, 1, 0);
    p.setCommandMode(c.mode);
    EXPECT_EQ(p.IsDedicatedIO(), c.only != nullptr);
    if (c.only) {
      EXPECT_EQ(Entries(p), QStringList{QString::fromLatin1(c.only)});
      // A dedicated point has priority 0 and a locked function list.
      EXPECT_EQ(p.Priority(), 0);
      EXPECT_FALSE(p.FunctionList()->isEnabled());
    } else {
      EXPECT_EQ(Entries(p).first(), c.io ? "General purpose output" : "General purpose input");
      EXPECT_TRUE(p.FunctionList()->isEnabled());
    }
    EXPECT_EQ(p.InputOrOutput(), c.io);
    EXPECT_EQ(p.DirectionList()->currentIndex(), c.io);
    EXPECT_EQ(p.IOFunction(), c.function);
    // Points 1 and 2 keep the direction list locked even when their function is free to choose.
    EXPECT_EQ(p.DirectionList()->isEnabled(), c.directionEnabled);
    EXPECT_EQ(p.IODerectionEnable(), c.directionEnabled);
  }
  // The host may enable it again; the standard form never fixes the direction.
  UCFlexIOForKOB11 p;
  Load(p, 1, 21, 0, 0);
  p.setIODerectionEnable(true);
  EXPECT_TRUE(p.DirectionList()->isEnabled());
  UCFlexIO standard;
  Load(standard, 1, 21, 0, 0);
  EXPECT_TRUE(standard.DirectionList()->isEnabled());
  Load(standard, 4, 11, 1, 0);
  EXPECT_FALSE(standard.IsDedicatedIO());  // no analog input on point #4 there
}

TEST(Kob11Point, LowHighWordsGiveTheSense) {
  struct Case {
    int io;
    const char* caption;
    // State is 2 for the "low" and "closed" entries, 1 for "high" and "open", and 3 for entries
    // without a sense, such as the tach.
    int code, state;
  };
  const Case cases[] = {{0, "Enable motor when low", 70, 2},  {0, "Enable motor when high", 71, 1},
                        {0, "Reset alarm when low", 50, 2},   {0, "Reset alarm when high", 51, 1},
                        {0, "CW limit when low", 60, 2},      {0, "CW limit when high", 61, 1},
                        {1, "open on fault", 11, 1},          {1, "closed to release brake", 20, 2},
                        {1, "Tach out", 40, 3},               {0, "General purpose input", 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    UCFlexIOForKOB11 p;
    Load(p, 1, 21, c.io, 0);
    // General purpose is already selected after Load, and picking the current entry again would
    // raise no change signal.
    if (c.code == 0) Choose(p, "Enable motor when low");  // something else first
    Choose(p, c.caption);
    EXPECT_EQ(p.IOFunction(), c.code);
    EXPECT_EQ(p.State(), c.state);
    // Stored as class and state, the code comes back.
    const int back = c.code / 10 * 10 + (c.state == 1 ? 1 : 0);
    EXPECT_EQ(back, c.code);
  }
}

TEST(Kob11Point, SecondSpeedTopIsTheKob11s) {
  struct Case {
    DriveFamilyCode family;
    int model;
    const char* left;
  };
  // The lower top of 80 needs model 170; another KOB model and another family both stop at
  // 133.333.
  const Case cases[] = {{DriveFamilyCode::KOB, 170, "80"}, {DriveFamilyCode::KOB, 55, "133.333"},
                        {DriveFamilyCode::ZVx, 22, "133.333"}};
  for (const Case& c : cases) {
    test::FakeLists lists;
    lists.serialModel = c.model;
    AppState app;
    app.lists = &lists;
    app.sel.DriveFamily = c.family;
    UCFlexIOForKOB11 p;
    p.SetAppState(&app);
    auto* box = p.findChild<QLineEdit*>(QStringLiteral("txtSpeed2"));
    // The control is not on screen, so real focus cannot reach the box; both focus events are sent
    // by hand and the text is checked once the box has been left.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(box, &in);
    box->setText(QStringLiteral("200"));
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(box, &out);
    EXPECT_EQ(box->text(), c.left) << c.model;
  }
}

// Turns the changes into one string, so a row checks the points, values, number and order
// together; an empty string means nothing was changed.
std::string Text(const std::vector<PointAssign>& changes) {
  std::string s;
  for (const PointAssign& a : changes)
    s += "#" + std::to_string(a.point + 1) + "=" + std::to_string(a.choice.inputOrOutput) + "/" +
         std::to_string(a.choice.function) + " ";
  return s;
}

TEST(PointRuleVariants, PairingTargetsAndTheKob11FirstPair) {
  struct Case {
    const char* what;
    PointChoices points;
    int changed;
    PointRuleOptions options;
    const char* changes;
  };
  const PointRuleOptions plain{};
  // The first option keeps a limit picked on #4 there instead of pairing #3 with it; the second
  // pairs #1 and #2 as well.
  const PointRuleOptions box{true, false};
  const PointRuleOptions pair12{false, true};
  // Pairing copies the code, sense included: 61 on #3 puts 61 on #4 and makes it an input even if
  // it was the output 10. When one of a pair leaves the limit class, the other falls back to 0/0.
  // A new enable input on #3 clears another enable input but not a limit, which is a different
  // class.
  const Case cases[] = {
      {"limit on #3: #4 follows", {{{0, 0}, {0, 0}, {0, 61}, {1, 10}}}, 2, plain, "#4=0/61 "},
      {"box ticked: a limit on #4 stays on #4", {{{0, 0}, {0, 0}, {0, 80}, {0, 60}}}, 3, box, "#4=0/60 "},
      {"box ticked, limit on #3: #4 takes it", {{{0, 0}, {0, 0}, {0, 60}, {0, 0}}}, 2, box, "#4=0/60 "},
      {"box clear: #3 follows #4", {{{0, 0}, {0, 0}, {0, 0}, {0, 60}}}, 3, plain, "#3=0/60 "},
      {"#1/#2 not paired by default", {{{0, 60}, {0, 0}, {0, 0}, {0, 0}}}, 0, plain, ""},
      {"#1/#2 paired: #2 follows", {{{0, 61}, {0, 0}, {0, 0}, {0, 0}}}, 0, pair12, "#2=0/61 "},
      {"#1/#2 paired: #1 follows", {{{0, 0}, {0, 60}, {0, 0}, {0, 0}}}, 1, pair12, "#1=0/60 "},
      {"#1 leaves the limit: #2 drops it", {{{0, 70}, {0, 60}, {0, 0}, {0, 0}}}, 0, pair12, "#2=0/0 "},
      {"pair equal: nothing", {{{0, 60}, {0, 60}, {0, 0}, {0, 0}}}, 0, pair12, ""},
      {"uniqueness after pairing", {{{0, 0}, {0, 60}, {0, 71}, {1, 0}}}, 2, pair12, ""},
      {"same enable class on inputs", {{{0, 70}, {0, 0}, {0, 71}, {1, 0}}}, 2, pair12, "#1=0/0 "},
      {"other direction untouched", {{{1, 10}, {0, 0}, {0, 0}, {0, 0}}}, 1, pair12, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(OnPointFunctionChanged(c.points, c.changed, c.options)), c.changes);
  }
}

TEST(PointRuleVariants, StoreMayKeepTheLimitsUnused) {
  std::array<PointValues, 4> v{};
  v[2].choice = {0, 61};
  v[3].choice = {0, 61};
  DriveConfig r;
  // Both points carry 61, the "open" sense, which the record holds as limit code 2.
  StorePoints(v, r);
  EXPECT_EQ(r.LimitInputs, 2);
  // The third argument makes the store write 3, not used, over the 2 left by the call before.
  StorePoints(v, r, true);
  EXPECT_EQ(r.LimitInputs, 3);
  EXPECT_EQ(r.FlexIO[3].IOFunction, 6);  // the points themselves keep what they show
}

// A host form with four points and a binding over them.
struct Host {
  // The lists, family and flags are set before the points are placed, because the points are given
  // the app; the binding comes last because it works on finished points.
  explicit Host(const FlexIoRules& rules, bool kob11 = false) {
    lists.serialModel = kob11 ? 170 : 55;
    app.lists = &lists;
    app.sel.DriveFamily = DriveFamilyCode::KOB;
    app.sel.HasFlexIO = true;
    form.resize(800, 440);
    FlexIoFrames frames;
    frames.kob11 = kob11;
    frames.first = {10, 4, 360, 102};
    points = PlaceFlexIoPoints(&form, frames, &app);
    binding = std::make_unique<FlexIoBinding>(points, rules);
    // Counts the Edited signals, so a test can tell a user's edit from a silent load.
    QObject::connect(binding.get(), &FlexIoBinding::Edited, [this] { ++edits; });
  }
  // The host's command mode; the points report the entries it selects.
  void Mode(int m) {
    for (UCFlexIO* p : points) p->setCommandMode(m);
    edits = 0;
  }
  // Counts points from 1, as the captions and the record's FlexIO array do, while the array here
  // starts at 0.
  UCFlexIO& P(int n) { return *points[static_cast<size_t>(n - 1)]; }
  test::FakeLists lists;
  AppState app;
  QWidget form;
  // The points are children of form, which deletes them; these are plain pointers.
  std::array<UCFlexIO*, 4> points{};
  // Declared after form, so it is destroyed first, while the points it works on still exist.
  std::unique_ptr<FlexIoBinding> binding;
  int edits = 0;
};

DriveConfig PointsRecord() {
  DriveConfig r;
  // The four values are State, InputOrOutput, Priority and IOFunction; State 1 with class 7 is
  // function 71.
  r.FlexIO[1] = {1, 0, 2, 7};  // enable, open sense
  r.FlexIO[2] = {2, 1, 2, 3};  // closed when motor moving
  r.FlexIO[3] = {2, 1, 2, 2};  // closed to release brake
  r.FlexIO[4] = {3, 1, 2, 4};  // tach
  // Tach code 6 is tach index 2, counted from 4.
  r.MotionOutput = 6;
  r.BrakeDelay = 150;
  r.BrakeEngageDelay = 250;
  // Five decimals, so that any rounding on the way into the box would show.
  r.Speed2 = 1.23456;
  return r;
}

TEST(FlexIoBindingTest, RecordToPointsToRecord) {
  struct Case {
    const char* what;
    FlexIoRules rules;
    bool kob11;
  };
  FlexIoRules velocity;
  velocity.numberPoints = false;
  velocity.guardEachPoint = false;
  velocity.changeSpeedBy = FlexIoRules::ChangeSpeedBy::ChangeSpeedBox;
  FlexIoRules kob11 = velocity;
  kob11.limitInputsNotUsed = true;
  // The three hosts differ in rules and point type but must show and store the same for this
  // record.
  const Case cases[] = {
      {"text-command", FlexIoRules{}, false}, {"velocity", velocity, false}, {"KOB11 velocity", kob11, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Host h(c.rules, c.kob11);
    h.Mode(21);
    DriveConfig r = PointsRecord();
    h.binding->Load(r);
    EXPECT_EQ(h.P(1).IOFunction(), 71);
    EXPECT_EQ(h.P(2).IOFunction(), 30);
    EXPECT_EQ(h.P(3).IOFunction(), 20);
    EXPECT_EQ(h.P(4).IOFunction(), 40);
    EXPECT_EQ(h.P(4).TachPPR(), 2);
    EXPECT_EQ(h.P(3).BrakeDelay(), 150);
    // The second speed as stored (an untouched OK stores what is shown).
    EXPECT_EQ(h.P(3).findChild<QLineEdit*>(QStringLiteral("txtSpeed2"))->text(), "1.23456");
    for (UCFlexIO* p : h.points) EXPECT_FALSE(p->IsSettings());
    // Loading is not an edit, so the host must hear nothing.
    EXPECT_EQ(h.edits, 0);
    // A fresh record, so what is checked below can only have come from the points.
    DriveConfig s;
    h.binding->Store(s);
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(s.FlexIO[static_cast<size_t>(k)].IOFunction, r.FlexIO[static_cast<size_t>(k)].IOFunction) << k;
      EXPECT_EQ(s.FlexIO[static_cast<size_t>(k)].InputOrOutput, r.FlexIO[static_cast<size_t>(k)].InputOrOutput) << k;
      EXPECT_EQ(s.FlexIO[static_cast<size_t>(k)].Priority, 2) << k;
    }
    EXPECT_EQ(s.FlexIO[1].State, 1);
    EXPECT_EQ(s.EnableInput, 1);
    // Point #2 alone would store motion 2; the tach on #4 stores 4 + 2 = 6.
    EXPECT_EQ(s.MotionOutput, 6);  // the tach on #4 overwrites the motion output of #2
    EXPECT_EQ(s.BrakeOutput, 1);
    EXPECT_EQ(s.BrakeDelay, 150);
    EXPECT_EQ(s.BrakeEngageDelay, 250);
  }
}

// A point stored with the "open" sense of a function its list lacks shows
// general purpose: OK stores it as such (State 3, Priority 1), and loading
// that and storing again gives the same point. A function the list has keeps
// its priority.
TEST(FlexIoBindingTest, AnOpenSenseTheListLacksStoresWhatIsShown) {
  struct Case {
    const char* what;
    int point;
    FlexIOPoint record;  // State, InputOrOutput, Priority, IOFunction
    FlexIOPoint stored;
  };
  const Case cases[] = {
      {"a new record's output", 4, {1, 1, 2, 0}, {3, 1, 1, 0}},
      {"general-purpose input", 2, {1, 0, 2, 0}, {3, 0, 1, 0}},
      {"change speed on a free point", 3, {1, 0, 2, 8}, {3, 0, 1, 0}},
      {"tach out", 4, {1, 1, 2, 4}, {3, 1, 2, 4}},
  };
  FlexIoRules velocity;
  velocity.numberPoints = false;
  velocity.guardEachPoint = false;
  velocity.changeSpeedBy = FlexIoRules::ChangeSpeedBy::ChangeSpeedBox;
  // The rule must hold for both rule sets on the standard points and for the velocity rules on the
  // KOB11 points.
  const std::pair<FlexIoRules, bool> hosts[] = {{FlexIoRules{}, false}, {velocity, false}, {velocity, true}};
  for (const auto& [rules, kob11] : hosts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (kob11 ? " (KOB11)" : ""));
      Host h(rules, kob11);
      h.Mode(21);
      DriveConfig r;
      r.FlexIO[static_cast<size_t>(c.point)] = c.record;
      h.binding->Load(r);
      // The sense is gone from what is shown: class 4 with State 1 appears as 40, not 41, and
      // class 8 on a free point appears as 0.
      EXPECT_EQ(h.P(c.point).IOFunction(), c.stored.IOFunction * 10);
      DriveConfig s = r;
      h.binding->Store(s);
      const FlexIOPoint& p = s.FlexIO[static_cast<size_t>(c.point)];
      EXPECT_EQ(int(p.State), int(c.stored.State));
      EXPECT_EQ(int(p.InputOrOutput), int(c.stored.InputOrOutput));
      EXPECT_EQ(int(p.Priority), int(c.stored.Priority));
      EXPECT_EQ(int(p.IOFunction), int(c.stored.IOFunction));
      // Second round: what was stored is loaded and stored once more, and must no longer change.
      h.binding->Load(s);
      DriveConfig again = s;
      h.binding->Store(again);
      // All four points are compared byte for byte, so a change to a point the row does not name
      // is caught too.
      for (size_t k = 1; k <= 4; ++k)
        EXPECT_TRUE(std::memcmp(&again.FlexIO[k], &s.FlexIO[k], sizeof(FlexIOPoint)) == 0) << "point " << k;
    }
  }
}

TEST(FlexIoBindingTest, UserEditsRunTheHostsRules) {
  // The velocity rule: the change-speed box decides where a limit goes.
  FlexIoRules rules;
  rules.changeSpeedBy = FlexIoRules::ChangeSpeedBy::ChangeSpeedBox;
  bool ticked = false;
  Host h(rules);
  // The box is asked through this function, and ticked is captured by reference, so the change
  // further down reaches the binding without another call.
  h.binding->SetChangeSpeedBox([&] { return ticked; });
  h.Mode(21);
  h.binding->Load(DriveConfig{});
  // Point #4 starts as a fault output, so the limit on #3 has to change both its direction and its
  // function.
  PickDirection(h.P(4), 1);
  Choose(h.P(4), "closed on fault");
  Choose(h.P(3), "CW limit when open");
  EXPECT_EQ(h.P(4).InputOrOutput(), 0);
  EXPECT_EQ(h.P(4).FunctionList()->currentText(), "CCW limit when open");
  // The rules' own sets raise nothing further and leave no guard behind.
  for (UCFlexIO* p : h.points) EXPECT_FALSE(p->IsSettings());
  // When #3 leaves the limit class, #4 may not keep half of the pair.
  Choose(h.P(3), "Enable motor when closed");
  EXPECT_EQ(h.P(4).IOFunction(), 0);
  // Code 71 on #1 clashes with 70 on #3 because both are class 7; the newer choice stays and #3
  // becomes a general purpose input.
  Choose(h.P(1), "Enable motor when open");
  EXPECT_EQ(h.P(3).IOFunction(), 0);
  EXPECT_EQ(h.P(3).InputOrOutput(), 0);
  // Five picks were made up to here, one of a direction and four of functions; the count may be
  // higher but not lower.
  EXPECT_GE(h.edits, 5);

  ticked = true;
  Choose(h.P(4), "CCW limit when closed");
  EXPECT_EQ(h.P(3).IOFunction(), 0);  // #3 untouched while the box is ticked
  EXPECT_EQ(h.P(4).IOFunction(), 60);
}

TEST(FlexIoBindingTest, Kob11TextCommandRulesPairTheFirstTwoPoints) {
  FlexIoRules rules;
  rules.pairPoints1And2 = true;
  Host h(rules, true);
  h.Mode(21);
  h.binding->Load(DriveConfig{});
  // The pair shares the sense but not the caption: CW on #1 goes with CCW on #2.
  Choose(h.P(1), "CW limit when high");
  EXPECT_EQ(h.P(2).FunctionList()->currentText(), "CCW limit when high");
  Choose(h.P(1), "Enable motor when low");
  // The limit leaves #2 together with #1, although the user did not touch #2.
  EXPECT_EQ(h.P(2).IOFunction(), 0);
  DriveConfig s;
  h.binding->Store(s);
  // "Enable motor when low" is code 70, which the record holds as enable 2 and the point as State
  // 2.
  EXPECT_EQ(s.EnableInput, 2);
  EXPECT_EQ(s.FlexIO[1].State, 2);
}

TEST(FlexIoBindingTest, FramesAsTheUserSeesThem) {
  for (bool kob11 : {false, true}) {
    Host h(FlexIoRules{}, kob11);
    h.Mode(21);
    h.binding->Load(PointsRecord());
    h.form.show();
    EXPECT_TRUE(test::FormLooksRight(h.form)) << kob11;
    // Frame names count from 0 and captions from 1, so frm_IO_2 is titled #3.
    EXPECT_EQ(h.form.findChild<QWidget*>(QStringLiteral("frm_IO_2"))->property("title").toString(), "Flex I/O #3");
    const QString point = kob11 ? QStringLiteral("UCFlexIOForKOB11_0") : QStringLiteral("UCFlexIO_0");
    EXPECT_NE(h.form.findChild<UCFlexIO*>(point), nullptr);
    // The cast gives null for a standard point, so this checks the type made and not just the
    // object name.
    EXPECT_EQ(kob11, qobject_cast<UCFlexIOForKOB11*>(h.points[0]) != nullptr);
  }
}

}  // namespace
}  // namespace zq
