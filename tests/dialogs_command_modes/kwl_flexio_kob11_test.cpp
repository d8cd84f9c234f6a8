// The KOB11 model's KWL / Z-program dialog with configurable I/O points,
// opened from the control-mode menu of a KOB11 with configurable points.
#include <QGroupBox>

#include "support/flexio_points.h"
#include "dialogs/command_modes/KWLdialogFlexIO.h"
#include "dialogs/common/UCFlexIO.h"
#include "files/ConfigFile.h"
#include "model/ParameterImage.h"
#include "model/image_test_fixture.h"
#include "modes_fixture.h"

namespace zq::test {
namespace {

// A KOB11 with configurable points and the Z program; the same without points.
const Drive kKob11Flex{"KOB1101", DriveFamilyCode::KOB, 170, "00", "", true, false, 0, true, false};
const Drive kKob11Fixed{"KOB1101", DriveFamilyCode::KOB, 170, "00", "", false, false, 0, true, false};


// Opens the form through the menu, so that each test using Open also covers the way from the
// button to the right form. Tests set the record or its points first, then open, choose and click
// OK, and compare the record. Points are counted from 0 in Point(k), from 1 in the titles and in
// FlexIO[k].
class Kob11FlexTest : public ModesTest {
 protected:
  // The form has to be registered before the menu can make it by name. Each configuration, not
  // just the current one, gets the same mode, so the start does not depend on which one record()
  // refers to.
  Kob11FlexTest() {
    RegisterKWLdialogFlexIO(dialogs);
    InitVars(app);
    for (DriveConfig& c : app.doc.Configs) {
      c.OpMode = OpModeCode::KwlMode;
      c.CommandMode = c.ControlClass = ControlMode::PointToPoint;
    }
  }
  // Gives null when the form is not loaded or is of another type, as qobject_cast passes null
  // through.
  KWLdialogFlexIOKOB11* Form() const {
    return qobject_cast<KWLdialogFlexIOKOB11*>(dialogs.Loaded(QString::fromLatin1(KWLdialogFlexIOKOB11::kName)));
  }
  // An open form is hidden first, so that its being visible afterwards proves this click showed
  // it. ASSERT macros cannot be used in a function that returns a value, so a failure is only
  // recorded and null may be returned.
  KWLdialogFlexIOKOB11* Open() {
    Select(kKob11Flex);
    if (ModeDialog* open = Form()) open->hide();
    menu.show();
    Click(&menu, "Z_KWLmode");
    KWLdialogFlexIOKOB11* f = Form();
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(f && f->isVisible());
    if (f) {
      EXPECT_TRUE(FormLooksRight(*f));
    }
    return f;
  }
};

TEST_F(Kob11FlexTest, MenuOpensTheKob11FormForAKob11WithPoints) {
  KWLdialogFlexIOKOB11* f = Open();
  EXPECT_EQ(f->windowTitle(), "KWL/Z Configuration(KOB11)");
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(qobject_cast<UCFlexIOForKOB11*>(f->Point(k)), nullptr);
    EXPECT_EQ(C<QGroupBox>(f, QStringLiteral("frm_IO_%1").arg(k).toLatin1().constData())->title(),
              QStringLiteral("Flex I/O #%1").arg(k + 1));
  }
  EXPECT_EQ(C<QCheckBox>(f, "chkAckNak")->text(), "Respond to all commands with ack or nak");
  // The box must not exist at all here, which is stricter than being hidden.
  EXPECT_EQ(f->findChild<QCheckBox*>(QStringLiteral("chk_FullDuplex")), nullptr);
  EXPECT_EQ(C<QComboBox>(f, "ListCM")->count(), 12);
  EXPECT_EQ(C<QComboBox>(f, "ListCM")->itemText(1), "10: Commanded Velocity");
  // The KWL entry and the Shift launch take the same form; a KOB11 without points keeps its own.
  EXPECT_EQ(menu.KWLTarget(false).form, "KWLdialogFlexIOKOB11");
  EXPECT_EQ(menu.KWLTarget(false).caption, "KWL Configuration(KOB11)");
  Select(kKob11Fixed);
  EXPECT_EQ(menu.KWLTarget(true).form, "KWLdialogForNewKOB11");
  EXPECT_EQ(KWLVariantFor(app), "KWLdialogForNewKOB11");
  Select(kKob11Flex);
  EXPECT_EQ(KWLVariantFor(app), "KWLdialogFlexIOKOB11");
}

// The command modes: what each shows and what OK stores.
TEST_F(Kob11FlexTest, CommandModesShowAndStore) {
  // The flags say which groups of controls the mode shows; spr is the steps per revolution
  // expected after OK. Just mode 7 keeps the record's 4000, the others store 20000.
  struct Case {
    int mode;
    bool step, speedPanel, analog;
    int32_t spr;
  };
  for (const Case& c : {Case{7, true, false, false, 4000}, Case{10, false, false, false, 20000},
                        Case{13, false, true, true, 20000}, Case{15, false, true, false, 20000},
                        Case{21, false, false, false, 20000}}) {
    SCOPED_TRACE(c.mode);
    // The starting values differ from those typed below, so a field the mode should leave alone
    // can be told from one that OK wrote: speed stays 33 or becomes 5, the scale stays 40 or
    // becomes 25.
    record().StepsPerRev = 4000;
    record().Speed = 33;
    record().CmdScale = 40;
    record().AnalogRange = AnalogRangeCode::Bipolar10V;
    record().VelocityConfigured = false;
    record().FallingEdge = false;
    KWLdialogFlexIOKOB11* f = Open();
    PickMode(f, c.mode);
    for (const char* n : {"FramePulseType", "FrameSPR", "FrameStepFilter", "FrameNoiseFilter"})
      EXPECT_EQ(Shown(f, n), c.step) << n;
    EXPECT_EQ(Shown(f, "chk_FallingEdge"), c.step);
    EXPECT_EQ(Shown(f, "pic_DirInputControl"), c.speedPanel);
    EXPECT_EQ(Shown(f, "chkAnalog"), c.analog);
    EXPECT_EQ(Shown(f, "FrameAnalog"), c.analog);
    for (int k : {0, 1}) {
      // Both carry the step input in modes 7 and 10; #2 is the direction input of the velocity modes.
      const bool dedicated = c.mode == 7 || c.mode == 10 || (k == 1 && c.mode >= 11 && c.mode <= 18);
      // Priority 0 marks a point the command mode takes for itself. In mode 13 that is #2 and not
      // #1; in mode 21 it is neither.
      EXPECT_EQ(f->Point(k)->Priority(), dedicated ? 0 : 1) << "point " << k + 1;
    }
    if (c.analog) {
      EXPECT_EQ(Shows(f->Point(3)), "Analog Input");
    }
    if (c.step) Click(f, "chk_FallingEdge");
    // Mode 13 shows the speed panel too, but its speed is not typed, so Speed has to stay 33
    // there.
    if (c.speedPanel && !c.analog) Type(f, "txtSpeed", QStringLiteral("5"));
    if (c.analog) Type(f, "CmdScale", QStringLiteral("25"));
    Click(f, "OK");
    const DriveConfig& r = record();
    EXPECT_EQ(r.CommandMode, c.mode);
    EXPECT_EQ(r.ControlClass, c.mode);
    EXPECT_EQ(r.OpMode, OpModeCode::KwlMode);
    EXPECT_EQ(r.StepsPerRev, c.spr);
    EXPECT_EQ(r.FallingEdge, c.step);
    EXPECT_EQ(r.Speed, c.speedPanel && !c.analog ? 5 : 33);
    EXPECT_EQ(r.CmdScale, c.analog ? 25 : 40);
    // Mode 13 replaces the stored bipolar range with the unipolar one though the test picks no
    // range; the other modes leave the record's range as it was.
    EXPECT_EQ(r.AnalogRange, c.analog ? AnalogRangeCode::Unipolar5V : AnalogRangeCode::Bipolar10V);
    EXPECT_EQ(r.VelocityConfigured, c.analog);
    EXPECT_TRUE(app.doc.DataChanged);
  }
}

// Ticking auto-execute changes no other control; OK stores the Z-program mode.
TEST_F(Kob11FlexTest, AutoExecuteForcesNoCommandMode) {
  // Mode 15 differs from the fixture's point-to-point mode, so a dialog that forced a mode on the
  // tick would be noticed.
  record().CommandMode = 15;
  KWLdialogFlexIOKOB11* f = Open();
  Click(f, "chkAutoExecute");
  EXPECT_TRUE(C<QComboBox>(f, "ListCM")->isEnabled());
  EXPECT_EQ(C<QComboBox>(f, "ListCM")->currentData().toInt(), 15);
  Click(f, "chkAddress");
  Click(f, "chkRedLion");
  // Button 16 stands for character 33 + 16 = 49, the "1" expected as the address below.
  Click(f, "RSchar_16");
  const std::string prefixBefore = app.AddressPrefix;
  Click(f, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::ZProgramMode);
  EXPECT_EQ(record().CommandMode, 15);
  EXPECT_EQ(record().RS485Address, "1");
  EXPECT_EQ(record().ProtocolFlags & (1 + 2 + 32), 1 + 2 + 32);
  EXPECT_EQ(app.AddressPrefix, prefixBefore);  // the live link changes with a download, not here
}

// Points #1 and #2 keep a limit pair as #3 and #4 do; one point per class.
TEST_F(Kob11FlexTest, PointRulesWithTheFirstPair) {
  // Starts with two plain inputs, a fault output on #3 and a plain output on #4.
  SetPoints({In(0), In(0), Out(1, 2, 2), Out(0)});
  KWLdialogFlexIOKOB11* f = Open();
  EXPECT_FALSE(f->Point(0)->DirectionList()->isEnabled());
  // A limit takes both points of the pair: choosing one side sets the other, and a change of level
  // on either point is carried to its partner.
  Choose(f->Point(0), "CW limit when low");
  EXPECT_EQ(Shows(f->Point(1)), "CCW limit when low");
  Choose(f->Point(1), "CCW limit when high");
  EXPECT_EQ(Shows(f->Point(0)), "CW limit when high");
  // Giving one point another function breaks the limit pair, so the partner falls back to general
  // purpose. Choosing enable on #2 then takes it away from #1 in the same way.
  Choose(f->Point(0), "Enable motor when low");
  EXPECT_EQ(Shows(f->Point(1)), "General purpose input");
  Choose(f->Point(1), "Enable motor when high");
  EXPECT_EQ(Shows(f->Point(0)), "General purpose input");
  // The fault function moves from #3 to #4, and #3 turns into an input, not a plain output.
  Choose(f->Point(3), "open on fault");
  EXPECT_EQ(Shows(f->Point(2)), "General purpose input");
  EXPECT_EQ(f->Point(2)->InputOrOutput(), 0);
  Click(f, "OK");
  const DriveConfig& r = record();
  EXPECT_EQ(r.EnableInput, 1);
  EXPECT_EQ(r.FaultOutput, 2);
  // With the pair broken up, no limit is left and the field holds 3.
  EXPECT_EQ(r.LimitInputs, 3);
  EXPECT_TRUE(SameIO(r.FlexIO[2], In(7, 1, 2)));
  EXPECT_TRUE(SameIO(r.FlexIO[4], Out(1, 1, 2)));
  // A limit pair goes into LimitInputs.
  f = Open();
  // Point #2 still holds the enable function from before; the pair chosen on #1 overwrites it, so
  // both points end with the same limit setting.
  Choose(f->Point(0), "CW limit when high");
  Click(f, "OK");
  EXPECT_EQ(record().LimitInputs, 2);
  EXPECT_TRUE(SameIO(record().FlexIO[1], In(6, 1, 2)));
  EXPECT_TRUE(SameIO(record().FlexIO[2], In(6, 1, 2)));
}

// The noise filter by model; a KOB11 stores the register's frequency it shows, searched from
// 0.1 MHz, so never a negative or vanishing one.
TEST_F(Kob11FlexTest, NoiseFilterByModel) {
  struct Case {
    int model;
    const char* typed;
    const char* shown;  // nullptr: a register's frequency of at least 0.1 MHz
    // Thousandths of the shown value: 2.85714 is stored as 2857. A value of -1 means that it is
    // worked out from the text the box shows.
    int32_t stored;
  };
  // The same typed 4 gives 4, 4.5 or 3.75 depending on the model, and on model 170 a typed 20
  // comes down to 4.
  const Case cases[] = {{170, "4", "4", 4000},     {170, "3", "2.85714", 2857}, {170, "0.001", nullptr, -1},
                        {170, "20", "4", 4000},    {55, "4", "4.5", 4500},      {49, "4", "3.75", 3750}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("model ") + std::to_string(c.model) + " " + c.typed);
    record().CommandMode = 7;
    record().NoiseFilter = 1000;  // the typed text differs from what the box opens with
    Drive d = kKob11Flex;
    d.model = c.model;
    Select(d);
    // The form is fetched by name and filled here, so the menu's choice of form by drive plays no
    // part and every model in the table is tried on this form.
    KWLdialogFlexIOKOB11* f = qobject_cast<KWLdialogFlexIOKOB11*>(dialogs.Form(QStringLiteral("KWLdialogFlexIOKOB11")));
    ASSERT_NE(f, nullptr);
    FillKWL(*f, host);
    f->ShowForm();
    Type(f, "txtNoiseFilter", QString::fromLatin1(c.typed));
    const double shown = Text(f, "txtNoiseFilter").toDouble();
    if (c.shown) {
      EXPECT_EQ(Text(f, "txtNoiseFilter"), c.shown);
    } else {
      EXPECT_GT(shown, 0.09);  // the register nearest 0.1 MHz
    }
    Click(f, "OK");
    EXPECT_EQ(record().NoiseFilter, c.stored >= 0 ? c.stored : WholeNumber(shown * 1000));
    EXPECT_GT(record().NoiseFilter, 0);
  }
}

// Takes one set of points through the download image and back, then through the configuration file
// and back. The limit chosen on #1 also fills #2, so three choices set all four points.
TEST_F(Kob11FlexTest, PointsSurviveImageAndFileRoundTrips) {
  app.sel.SubModelID = 1;
  record().CommandMode = 21;
  SetPoints({In(0), In(0), In(0), Out(0)});
  KWLdialogFlexIOKOB11* f = Open();
  Choose(f->Point(0), "CW limit when high");
  Choose(f->Point(2), "Reset alarm when low");
  Choose(f->Point(3), "Tach out");
  Click(f, "OK");
  const DriveConfig stored = record();
  const std::array<FlexIOPoint, 4> expected{In(6, 1, 2), In(6, 1, 2), In(5, 2, 2), Out(4, 3, 2)};
  // Stops the test if a point was stored wrongly, because both round trips below compare against
  // this record.
  for (size_t k = 0; k < 4; ++k) ASSERT_TRUE(SameIO(stored.FlexIO[k + 1], expected[k])) << k;

  // The image is built from a copy, so the reference stays as OK stored it.
  DriveConfig sent = stored;
  const ImageBuildResult built = BuildDownloadImage(app, sent);
  ASSERT_TRUE(built.ok()) << built.Message();
  // Clears the record, so that the points found after parsing can only have come from the image.
  record() = DriveConfig{};
  zq::testing::FakeHooks hooks;
  ASSERT_TRUE(ParseUploadImage(app, built.image, hooks).ok);
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(record().FlexIO[k], stored.FlexIO[k])) << k;

  // Only slot 3 is filled, and blank records are passed to the reader, so the points must come out
  // of the file and land in the slot they were written from.
  cfgfile::Records all{};
  all[3] = stored;
  const cfgfile::ReadResult read = cfgfile::ReadConfigFile(cfgfile::WriteConfigFile({"3.3.10"}, all), cfgfile::Records{});
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(read.configs[3].FlexIO[k], stored.FlexIO[k])) << k;
}

}  // namespace
}  // namespace zq::test
