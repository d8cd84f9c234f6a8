// The Modbus dialog of integrated drives with configurable I/O points,
// opened by the control-mode menu's Modbus button and driven through its
// controls and its four point controls.
#include <QGroupBox>

#include "support/flexio_points.h"
#include "dialogs/command_modes/ModbusDialogFlexIO.h"
#include "dialogs/common/UCFlexIO.h"
#include "files/ConfigFile.h"
#include "model/ParameterImage.h"
#include "model/image_test_fixture.h"
#include "modes_fixture.h"

namespace zq::test {
namespace {

// Tests set the record and its four points, call Open to have the form filled from them, edit
// through the controls and read the record after OK. The form stays loaded between openings, so a
// second Open in a test reuses it and must fill it afresh.
class ModbusFlexTest : public ModesTest {
 protected:
  // The form has to be registered with the dialogs before the menu button can open it.
  ModbusFlexTest() {
    RegisterModbusDialogFlexIO(dialogs);
    ModbusRecords();
  }
  // Puts every configuration back to defaults, then into Modbus point-to-point mode. Loops call it
  // again so that one case leaves nothing behind for the next; it must come before SetPoints,
  // whose points it would wipe.
  void ModbusRecords() {
    InitVars(app);
    for (DriveConfig& c : app.doc.Configs) {
      c.OpMode = OpModeCode::ModbusMode;
      c.CommandMode = c.ControlClass = ControlMode::PointToPoint;
    }
  }
  // Null while the form has not been loaded, as qobject_cast passes a null pointer through.
  ModbusDialogFlexIO* Form() const {
    return qobject_cast<ModbusDialogFlexIO*>(dialogs.Loaded(QString::fromLatin1(ModbusDialogFlexIO::kName)));
  }
  // The menu's Modbus button.
  ModbusDialogFlexIO* Open() {
    Select(kFlex);  // on the serial link, so the menu offers Modbus
    // A form still on screen from an earlier opening would pass the visibility check below even if
    // the button did nothing.
    if (ModbusDialogFlexIO* open = Form()) open->hide();
    menu.show();
    Click(&menu, "ModbusMode");
    ModbusDialogFlexIO* f = Form();
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(f && f->isVisible());
    // EXPECT lets the test run on after a failure, so the pointer is tested before it is
    // dereferenced.
    if (f) {
      EXPECT_TRUE(FormLooksRight(*f));
    }
    return f;
  }
};

TEST_F(ModbusFlexTest, MenuModbusButtonOpensThisFormForFlexDrives) {
  ModbusDialogFlexIO* f = Open();
  EXPECT_EQ(f->windowTitle(), "Modbus Configuration");
  EXPECT_TRUE(Shown(f, "chkAutoExecute"));
  // The form's own LocalOpMode reads KwlMode although the record is in ModbusMode.
  EXPECT_EQ(f->LocalOpMode, OpModeCode::KwlMode);
  // Object names and Point() count from 0, while the titles the user sees count from 1: frm_IO_0
  // is "Flex I/O #1".
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(C<QGroupBox>(f, QStringLiteral("frm_IO_%1").arg(k).toLatin1().constData())->title(),
              QStringLiteral("Flex I/O #%1").arg(k + 1));
  Click(f, "Help");
  EXPECT_EQ(helpPages.back(), "/help/ModbusDialog.html");
  // Without configurable points the same button opens the integrated drives' form.
  Drive plain = kFlex;
  // The flag alone changes the menu's choice of form; family and model stay the same.
  plain.flexIO = false;
  Select(plain);
  EXPECT_EQ(menu.ModbusTarget().form, "ModbusDialogKOB");
}

// Every command mode, picked and stored by OK: the mode fields and the points the mode dedicates.
TEST_F(ModbusFlexTest, OkStoresEachCommandModeAndItsDedicatedPoints) {
  // A priority of 0 means the mode has taken the point over, 1 that it is still free for general
  // use.
  struct Case {
    int mode;
    std::array<int, 4> priority;  // points #1..#4 after OK (0 dedicated)
  };
  // Mode 7 takes points #1 and #2, mode 11 just #2, mode 13 takes #2 and #3, mode 14 the first
  // three, and modes 21 and 22 none.
  const Case cases[] = {{7, {0, 0, 1, 1}},  {11, {1, 0, 1, 1}}, {12, {0, 0, 1, 1}}, {13, {1, 0, 0, 1}},
                        {14, {0, 0, 0, 1}}, {15, {1, 0, 1, 1}}, {16, {0, 0, 1, 1}}, {17, {1, 0, 0, 1}},
                        {18, {0, 0, 0, 1}}, {21, {1, 1, 1, 1}}, {22, {1, 1, 1, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ModbusRecords();
    // Differs from 20000, so the check below can tell a count that mode 7 keeps from the one the
    // other modes store.
    record().StepsPerRev = 4000;
    SetPoints({In(0), In(0), In(0), Out(0)});
    ModbusDialogFlexIO* f = Open();
    // Looks the entry up by the mode number kept as its item data, so the test does not depend on
    // the list order.
    PickMode(f, c.mode);
    Click(f, "OK");
    const DriveConfig& r = record();
    EXPECT_EQ(r.OpMode, OpModeCode::ModbusMode);
    EXPECT_EQ(r.CommandMode, c.mode);
    EXPECT_EQ(r.ControlClass, c.mode);
    EXPECT_EQ(r.StepsPerRev, c.mode == 7 ? 4000 : 20000);
    // The record numbers its points from 1, the array here from 0.
    for (size_t k = 0; k < 4; ++k) EXPECT_EQ(r.FlexIO[k + 1].Priority, c.priority[k]) << "point " << k + 1;
    // Point #3 is taken in modes 13, 14, 17 and 18, where it becomes the change-speed input,
    // function 8. Elsewhere it stays general purpose, function 0.
    EXPECT_EQ(r.FlexIO[3].IOFunction, (c.priority[2] == 0) ? 8 : 0);
    EXPECT_TRUE(app.doc.DataChanged);
    EXPECT_FALSE(f->isVisible());
  }
}

TEST_F(ModbusFlexTest, WordOrderIsBit64) {
  struct Case {
    int32_t flags;
    bool little;
  };
  // 133 is 128 + 5 with bit 64 clear, so it reads as big endian.
  for (const Case& c : {Case{69, true}, Case{5, false}, Case{133, false}, Case{64, true}}) {
    SCOPED_TRACE(c.flags);
    record().ProtocolFlags = c.flags;
    ModbusDialogFlexIO* f = Open();
    EXPECT_EQ(C<QRadioButton>(f, "optLittleEndian")->isChecked(), c.little);
    Click(f, "OK");
    // OK writes the whole value anew and does not just switch the bit: 133 comes back as 5, and a
    // bare 64 as 69, which is 64 + 5.
    EXPECT_EQ(record().ProtocolFlags, c.little ? 69 : 5);
  }
  ModbusDialogFlexIO* f = Open();
  Click(f, "optLittleEndian");
  Click(f, "OK");
  EXPECT_EQ(record().ProtocolFlags, 69);
  f = Open();
  Click(f, "optBigEndian");
  Click(f, "OK");
  EXPECT_EQ(record().ProtocolFlags, 5);
}

TEST_F(ModbusFlexTest, AutoExecuteAddressAndLink) {
  ModbusDialogFlexIO* f = Open();
  Click(f, "chkAutoExecute");
  EXPECT_EQ(ListText(f, "ListCM"), "21: Point to Point Positioning");
  EXPECT_FALSE(C<QComboBox>(f, "ListCM")->isEnabled());
  C<QSpinBox>(f, "UpDownAddr")->setValue(17);
  EXPECT_EQ(Text(f, "lblRS485addr"), "!");
  // Cut to the upper limit of 32000 as soon as the box loses the focus, before OK.
  Type(f, "txtTxDelay", QStringLiteral("40000"));
  EXPECT_EQ(Text(f, "txtTxDelay"), "32000");
  // The stored code is one above the index, so this gives BitRate 3.
  Pick(f, "LstBitRate", 2);
  Click(f, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::ModbusZProgramMode);
  EXPECT_EQ(record().CommandMode, 21);
  EXPECT_EQ(record().RS485Address, "!");
  EXPECT_EQ(record().TxDelay, 32000);
  EXPECT_EQ(record().BitRate, 3);
  // The record's own mode comes back when opened again (no reset to mode 21).
  record().OpMode = OpModeCode::ModbusMode;
  record().CommandMode = 15;
  f = Open();
  EXPECT_EQ(C<QComboBox>(f, "ListCM")->currentData().toInt(), 15);
  EXPECT_FALSE(C<QCheckBox>(f, "chkAutoExecute")->isChecked());
  Click(f, "OK");
  EXPECT_EQ(record().CommandMode, 15);
  EXPECT_EQ(record().OpMode, OpModeCode::ModbusMode);
}

// The point rules of the Modbus form, as the user meets them.
TEST_F(ModbusFlexTest, PointsStayConsistentWhileTheUserEdits) {
  // A fault on output #2 frees output #4's other fault; output #3's motion stays.
  SetPoints({In(0), Out(0), Out(3, 2, 2), Out(1, 1, 2)});
  ModbusDialogFlexIO* f = Open();
  Choose(f->Point(1), "closed on fault");
  EXPECT_EQ(Shows(f->Point(3)), "General purpose");
  EXPECT_EQ(f->Point(3)->InputOrOutput(), 0);
  EXPECT_EQ(Shows(f->Point(2)), "closed when motor moving");
  // Enable on input #1 frees input #3's enable, not an output.
  SetPoints({In(0), In(0), In(7, 2, 2), Out(1, 2, 2)});
  // Opening again fills the panels from the points just set and drops the edits of the step
  // before.
  f = Open();
  Choose(f->Point(0), "Enable motor when open");
  EXPECT_EQ(Shows(f->Point(2)), "General purpose");
  EXPECT_EQ(Shows(f->Point(3)), "closed on fault");
  // A limit on #3 pairs #4; another function on #3 frees it.
  SetPoints({In(0), In(0), In(0), Out(0)});
  f = Open();
  Choose(f->Point(2), "CW limit when closed");
  // Choosing one limit makes the neighbour the opposite limit with the same contact state, even
  // though #4 was an output until now.
  EXPECT_EQ(Shows(f->Point(3)), "CCW limit when closed");
  Choose(f->Point(2), "Enable motor when closed");
  EXPECT_EQ(Shows(f->Point(3)), "General purpose");
  Click(f, "OK");
  // 2 stands for enabling when closed. In the limit field below, 3 is the value left when no point
  // is a limit any more.
  EXPECT_EQ(record().EnableInput, 2);
  EXPECT_EQ(record().LimitInputs, 3);
  // With the change-speed input on #3, a limit on #4 leaves #3 alone.
  record().CommandMode = 13;
  record().Speed2 = 12.5;
  SetPoints({In(0), In(0), In(8, 3, 0), In(0)});
  f = Open();
  Choose(f->Point(3), "CCW limit when open");
  // The panel reports the change-speed input as 80, while the record keeps it as function 8.
  EXPECT_EQ(f->Point(2)->IOFunction(), 80);
  Click(f, "OK");
  // One limit on #4 is enough to set the field: 2 means limits that act when open.
  EXPECT_EQ(record().LimitInputs, 2);
  EXPECT_EQ(record().Speed2, 12.5);
}

TEST_F(ModbusFlexTest, FixedIOFieldsFromThePoints) {
  record().MotionOutput = 3;
  // Set to 1 so that the 3 expected below can only come from OK working the fields out from the
  // points.
  record().FaultOutput = record().BrakeOutput = 1;
  SetPoints({In(0), Out(0), In(0), Out(0)});
  ModbusDialogFlexIO* f = Open();
  Choose(f->Point(1), "Tach out");
  // The tach output has a pulse setting of its own, and its second entry is picked here.
  f->Point(1)->findChild<QComboBox*>(QStringLiteral("cmb_TachPPR"))->setCurrentIndex(1);
  Click(f, "OK");
  // A tach on #2 gives 5. Fault and brake go to 3, the value for a job that no point does, and the
  // motion field returns to 3 as well once #2 is general purpose.
  EXPECT_EQ(record().MotionOutput, 5);
  EXPECT_EQ(record().FaultOutput, 3);
  EXPECT_EQ(record().BrakeOutput, 3);
  f = Open();
  Choose(f->Point(1), "General purpose");
  Click(f, "OK");
  EXPECT_EQ(record().MotionOutput, 3);
}

TEST_F(ModbusFlexTest, SpeedsAndAnalogValuesReachTheRecord) {
  record().Speed = 33.3;
  record().CmdScale = 40;
  record().CmdOffset = 12;
  ModbusDialogFlexIO* f = Open();
  EXPECT_EQ(Text(f, "txtSpeed"), "33.3");
  EXPECT_EQ(Text(f, "CmdScale"), "40");
  PickMode(f, 21);
  Type(f, "txtSpeed", QStringLiteral("5"));
  Click(f, "OK");
  EXPECT_EQ(record().Speed, 5);  // shown in mode 21 too, so stored
  f = Open();
  EXPECT_EQ(Text(f, "txtSpeed"), "5");
  PickMode(f, 15);
  Type(f, "txtSpeed", QStringLiteral("7"));
  Type(f, "txtAccel", QStringLiteral("6000"));
  Click(f, "OK");
  EXPECT_EQ(record().Speed, 7);
  // The 6000 typed is limited to 5460.
  EXPECT_EQ(record().Accel, 5460);

  // Declared outside the lambda, which captures it by reference, so the values handed over can be
  // checked after the click.
  AnalogValues handed{};
  f = Open();
  // Stands in for the advanced settings window. It notes what the form passes and calls done at
  // once with offset, deadband and filter in that order, as if the user had accepted them.
  f->SetAdvancedSettingsOpener([&](const AnalogValues& v, std::function<void(const AnalogValues&)> done) {
    handed = v;
    done({-30, 9, 1000});
    return true;
  });
  // Click needs a button that is visible and not covered, so the mode is picked before Advanced is
  // pressed.
  PickMode(f, 11);
  Type(f, "CmdScale", QStringLiteral("25"));
  Click(f, "Advanced");
  // The opener receives the offset the form was filled with, 12, and the record gets the -30
  // handed back.
  EXPECT_EQ(handed.cmdOffset, 12);
  Click(f, "OK");
  EXPECT_EQ(record().CmdScale, 25);
  EXPECT_EQ(record().CmdOffset, -30);
  EXPECT_EQ(record().AnalogDeadband, 9);
  EXPECT_EQ(record().AnalogFilter, 1000);
}

// Back from Help or another window the user's edits are still there; Cancel
// hides the form (it stays made) and stores nothing.
TEST_F(ModbusFlexTest, ActivationKeepsEditsAndCancelHides) {
  SetPoints({In(7, 2, 2), In(0), In(0), Out(0)});
  record().CommandMode = 15;
  const DriveConfig before = record();
  ModbusDialogFlexIO* f = Open();
  Choose(f->Point(0), "General purpose");
  PickMode(f, 17);
  Click(f, "Help");
  // Showing and hiding the menu stands for a visit to another window. A form that filled itself on
  // every activation would show mode 15 and the enable input again here.
  menu.show();
  menu.hide();
  f->activateWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(Shows(f->Point(0)), "General purpose");
  EXPECT_EQ(C<QComboBox>(f, "ListCM")->currentData().toInt(), 17);
  Click(f, "Cancel");
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(Form(), f);  // hidden, not unloaded
  EXPECT_TRUE(SameIO(record().FlexIO[1], before.FlexIO[1]));
  EXPECT_EQ(record().CommandMode, 15);
  EXPECT_FALSE(app.doc.DataChanged);
  f = Open();
  // The kept form is filled from the record on opening, so the edits that Cancel dropped do not
  // come back.
  EXPECT_EQ(Shows(f->Point(0)), "Enable motor when closed");
}

// What OK stores travels through the drive's image and the configuration file.
TEST_F(ModbusFlexTest, PointsSurviveImageAndFileRoundTrips) {
  app.sel.SubModelID = 7;
  SetPoints({In(0), In(0), In(0), Out(0)});
  ModbusDialogFlexIO* f = Open();
  Choose(f->Point(0), "Enable motor when open");
  // Point #2 starts as an input. Its direction is set first, because Choose fails when the caption
  // is not in the function list as it stands.
  Direction(f->Point(1), 1);
  Choose(f->Point(1), "closed to release brake");
  Choose(f->Point(2), "CW limit when open");
  Click(f, "OK");
  const DriveConfig stored = record();
  // The second number is the contact state, 1 for open and 2 for closed. The last entry is the
  // limit that #4 received as partner of #3, without being touched by the test.
  const std::array<FlexIOPoint, 4> expected{In(7, 1, 2), Out(2, 2, 2), In(6, 1, 2), In(6, 1, 2)};
  for (size_t k = 0; k < 4; ++k) ASSERT_TRUE(SameIO(stored.FlexIO[k + 1], expected[k])) << k;
  EXPECT_EQ(stored.LimitInputs, 2);

  // The builder gets a copy, so that stored remains the value to compare with.
  DriveConfig sent = stored;
  const ImageBuildResult built = BuildDownloadImage(app, sent);
  ASSERT_TRUE(built.ok()) << built.Message();
  // Blanked so that a match below can come from the parsed image alone. The file check does the
  // same by reading over empty records.
  record() = DriveConfig{};
  zq::testing::FakeHooks hooks;
  ASSERT_TRUE(ParseUploadImage(app, built.image, hooks).ok);
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(record().FlexIO[k], stored.FlexIO[k])) << k;
  EXPECT_EQ(record().OpMode, OpModeCode::ModbusMode);

  cfgfile::Records all{};
  all[3] = stored;
  const cfgfile::ReadResult read = cfgfile::ReadConfigFile(cfgfile::WriteConfigFile({"3.3.10"}, all), cfgfile::Records{});
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(read.configs[3].FlexIO[k], stored.FlexIO[k])) << k;

  // The change-speed input of a second-speed mode, dedicated by the mode: kept by both.
  ModbusRecords();
  record().CommandMode = 18;
  // Nothing is edited between opening and OK: being in mode 18 is enough for the form to dedicate
  // point #3.
  Click(Open(), "OK");
  EXPECT_TRUE(SameIO(record().FlexIO[3], In(8, 3, 0)));
  all[3] = record();
  const cfgfile::ReadResult again = cfgfile::ReadConfigFile(cfgfile::WriteConfigFile({"3.3.10"}, all), cfgfile::Records{});
  EXPECT_TRUE(SameIO(again.configs[3].FlexIO[3], In(8, 3, 0)));
  DriveConfig speed2 = record();
  const ImageBuildResult image = BuildDownloadImage(app, speed2);
  ASSERT_TRUE(image.ok()) << image.Message();
  record() = DriveConfig{};
  ASSERT_TRUE(ParseUploadImage(app, image.image, hooks).ok);
  EXPECT_EQ(record().CommandMode, 18);
  for (size_t k = 1; k <= 4; ++k) EXPECT_TRUE(SameIO(record().FlexIO[k], speed2.FlexIO[k])) << k;
}

}  // namespace
}  // namespace zq::test
