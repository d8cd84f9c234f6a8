// The KEVA parameter image: golden bytes worked out from its byte map, the
// encoder's rules, the decoder's limits and defaults, and the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "image_test_fixture.h"
#include "model/ConfigDefaults.h"
#include "model/KevaImage.h"

namespace zq {
namespace {

using namespace zq::testing;
using F = DriveFamilyCode;

// BaseRecord on a KEVA5 drive: the shared map with the KEVA differences.
std::vector<uint8_t> KevaGolden() {
  // Patched overwrites bytes in place, so the result keeps the 159 bytes of BaseGolden and still
  // has no sum. Callers apply their own patches first and WithSum last, because the sum has to
  // cover the patched bytes.
  return Patched(BaseGolden(), {{2, {0x07}},   // noise divisor 15000 / 2143
                                {46, {0x05}},  // PulseType 1 + direction 4, no falling edge
                                // internal resistor of the KEVA5: 100 W, 10 ohms, 1250
                                {66, {0x00, 0x64, 0x00, 0x0A, 0x04, 0xE2}}});
}

// One encoder case: a drive, a change to BaseRecord and the bytes that change moves. A null edit
// leaves the record as it is. A patch lists only the bytes that differ, so an edit with an
// unexpected side effect elsewhere in the image fails the comparison too.
struct KevaCase {
  const char* name;
  F family;
  int model;
  std::function<void(DriveConfig&)> edit;
  std::vector<Patch> patches;  // against KevaGolden
};

// Has no state of its own. The test body builds a new ImageEnv and record for each case, so no
// case sees what another left behind.
class KevaGoldenTest : public ::testing::TestWithParam<KevaCase> {};

// Compares the whole image, sum included, with hand-worked bytes instead of running it through the
// decoder. An error made alike in encoder and decoder would pass a round trip but shows here.
TEST_P(KevaGoldenTest, EncoderGivesTheBytesOfTheMap) {
  const KevaCase& c = GetParam();
  ImageEnv env(c.family, c.model);
  env.lists.subModelText = "E";
  DriveConfig rec = BaseRecord();
  if (c.edit) c.edit(rec);
  // Copied after the edit, so the check at the end sees only what the encoder itself changed.
  const DriveConfig before = rec;
  const ImageBuildResult r = BuildDownloadImageKEVA(env.st, rec);
  ASSERT_TRUE(r.ok()) << r.Message();
  const std::vector<uint8_t> expected = WithSum(Patched(KevaGolden(), c.patches));
  // 159 mapped bytes plus the two of the sum. This has to be an ASSERT, since the loop below
  // indexes r.image up to the expected length and would run past the end of a shorter image.
  ASSERT_EQ(r.image.size(), 161u);
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(r.image[i], expected[i]) << c.name << ", byte " << i;
  EXPECT_TRUE(DifferingFields(rec, before).empty()) << "the record is only read";
}

// Test names are built from the index because gtest accepts only letters, digits and underscores
// there, and the readable case names contain blanks. Those names appear in the failure messages
// instead.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KevaGoldenTest,
    ::testing::Values(
        KevaCase{"KEVA5", F::KEVA5, 60, nullptr, {}},
        KevaCase{"KEVA6 external resistor", F::KEVA6, 73,
                 [](DriveConfig& r) {
                   // With an external resistor the record's own values go out in place of the
                   // drive's built-in ones. The peak time is sent in units of 1/4000 s: 0.5 x 4000
                   // = 2000 = 0x07D0.
                   r.RegenExternal = true;
                   r.RegenWatts = 100;
                   r.RegenOhms = 20;
                   r.RegenPeakTime = 0.5;
                 },
                 {{66, {0x00, 0x64, 0x00, 0x14, 0x07, 0xD0}}}},
        KevaCase{"KEVA6 CANopen internal resistor", F::KEVA6CANopen, 75, nullptr,
                 {{66, {0x00, 0x32, 0x00, 0x28, 0x04, 0xE2}}}},
        KevaCase{"KEVA5CN custom motor", F::KEVA5CN, 81,
                 [](DriveConfig& r) {
                   // The custom motor replaces the catalogue motor in the words the drive works
                   // with: gain and phase at 8, lead angle at 24 (25 x 240 = 6000 = 0x1770) and
                   // natural frequency at 76. For the last, 118 oz in is about 0.833 N m and 300 g
                   // cm2 is 3e-5 kg m2, so sqrt(50 x 0.833 / (11 x 3e-5)) / 2 / 3.1416 = 56.5,
                   // sent as 57. The catalogue block from 124 on stays as it was.
                   r.UseCustomMotor = true;
                   r.Custom.partNo = "  custom motor";  // leading blanks are dropped
                 },
                 {{8, {0x00, 0x0C, 0xFF, 0xFB}},
                  {24, {0x17, 0x70, 0x00, 0x78}},
                  {76, {0x00, 0x39}},
                  {123, {0x01}}}},
        KevaCase{"KEVA5 hub mode", F::KEVA5, 60, [](DriveConfig& r) { r.OpMode = OpModeCode::HubMode; },
                 {{44, {0x0B, 0x04}},  // the stored mode; serial settings as recorded
                  {50, {0x03, 0x03, 0x03, 0x03, 0x03, 0x02}}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Encodes the first configuration as InitVars leaves it. Bytes 3 and 4 are 0x0960 = 2400, a speed
// of 10 x 240. Bytes 58 and 59 are 14418, the word for a 500 Hz analog filter, and byte 2 is noise
// divisor 7.
TEST(KevaEncoderTest, DefaultsGiveTheDocumentedBytes) {
  ImageEnv env(F::KEVA5, 60);
  InitVars(env.st);
  const ImageBuildResult r = BuildDownloadImageKEVA(env.st, env.st.doc.Configs[0]);
  ASSERT_TRUE(r.ok()) << r.Message();
  EXPECT_EQ(r.image[2], 0x07);
  EXPECT_EQ(r.image[3], 0x09);
  EXPECT_EQ(r.image[4], 0x60);
  EXPECT_EQ(r.image[58], 0x38);
  EXPECT_EQ(r.image[59], 0x52);
  // No catalogue motor yet: its torque 0 is four zero bytes.
  EXPECT_EQ(std::vector<uint8_t>(r.image.begin() + 132, r.image.begin() + 136), std::vector<uint8_t>(4, 0));
}

// The one combination here in which a successful build writes to the record: OpMode 3 with step
// and direction clears StallPrevention in rec as well as in the image. A caller that passes its
// live record must expect this.
TEST(KevaEncoderTest, StepAndDirectionHardwareModeDropsStallPrevention) {
  // The flag word is stall detect 1 + hard stop 4 + single-ended 1024 = 0x0405. Stall prevention
  // adds 2, giving 0x0407, which OpMode 1 keeps.
  for (const auto& [opMode, flags, kept] :
       std::vector<std::tuple<int, int, bool>>{{3, 0x0405, false}, {1, 0x0407, true}}) {
    ImageEnv env(F::KEVA6, 73);
    DriveConfig rec = BaseRecord();
    rec.OpMode = opMode;
    rec.ControlClass = ControlMode::StepDirection;
    rec.StallPrevention = true;
    const ImageBuildResult r = BuildDownloadImageKEVA(env.st, rec);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.image[20] * 256 + r.image[21], flags) << opMode;
    EXPECT_EQ(rec.StallPrevention, kept) << opMode;
  }
}

// Byte 44 combines the command mode with the velocity choices. Analog speed starts from 11 and
// fixed speed from 15; a second speed adds 2 and a run/stop input adds 1. So fixed speed with both
// gives 15 + 2 + 1 = 18, and the analog form of BaseRecord gives 14.
TEST(KevaEncoderTest, VelocityChoicesAreFoldedWithoutChangingTheRecord) {
  struct Case {
    int opMode, commandMode;
    bool speed2, runStop, analog;
    int byte44;
  };
  // The last row has command mode 16, which is sent as it stands although AnalogVelocity is set.
  for (const Case& c : std::vector<Case>{{3, 11, true, true, false, 18},
                                         {3, 11, false, false, false, 15},
                                         {3, 11, false, false, true, 11},
                                         {1, 16, false, false, true, 16}}) {
    ImageEnv env(F::KEVA5, 60);
    DriveConfig rec = BaseRecord();
    rec.OpMode = c.opMode;
    rec.CommandMode = c.commandMode;
    rec.UseSpeed2 = c.speed2;
    rec.RunStopInput = c.runStop;
    rec.AnalogVelocity = c.analog;
    const ImageBuildResult r = BuildDownloadImageKEVA(env.st, rec);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.image[44], c.byte44);
    // The combined value exists only in the image. Were it stored back, a second build would start
    // from 18 instead of 11.
    EXPECT_EQ(rec.CommandMode, c.commandMode);
    EXPECT_EQ(rec.ControlClass, ControlMode::AnalogVel);
  }
}

// An empty address is sent as the character '0' (48), whatever AddressPrefix holds. CmdScale -10 x
// 240 = -2400 is sent in two's complement as 0xF6A0. Both names fill exactly 13 bytes: a short one
// is padded with blanks, a long one is cut.
TEST(KevaEncoderTest, SmallFields) {
  ImageEnv env(F::KEVA5, 60);
  env.st.AddressPrefix = "5";
  DriveConfig rec = BaseRecord();
  rec.RS485Address = "";
  rec.AnalogRange = 1;
  rec.VelocityConfigured = false;
  rec.CmdScale = -10;
  rec.Custom.partNo = "  abc";
  rec.Motor.PartNoX = "ABCDEFGHIJKLMNOPQRST";
  const ImageBuildResult r = BuildDownloadImageKEVA(env.st, rec);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.image[49], 48);
  EXPECT_EQ(env.st.AddressPrefix, "5");  // only the other map sets the prefix
  EXPECT_EQ(r.image[38], 129);
  EXPECT_EQ(r.image[30], 0xF6);
  EXPECT_EQ(r.image[31], 0xA0);
  EXPECT_EQ(std::string(r.image.begin() + 110, r.image.begin() + 123), "abc          ");
  EXPECT_EQ(std::string(r.image.begin() + 146, r.image.begin() + 159), "ABCDEFGHIJKLM");
}

// A value that does not fit its place in the image fails the whole build: the image comes back
// empty and the misfit names the field. Each case spoils one field and expects that single name,
// so a misfit reported for a neighbouring field fails as well.
TEST(KevaEncoderTest, MisfitsAreReportedAndNothingChanges) {
  struct Case {
    std::function<void(DriveConfig&)> edit;
    std::vector<std::string> fields;
  };
  for (const Case& c : std::vector<Case>{
           {[](DriveConfig& r) { r.NoiseFilter = 50; }, {"NoiseFilter"}},  // divisor 300
           {[](DriveConfig& r) { r.NoiseFilter = 0; }, {"NoiseFilter"}},
           {[](DriveConfig& r) { r.NoiseFilter = 40000; }, {"NoiseFilter"}},  // divisor 0
           {[](DriveConfig& r) {
              r.RegenExternal = true;
              r.RegenWatts = 40000;  // read back as a signed word
            },
            {"RegenWatts"}},
           {[](DriveConfig& r) { r.Motor.PartNoX = "M\xCE\xA9"; }, {"Motor.PartNoX"}},  // no Windows-1252 byte
       }) {
    ImageEnv env(F::KEVA5, 60);
    DriveConfig rec = BaseRecord();
    // This mode together with StallPrevention is the combination in which a successful build
    // clears the flag in the record. Using it here shows that the flag is left alone when the
    // build fails, so the encoder must check the fields before it writes.
    rec.OpMode = OpModeCode::HardwareMode;
    rec.ControlClass = ControlMode::StepDirection;
    rec.StallPrevention = true;
    c.edit(rec);
    const DriveConfig before = rec;
    const ImageBuildResult r = BuildDownloadImageKEVA(env.st, rec);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.image.empty());
    std::vector<std::string> names;
    for (const auto& m : r.misfits) names.push_back(m.field);
    EXPECT_EQ(names, c.fields);
    EXPECT_TRUE(DifferingFields(rec, before).empty());
  }
}

// ---- decoder -------------------------------------------------------------------

struct KevaDecodeCase {
  const char* name;
  F family;
  std::vector<Patch> patches;  // against KevaGolden
  std::function<void(const DriveConfig&, const AppState&)> check;
};

// As with the encoder cases, the environment is made anew in the test body, and the check receives
// both the record and the AppState because some results, such as CurrentMotorName, are stored
// outside the record.
class KevaDecodeTest : public ::testing::TestWithParam<KevaDecodeCase> {};

TEST_P(KevaDecodeTest, ReadsTheField) {
  const KevaDecodeCase& c = GetParam();
  ImageEnv env(c.family, c.family == F::KEVA6 ? 73 : 60);
  env.st.doc.Current() = BaseRecord();
  // The image says 50 %, so a value of 33 afterwards can only mean that the decoder left the field
  // alone. The case without running current relies on this.
  env.st.doc.Current().IdleCurrentPct = 33;
  // Starts false so that a decoder which took bit 8 of the pulse byte for the falling edge would
  // turn it true and be noticed.
  env.st.doc.Current().FallingEdge = false;
  // The sum is computed after the patches; otherwise the decoder would refuse the image before
  // reading the patched field.
  const ImageDecodeResult r = ParseUploadImageKEVA(env.st, WithSum(Patched(KevaGolden(), c.patches)), env.hooks);
  ASSERT_TRUE(r.ok) << r.message;
  c.check(env.st.doc.Current(), env.st);
}

// Many cases feed in bytes the encoder would not produce, to pin down what the decoder does with
// them: it limits them to the field's range, falls back to a default, or keeps what the record
// held. Noise divisor 0, for instance, gives 2000 instead of a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Fields, KevaDecodeTest,
    ::testing::Values(
        KevaDecodeCase{"divisor 0", F::KEVA5, {{2, {0}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NoiseFilter, 2000); }},
        KevaDecodeCase{"divisor 7", F::KEVA5, {{2, {7}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NoiseFilter, 2143); }},
        KevaDecodeCase{"divisor 8", F::KEVA5, {{2, {8}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NoiseFilter, 1875); }},
        KevaDecodeCase{"filter word 14418", F::KEVA5, {},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.AnalogFilter, 500); }},
        KevaDecodeCase{"filter word 0", F::KEVA5, {{58, {0, 0}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.AnalogFilter, 0); }},
        KevaDecodeCase{"range byte 129", F::KEVA5, {{38, {129}}},
                       [](const DriveConfig& r, const AppState&) {
                         // 129 = 128 + 1: the top bit says that velocity is not configured, the
                         // rest is the range.
                         EXPECT_EQ(r.AnalogRange, 1);
                         EXPECT_FALSE(r.VelocityConfigured);
                       }},
        KevaDecodeCase{"range byte 3", F::KEVA5, {{38, {3}}},
                       [](const DriveConfig& r, const AppState&) {
                         EXPECT_EQ(r.AnalogRange, 3);
                         EXPECT_TRUE(r.VelocityConfigured);
                       }},
        KevaDecodeCase{"pulse byte 14", F::KEVA5, {{46, {14}}},
                       [](const DriveConfig& r, const AppState&) {
                         // 14 = 2 + 4 + 8: pulse type 2, the direction bit, and a bit 8 that is
                         // ignored.
                         EXPECT_EQ(r.PulseType, 2);
                         EXPECT_TRUE(r.DirectionSense);
                         EXPECT_FALSE(r.FallingEdge);  // not in this map
                       }},
        KevaDecodeCase{"I/O codes", F::KEVA5, {{50, {0, 9, 1, 2, 9, 0}}},
                       [](const DriveConfig& r, const AppState&) {
                         // Codes outside a field's range move to its nearest end: 0 becomes 1 for
                         // the enable and limit inputs, 9 becomes 3 for the alarm reset and 8 for
                         // the motion output.
                         EXPECT_EQ(r.EnableInput, 1);
                         EXPECT_EQ(r.AlarmResetInput, 3);
                         EXPECT_EQ(r.MotionOutput, 8);
                         EXPECT_EQ(r.LimitInputs, 1);
                       }},
        KevaDecodeCase{"node ID 12", F::KEVA5, {{64, {12}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NodeID, 7); }},
        KevaDecodeCase{"rates 0x00", F::KEVA5, {{65, {0x00}}},
                       [](const DriveConfig& r, const AppState&) {
                         // One byte holds two rates: BitRate in the low four bits, limited to
                         // 1..5, and CanBitRate in the high four, limited to at most 7. This one
                         // tests the lower end of BitRate.
                         EXPECT_EQ(r.BitRate, 1);
                         EXPECT_EQ(r.CanBitRate, 0);
                       }},
        KevaDecodeCase{"rates 0x37", F::KEVA5, {{65, {0x37}}},
                       [](const DriveConfig& r, const AppState&) {
                         // Low half 7 is limited to 5; high half 3 is in range and stays.
                         EXPECT_EQ(r.BitRate, 5);
                         EXPECT_EQ(r.CanBitRate, 3);
                       }},
        KevaDecodeCase{"rates 0x9A", F::KEVA5, {{65, {0x9A}}},
                       [](const DriveConfig& r, const AppState&) {
                         // Both halves are too large: 10 becomes 5 and 9 becomes 7.
                         EXPECT_EQ(r.BitRate, 5);
                         EXPECT_EQ(r.CanBitRate, 7);
                       }},
        KevaDecodeCase{"protocol word 269", F::KEVA5, {{62, {0x01, 0x0D}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.ProtocolFlags, 5); }},
        KevaDecodeCase{"idle above 90 %", F::KEVA5, {{12, {0x00, 0x78, 0x00, 0x78}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.IdleCurrentPct, 90); }},
        KevaDecodeCase{"idle 0.60 A of 1.2 A", F::KEVA5, {{12, {0x00, 0x78, 0x00, 0x3C}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.IdleCurrentPct, 50); }},
        KevaDecodeCase{"no running current", F::KEVA5, {{12, {0x00, 0x00, 0x00, 0x3C}}},
                       [](const DriveConfig& r, const AppState&) {
                         // The idle percentage is idle current divided by running current, so a
                         // running current of 0 gives nothing to divide by and the earlier 33
                         // stays.
                         EXPECT_EQ(r.RunCurrent, 0);
                         EXPECT_EQ(r.IdleCurrentPct, 33);
                       }},
        KevaDecodeCase{"KEVA5 internal resistor", F::KEVA5, {},
                       [](const DriveConfig& r, const AppState&) {
                         // The image has no flag for an external resistor. The decoder infers it
                         // by comparing the words with the built-in resistor of the selected
                         // drive, which is why these same bytes read as external on a KEVA6. The
                         // peak time is 1250 / 4000 = 0.3125 s.
                         EXPECT_FALSE(r.RegenExternal);
                         EXPECT_EQ(r.RegenWatts, 100);
                         EXPECT_EQ(r.RegenOhms, 10);
                         EXPECT_EQ(r.RegenPeakTime, 0.3125);
                       }},
        KevaDecodeCase{"KEVA5 resistor on a KEVA6", F::KEVA6, {},
                       [](const DriveConfig& r, const AppState&) { EXPECT_TRUE(r.RegenExternal); }},
        KevaDecodeCase{"KEVA6 internal resistor", F::KEVA6, {{66, {0x00, 0x32, 0x00, 0x28, 0x04, 0xE2}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_FALSE(r.RegenExternal); }},
        KevaDecodeCase{"signed words", F::KEVA5, {{32, {0x00, 0x05}}, {56, {0x9C, 0x40}}},
                       [](const DriveConfig& r, const AppState&) {
                         // CmdOffset is sent doubled, so an odd word loses its half: 5 / 2 gives
                         // 2. The word 0x9C40 is 40000, which as a signed word is 40000 - 65536 =
                         // -25536.
                         EXPECT_EQ(r.CmdOffset, 2);
                         EXPECT_EQ(r.ImageParam56, -25536);
                       }},
        KevaDecodeCase{"custom flag 2", F::KEVA5, {{123, {2}}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_FALSE(r.UseCustomMotor); }},
        KevaDecodeCase{"blank custom name", F::KEVA5, {{110, std::vector<uint8_t>(13, ' ')}},
                       [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.Custom.partNo, "custom motor"); }},
        KevaDecodeCase{"blank catalogue name", F::KEVA5, {{146, std::vector<uint8_t>(13, ' ')}, {128, {0x03, 0xE8}}},
                       [](const DriveConfig& r, const AppState& st) {
                         // The patch also sets the motor current to 10.00 A. Had the motor block
                         // been copied in spite of the blank name, that value would replace the
                         // 2.8 A.
                         EXPECT_EQ(r.Motor.PartNoX, "");
                         EXPECT_EQ(st.CurrentMotorName, "");
                         EXPECT_EQ(r.Motor.Current, 2.8);  // the motor is not replaced
                       }},
        KevaDecodeCase{"name byte 200", F::KEVA5, {{146, {'X', 200, 'Y'}}},
                       [](const DriveConfig& r, const AppState& st) {
                         // Byte 200 is left out, not replaced by a blank, so the 13 stored bytes
                         // give a name of 12 characters.
                         EXPECT_EQ(r.Motor.PartNoX, "XY23-2-ABCDE");
                         EXPECT_EQ(st.CurrentMotorName, "XY23-2-ABCDE");
                       }},
        KevaDecodeCase{"lead-angle words", F::KEVA5, {},
                       [](const DriveConfig& r, const AppState&) {
                         EXPECT_FLOAT_EQ(r.ReportedSpeed, 20.0f);  // 4800 / 240
                         EXPECT_FLOAT_EQ(r.ReportedAccel, 110.0f / 6);
                       }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Comparing the whole list checks the order and also that no other hook is called. The motor copy
// comes first, so both current limits work on a record that already holds the motor from the
// image.
TEST(KevaDecodeTest, FollowUpRunsInOrder) {
  ImageEnv env(F::KEVA5, 60);
  ASSERT_TRUE(ParseUploadImageKEVA(env.st, WithSum(KevaGolden()), env.hooks).ok);
  EXPECT_EQ(env.hooks.calls, (std::vector<std::string>{"CopyMotorToConfig CV-23-2-ABCDE", "LimitConfigCurrent",
                                                       "LimitIdleCurrent", "ShowMotionMode"}));
  // The catalogue block stores the PWM limit where the custom block stores volts, and it travels
  // to the hook in Volts: 800 / 10 = 80.
  EXPECT_EQ(env.hooks.copied.Volts, 80);
}

// A refused upload must leave no partial result: the record stays as it was and no hook runs. The
// decoder therefore has to finish its checks before it stores anything in the current
// configuration.
TEST(KevaDecodeTest, RefusedImagesLeaveTheRecordUnchanged) {
  struct Case {
    const char* name;
    std::function<void(ImageBytes&)> spoil;
    const char* text;
  };
  // The all-zero image needs a check of its own, because its sum is also zero and so matches. In
  // the wrong-sum case one bit of the high sum byte is flipped, which puts the stored sum off by
  // 256.
  for (const Case& c : std::vector<Case>{
           {"short", [](ImageBytes& i) { i.resize(155); }, "155 bytes instead of 161"},
           {"all zero", [](ImageBytes& i) { std::fill(i.begin(), i.end(), 0); }, "all bytes are zero"},
           {"wrong sum", [](ImageBytes& i) { i[159] ^= 1; }, "did not upload correctly"},
           {"resistor power above 32767",
            [](ImageBytes& i) {
              // Makes the power word 0x8064 = 32868. Resum then corrects the sum, so that the
              // image gets past the sum check and is refused for the resistor value.
              i[66] = 0x80;
              Resum(i);
            },
            "regeneration resistor"},
           {"resistor peak time above 32767",
            [](ImageBytes& i) {
              i[70] = 0x90;
              Resum(i);
            },
            "regeneration resistor"}}) {
    ImageEnv env(F::KEVA5, 60);
    env.st.doc.Current() = BaseRecord();
    const DriveConfig before = env.st.doc.Current();
    ImageBytes image = WithSum(KevaGolden());
    c.spoil(image);
    const ImageDecodeResult r = ParseUploadImageKEVA(env.st, image, env.hooks);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_NE(r.message.find(c.text), std::string::npos) << c.name << ": " << r.message;
    EXPECT_TRUE(DifferingFields(env.st.doc.Current(), before).empty()) << c.name;
    EXPECT_TRUE(env.hooks.calls.empty()) << c.name;
  }
}

// ---- round trip -------------------------------------------------------------------

// Not carried, or not read back, by any KEVA image.
const std::vector<std::string> kKevaNeverBack = {
    "Unconfigured", "ConfigName", "FileSpareLong", "MaxSpeed", "AccelDecelCurrent", "FlexIO",
    "StepSmoothingFilterNotUsed", "FallingEdge", "Motor.R", "Motor.L", "Motor.Connection",
    "Custom.R", "Custom.L",
    "LoadInertia", "InertiaRatio",     // ratio in use, worked back from the natural frequency
    "ReportedSpeed", "ReportedAccel",  // from the lead-angle words
    "CanBitRate",                      // only DAV24 models send it
    "ControlClass", "CommandMode",     // 11 and the choices come back as 14
    "Motor.partNo", "Motor.PartNoX",   // 13 characters
};
// With an internal resistor the encoder sends the drive's built-in values, so the record's 120 W,
// 12 ohms and 0.5 s cannot come back. With an external one they do, and this list is left out.
const std::vector<std::string> kInternalResistor = {"RegenOhms", "RegenWatts", "RegenPeakTime"};

// notBack must be sorted and free of duplicates, as Join leaves it, because it is compared element
// by element with a sorted list.
struct KevaRoundTrip {
  const char* name;
  F family;
  int model;
  std::function<void(DriveConfig&)> edit;
  std::vector<std::string> notBack;
};

class KevaRoundTripTest : public ::testing::TestWithParam<KevaRoundTrip> {};

// Encodes a record, decodes the image over a record that differs everywhere, and lists what did
// not return. The comparison is exact in both directions: a field that is lost fails the test, and
// so does a listed field that starts to come back, so the lists must follow any change to the map.
TEST_P(KevaRoundTripTest, GivesTheRecordBackExceptTheListedFields) {
  const KevaRoundTrip& c = GetParam();
  ImageEnv env(c.family, c.model);
  DriveConfig rec = BaseRecord();
  if (c.edit) c.edit(rec);
  const ImageBuildResult built = BuildDownloadImageKEVA(env.st, rec);
  ASSERT_TRUE(built.ok()) << built.Message();
  // Without this the target could already hold the right values, and a field the decoder never
  // reads would seem to have come back.
  env.st.doc.Current() = PerturbedEverywhere(rec);
  ASSERT_TRUE(ParseUploadImageKEVA(env.st, built.image, env.hooks).ok);
  std::vector<std::string> differing = DifferingFields(env.st.doc.Current(), rec);
  std::sort(differing.begin(), differing.end());
  EXPECT_EQ(differing, c.notBack);
  // The ratio is recovered from a natural frequency rounded to a whole number, so it is only
  // close: 99 gives about 9.95 for the catalogue motor and 57 about 9.83 for the custom one. The
  // altered record started at 15.25, so a value this near 10 was really decoded.
  EXPECT_NEAR(env.st.doc.Current().InertiaRatio, 10, 0.25);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KevaRoundTripTest,
    ::testing::Values(
        KevaRoundTrip{"KEVA5", F::KEVA5, 60, nullptr, Join({kKevaNeverBack, kInternalResistor})},
        KevaRoundTrip{"KEVA6 external", F::KEVA6, 73,
                      [](DriveConfig& r) { r.RegenExternal = true; }, Join({kKevaNeverBack})},
        KevaRoundTrip{"KEVA5CN custom", F::KEVA5CN, 81,
                      [](DriveConfig& r) {
                        // Custom.partNo joins the list because the encoder drops the leading
                        // blanks: "custom motor" comes back without them. Its 12 characters fit
                        // the field, so nothing is cut.
                        r.UseCustomMotor = true;
                        r.Custom.partNo = "  custom motor";
                      },
                      Join({kKevaNeverBack, kInternalResistor, {"Custom.partNo"}})}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace zq
