// The velocity dialog of drives with configurable points and its KOB11 form,
// driven through their controls: record -> dialog, dialog -> OK -> record, the
// point rules as the user meets them, a second opening, the advanced values,
// and the points through a download image and a configuration file.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <map>
#include <string>
#include <vector>

#include "dialogs/common/UCFlexIO.h"
#include "dialogs/velocity_pulse/VelocityDialogFlexIO.h"
#include "files/ConfigFile.h"
#include "model/ParameterImage.h"
#include "model/fake_lists.h"
#include "model/image_test_fixture.h"
#include "ui_VelocityDialogFlexIO.h"
#include "velocity_fixture.h"

namespace velocity_flexio_test {
using namespace zq;
using namespace zq::test;

namespace {

const char* const kStd = VelocityDialogFlexIO::kName;
const char* const kKob11 = VelocityDialogFlexIO::kKob11Name;

class FlexVelocity : public VelocityTest {
 protected:
  FlexVelocity() {
    host.app.lists = &lists;
    Drive(false);
    // Fixed speed without run/stop or second speed unless a test says otherwise.
    for (DriveConfig& r : host.app.doc.Configs) r.RunStopInput = r.UseSpeed2 = r.AnalogVelocity = false;
  }
  // A KOB23 with configurable points, or the KOB11.
  void Drive(bool kob11) {
    lists.serialModel = kob11 ? 170 : 50;
    host.app.sel.DriveFamily = DriveFamilyCode::KOB;
    host.app.sel.HasFlexIO = true;
  }
  VelocityDialogFlexIO& Open(const char* name) {
    EXPECT_TRUE(FormRegistry::instance().Open(QString::fromLatin1(name)));
    auto* d = qobject_cast<VelocityDialogFlexIO*>(FormRegistry::instance().Loaded(QString::fromLatin1(name)));
    EXPECT_NE(d, nullptr);
    QApplication::processEvents();
    return *d;
  }
  // A check box clicked on its box and text.
  static void Tick(QCheckBox* box, bool on) {
    if (box->isChecked() == on) return;
    ASSERT_TRUE(ClickReaches(*box));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, ClickPoint(*box));
    QApplication::processEvents();
    ASSERT_EQ(box->isChecked(), on) << box->objectName().toStdString();
  }
  // The user picks a point's function by its caption, with the keyboard.
  static void PickFunction(UCFlexIO* p, const char* caption) {
    const int i = p->FunctionList()->findText(QString::fromLatin1(caption));
    ASSERT_GE(i, 0) << caption;
    PickTo(p->FunctionList(), i);
  }
  static void PickDirection(UCFlexIO* p, int io) { PickTo(p->DirectionList(), io); }
  static void PickTo(QComboBox* list, int entry) {
    FocusOn(list);
    while (list->currentIndex() > entry) QTest::keyClick(list, Qt::Key_Up);
    while (list->currentIndex() < entry) QTest::keyClick(list, Qt::Key_Down);
    QApplication::processEvents();
  }
  static QString Shown(UCFlexIO* p) { return p->FunctionList()->currentText(); }

  test::FakeLists lists;
};

// ---- the forms ----------------------------------------------------------------------

TEST_F(FlexVelocity, BothFormsAsDesigned) {
  struct Case {
    const char* name;
    bool kob11;
    const char* title;
    const char* frames[4];
  };
  const Case cases[] = {
      {kStd, false, "Velocity Control Mode", {"Flex I/O #1", "Flex I/O #2", "Flex I/O #3", "Flex I/O #4"}},
      {kKob11, true, "Velocity Control Mode(KOB11)", {"Input #1", "Input #2", "Flex I/O #3", "Flex I/O #4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drive(c.kob11);
    Rec().AnalogVelocity = true;
    Rec().UseSpeed2 = true;
    VelocityDialogFlexIO& d = Open(c.name);
    EXPECT_EQ(d.windowTitle(), c.title);
    for (int k = 0; k < 4; ++k) {
      auto* frame = d.findChild<QGroupBox*>(QStringLiteral("frm_IO_%1").arg(k));
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->title(), c.frames[k]);
      EXPECT_EQ(qobject_cast<UCFlexIOForKOB11*>(d.Point(k)) != nullptr, c.kob11);
    }
    EXPECT_EQ(d.form().lblAnalogUnits->text(), "rev/sec at +5V");
    EXPECT_EQ(d.form().ZeroTo5->text(), " 0 to 5V");
    EXPECT_TRUE(d.form().CmdScale->isEnabled());
    EXPECT_FALSE(d.form().txtSpeed->isEnabled());
    EXPECT_TRUE(FormLooksRight(d));
    Click(d.form().Cancel);
  }
}

TEST_F(FlexVelocity, Kob11AnalogBoxDedicatesPoint4) {
  Drive(true);
  Rec().FlexIO[4] = {1, 0, 2, 5};  // "Reset alarm when high"
  VelocityDialogFlexIO& d = Open(kKob11);
  UCFlexIO* p4 = d.Point(3);
  EXPECT_EQ(Shown(p4), "Reset alarm when high");
  Tick(d.form().chkAnalog, true);
  EXPECT_EQ(Shown(p4), "Analog Input");
  EXPECT_EQ(p4->FunctionList()->count(), 1);
  EXPECT_FALSE(p4->FunctionList()->isEnabled());
  EXPECT_FALSE(p4->DirectionList()->isEnabled());
  Tick(d.form().chkAnalog, false);
  EXPECT_TRUE(p4->FunctionList()->isEnabled());
  EXPECT_TRUE(p4->DirectionList()->isEnabled());
  EXPECT_EQ(Shown(p4), "General purpose input");
  // Points #1 and #2 are inputs whose direction the user cannot change.
  EXPECT_FALSE(d.Point(0)->DirectionList()->isEnabled());
  Click(d.form().OK);
  EXPECT_EQ(Rec().FlexIO[4].IOFunction, 0);
  EXPECT_EQ(Rec().AlarmResetInput, 3);
}

// ---- record -> dialog ----------------------------------------------------------------

TEST_F(FlexVelocity, RecordChoicesGiveThePointsTheirCommandMode) {
  struct Case {
    bool speed2, analog, run;
    int mode;
    const char* p1;  // point #1's only entry, or its selection when free
    const char* p3;
    const char* p4Kob11;
  };
  const Case cases[] = {
      {true, false, true, 18, "Run/Stop", "Change Speed to", "General purpose input"},
      {false, true, false, 11, "General purpose", "General purpose", "Analog Input"},
      {true, true, false, 13, "General purpose", "Change Speed to", "Analog Input"},
      {false, false, true, 16, "Run/Stop", "General purpose", "General purpose input"},
  };
  for (bool kob11 : {false, true}) {
    Drive(kob11);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (kob11 ? "KOB11 " : "") << "mode " << c.mode);
      Rec().UseSpeed2 = c.speed2;
      Rec().AnalogVelocity = c.analog;
      Rec().RunStopInput = c.run;
      for (size_t k = 1; k <= 4; ++k) Rec().FlexIO[k] = {3, 0, 1, 0};
      VelocityDialogFlexIO& d = Open(kob11 ? kKob11 : kStd);
      EXPECT_EQ(d.form().chkChangeSpeedto->isChecked(), c.speed2);
      EXPECT_EQ(d.form().chkAnalog->isChecked(), c.analog);
      EXPECT_EQ(d.form().chkRunStop->isChecked(), c.run);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(d.Point(k)->CommandMode(), c.mode);
      QString p1 = QString::fromLatin1(c.p1), p3 = QString::fromLatin1(c.p3);
      if (kob11 && p1 == "General purpose") p1 += " input";
      if (kob11 && p3 == "General purpose") p3 += " input";
      EXPECT_EQ(Shown(d.Point(0)), p1);
      EXPECT_EQ(Shown(d.Point(1)), "Direction");
      EXPECT_EQ(Shown(d.Point(2)), p3);
      EXPECT_EQ(Shown(d.Point(3)), kob11 ? c.p4Kob11 : "General purpose");
      Click(d.form().Cancel);
    }
  }
}

TEST_F(FlexVelocity, RecordPointsAndParametersAsShown) {
  Rec().UseSpeed2 = false;
  Rec().AnalogVelocity = false;
  Rec().RunStopInput = false;
  Rec().FlexIO[1] = {1, 0, 2, 7};  // enable, "open"
  Rec().FlexIO[2] = {1, 1, 2, 3};  // motion, "open"
  Rec().FlexIO[3] = {2, 1, 2, 2};  // brake, "closed"
  Rec().FlexIO[4] = {2, 1, 2, 3};  // motion, State 2: "closed"
  Rec().MotionOutput = 6;
  Rec().BrakeDelay = 200;
  Rec().BrakeEngageDelay = 40;
  Rec().Speed2 = 1.23456;
  Rec().AnalogFilter = 2.5;
  VelocityDialogFlexIO& d = Open(kStd);
  EXPECT_EQ(Shown(d.Point(0)), "Enable motor when open");
  EXPECT_EQ(Shown(d.Point(1)), "Direction");  // dedicated in every velocity mode
  EXPECT_EQ(Shown(d.Point(2)), "closed to release brake");
  EXPECT_EQ(Shown(d.Point(3)), "closed when motor moving");
  EXPECT_EQ(d.Point(2)->BrakeEngageDelay(), 40);
  EXPECT_EQ(d.Point(3)->TachPPR(), 2);
  // The second speed as stored, not rounded: an untouched OK keeps it.
  EXPECT_EQ(d.Point(2)->findChild<QLineEdit*>(QStringLiteral("txtSpeed2"))->text(), "1.23456");
  EXPECT_EQ(d.LocalAnalogFilter, 2);
  // MotionOutput 3: the tach list shows its first entry.
  Click(d.form().Cancel);
  Rec().MotionOutput = 3;
  VelocityDialogFlexIO& again = Open(kStd);
  EXPECT_EQ(again.Point(3)->TachPPR(), 0);
}

// ---- dialog -> OK -> record -----------------------------------------------------------

TEST_F(FlexVelocity, ChoicesStoreTheCommandModeAndTheConstants) {
  struct Case {
    bool analog, speed2, run;
    int mode;
  };
  const Case cases[] = {{true, false, false, 11},  {true, false, true, 12},  {true, true, false, 13},
                        {true, true, true, 14},    {false, false, false, 15}, {false, false, true, 16},
                        {false, true, false, 17},  {false, true, true, 18}};
  for (bool kob11 : {false, true}) {
    Drive(kob11);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << (kob11 ? "KOB11 " : "") << "mode " << c.mode);
      Rec() = DriveConfig{};
      Rec().LimitInputs = 1;
      Rec().FlexIO[3] = {2, 0, 2, 6};  // a limit pair from another dialog
      Rec().FlexIO[4] = {2, 0, 2, 6};
      host.app.doc.DataChanged = false;
      VelocityDialogFlexIO& d = Open(kob11 ? kKob11 : kStd);
      Tick(d.form().chkAnalog, c.analog);
      Tick(d.form().chkChangeSpeedto, c.speed2);
      Tick(d.form().chkRunStop, c.run);
      Click(d.form().OK);
      EXPECT_FALSE(d.isVisible());
      const DriveConfig& r = Rec();
      EXPECT_EQ(r.CommandMode, c.mode);
      // Both forms group every velocity mode as class 11, as the record defines it.
      EXPECT_EQ(r.ControlClass, 11);
      EXPECT_EQ(r.UseSpeed2, c.speed2);
      EXPECT_EQ(r.AnalogVelocity, c.analog);
      EXPECT_EQ(r.RunStopInput, c.run);
      EXPECT_EQ(r.OpMode, OpModeCode::HardwareMode);
      EXPECT_EQ(r.StepsPerRev, 20000);
      EXPECT_EQ(r.AnalogRange, AnalogRangeCode::Unipolar5V);
      EXPECT_TRUE(r.VelocityConfigured);
      EXPECT_TRUE(host.app.doc.DataChanged);
      // The KOB11 form offers no limits and keeps LimitInputs unused; the other
      // keeps the pair unless #3 became the change-speed input.
      const bool pairKept = !kob11 && !c.speed2;
      EXPECT_EQ(r.LimitInputs, pairKept ? 1 : 3);
      EXPECT_EQ(r.FlexIO[3].IOFunction, c.speed2 ? 8 : kob11 ? 0 : 6);
      EXPECT_EQ(r.FlexIO[3].Priority, c.speed2 ? 0 : kob11 ? 1 : 2);
      for (int32_t f : {r.EnableInput, r.AlarmResetInput, r.FaultOutput, r.BrakeOutput, r.MotionOutput})
        EXPECT_EQ(f, 3);
    }
  }
}

TEST_F(FlexVelocity, PointsChosenByTheUserReachTheRecord) {
  struct Case {
    const char* what;
    bool kob11;
    std::vector<std::pair<int, const char*>> picks;  // point index, caption (outputs first turned)
    std::vector<int> outputs;                         // points made outputs by the user
    const char* field;
    int32_t value;
  };
  const Case cases[] = {
      {"enable open on #1", false, {{0, "Enable motor when open"}}, {}, "enable", 1},
      {"enable low on #3 (KOB11)", true, {{2, "Enable motor when low"}}, {}, "enable", 2},
      {"reset high on #4 (KOB11)", true, {{3, "Reset alarm when high"}}, {}, "reset", 2},
      {"reset closing on #4", false, {{3, "close to reset alarm"}}, {}, "reset", 1},
      {"fault open on #4", false, {{3, "open on fault"}}, {3}, "fault", 2},
      {"tach on #4 at 800", false, {{3, "Tach out"}}, {3}, "motion", 7},
      {"limits paired", false, {{2, "CW limit when open"}}, {}, "limit", 2},
      {"motion then tach: the higher point wins", false, {{0, "closed when motor moving"}, {3, "Tach out"}}, {0, 3},
       "motion", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Drive(c.kob11);
    Rec() = DriveConfig{};
    Rec().MotionOutput = 7;  // tach index 3 in every point
    VelocityDialogFlexIO& d = Open(c.kob11 ? kKob11 : kStd);
    for (int k : c.outputs) PickDirection(d.Point(k), 1);
    for (const auto& [k, caption] : c.picks) PickFunction(d.Point(k), caption);
    Click(d.form().OK);
    const DriveConfig& r = Rec();
    const std::map<std::string, int32_t> fields = {{"fault", r.FaultOutput},      {"brake", r.BrakeOutput},
                                                   {"motion", r.MotionOutput},    {"reset", r.AlarmResetInput},
                                                   {"limit", r.LimitInputs},      {"enable", r.EnableInput}};
    for (const auto& [name, value] : fields) EXPECT_EQ(value, name == c.field ? c.value : 3) << name;
  }
}

TEST_F(FlexVelocity, BrakeDelaysAndSecondSpeedAsShown) {
  Rec().Speed2 = 7.77777;
  Rec().BrakeDelay = 100;
  VelocityDialogFlexIO& d = Open(kStd);
  PickDirection(d.Point(3), 1);
  PickFunction(d.Point(3), "open to release brake");
  auto* delay = d.Point(3)->findChild<QLineEdit*>(QStringLiteral("txtBrakeDelay"));
  Type(delay, "201.5");
  Leave(delay);
  Tick(d.form().chkChangeSpeedto, true);
  auto* speed2 = d.Point(2)->findChild<QLineEdit*>(QStringLiteral("txtSpeed2"));
  EXPECT_TRUE(speed2->isVisible());
  EXPECT_EQ(speed2->text(), "7.77777");  // as stored, not rounded
  Click(d.form().OK);
  EXPECT_EQ(Rec().BrakeOutput, 2);
  EXPECT_EQ(Rec().BrakeDelay, 202);  // halves to even
  EXPECT_DOUBLE_EQ(Rec().Speed2, 7.77777);  // what the box showed
  EXPECT_TRUE(Rec().UseSpeed2);
  EXPECT_EQ(Rec().CommandMode, 17);

  // Without a change-speed input the record keeps its second speed.
  Rec().Speed2 = 3.14159;
  VelocityDialogFlexIO& again = Open(kStd);
  Tick(again.form().chkChangeSpeedto, false);
  Click(again.form().OK);
  EXPECT_DOUBLE_EQ(Rec().Speed2, 3.14159);
  EXPECT_FALSE(Rec().UseSpeed2);
}

// ---- the point rules as the user meets them ------------------------------------------

TEST_F(FlexVelocity, PointRulesInTheDialog) {
  VelocityDialogFlexIO& d = Open(kStd);
  // A limit on #3 makes #4 the partner, even when #4 was a fault output.
  PickDirection(d.Point(3), 1);
  PickFunction(d.Point(3), "closed on fault");
  PickFunction(d.Point(2), "CW limit when open");
  EXPECT_EQ(d.Point(3)->InputOrOutput(), 0);
  EXPECT_EQ(Shown(d.Point(3)), "CCW limit when open");
  // Ticking the change-speed box makes #3 the change-speed input and drops the pair.
  Tick(d.form().chkChangeSpeedto, true);
  EXPECT_EQ(Shown(d.Point(2)), "Change Speed to");
  EXPECT_EQ(d.Point(3)->IOFunction(), 0);
  // With the box ticked a limit on #4 stays on #4.
  PickFunction(d.Point(3), "CCW limit when closed");
  EXPECT_EQ(Shown(d.Point(2)), "Change Speed to");
  EXPECT_EQ(d.Point(3)->IOFunction(), 60);
  // One point per function class and direction.
  PickFunction(d.Point(0), "Enable motor when closed");
  Tick(d.form().chkChangeSpeedto, false);
  PickFunction(d.Point(2), "Enable motor when open");
  EXPECT_EQ(d.Point(0)->IOFunction(), 0);
  EXPECT_EQ(d.Point(3)->IOFunction(), 0);  // #3 left the limit pair
}

// ---- showing again, Cancel, advanced values --------------------------------------------

TEST_F(FlexVelocity, ShownAgainKeepsTheUsersEditsOfTheSameRecord) {
  Rec(0).Speed = 10;
  Rec(1).Speed = 20;
  VelocityDialogFlexIO& d = Open(kStd);
  Type(d.form().txtSpeed, "55");
  Leave(d.form().txtSpeed);
  PickFunction(d.Point(0), "Enable motor when open");
  Open(kStd);  // the menu once more while the dialog is open
  EXPECT_EQ(d.form().txtSpeed->text(), "55");
  EXPECT_EQ(Shown(d.Point(0)), "Enable motor when open");
  EXPECT_EQ(Rec(0).Speed, 10);
  // The record replaced meanwhile (a file opened, an upload): the dialog shows it.
  Rec(0).Accel = 77;
  Open(kStd);
  EXPECT_EQ(d.form().txtAccel->text(), "77");
  EXPECT_EQ(d.form().txtSpeed->text(), "10");
  // Another record current: the dialog shows that one.
  host.app.doc.CurrentConfigIndex = 1;
  Open(kStd);
  EXPECT_EQ(d.form().txtSpeed->text(), "20");
  EXPECT_EQ(Shown(d.Point(0)), "General purpose");
  // Cancel: the record is untouched and the next opening shows it again.
  Type(d.form().txtSpeed, "66");
  Click(d.form().Cancel);
  EXPECT_EQ(Rec(1).Speed, 20);
  Open(kStd);
  EXPECT_EQ(d.form().txtSpeed->text(), "20");
}

TEST_F(FlexVelocity, AdvancedValuesEditedHereReachTheRecord) {
  for (bool kob11 : {false, true}) {
    SCOPED_TRACE(kob11 ? "KOB11" : "standard");
    Drive(kob11);
    Rec().AnalogVelocity = true;
    Rec().CmdOffset = -120;
    VelocityDialogFlexIO& d = Open(kob11 ? kKob11 : kStd);
    Click(d.form().Advanced);
    AdvancedSettings* a = Advanced();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->form().txtCmdOffset->text(), "-120");
    Type(a->form().txtCmdOffset, "40");
    Type(a->form().txtAnalogDeadband, "7");
    Type(a->form().txtAnalogFilter, "900");
    Click(a->form().OK);
    EXPECT_EQ(Rec().CmdOffset, -120);
    Click(d.form().OK);
    EXPECT_EQ(Rec().CmdOffset, 40);
    EXPECT_EQ(Rec().AnalogDeadband, 7);
    EXPECT_EQ(Rec().AnalogFilter, 900.0);
  }
}

// ---- the points through a download image and a configuration file --------------------

bool SamePoints(const DriveConfig& a, const DriveConfig& b) {
  for (size_t k = 1; k <= 4; ++k) {
    const FlexIOPoint &x = a.FlexIO[k], &y = b.FlexIO[k];
    if (x.State != y.State || x.InputOrOutput != y.InputOrOutput || x.Priority != y.Priority ||
        x.IOFunction != y.IOFunction)
      return false;
  }
  return true;
}

TEST_F(FlexVelocity, PointsSurviveTheImageAndTheFile) {
  struct Case {
    bool kob11, analog, speed2, run;
  };
  const Case cases[] = {{false, false, true, true}, {false, true, true, false}, {false, false, false, false},
                        {true, true, true, true},   {true, true, false, false}, {true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.kob11 ? "KOB11" : "KOB23") << " analog " << c.analog << " speed2 "
                                    << c.speed2 << " run " << c.run);
    Drive(c.kob11);
    VelocityDialogFlexIO& d = Open(c.kob11 ? kKob11 : kStd);
    Tick(d.form().chkAnalog, c.analog);
    Tick(d.form().chkChangeSpeedto, c.speed2);
    Tick(d.form().chkRunStop, c.run);
    if (!c.run) PickFunction(d.Point(0), c.kob11 ? "Enable motor when high" : "Enable motor when open");
    if (!c.kob11 || !c.analog) {
      PickDirection(d.Point(3), 1);
      PickFunction(d.Point(3), "open on fault");
    }
    Click(d.form().OK);
    const DriveConfig stored = Rec();

    // The download image, read back as an upload.
    zq::testing::ImageEnv env(DriveFamilyCode::KOB, c.kob11 ? 170 : 50, true);
    DriveConfig sent = stored;
    const ImageBuildResult built = BuildDownloadImage(env.st, sent);
    ASSERT_TRUE(built.ok()) << built.Message();
    env.st.doc.Current() = DriveConfig{};
    ASSERT_TRUE(ParseUploadImage(env.st, built.image, env.hooks).ok);
    EXPECT_TRUE(SamePoints(env.st.doc.Current(), stored));
    EXPECT_EQ(env.st.doc.Current().CommandMode, stored.CommandMode);

    // The configuration file.
    cfgfile::Records records = host.app.doc.Configs;
    cfgfile::SaveHeader header;
    header.version = "3.3.10";
    const std::string text = cfgfile::WriteConfigFile(header, records);
    const cfgfile::ReadResult read = cfgfile::ReadConfigFile(text, cfgfile::Records{});
    EXPECT_TRUE(SamePoints(read.configs.at(0), stored));

    // And the dialog shows the read record as it was stored.
    Rec() = read.configs.at(0);
    VelocityDialogFlexIO& again = Open(c.kob11 ? kKob11 : kStd);
    Click(again.form().OK);
    EXPECT_TRUE(SamePoints(Rec(), stored));
  }
}



}  // namespace
}  // namespace velocity_flexio_test
