// The KWL / Z-program dialogs of each drive class and the GIR family's fixed
// I/O in both the KWL and the Modbus dialog.
#include <QKeySequence>

#include "modes_fixture.h"

namespace zq::test {
namespace {

// Drives the KWL, Z-program and Modbus command dialogs the way a user does and checks what they
// show and what OK stores. A test writes codes into the shared record, selects a drive, presses a
// menu button to get the filled dialog, works its controls and clicks OK. The record has to be set
// before the dialog is opened, because opening is what carries it into the controls; OK carries
// them back. Codes are often stored differently from how they came in, so many tests list stored
// and written values side by side.
class KwlTest : public ModesTest {
 protected:
  // The drive is selected before the button is pressed, since the same button leads to a different
  // form for each drive class.
  ModeDialog* Open(const Drive& d, const char* button = "Z_KWLmode") {
    Select(d);
    return Press(button);
  }
};

// Mode 7 is put in the record so that the expected entry 21 can only come from the fill itself. A
// Z-program record is the contrast: it keeps its own mode 13, and the list is disabled.
TEST_F(KwlTest, FillPicksPointToPointForHardwareAndModbusRecords) {
  for (int opMode : {3, 8, 9}) {
    record().OpMode = opMode;
    record().CommandMode = 7;
    ModeDialog* d = Open(kZVx);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ListText(d, "ListCM"), "21: Point to Point Positioning") << opMode;
  }
  record().OpMode = OpModeCode::ZProgramMode;
  record().CommandMode = 13;
  ModeDialog* d = Open(kZVx);
  EXPECT_TRUE(C<QCheckBox>(d, "chkAutoExecute")->isChecked());
  EXPECT_EQ(ListText(d, "ListCM"), "13: Analog Vel, X5=change speed");  // its own mode, locked
  EXPECT_FALSE(C<QComboBox>(d, "ListCM")->isEnabled());
}

// Opening and pressing OK is not neutral for every variant. Stored 389 is 256 + 128 + 4 + 1 and
// comes back as 5, losing 256 and 128 on kZVx, while sub-model R2 keeps 256. On kKob 17 loses its
// 16, kKob11 gains the 4, and kGir drops 2 and 128.
TEST_F(KwlTest, ProtocolBitsRoundTripPerVariant) {
  struct Case {
    Drive drive;
    int stored;    // ProtocolFlags in the record
    int written;   // after OK with nothing changed
  };
  Drive kobR = kKob;
  kobR.subModel = "R2";
  for (const Case& c : {Case{kZVx, 389, 5}, Case{kZVx, 1 + 2 + 16 + 32, 1 + 2 + 16 + 32},
                        Case{kKob, 17, 1}, Case{kobR, 256 + 5, 256 + 5}, Case{kKob11, 1, 5},
                        Case{kGir, 1 + 2 + 4 + 32 + 128, 1 + 4 + 32}}) {
    record().ProtocolFlags = c.stored;
    ModeDialog* d = Open(c.drive);
    ASSERT_NE(d, nullptr);
    Click(d, "OK");
    EXPECT_EQ(record().ProtocolFlags, c.written) << c.drive.name << " " << c.stored;
    // Unloading makes the next case start from a newly made form; the two kZVx cases would
    // otherwise share one.
    dialogs.Unload(d->objectName());
  }
}

// Hiding the address controls must not clear the flags behind them: 1 + 2 + 16 goes in and the
// same 19 comes out. Heights are given in twips, while y() is in pixels.
TEST_F(KwlTest, EthernetHidesAddressBoxesThatStillCount) {
  Drive eth = kZVx;
  eth.ethernet = true;
  record().ProtocolFlags = 1 + 2 + 16;
  ModeDialog* d = Open(eth);
  EXPECT_FALSE(Shown(d, "FrameRS485Addr"));
  EXPECT_FALSE(Shown(d, "chkAddress"));
  EXPECT_EQ(d->OuterHeightTwips(), 5900);
  EXPECT_EQ(C<QWidget>(d, "Frame1")->y(), 24);
  Click(d, "OK");
  EXPECT_EQ(record().ProtocolFlags, 1 + 2 + 16);
  // A serial drive next: the address frame is back in its designed place.
  d = Open(kZVx);
  EXPECT_TRUE(Shown(d, "FrameRS485Addr"));
  EXPECT_EQ(C<QWidget>(d, "Frame1")->y(), 136);
}

// The 32 buttons cover the characters from code 33, "!", to 64, "@".
TEST_F(KwlTest, AddressButtonsSetTheCharacterUnlessKevaSubModelR) {
  ModeDialog* d = Open(kZVx);
  // Each button shows its character as drawn ("&&" draws one "&"), none a shortcut.
  for (int i = 0; i < 32; ++i) {
    const QString caption = C<QPushButton>(d, QStringLiteral("RSchar_%1").arg(i).toLatin1().constData())->text();
    QString drawn;
    for (int k = 0; k < caption.size(); ++k) {
      // Steps over the first of two ampersands so that the second is taken as the drawn character:
      // the caption "&&" yields "&", and a caption without an ampersand passes unchanged.
      if (caption[k] == QLatin1Char('&') && k + 1 < caption.size()) ++k;
      drawn += caption[k];
    }
    EXPECT_EQ(drawn, QString(QChar(33 + i))) << i;
    EXPECT_TRUE(QKeySequence::mnemonic(caption).isEmpty()) << i;
  }
  // Button 5 is 33 + 5 = 38, the ampersand, the one character whose caption differs from what must
  // be stored. A dialog that copied the caption would store two characters here.
  Click(d, "RSchar_5");
  EXPECT_EQ(Text(d, "txtRS485addr"), "&");
  Click(d, "OK");
  EXPECT_EQ(record().RS485Address, "&");

  Drive kevaR = kKeva5;
  kevaR.subModel = "R1";
  d = Open(kevaR, "Z_KWLmode");
  EXPECT_FALSE(C<QPushButton>(d, "RSchar_0")->isEnabled());
}

TEST_F(KwlTest, KwlCaptionHidesAutoExecuteAndStoresKwlMode) {
  record().OpMode = OpModeCode::ZProgramMode;
  Drive plainZ = kZVx;
  ModeDialog* d = Open(plainZ, "Z_KWLmode");
  d->hide();
  // Only name, family and model are given; the other fields keep their defaults, and the menu is
  // then pressed at its KWLmode button.
  Select(Drive{"ZVx", DriveFamilyCode::ZVx, 10});
  d = Press("KWLmode");
  ASSERT_NE(d, nullptr);
  // The box is still ticked from the Z-program record although it is hidden, so OK has to go by
  // the way the dialog was opened and not by the tick alone.
  EXPECT_TRUE(C<QCheckBox>(d, "chkAutoExecute")->isChecked());
  EXPECT_FALSE(Shown(d, "chkAutoExecute"));
  Click(d, "OK");
  EXPECT_EQ(record().OpMode, OpModeCode::KwlMode);
  EXPECT_EQ(caption.text(), "KWL Mode");
}

// The box replaces typed text with a value the drive can have, which may lie above or below it: on
// kZVx 7 becomes 7.5 and 4 becomes 3.75. On kKob 20 comes down to 15.
TEST_F(KwlTest, NoiseFilterRulesPerModel) {
  struct Case {
    Drive drive;
    const char* typed;
    const char* shown;
  };
  for (const Case& c : {Case{kZVx, "7", "7.5"}, Case{kZVx, "4", "3.75"}, Case{kKob, "20", "15"},
                        Case{kKob11, "1", "0.97561"}}) {
    ModeDialog* d = Open(c.drive);
    ASSERT_NE(d, nullptr);
    Pick(d, "ListCM", 0);
    Type(d, "txtNoiseFilter", QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(d, "txtNoiseFilter"), c.shown) << c.drive.name;
    dialogs.Unload(d->objectName());
  }
}

TEST_F(KwlTest, KobFullDuplexBoxFollowsSubModelAndFirmware) {
  Drive kob23R = kKob;
  kob23R.subModel = "R2";
  ModeDialog* d = Open(kob23R);
  EXPECT_FALSE(Shown(d, "chk_FullDuplex"));  // no 1.06K firmware
  kob23R.fw106K = true;
  d = Open(kob23R);
  EXPECT_TRUE(Shown(d, "chk_FullDuplex"));
  Click(d, "chk_FullDuplex");
  // The box's state after the click depends on how the record filled it, so the expected delay
  // follows the state: 0 when ticked, 5 when not.
  EXPECT_EQ(Text(d, "txtTxDelay"), C<QCheckBox>(d, "chk_FullDuplex")->isChecked() ? "0" : "5");
}

// The height depends on both the picked entry and the link: entry 5 needs 5400 twips on a serial
// drive and 3840 over Ethernet, where the OK button moves as well.
TEST_F(KwlTest, KobHeightsFollowModeAndLink) {
  ModeDialog* d = Open(kKob);
  Pick(d, "ListCM", 0);
  EXPECT_EQ(d->OuterHeightTwips(), 7380);
  Pick(d, "ListCM", 5);
  EXPECT_EQ(d->OuterHeightTwips(), 5400);
  Drive eth = kKob;
  eth.ethernet = true;
  d = Open(eth);
  Pick(d, "ListCM", 5);
  EXPECT_EQ(d->OuterHeightTwips(), 3840);
  EXPECT_EQ(C<QWidget>(d, "OK")->pos(), QPoint(304, 50));
}

// Codes 1 and 2 pass through unchanged, but a stored 0 is written back as 3.
TEST_F(KwlTest, Kob11LimitsTravelThroughAndCommandVelocityKeepsNoiseFrame) {
  struct Case {
    int stored, written;
  };
  for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 3}}) {
    record().LimitInputs = c.stored;
    ModeDialog* d = Open(kKob11);
    Click(d, "OK");
    EXPECT_EQ(record().LimitInputs, c.written);
  }
  ModeDialog* d = Open(kKob11);
  // Entry 0 is picked before entry 1 so that the second pick is a real change of mode, after which
  // the noise frame must still be there.
  Pick(d, "ListCM", 0);
  Pick(d, "ListCM", 1);  // 10: Command Velocity
  EXPECT_EQ(d->OuterHeightTwips(), 5280);
  EXPECT_TRUE(Shown(d, "FrameNoiseFilter"));
  EXPECT_FALSE(Shown(d, "FrameSPR"));
  // setChecked() emits toggled() but not clicked(), so the jump to entry 6 has to work without a
  // mouse click.
  C<QCheckBox>(d, "chkAutoExecute")->setChecked(true);
  EXPECT_EQ(C<QComboBox>(d, "ListCM")->currentIndex(), 6);
}

// The GIR family's EN input and output: both dialogs show a record the same
// way, by the record's codes (AlarmResetInput 1 = reset by closing), and OK
// without changes keeps the record.
struct GirCase {
  int enable, alarmReset, fault, brake, motion;
  const char* x3;
  const char* y1;
  // Expected index in TachPPR; it is 2 in the row with motion code 6 and 0 in the others.
  int tach;
};

class GirIOTest : public KwlTest, public ::testing::WithParamInterface<GirCase> {};

TEST_P(GirIOTest, BothDialogsShowAndKeepTheRecord) {
  const GirCase& c = GetParam();
  // The record is written afresh for each dialog because the first OK may change it. In the row
  // with enable 1 and alarm reset 2, that OK turns the alarm reset into 3, and the Modbus pass
  // would otherwise start from another record.
  for (const char* button : {"Z_KWLmode", "ModbusMode"}) {
    DriveConfig& r = record();
    r.EnableInput = c.enable;
    r.AlarmResetInput = c.alarmReset;
    r.FaultOutput = c.fault;
    r.BrakeOutput = c.brake;
    r.MotionOutput = c.motion;
    ModeDialog* d = Open(kGir, button);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ListText(d, "ListX3"), c.x3) << button;
    EXPECT_EQ(ListText(d, "ListY1"), c.y1) << button;
    EXPECT_EQ(C<QComboBox>(d, "TachPPR")->currentIndex(), c.tach);
    EXPECT_EQ(Shown(d, "TachPPR"), QString::fromLatin1(c.y1) == "Tach Out");
    Click(d, "OK");
    // The input has one function: when the enable code is not 3, the input belongs to enable and
    // the alarm reset is stored as 3.
    EXPECT_EQ(r.AlarmResetInput, c.enable == 3 ? c.alarmReset : 3) << button;
    EXPECT_EQ(r.LimitInputs, 3);
  }
}

// Code 3 in a field means it does not claim the input or output; with 3 throughout, the list shows
// "General Purpose". In the third row enable 1 wins over alarm reset 2 for the input.
INSTANTIATE_TEST_SUITE_P(
    Records, GirIOTest,
    ::testing::Values(
        GirCase{3, 2, 3, 3, 3, "Reset alarm when opening", "General Purpose", 0},
        GirCase{3, 1, 3, 3, 6, "Reset alarm when closing", "Tach Out", 2},
        GirCase{1, 2, 1, 1, 3, "Enable motor when open", "Closed on fault", 0},
        GirCase{3, 3, 3, 2, 3, "General Purpose", "Open to release brake", 0},
        GirCase{3, 3, 3, 3, 1, "General Purpose", "Open when motor moving", 0}));

// "Reset alarm when closing" chosen by the user stores the record's code 1 in
// both GIR dialogs.
TEST_F(KwlTest, GirResetAlarmWhenClosingStoresCodeOneInBothDialogs) {
  for (const char* button : {"Z_KWLmode", "ModbusMode"}) {
    // Starting with the input used for enable shows that choosing an alarm reset also releases it:
    // EnableInput goes from 2 to 3.
    record().EnableInput = 2;
    record().AlarmResetInput = 3;
    ModeDialog* d = Open(kGir, button);
    ASSERT_NE(d, nullptr);
    const int closing = C<QComboBox>(d, "ListX3")->findText("Reset alarm when closing");
    ASSERT_EQ(closing, 2);
    Pick(d, "ListX3", closing);
    Click(d, "OK");
    EXPECT_EQ(record().AlarmResetInput, 1) << button;
    EXPECT_EQ(record().EnableInput, 3) << button;
  }
}

// The record claims the output for fault, brake and motion at once. Fault wins and brake is
// written as 3; picking entry 6 later gives the output to motion code 6 and sets fault to 3.
TEST_F(KwlTest, GirOutputChoicesStoreOneFunction) {
  DriveConfig& r = record();
  r.FaultOutput = 1;
  r.BrakeOutput = 1;
  r.MotionOutput = 9;
  ModeDialog* d = Open(kGir);
  Click(d, "OK");
  EXPECT_EQ(r.FaultOutput, 1);
  EXPECT_EQ(r.BrakeOutput, 3);
  d = Open(kGir);
  Pick(d, "ListY1", 6);
  Pick(d, "TachPPR", 2);
  Type(d, "txtBrakeDelay", "40000");
  EXPECT_EQ(Text(d, "txtBrakeDelay"), "32000");
  Click(d, "OK");
  EXPECT_EQ(r.MotionOutput, 6);
  EXPECT_EQ(r.FaultOutput, 3);
  EXPECT_EQ(r.BrakeDelay, 32000);
}

TEST_F(KwlTest, GirFramesFollowTheModeAndModbusKeepsOtherFlags) {
  ModeDialog* d = Open(kGir);
  Pick(d, "ListCM", 0);
  EXPECT_EQ(C<QWidget>(d, "FrameEnable")->y(), 281);
  Pick(d, "ListCM", 9);
  EXPECT_EQ(C<QWidget>(d, "FrameEnable")->y(), C<QWidget>(d, "FramePulseType")->y());
  // QRect::bottom() is the last row inside the frame, so + 1 reaches the first row below it and 3
  // is the gap between the frames.
  EXPECT_EQ(C<QWidget>(d, "FrameOut")->y(), C<QWidget>(d, "FrameEnable")->geometry().bottom() + 1 + 3);
  EXPECT_EQ(d->OuterHeightTwips(), 7110);

  struct Case {
    int stored;
    bool little;
    int written;
  };
  // Only the 128 follows the byte-order choice: 261 + 128 = 389 for little endian, and 133 - 128 =
  // 5 for big endian. The 256 in 261 survives both ways.
  for (const Case& c : {Case{261, true, 389}, Case{261, false, 261}, Case{133, false, 5}}) {
    record().ProtocolFlags = c.stored;
    ModeDialog* m = Open(kGir, "ModbusMode");
    C<QRadioButton>(m, c.little ? "optLittleEndian" : "optBigEndian")->setChecked(true);
    Click(m, "OK");
    EXPECT_EQ(record().ProtocolFlags, c.written) << c.stored;
  }
}

}  // namespace
}  // namespace zq::test
