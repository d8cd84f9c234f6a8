// The advanced analog settings on their own: layout, the box limits by drive
// class, and Auto Offset when the program has no drive link.
#include <QPushButton>

#include "velocity_fixture.h"

namespace advanced_settings_test {
using namespace zq;
using namespace zq::test;

namespace {

// Adds to VelocityTest one way of opening the dialog: with plain values and a stub opener, so no
// velocity window has to be open first.
class AdvancedTest : public VelocityTest {
 protected:
  // Opened as an opener does, with the opener's three values.
  AdvancedSettings& OpenAdvanced(AnalogLocals v = {50, 50, 500}, std::function<void(const AnalogLocals&)> done = {}) {
    AnalogOpener o;
    o.done = std::move(done);
    o.analogRange = [] { return 0; };
    EXPECT_TRUE(OpenAdvancedSettings(v, o));
    // Lets pending window events run first, so a test reads or clicks a form that has settled.
    QApplication::processEvents();
    return *Advanced();
  }
};

TEST_F(AdvancedTest, FormIsLaidOutAsDesigned) {
  AdvancedSettings& a = OpenAdvanced();
  EXPECT_EQ(a.windowTitle(), "Advanced Analog Settings");
  EXPECT_EQ(a.size(), QSize(258, 112));
  EXPECT_EQ(a.form().AutoOffset->pos(), QPoint(148, 8));
  EXPECT_EQ(a.form().txtCmdOffset->x(), 68);
  EXPECT_EQ(a.form().Help->pos(), QPoint(4, 76));
  EXPECT_EQ(a.form().Cancel->pos(), QPoint(88, 76));
  EXPECT_EQ(a.form().OK->pos(), QPoint(172, 76));
  EXPECT_TRUE(FormLooksRight(a));
}

TEST_F(AdvancedTest, BoxesHeldToTheirLimitsByDriveClass) {
  // Each row names its box by a pointer to member, so one loop serves all three boxes and binds
  // the pointer to the dialog opened for that row.
  const struct {
    DriveFamilyCode family;
    QLineEdit* Ui::AdvancedSettings::*box;
    const char* typed;
    const char* shown;
  } cases[] = {
      {DriveFamilyCode::KOB, &Ui::AdvancedSettings::txtCmdOffset, "-7000", "-5000"},
      {DriveFamilyCode::GIR, &Ui::AdvancedSettings::txtCmdOffset, "6000", "5000"},
      {DriveFamilyCode::DAVCANopen, &Ui::AdvancedSettings::txtCmdOffset, "-7000", "-5000"},
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtCmdOffset, "-7000", "-7000"},
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtCmdOffset, "-12000", "-10000"},
      {DriveFamilyCode::KEVA6, &Ui::AdvancedSettings::txtCmdOffset, "abc", "0"},  // no number reads as 0
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtCmdOffset, "12.5", "12.5"},
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtAnalogDeadband, "0", "1"},
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtAnalogDeadband, "300", "255"},
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtAnalogFilter, "20000", "16000"},
      {DriveFamilyCode::ZVx, &Ui::AdvancedSettings::txtAnalogFilter, "0", "1"},
  };
  for (const auto& c : cases) {
    // Set before the dialog opens, so the family is in place whenever the limits are worked out.
    // The same -7000 ends as -5000 on KOB but stays on ZVx, whose lower end is -10000.
    host.app.sel.DriveFamily = c.family;
    AdvancedSettings& a = OpenAdvanced();
    QLineEdit* box = a.form().*c.box;
    Type(box, QString::fromLatin1(c.typed));
    // The limit is expected once the box is left, so the text is compared only after this step.
    Leave(box);
    EXPECT_EQ(box->text(), c.shown) << box->objectName().toStdString() << " " << c.typed;
    a.Cancel();
  }
}

TEST_F(AdvancedTest, OkRoundsHalfToEvenAndHandsTheValuesBack) {
  // Halves go to the even neighbour: 2500.5 gives 2500 and 2501.5 gives 2502, while -1.5 and -2.5
  // both give -2. Rounding away from zero would fail on 2500.5 and -2.5.
  const struct { const char* offset; int32_t stored; } cases[] = {
      {"2500.5", 2500}, {"2501.5", 2502}, {"-1.5", -2}, {"-2.5", -2}, {"7", 7}};
  for (const auto& c : cases) {
    // No row expects -1, so a callback that never runs fails the checks below.
    AnalogLocals got{-1, -1, -1};
    AdvancedSettings& a = OpenAdvanced({1, 2, 3}, [&got](const AnalogLocals& v) { got = v; });
    Type(a.form().txtCmdOffset, QString::fromLatin1(c.offset));
    Click(a.form().OK);
    EXPECT_EQ(got.cmdOffset, c.stored) << c.offset;
    // The two boxes left alone must return the opener's 2 and 3, not swapped.
    EXPECT_EQ(got.deadband, 2);
    EXPECT_EQ(got.filter, 3);
    // OK hands the values to the opener's callback only; the document is not marked as changed.
    EXPECT_FALSE(host.app.doc.DataChanged);
  }
}

TEST_F(AdvancedTest, WithoutADriveLinkAutoOffsetIsDisabled) {
  AdvancedSettings& a = OpenAdvanced();
  EXPECT_FALSE(a.form().AutoOffset->isEnabled());
  EXPECT_TRUE(a.form().OK->isEnabled());
}

TEST_F(AdvancedTest, HelpOpensTheAnalogPage) {
  QString shown;
  SetHelpHandler([&shown](const QString& page) { shown = page; });
  host.app.HelpPath = "/help/";
  AdvancedSettings& a = OpenAdvanced();
  Click(a.form().Help);
  EXPECT_EQ(shown, "/help/velocity.html#AdvancedAnalog");
  // This page has no anchor, so the text must change from the first click's for the check to pass.
  VelocityDialog& d = OpenVelocity();
  Click(d.form().Help);
  EXPECT_EQ(shown, "/help/velocity.html");
  // The handler holds a reference to the local string, so it must be taken out before the test
  // returns.
  SetHelpHandler({});
}



}  // namespace
}  // namespace advanced_settings_test
