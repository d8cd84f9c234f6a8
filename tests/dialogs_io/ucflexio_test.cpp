// The configurable I/O point control on its own, driven through its
// properties and its two lists as a host and a user would.
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dialogs/common/UCFlexIO.h"
#include "model/AppState.h"

namespace zq {
namespace {

// Exercises one UCFlexIO without showing it or giving it a window. Load puts the point into a
// known state the way a host does, with the settings guard up; Choose and Type then act as the
// user, and the two signals are logged in events so that tests can check both their number and
// their order. The point's index, command mode and direction decide which functions are listed,
// and the selected function decides IOFunction, State, Priority and the parameter boxes shown. The
// AppState supplies the drive family, which sets the upper speed limit.
class PointTest : public ::testing::Test {
 protected:
  PointTest() {
    app.sel.DriveFamily = DriveFamilyCode::KOB;
    p.SetAppState(&app);
    QObject::connect(&p, &UCFlexIO::IODirectionChanged, [this] { events.push_back("direction"); });
    QObject::connect(&p, &UCFlexIO::IOFunctionChanged, [this] { events.push_back("function"); });
  }

  // As a host loads a point: index, mode, direction and function.
  void Load(int point, int mode, int io, int code) {
    // The guard keeps the setters from reporting as if the user had acted. The function comes last
    // because the list it is picked from depends on the point and the direction. The guard is
    // lowered explicitly, since setIOFunction leaves it up when it finds no entry to select.
    p.setIsSettings(true);
    p.setIOIndex(point);
    p.setCommandMode(mode);
    p.setInputOrOutput(io);
    p.setIOFunction(code);
    p.setIsSettings(false);
    events.clear();
  }

  QComboBox* Functions() { return p.FunctionList(); }
  QStringList Entries() {
    QStringList s;
    for (int i = 0; i < Functions()->count(); ++i) s << Functions()->itemText(i);
    return s;
  }
  // The user picks an entry by its caption.
  void Choose(const QString& caption) {
    // setCurrentIndex signals only a real change, so choosing the entry that is already selected
    // raises no event.
    const int i = Functions()->findText(caption);
    ASSERT_GE(i, 0) << caption.toStdString();
    Functions()->setCurrentIndex(i);
  }
  QWidget* Child(const char* name) { return p.findChild<QWidget*>(QString::fromLatin1(name)); }
  // Asks isHidden, not isVisible: the control itself is never shown, so isVisible would be false
  // for every child. The name must belong to an existing child, as the pointer is not checked.
  bool Shown(const char* name) { return !Child(name)->isHidden(); }
  // The focus events are sent by hand because an unshown control gets no real focus, and the box
  // corrects its text when it is left.
  void Type(const char* box, const QString& text) {
    auto* e = p.findChild<QLineEdit*>(QString::fromLatin1(box));
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(e, &in);
    e->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(e, &out);
  }
  QString Text(const char* box) { return p.findChild<QLineEdit*>(QString::fromLatin1(box))->text(); }

  // Declared before p so that the state handed to SetAppState outlives the control.
  AppState app;
  UCFlexIO p;
  std::vector<std::string> events;
};

// The output list in display order, the same for points 1 to 4.
const QStringList kOutputs = {"General purpose",          "closed on fault",          "open on fault",
                              "closed to release brake",  "open to release brake",    "closed when motor moving",
                              "open when motor moving",   "Tach out"};

TEST_F(PointTest, CommandModeDecidesDedicatedPointsAndTheirOnlyEntry) {
  struct Case {
    int mode, point;
    bool dedicated;
    const char* only;  // the single entry of a dedicated point
    int function;      // IOFunction read back
  };
  // Mode and point decide together: mode 11 dedicates point 2 but leaves point 3 free, while 13,
  // 14 and 17 dedicate point 3.
  const Case cases[] = {
      {14, 3, true, "Change Speed to", 80}, {13, 3, true, "Change Speed to", 80}, {17, 3, true, "Change Speed to", 80},
      {11, 3, false, nullptr, 0},           {11, 2, true, "Direction", 0},        {18, 2, true, "Direction", 0},
      {12, 1, true, "Run/Stop", 0},         {16, 1, true, "Run/Stop", 0},         {15, 1, false, nullptr, 0},
      {21, 1, false, nullptr, 0},           {22, 2, false, nullptr, 0},           {15, 4, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " point " << c.point);
    // Starts from a free point in mode 21 and then changes the mode alone, so the setter itself
    // must rebuild the list and lock or release both boxes.
    Load(c.point, 21, 0, 0);
    p.setCommandMode(c.mode);
    EXPECT_EQ(p.IsDedicatedIO(), c.dedicated);
    EXPECT_EQ(Functions()->isEnabled(), !c.dedicated);
    EXPECT_EQ(p.DirectionList()->isEnabled(), !c.dedicated);
    if (c.dedicated) {
      EXPECT_EQ(Entries(), QStringList{QString::fromLatin1(c.only)});
      EXPECT_EQ(Functions()->currentText(), c.only);
      EXPECT_EQ(p.DirectionList()->currentText(), "Input");
      // Priority ranks the use of a point: 0 dedicated, 1 general purpose, 2 a chosen function.
      EXPECT_EQ(p.Priority(), 0);
      EXPECT_EQ(p.State(), 3);
    } else {
      EXPECT_EQ(Entries().first(), "General purpose");
      EXPECT_EQ(p.Priority(), 1);
    }
    EXPECT_EQ(p.IOFunction(), c.function);
    // The code for "no dedicated function" is -1 because 0 is a real answer, given for Run/Stop
    // and Direction.
    EXPECT_EQ(UCFlexIO::DedicatedFunctionCode(c.mode, c.point), c.dedicated ? c.function : -1);
  }
  // Point #3 on the change-speed input shows its speed box.
  Load(3, 14, 0, 0);
  EXPECT_TRUE(Shown("txtSpeed2"));
  EXPECT_TRUE(Shown("lblRevSec"));
}

TEST_F(PointTest, StepModeShowsTheHostsDescriptionOnlyThere) {
  Load(1, 7, 0, 0);
  for (const char* d : {"Pulse", "CW Pulse", "Quadrature A"}) {
    p.setDedicatedDescription(QString::fromLatin1(d));
    EXPECT_EQ(Entries(), QStringList{QString::fromLatin1(d)});
  }
  // Outside step mode the new text is not taken: the property still reads "Quadrature A", the last
  // one set in the loop above.
  Load(1, 15, 0, 0);
  p.setDedicatedDescription(QStringLiteral("Pulse"));
  EXPECT_EQ(p.DedicatedDescription(), "Quadrature A");
  EXPECT_EQ(Entries().first(), "General purpose");
  // Mode 7 makes points #1 to #3 inputs and leaves #4 as it was.
  Load(3, 21, 1, 20);
  p.setCommandMode(7);
  EXPECT_EQ(p.InputOrOutput(), 0);
  EXPECT_EQ(p.DirectionList()->currentText(), "Input");
  Load(4, 21, 1, 20);
  p.setCommandMode(7);
  EXPECT_EQ(p.InputOrOutput(), 1);
  EXPECT_EQ(p.IOFunction(), 20);
}

TEST_F(PointTest, EachFunctionGivesItsStatePriorityAndParameters) {
  struct Case {
    int point, io;
    const char* caption;
    int code, state;
    bool brake, tach;
  };
  // Codes go in pairs: the closed sense ends in 0 with State 2, the open sense in 1 with State 1,
  // as with 10 and 11 for fault. General purpose and Tach out have no sense and give State 3. CW
  // and CCW limits share 60 and 61; the point, 3 or 4, tells them apart.
  const Case cases[] = {
      {1, 1, "General purpose", 0, 3, false, false},        {1, 1, "closed on fault", 10, 2, false, false},
      {2, 1, "open on fault", 11, 1, false, false},          {3, 1, "closed to release brake", 20, 2, true, false},
      {4, 1, "open to release brake", 21, 1, true, false},   {1, 1, "closed when motor moving", 30, 2, false, false},
      {2, 1, "open when motor moving", 31, 1, false, false}, {3, 1, "Tach out", 40, 3, false, true},
      {1, 0, "Enable motor when closed", 70, 2, false, false}, {3, 0, "Enable motor when open", 71, 1, false, false},
      {2, 0, "close to reset alarm", 50, 2, false, false},    {4, 0, "open to reset alarm", 51, 1, false, false},
      {3, 0, "CW limit when closed", 60, 2, false, false},    {3, 0, "CW limit when open", 61, 1, false, false},
      {4, 0, "CCW limit when closed", 60, 2, false, false},   {4, 0, "CCW limit when open", 61, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The entry under test must not be selected yet, or choosing it would raise no event. For code
    // 0 another output function is therefore selected first; for the rest the point starts at
    // general purpose.
    Load(c.point, 21, c.io, c.code == 0 ? 31 : 0);  // something else selected first
    if (c.io == 0) Load(c.point, 21, 0, 0);
    if (c.code == 0) Choose(QStringLiteral("open when motor moving"));
    // Drops what the preparing pick may have raised, so that exactly one event is expected from
    // the pick under test.
    events.clear();
    Choose(QString::fromLatin1(c.caption));
    EXPECT_EQ(events, std::vector<std::string>{"function"});
    EXPECT_EQ(p.IOFunction(), c.code);
    EXPECT_EQ(p.State(), c.state);
    EXPECT_EQ(p.Priority(), c.code ? 2 : 1);
    EXPECT_EQ(Shown("BrakeParams"), c.brake);
    EXPECT_EQ(Shown("cmb_TachPPR"), c.tach);
    EXPECT_FALSE(Shown("txtSpeed2"));
  }
}

TEST_F(PointTest, ListsPerPointAndDirection) {
  // Odd points offer motor enable and even points alarm reset; limits are added on points 3 (CW)
  // and 4 (CCW).
  const QStringList inputs[] = {
      {"General purpose", "Enable motor when closed", "Enable motor when open"},
      {"General purpose", "close to reset alarm", "open to reset alarm"},
      {"General purpose", "Enable motor when closed", "Enable motor when open", "CW limit when closed",
       "CW limit when open"},
      {"General purpose", "close to reset alarm", "open to reset alarm", "CCW limit when closed",
       "CCW limit when open"}};
  for (int n = 1; n <= 4; ++n) {
    Load(n, 21, 0, 0);
    EXPECT_EQ(Entries(), inputs[n - 1]) << n;
    Load(n, 21, 1, 0);
    EXPECT_EQ(Entries(), kOutputs) << n;
  }
}

TEST_F(PointTest, UserDirectionChangeResetsTheFunctionBeforeReporting) {
  Load(3, 21, 0, 70);
  EXPECT_EQ(p.Priority(), 2);
  p.DirectionList()->setCurrentIndex(1);  // the user picks "Output"
  EXPECT_EQ(Entries(), kOutputs);
  EXPECT_EQ(Functions()->currentText(), "General purpose");
  // The function is reset first, so a host that hears of the new direction already reads general
  // purpose and not the old code 70, which the output list does not have.
  EXPECT_EQ(events, (std::vector<std::string>{"function", "direction"}));
  EXPECT_EQ(p.InputOrOutput(), 1);
  EXPECT_EQ(p.State(), 3);
  EXPECT_EQ(p.Priority(), 1);
}

TEST_F(PointTest, HostSettingsRaiseNoEventAndClearTheGuardWhenTheySelect) {
  Load(4, 21, 0, 0);
  // Called with the guard down: the setter raises it itself, and the successful selection lowers
  // it again.
  p.setIOFunction(61);
  EXPECT_EQ(Functions()->currentText(), "CCW limit when open");
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(p.IsSettings());

  Load(1, 21, 0, 70);
  // With nothing to select, the old entry for 70 stays and the guard stays up.
  p.setIOFunction(61);  // point #1 has no limit entry
  EXPECT_EQ(Functions()->currentText(), "Enable motor when closed");
  EXPECT_TRUE(p.IsSettings());
  // Left set, the guard swallows the user's next pick: hosts clear it.
  p.setIsSettings(false);
  Choose(QStringLiteral("General purpose"));
  EXPECT_EQ(events, std::vector<std::string>{"function"});

  // Direction set by the host: no event either.
  events.clear();
  p.setInputOrOutput(1);
  p.setIOFunction(0);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Entries(), kOutputs);
}

TEST_F(PointTest, LoadRebuildsTheOpenSenseFromTheReadBack) {
  // The two points whose input list has the motor enable entries.
  for (int point : {1, 3}) {
    Load(point, 21, 0, 0);
    p.setIsSettings(true);
    p.setInputOrOutput(0);
    // A host builds the code from a stored function number times ten, which selects the closed
    // sense, and adds 1 for the open one: 70, then 71. The second call relies on the first having
    // selected its entry, because it adds to what is read back.
    p.setIOFunction(7 * 10);
    p.setIOFunction(p.IOFunction() + 1);  // stored State 1
    p.setIsSettings(false);
    EXPECT_EQ(Functions()->currentText(), "Enable motor when open") << point;
    EXPECT_EQ(p.State(), 1);
  }
}

TEST_F(PointTest, NumberBoxesClampOnLeaving) {
  struct Case {
    const char* box;
    const char* typed;
    const char* left;
  };
  // On this family speed is held to 0.0125 to 80 and the brake times to 0 to 32000, with fractions
  // kept. Only the leading number counts: "2.5xyz" gives 2.5, while "abc" counts as 0 and is
  // raised to 0.0125.
  const Case kob[] = {{"txtSpeed2", "200", "80"},      {"txtSpeed2", "0", "0.0125"},
                      {"txtSpeed2", "abc", "0.0125"},  {"txtSpeed2", "2.5xyz", "2.5"},
                      {"txtBrakeDelay", "-5", "0"},    {"txtBrakeEngage", "40000", "32000"},
                      {"txtBrakeDelay", "12.5", "12.5"}};
  for (const Case& c : kob) {
    Type(c.box, QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(c.box), c.left) << c.box << " " << c.typed;
  }
  // Changed after the control was set up: the limit is worked out from the current family each
  // time the box is left.
  app.sel.DriveFamily = DriveFamilyCode::ZVx;  // not an integrated drive
  Type("txtSpeed2", QStringLiteral("200"));
  EXPECT_EQ(Text("txtSpeed2"), "133.333");

  // Values set by the host read as shown; text still being edited reads as leaving would leave it.
  p.setBrakeDelay(40000);
  EXPECT_EQ(p.BrakeDelay(), 40000);
  p.findChild<QLineEdit*>(QStringLiteral("txtBrakeDelay"))->setText(QStringLiteral("x"));
  EXPECT_EQ(p.BrakeDelay(), 0);
  p.setSpeed2(0.5);
  EXPECT_EQ(Text("txtSpeed2"), "0.5");
  EXPECT_EQ(p.Speed2(), 0.5);
}

TEST_F(PointTest, TachIndexOutsideTheListSelectsTheFirstEntry) {
  // Valid indexes run from 0 to 4, so 5 is just past the end. A plain combo box would take -1 as
  // "no selection"; here it must fall back to entry 0.
  for (int i : {5, -4, -1}) {
    p.setTachPPR(i);
    EXPECT_EQ(p.TachPPR(), 0) << i;
  }
  p.setTachPPR(4);
  EXPECT_EQ(p.TachPPR(), 4);
}

TEST_F(PointTest, StoredDesignValuesRebuildTheList) {
  UCFlexIO fresh;
  EXPECT_EQ(fresh.InputOrOutput(), 1);  // a new control is an output point 0
  EXPECT_EQ(fresh.FunctionList()->count(), 8);
  // No command mode is stored, only the dedicated flag, and the control takes mode 7 from it.
  fresh.ReadProperties({{"IOIndex", 2}, {"IsDedicatedIO", true}});
  EXPECT_EQ(fresh.CommandMode(), 7);
  EXPECT_EQ(fresh.Priority(), 0);
  EXPECT_EQ(fresh.State(), 3);  // the empty description, selected
  // Without the flag the same control must drop its dedicated state and rebuild the eight output
  // entries. State then reads 7, a value that none of the functions selected in the tests above
  // gives.
  fresh.ReadProperties({{"IOIndex", 4}});
  EXPECT_EQ(fresh.FunctionList()->count(), 8);  // a stored output
  EXPECT_EQ(fresh.State(), 7);
}

}  // namespace
}  // namespace zq
