// The Modbus dialogs of the ZVx/KEVA5CN families and of the KOB11 model, and
// the fill that both share.
#include "modes_fixture.h"

namespace zq::test {
namespace {

// Base for the dialog tests: a test edits record() first, calls Open to have the menu show the
// form filled from that record, works the controls by object name, then reads record() again after
// OK.
class ModbusTest : public ModesTest {
 protected:
  // Select has to run first, because the pressed button opens whichever form suits the selected
  // drive. Returns null when no known form became visible, hence the ASSERT_NE in the callers.
  ModeDialog* Open(const Drive& d) {
    Select(d);
    return Press("ModbusMode");
  }
};

TEST_F(ModbusTest, FillShowsTheRecord) {
  DriveConfig& r = record();
  r.OpMode = OpModeCode::HardwareMode;  // no point-to-point rule in the Modbus fill
  r.CommandMode = 7;
  // The record holds thousandths of the number in the box, so 2143 is shown as 2.143.
  r.NoiseFilter = 2143;
  r.BitRate = 5;
  r.PulseType = 2;
  r.DirectionSense = true;
  // 128 is the little-endian bit in this form, so 133 checks optLittleEndian. The configurable-I/O
  // form uses bit 64 instead and reads the same 133 as big endian.
  r.ProtocolFlags = 128 + 5;
  r.RS485Address = "!";
  ModeDialog* d = Open(kZVx);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ListText(d, "ListCM"), "7: Step & Direction");
  EXPECT_EQ(Text(d, "txtNoiseFilter"), "2.143");
  EXPECT_EQ(ListText(d, "LstBitRate"), "115200");
  EXPECT_EQ(ListText(d, "ListPulseType"), "A/B Quadrature");
  EXPECT_TRUE(Shown(d, "optDir1"));
  EXPECT_TRUE(C<QRadioButton>(d, "optDir1")->isChecked());
  EXPECT_TRUE(C<QRadioButton>(d, "optLittleEndian")->isChecked());
  EXPECT_EQ(Text(d, "txtMBaddr"), "17");
  EXPECT_EQ(Text(d, "lblRS485addr"), "!");
  EXPECT_FALSE(C<QCheckBox>(d, "chkAutoExecute")->isChecked());
}

TEST_F(ModbusTest, AddressCharacterFollowsTheSpinnerAndIsStored) {
  struct Case {
    int address;
    const char* character;
  };
  // Both ends of the two runs of the address table: 1 to 16 end in "@", 17 starts again at "!",
  // and 32 is stored as "0".
  for (const Case& c : {Case{1, "1"}, Case{16, "@"}, Case{17, "!"}, Case{32, "0"}}) {
    ModeDialog* d = Open(kZVx);
    ASSERT_NE(d, nullptr);
    // QSpinBox signals a change only when the value differs from the one it holds. Stepping to
    // another number first (2 for address 1, otherwise 1) makes sure the second setValue is a real
    // change and updates the label.
    C<QSpinBox>(d, "UpDownAddr")->setValue(c.address == 1 ? 2 : 1);  // a step, then the value
    C<QSpinBox>(d, "UpDownAddr")->setValue(c.address);
    EXPECT_EQ(Text(d, "txtMBaddr"), QString::number(c.address));
    EXPECT_EQ(Text(d, "lblRS485addr"), c.character);
    Click(d, "OK");
    EXPECT_EQ(record().RS485Address, c.character);
  }
}

// The address shown is the address OK stores, without stepping the spinner.
TEST_F(ModbusTest, OkStoresTheAddressShown) {
  record().RS485Address = "!";
  ModeDialog* d = Open(kZVx);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Text(d, "txtMBaddr"), "17");
  Click(d, "OK");
  EXPECT_EQ(record().RS485Address, "!");
  // One outside the table shows 1 and OK stores what is shown.
  record().RS485Address = "A";
  d = Open(kZVx);
  EXPECT_EQ(Text(d, "txtMBaddr"), "1");
  EXPECT_EQ(Text(d, "lblRS485addr"), "1");
  Click(d, "OK");
  EXPECT_EQ(record().RS485Address, "1");
  d = Open(kZVx);
  C<QSpinBox>(d, "UpDownAddr")->setValue(3);
  Click(d, "OK");
  EXPECT_EQ(record().RS485Address, "3");
}

// The text typed into the named box and the text the box must hold once it loses the focus.
struct BoxCase {
  const char* box;
  const char* typed;
  const char* shown;
};

class ModbusBoxTest : public ModbusTest, public ::testing::WithParamInterface<BoxCase> {};

// Type sends the focus-in and focus-out events itself, and the correction hangs on the focus-out.
// OK is not pressed, so this checks the box and not the record.
TEST_P(ModbusBoxTest, LeavingABoxClampsIt) {
  const BoxCase& c = GetParam();
  ModeDialog* d = Open(kZVx);
  ASSERT_NE(d, nullptr);
  Type(d, c.box, QString::fromLatin1(c.typed));
  EXPECT_EQ(Text(d, c.box), QString::fromLatin1(c.shown));
}

// SPR runs from 200 to 51200, and text that is no number becomes the lower end. Inside the range a
// value may still move to one that can be set: 201 becomes 200, and a noise filter of 2.2 becomes
// 2.143. The noise filter's ends are 0.1 and 15.
INSTANTIATE_TEST_SUITE_P(Boxes, ModbusBoxTest,
                         ::testing::Values(BoxCase{"SPR", "201", "200"}, BoxCase{"SPR", "100", "200"},
                                           BoxCase{"SPR", "60000", "51200"}, BoxCase{"SPR", "abc", "200"},
                                           BoxCase{"txtNoiseFilter", "2.2", "2.143"},
                                           BoxCase{"txtNoiseFilter", "0.05", "0.1"},
                                           BoxCase{"txtNoiseFilter", "20", "15"},
                                           BoxCase{"txtStepFilterFreq", "3000", "2500"},
                                           BoxCase{"txtTxDelay", "-5", "0"}));

TEST_F(ModbusTest, OkWritesTheRecordAndRefreshesCaptionAndGrid) {
  // A reference into the document, so the checks after OK read what the dialog wrote.
  DriveConfig& r = record();
  r.ProtocolFlags = 389;  // ack, little endian, full duplex
  r.CommandMode = 7;
  ModeDialog* d = Open(kZVx);
  ASSERT_NE(d, nullptr);
  Type(d, "txtNoiseFilter", "2.2");
  Type(d, "SPR", "1001");
  Pick(d, "ListPulseType", 1);
  // The stored code is one above the list index: index 2 gives BitRate 3. The pulse type is stored
  // as the index itself.
  Pick(d, "LstBitRate", 2);
  C<QRadioButton>(d, "optBigEndian")->setChecked(true);
  Click(d, "OK");
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(r.OpMode, OpModeCode::ModbusMode);
  EXPECT_EQ(r.CommandMode, 7);
  EXPECT_EQ(r.ControlClass, 7);
  EXPECT_EQ(r.NoiseFilter, 2143);
  EXPECT_EQ(r.StepsPerRev, 1000);
  EXPECT_EQ(r.PulseType, 1);
  EXPECT_EQ(r.BitRate, 3);
  // 389 is 256 + 128 + 5. Choosing big endian drops the 128, and OK does not carry the 256 over
  // either, which leaves 5.
  EXPECT_EQ(r.ProtocolFlags, 5);
  EXPECT_TRUE(app.doc.DataChanged);
  EXPECT_EQ(caption.text(), "Modbus");
  EXPECT_EQ(grid.CellText(5, 0), "Mode: Modbus");
  EXPECT_EQ(host.motionRefreshes, 1);
  EXPECT_EQ(host.ioRefreshes, 1);
}

TEST_F(ModbusTest, OtherModesStoreTwentyThousandStepsAndKeepTheStepInput) {
  DriveConfig& r = record();
  r.CommandMode = 7;
  r.PulseType = 1;
  r.StepFilterFreq = 300;
  r.NoiseFilter = 500;
  ModeDialog* d = Open(kZVx);
  // Modes other than 7 have no use for the pulse settings, so their frame disappears. The edits
  // below go to hidden controls on purpose, to show that OK leaves those fields as they were.
  Pick(d, "ListCM", 6);  // 16: Fixed Vel, X1=run
  EXPECT_FALSE(Shown(d, "FramePulseType"));
  Type(d, "SPR", "4000");  // hidden box, ignored
  Pick(d, "ListPulseType", 2);
  Click(d, "OK");
  EXPECT_EQ(r.CommandMode, 16);
  EXPECT_EQ(r.ControlClass, 16);
  EXPECT_TRUE(r.RunStopInput);
  EXPECT_FALSE(r.AnalogVelocity);
  // Neither the 4000 typed nor the old value: outside mode 7 the count is set to 20000.
  EXPECT_EQ(r.StepsPerRev, 20000);
  EXPECT_EQ(r.PulseType, 1);
  EXPECT_EQ(r.StepFilterFreq, 300);
  EXPECT_EQ(r.NoiseFilter, 500);
}

TEST_F(ModbusTest, AutoExecuteForcesPointToPointAndLocksTheList) {
  ModeDialog* d = Open(kZVx);
  // Ticking the box both picks mode 21 and disables the list, so OK cannot store the Z program
  // mode together with another command mode.
  C<QCheckBox>(d, "chkAutoExecute")->setChecked(true);
  EXPECT_EQ(ListText(d, "ListCM"), "21: Point to Point Positioning");
  EXPECT_FALSE(C<QComboBox>(d, "ListCM")->isEnabled());
  Click(d, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::ModbusZProgramMode);
  EXPECT_EQ(record().CommandMode, 21);
  EXPECT_EQ(record().ControlClass, 21);
  EXPECT_EQ(caption.text(), "Modbus + Z Program");
}

TEST_F(ModbusTest, RecordOutsideTheListsOpensWithoutCrashAndKeepsItsBitRate) {
  DriveConfig& r = record();
  // Three values with no entry in their lists. Mode and pulse type fall back to the first entry,
  // while the bit rate is left unselected.
  r.CommandMode = 99;
  r.BitRate = 9;
  r.PulseType = 7;
  ModeDialog* d = Open(kZVx);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(ListText(d, "ListCM"), "7: Step & Direction");
  EXPECT_EQ(C<QComboBox>(d, "LstBitRate")->currentIndex(), -1);
  EXPECT_EQ(ListText(d, "ListPulseType"), "Pulse & Direction");
  Click(d, "OK");
  // With nothing selected OK skips the field, so an unknown rate survives opening and closing the
  // dialog.
  EXPECT_EQ(r.BitRate, 9);
  EXPECT_EQ(r.CommandMode, 7);  // the list offers the drive's own modes only

  r.BitRate = 0;  // no rate at all: none selected, none stored
  d = Open(kZVx);
  EXPECT_EQ(C<QComboBox>(d, "LstBitRate")->currentIndex(), -1);
  Click(d, "OK");
  EXPECT_EQ(r.BitRate, 0);
}

TEST_F(ModbusTest, CancelUnloadsAndChangesNothing) {
  // A copy, since record() returns a reference that would follow any change.
  const DriveConfig before = record();
  ModeDialog* d = Open(kZVx);
  // Becomes null when the form is destroyed, which the raw pointer d cannot show.
  QPointer<ModeDialog> guard(d);
  Pick(d, "ListCM", 3);
  Type(d, "txtTxDelay", "40");
  Click(d, "Cancel");
  // A form released with deleteLater goes away when its DeferredDelete event is delivered. No
  // event loop runs here, so the event is sent by hand; d must not be used afterwards.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
  EXPECT_EQ(record().CommandMode, before.CommandMode);
  EXPECT_EQ(record().TxDelay, before.TxDelay);
  EXPECT_FALSE(app.doc.DataChanged);
  ModeDialog* again = Open(kZVx);
  EXPECT_EQ(Text(again, "txtTxDelay"), QString::number(before.TxDelay));
}

TEST_F(ModbusTest, EthernetAndSerialLayouts) {
  Drive eth = kZVx;
  eth.ethernet = true;
  // The menu offers Modbus on the serial link only: the form opened by its fill.
  Select(eth);
  ModeDialog* d = dialogs.LoadModbusDialog();
  ASSERT_NE(d, nullptr);
  d->ShowForm();
  EXPECT_FALSE(Shown(d, "FrameRS485Addr"));
  EXPECT_FALSE(Shown(d, "Frame2"));
  EXPECT_EQ(d->OuterHeightTwips(), 5900);
  EXPECT_EQ(C<QWidget>(d, "OK")->pos(), QPoint(304, 50));
  C<QSpinBox>(d, "UpDownAddr")->setValue(5);
  Click(d, "OK");
  EXPECT_EQ(record().RS485Address, "5");  // written from the hidden control
  // Shown tests the control's own hidden flag, not whether its window is on screen. It can
  // therefore tell, with the form already closed, that OK put the frame back for the next opening.
  EXPECT_TRUE(Shown(d, "FrameRS485Addr"));

  d = Open(kKeva5cn);
  EXPECT_TRUE(Shown(d, "FrameRS485Addr"));
  EXPECT_TRUE(Shown(d, "Frame2"));
  EXPECT_EQ(d->OuterHeightTwips(), 7470);
  EXPECT_EQ(C<QWidget>(d, "OK")->pos(), QPoint(316, 176));
  EXPECT_EQ(C<QWidget>(d, "FrameSPR")->y(), 408);
  EXPECT_FALSE(C<QSpinBox>(d, "UpDownAddr")->isEnabled());  // KEVA: the address is the drive's
}

// Every Modbus form opens the help's Modbus page, not the KWL one.
TEST_F(ModbusTest, HelpOpensTheModbusPage) {
  const std::pair<const Drive*, const char*> forms[] = {{&kZVx, "ModbusDialog"},
                                                        {&kKob11, "ModbusDialogNewKOB11"},
                                                        {&kKob, "ModbusDialogKOB"},
                                                        {&kGir, "ModbusDialogDD"}};
  for (const auto& [drive, form] : forms) {
    SCOPED_TRACE(form);
    // Emptied for every form, so the comparison below also proves that one click opened exactly
    // one page.
    helpPages.clear();
    ModeDialog* d = Open(*drive);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->objectName(), form);
    Click(d, "Help");
    EXPECT_EQ(helpPages, std::vector<QString>{"/help/ModbusDialog.html"});
    Click(d, "Cancel");
  }
}

TEST_F(ModbusTest, OkWritesTheRecordItWasFilledFrom) {
  app.doc.CurrentConfigIndex = 2;
  // Copied before the dialog opens, to compare configuration 5 with its untouched state.
  const DriveConfig other = app.doc.Configs[5];
  ModeDialog* d = Open(kZVx);
  Pick(d, "ListCM", 9);
  app.doc.CurrentConfigIndex = 5;  // another configuration chosen while the dialog is open
  Click(d, "OK");
  // Entry 9 of this drive's list is mode 21. It must land in configuration 2, which was current at
  // the fill, although 5 is current when OK is clicked.
  EXPECT_EQ(app.doc.Configs[2].CommandMode, 21);
  EXPECT_EQ(app.doc.Configs[5].CommandMode, other.CommandMode);
  EXPECT_EQ(app.doc.Configs[5].ProtocolFlags, other.ProtocolFlags);
}

TEST_F(ModbusTest, Kob11NoiseFilterTakesTheNearestRegisterSetting) {
  ModeDialog* d = Open(kKob11);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->objectName(), "ModbusDialogNewKOB11");
  // Entry 0 shows the noise filter frame; entry 1 hides it.
  Pick(d, "ListCM", 0);
  Type(d, "txtNoiseFilter", "1");
  EXPECT_EQ(Text(d, "txtNoiseFilter"), "0.97561");
  // Leaving the box also sets the prescaler in the application state, before OK. The record then
  // gets the shown value in thousandths, rounded: 0.97561 becomes 976.
  EXPECT_EQ(app.NoiseFilterPrescaler, 3);
  Click(d, "OK");
  EXPECT_EQ(record().NoiseFilter, 976);

  d = Open(kKob11);
  Type(d, "txtNoiseFilter", "9");  // limited to 4 MHz before the search
  EXPECT_LE(LeadingNumber(Text(d, "txtNoiseFilter")), 4.0);
  Type(d, "txtNoiseFilter", "abc");
  // The box shows the nearest setting the register can hold, so the fallback of 0.1 is checked
  // with a tolerance.
  EXPECT_NEAR(LeadingNumber(Text(d, "txtNoiseFilter")), 0.1, 0.002);
}

TEST_F(ModbusTest, Kob11ResizesWithTheModeAndForcesItsOwnPointToPointEntry) {
  ModeDialog* d = Open(kKob11);
  Pick(d, "ListCM", 0);
  EXPECT_EQ(d->OuterHeightTwips(), 7380);
  Pick(d, "ListCM", 1);
  EXPECT_EQ(d->OuterHeightTwips(), 5400);
  EXPECT_FALSE(Shown(d, "FrameNoiseFilter"));
  C<QCheckBox>(d, "chkAutoExecute")->setChecked(true);
  // The point-to-point entry is number 6 in this list but 9 in the ZVx one, so an index must not
  // be carried from one form to the other.
  EXPECT_EQ(C<QComboBox>(d, "ListCM")->currentIndex(), 6);
  Click(d, "OK");
  EXPECT_EQ(record().OpMode, 9);
  EXPECT_EQ(record().CommandMode, 21);
  EXPECT_EQ(record().ControlClass, 21);

  Drive eth = kKob11;
  eth.ethernet = true;
  Select(eth);  // no Modbus button on Ethernet: the form opened by its fill
  d = dialogs.LoadModbusDialog();
  ASSERT_NE(d, nullptr);
  d->ShowForm();
  EXPECT_FALSE(Shown(d, "FrameRS485Addr"));
  // Unlike the ZVx form, this one keeps Frame2 on Ethernet and hides just the address frame.
  EXPECT_TRUE(Shown(d, "Frame2"));
}

}  // namespace
}  // namespace zq::test
