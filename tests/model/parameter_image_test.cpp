// The 161-byte parameter image (155 for the KOB11 model): golden bytes worked
// out from the byte map, the family rules, the encoder's effects, refused
// records and images, and what a round trip gives back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "image_test_fixture.h"
#include "model/DriveFamilies.h"
#include "model/ParameterImage.h"

namespace zq {
namespace {

using namespace zq::testing;
using F = DriveFamilyCode;

// Thirteen bytes, the full width of the name field: a zero and then the first twelve characters of
// CV-23-2-ABCDE. The leading zero pushes the name along by one, so its last letter E falls off.
const std::vector<uint8_t> kKobDavName = {0x00, 'C', 'V', '-', '2', '3', '-', '2', '-', 'A', 'B', 'C', 'D'};

// ---- checksum --------------------------------------------------------------

TEST(ImageSumTest, SumOfAllBytes255IsSentHighByteFirst) {
  // The last two bytes belong to the sum and are left out of it: 159 x 255 = 40545, although all
  // 161 bytes hold 255. Stored in bytes 159 and 160 that is 0x9E61, because 158 x 256 + 97 =
  // 40545.
  ImageBytes image(161, 255);
  EXPECT_EQ(ByteSum(image), 40545);
  StoreByteSum(image);
  EXPECT_EQ(image[159], 0x9E);
  EXPECT_EQ(image[160], 0x61);
  EXPECT_TRUE(ByteSumMatches(image));
  // One data byte lowered by 1 makes the total 40544, while the stored sum still says 40545. A
  // change as small as this must be noticed.
  image[3] = 254;
  EXPECT_FALSE(ByteSumMatches(image));
}

// ---- golden images -----------------------------------------------------------

struct GoldenCase {
  // Goes into each failure text; with its punctuation replaced it also becomes the test's name, so
  // two cases may not share one.
  const char* name;
  F family;
  int model;
  bool flexIO;
  bool fw106D;
  // Changes the base record before it is encoded. It may be null, which leaves the record as it
  // is, so the test checks it before the call.
  std::function<void(DriveConfig&)> edit;
  // Each patch is an offset and the bytes that replace the map from there on. The sum is worked
  // out after patching, so a case has no need to list bytes 159 and 160.
  std::vector<Patch> patches;  // against BaseGolden
};

class GoldenImageTest : public ::testing::TestWithParam<GoldenCase> {};

// Encodes an edited base record and compares it with a base image that differs only in the listed
// patches. A byte that changes without being listed fails the test, so a case also proves what its
// family or option leaves alone.
TEST_P(GoldenImageTest, EncoderGivesTheBytesOfTheMap) {
  const GoldenCase& c = GetParam();
  ImageEnv env(c.family, c.model, c.flexIO, c.fw106D);
  DriveConfig rec = BaseRecord();
  if (c.edit) c.edit(rec);
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(r.ok()) << r.Message();
  // The patched map is 159 bytes long and WithSum appends the two sum bytes, which gives the 161
  // checked next. A patch that ran past the end and lengthened the map would be caught there.
  const std::vector<uint8_t> expected = WithSum(Patched(BaseGolden(), c.patches));
  ASSERT_EQ(expected.size(), 161u);
  // Compared byte by byte rather than as whole vectors, so that a failure names the offset, which
  // can be looked up in the map.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(r.image[i], expected[i]) << c.name << ", byte " << i;
}

// Byte 20 holds a divisor: 15000 / 2143 gives 7, while the KOB17 models divide 9000, so 1800 gives
// 5. Byte 21 adds up flags: 1 StallDetect, 2 StallPrevention, 4 HardStopFault. The base record
// therefore shows 5. In the I/O points case, 0x71 = 113 = 1 + 2 x 8 + 32 + 1 x 64 stands for
// function 1, priority 2, output, state 1.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GoldenImageTest,
    ::testing::Values(
        GoldenCase{"plain drive", F::ZVx, 20, false, false, nullptr, {}},
        GoldenCase{"plain drive, firmware 1.06D, custom motor", F::ZVx, 20, false, true,
                   [](DriveConfig& r) { r.UseCustomMotor = true; },
                   {{8, {0x00, 0x0C, 0xFF, 0xFB}},  // custom gain 12, phase -5
                    {20, {0x07, 0x85}},             // 15000 / 2143 = 7; flags 5 + 128 single-ended
                    {24, {0x17, 0x70, 0x00, 0x78}},  // custom lead angle 25 x 240, 120
                    {76, {0x00, 0x39}},              // custom motor: 118 oz in, 300 g cm2 -> 56.6
                    {123, {0x01}}}},
        GoldenCase{"GIR family", F::GIR, 20, false, false, nullptr,
                   {{20, {0x00, 0x07}}}},  // divisor only, no flags
        GoldenCase{"KOB17", F::KOB, 55, false, false, [](DriveConfig& r) { r.NoiseFilter = 1800; },
                   {{20, {0x05, 0x05}},              // 9000 / 1800; flags without single-ended
                    {24, {0x00, 0x07, 0x00, 0xC8}},  // sub-model 7, acceleration current 2.0 A
                    {146, kKobDavName}}},
        GoldenCase{"DAV24", F::DAV, 128, false, false, nullptr,
                   {{20, {0x07, 0x05}},
                    {24, {0x00, 0x07, 0x00, 0xC8}},
                    {65, {0x32}},  // CANopen rate 3 x 16 + bit rate 2
                    {146, kKobDavName}}},
        GoldenCase{"configurable I/O points", F::KOB, 49, true, false, nullptr,
                   {{20, {0x07, 0x05}},
                    {24, {0x00, 0x07, 0x00, 0xC8}},
                    // function + priority x 8 + 32 output + state x 64
                    {78, {0xC7, 0x71, 0xD6, 0xAC}},
                    {146, kKobDavName}}},
        GoldenCase{"CANopen drive", F::ZVxCANopen, 20, false, false,
                   [](DriveConfig& r) {
                     // The record asks for hub mode, yet only bytes 44 and 45 differ from the base
                     // image and byte 45 is 3. The hub substitutions seen in the next case must
                     // not be applied to a CANopen drive.
                     r.OpMode = OpModeCode::HubMode;
                     r.CommandMode = r.ControlClass = ControlMode::PointToPoint;
                   },
                   {{44, {0x15, 0x03}}}},  // 21, power-up mode 3; I/O and serial as recorded
        GoldenCase{"hub mode", F::ZVx, 20, false, false,
                   [](DriveConfig& r) {
                     // On a drive without CANopen hub mode stays, with 4 in byte 45. Five I/O
                     // codes are then sent as 3 and bytes 60 to 65 as fixed values, whatever the
                     // record holds; the base record's own I/O codes are 1, 2, 3, 1, 6, 2.
                     r.OpMode = OpModeCode::HubMode;
                     r.CommandMode = r.ControlClass = ControlMode::PointToPoint;
                   },
                   {{44, {0x15, 0x04}},
                    {50, {0x03, 0x03, 0x03, 0x03, 0x03, 0x02}},  // limit inputs kept
                    {60, {0x00, 0x00, 0x00, 0x01, 0x00, 0x01}}}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, and these case names contain
      // blanks, commas and a slash.
      std::string n = info.param.name;
      // The cast is needed because isalnum is undefined for negative values, and a plain char may
      // be signed.
      std::replace_if(n.begin(), n.end(), [](char ch) { return !isalnum(static_cast<unsigned char>(ch)); }, '_');
      return n;
    });

// Covers the three ways this model differs at once: the total length, the bytes moved down by six,
// and the register that takes the place of the divisor in bytes 20 and 21.
TEST(KOB11ImageTest, IsShorterAndShiftedAndSendsTheNoiseRegister) {
  ImageEnv env(F::KOB, 170);
  DriveConfig rec = BaseRecord();
  rec.NoiseFilter = 1800;
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  // The register is split over two bytes: the count 2 fills byte 20, and the top three bits of
  // byte 21 hold prescaler minus 3, here 7. The five bits below are left for flags, hence 7 x 32 +
  // 5 = 229.
  ASSERT_TRUE(r.ok()) << r.Message();
  // 1800 kHz: prescaler 10, count 2 (register 7 x 256 + 2).
  const std::vector<uint8_t> expected = WithSum(Patched(ShiftedForKOB11(BaseGolden()),
                                                        {{20, {0x02, 7 * 32 + 5}},
                                                         {24, {0x00, 0x07, 0x00, 0xC8}},
                                                         {140, kKobDavName}}));
  ASSERT_EQ(r.image.size(), 155u);
  ASSERT_EQ(expected.size(), 155u);
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.image[i], expected[i]) << "byte " << i;
  // 0x0190 is 400. In the longer image bytes 66 to 71 carry the three resistor words; leaving
  // those six bytes out accounts for 155 instead of 161 and moves the name field from 146 to 140.
  EXPECT_EQ(r.image[66], 0x01);  // idle delay moved from 72
  EXPECT_EQ(r.image[67], 0x90);
  // Encoding also writes the prescaler it chose into the shared state, so a successful build
  // changes more than the returned image.
  EXPECT_EQ(env.st.NoiseFilterPrescaler, 10);
  EXPECT_EQ(ImageSize(env.st), 155);
}

// ---- encoder rules and effects ------------------------------------------------

TEST(ImageEncoderTest, StepAndDirectionHardwareModeDropsStallPrevention) {
  // Only op mode 3 together with control class 7 drops the flag: byte 21 goes from 1 + 2 + 4 = 7
  // to 5. The other two rows change one of the two conditions each and keep it.
  for (const auto& [opMode, controlClass, sent, kept] :
       std::vector<std::tuple<int, int, int, bool>>{{3, 7, 0x05, false}, {1, 7, 0x07, true}, {3, 11, 0x07, true}}) {
    ImageEnv env(F::KOB, 49);
    DriveConfig rec = BaseRecord();
    rec.OpMode = opMode;
    rec.ControlClass = controlClass;
    rec.StallPrevention = true;
    const ImageBuildResult r = BuildDownloadImage(env.st, rec);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.image[21], sent) << opMode << "/" << controlClass;
    // The encoder takes the record by reference and clears the flag there too, so that the record
    // agrees with what was sent.
    EXPECT_EQ(rec.StallPrevention, kept) << opMode << "/" << controlClass;
  }
}

// For op mode 3 and class 11 the byte is 11, plus 1 for the run/stop input, plus 2 for the second
// speed, plus 4 when the velocity is not analog. All three choices on give 11 + 1 + 2 = 14; all
// off give 11 + 4 = 15.
TEST(ImageEncoderTest, VelocityChoicesAreFoldedIntoTheCommandMode) {
  struct Case {
    int opMode, controlClass, commandMode;
    bool speed2, runStop, analog;
    int byte44;
  };
  // The last two rows break one condition each, op mode 1 or class 7. The recorded command mode is
  // then sent unchanged, 16 and 7, even though all three choices are on.
  for (const Case& c : std::vector<Case>{{3, 11, 11, true, true, true, 14},
                                         {3, 11, 11, false, false, false, 15},
                                         {3, 11, 11, false, false, true, 11},
                                         {3, 11, 11, true, true, false, 18},
                                         {1, 11, 16, true, true, true, 16},
                                         {3, 7, 7, true, true, true, 7}}) {
    ImageEnv env(F::ZVx, 20);
    DriveConfig rec = BaseRecord();
    rec.OpMode = c.opMode;
    rec.ControlClass = c.controlClass;
    rec.CommandMode = c.commandMode;
    rec.UseSpeed2 = c.speed2;
    rec.RunStopInput = c.runStop;
    rec.AnalogVelocity = c.analog;
    const ImageBuildResult r = BuildDownloadImage(env.st, rec);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.image[44], c.byte44) << c.speed2 << c.runStop << c.analog << " op " << c.opMode;
    // The folded number exists only in the image. Writing it back would make the next encoding
    // start from 14 instead of 11.
    EXPECT_EQ(rec.CommandMode, c.commandMode);
  }
}

TEST(ImageEncoderTest, CanOpenDriveIsSentInHardwareModeAndTheRecordFollows) {
  // Unlike the golden case, the command mode is left at the base record's value here, so the 21
  // expected in byte 44 has to come from the CANopen family itself.
  ImageEnv env(F::KOBCANopen, 49);
  DriveConfig rec = BaseRecord();
  rec.OpMode = OpModeCode::HubMode;
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.image[44], 21);
  EXPECT_EQ(r.image[45], 3);
  // These are the codes of the base record. Had the hub rule run before the op mode was corrected,
  // the first five would all be 3.
  EXPECT_EQ(std::vector<uint8_t>(r.image.begin() + 50, r.image.begin() + 56),
            (std::vector<uint8_t>{1, 2, 3, 1, 6, 2}));
  // The op mode is corrected in the caller's record as well, so code that reads the record after a
  // build sees hardware mode.
  EXPECT_EQ(rec.OpMode, OpModeCode::HardwareMode);
}

// The single-ended flag moves about: from firmware 1.06D on it is 128 in byte 21, before that it
// is 4 in byte 20, and KOB drives do not carry it. Byte 20 is free for the divisor only where the
// flag is elsewhere: 15000 / 1000 = 15, or 9000 / 900 = 10 for a KOB17.
TEST(ImageEncoderTest, NoiseFilterAndFlagsByFamily) {
  struct Case {
    const char* name;
    F family;
    int model;
    bool fw106D;
    int noiseFilter;
    uint8_t b20, b21;
  };
  // A filter of 0 is allowed with 1.06D and sent as divisor 0, so the encoder must not divide by
  // it. GIR and KOB11 drives refuse the same value in the misfit cases further down.
  for (const Case& c : std::vector<Case>{
           {"1.06D, no filter", F::ZVx, 20, true, 0, 0x00, 0x07 + 128},
           {"1.06D", F::ZVx, 20, true, 1000, 15, 0x07 + 128},
           {"before 1.06D", F::ZVx, 20, false, 1000, 0x04, 0x07},
           {"KOB, single-ended not carried", F::KOB, 49, false, 1000, 15, 0x07},
           {"KOB17", F::KOB, 56, false, 900, 10, 0x07},
       }) {
    ImageEnv env(c.family, c.model, false, c.fw106D);
    DriveConfig rec = BaseRecord();
    // With all four flags on, the three common ones always give 7, and whatever else shows up in
    // either byte is the single-ended flag or the divisor.
    rec.StallDetect = rec.StallPrevention = rec.HardStopFault = rec.SingleEnded = true;
    rec.NoiseFilter = c.noiseFilter;
    const ImageBuildResult r = BuildDownloadImage(env.st, rec);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.Message();
    EXPECT_EQ(r.image[20], c.b20) << c.name;
    EXPECT_EQ(r.image[21], c.b21) << c.name;
  }
}

TEST(ImageEncoderTest, AddressAndNames) {
  ImageEnv env(F::ZVx, 20);
  // A prefix left over from earlier use, set so that the test can see the build replace it.
  env.st.AddressPrefix = "5";
  DriveConfig rec = BaseRecord();
  rec.RS485Address = "";
  // Twenty characters for a field of thirteen, bytes 110 to 122: the name is cut after M and not
  // reported as a misfit.
  rec.Custom.partNo = "ABCDEFGHIJKLMNOPQRST";
  // The leading blanks belong to the name and must survive, while the rest of the field is filled
  // with blanks and not with zeros.
  rec.Motor.PartNoX = "  M23";
  ImageBuildResult r = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.image[49], 48);  // "0" for an empty address
  EXPECT_EQ(env.st.AddressPrefix, "");
  EXPECT_EQ(std::string(r.image.begin() + 110, r.image.begin() + 123), "ABCDEFGHIJKLM");
  EXPECT_EQ(std::string(r.image.begin() + 146, r.image.begin() + 159), "  M23        ");

  // The same record and state are used again, so this also shows that an empty prefix left by the
  // first build does not stick.
  rec.RS485Address = "C";
  rec.Custom.partNo = "short";
  r = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.image[49], 'C');
  EXPECT_EQ(env.st.AddressPrefix, "C");
  EXPECT_EQ(std::string(r.image.begin() + 110, r.image.begin() + 123), "short        ");
}

// The first call changes the record, since hardware mode with step and direction clears
// StallPrevention. The second call therefore starts from other input and must still arrive at the
// same bytes; otherwise a repeated download would differ from the first.
TEST(ImageEncoderTest, EncodingTwiceGivesTheSameImage) {
  ImageEnv env(F::ZVxCANopen, 20);
  DriveConfig rec = BaseRecord();
  rec.OpMode = OpModeCode::HardwareMode;
  rec.ControlClass = ControlMode::StepDirection;
  rec.StallPrevention = true;
  const ImageBuildResult first = BuildDownloadImage(env.st, rec);
  const ImageBuildResult second = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(first.image, second.image);
}

// ---- values that do not fit ------------------------------------------------------

// A CANopen drive keeps one of eight node-ID ranges, the DAV one a whole node
// ID up to 127: byte 64 carries a node ID the drive keeps, anything else is
// refused. A drive that takes no node ID gets the record's value, as other
// writers send it.
TEST(ImageEncoderTest, NodeIdGoesOnlyWhereTheDriveKeepsIt) {
  struct Case {
    F family;
    int model;
    int16_t nodeID;
    bool sent;
  };
  // The values sit on both sides of each limit: 7 and 8 for the eight ranges, 127 and 128 for a
  // DAV drive. The last two drives take no node ID, so only the width of the byte limits them, and
  // 200 passes.
  for (const Case& c : {Case{F::KOBCANopen, 53, 7, true}, Case{F::KOBCANopen, 53, 0, true},
                        Case{F::KOBCANopen, 53, 8, false}, Case{F::KOBCANopen, 53, 127, false},
                        Case{F::ZVxCANopen, 41, 16, false}, Case{F::DAVCANopen, 146, 127, true},
                        Case{F::DAVCANopen, 146, 128, false}, Case{F::KOB, 51, 127, true}, Case{F::ZVx, 20, 200, true}}) {
    ImageEnv env(c.family, c.model);
    DriveConfig rec = BaseRecord();
    rec.NodeID = c.nodeID;
    const ImageBuildResult r = BuildDownloadImage(env.st, rec);
    SCOPED_TRACE("model " + std::to_string(c.model) + ", node ID " + std::to_string(c.nodeID));
    if (c.sent) {
      EXPECT_TRUE(r.ok()) << r.Message();
      // EXPECT does not end the test, so that the remaining cases still run. The image is empty
      // after a refusal, which makes this check necessary before indexing.
      if (r.ok()) {
        EXPECT_EQ(r.image[64], c.nodeID);
      }
    } else {
      EXPECT_TRUE(r.image.empty());
      // Exactly one entry, so a node ID outside the drive's range does not drag in reports about
      // other fields.
      EXPECT_EQ(r.misfits.size(), 1u) << r.Message();
      if (r.misfits.empty()) continue;
      EXPECT_EQ(r.misfits[0].field, "NodeID");
      // The text must begin with the number and an opening bracket, as in 8 followed by the
      // reason. Only that start is compared, which leaves the wording free.
      EXPECT_EQ(r.misfits[0].value.rfind(std::to_string(c.nodeID) + " (", 0), 0u) << r.misfits[0].value;
    }
  }
}

struct MisfitCase {
  const char* name;
  F family;
  int model;
  bool flexIO;
  // Always set in this table, unlike in the golden cases, so the test calls it without a null
  // check.
  std::function<void(DriveConfig&)> edit;
  // Compared as a list, so both the names and their order count. The order is the one in which the
  // encoder reports, not the one in which the case sets the values.
  std::vector<std::string> fields;
};

class ImageMisfitTest : public ::testing::TestWithParam<MisfitCase> {};

// A misfit must not stop the encoder at the first field: all of them are gathered, the image is
// then left empty, and the message names each one for the user.
TEST_P(ImageMisfitTest, IsReportedAndNothingIsBuilt) {
  const MisfitCase& c = GetParam();
  ImageEnv env(c.family, c.model, c.flexIO);
  DriveConfig rec = BaseRecord();
  c.edit(rec);
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.image.empty());
  std::vector<std::string> names;
  for (const auto& m : r.misfits) names.push_back(m.field);
  EXPECT_EQ(names, c.fields);
  for (const auto& f : c.fields) EXPECT_NE(r.Message().find(f), std::string::npos) << r.Message();
}

// Some limits come from a calculation: a filter of 50 gives 15000 / 50 = 300, too much for the
// divisor byte, and a filter of 0 has no divisor at all. A negative torque appears twice because
// the natural frequency is worked out from it before the torque itself is stored.
INSTANTIATE_TEST_SUITE_P(
    Fields, ImageMisfitTest,
    ::testing::Values(
        MisfitCase{"deadband", F::ZVx, 20, false, [](DriveConfig& r) { r.AnalogDeadband = 300; }, {"AnalogDeadband"}},
        MisfitCase{"speed", F::ZVx, 20, false, [](DriveConfig& r) { r.Speed = 300; }, {"Speed"}},
        MisfitCase{"scale", F::ZVx, 20, false, [](DriveConfig& r) { r.CmdScale = 200; }, {"CmdScale"}},
        MisfitCase{"node", F::ZVx, 20, false, [](DriveConfig& r) { r.NodeID = 256; }, {"NodeID"}},
        MisfitCase{"GIR filter 0", F::GIR, 20, false, [](DriveConfig& r) { r.NoiseFilter = 0; }, {"NoiseFilter"}},
        MisfitCase{"KOB divisor over 255", F::KOB, 49, false, [](DriveConfig& r) { r.NoiseFilter = 50; }, {"NoiseFilter"}},
        MisfitCase{"KOB11 filter 0", F::KOB, 170, false, [](DriveConfig& r) { r.NoiseFilter = 0; }, {"NoiseFilter"}},
        MisfitCase{"analog filter 0", F::ZVx, 20, false, [](DriveConfig& r) { r.AnalogFilter = 0; }, {"AnalogFilter"}},
        MisfitCase{"change-speed input outside the second-speed modes", F::KOB, 49, true,
                   [](DriveConfig& r) {
                     r.UseSpeed2 = false;  // sent as mode 12
                     // The function has three bits in a point byte, 0 to 7, because priority
                     // starts at 8. A stored 8 would therefore read as function 0 with priority 1,
                     // so it has to be expressed by the command mode or be refused.
                     r.FlexIO[3] = {3, 0, 0, 8};
                   },
                   {"FlexIO point 3"}},
        MisfitCase{"name character outside Windows-1252", F::ZVx, 20, false,
                   [](DriveConfig& r) { r.Custom.partNo = "Mot\xCE\xA9r"; }, {"Custom.partNo"}},
        MisfitCase{"negative torque", F::ZVx, 20, false, [](DriveConfig& r) { r.Motor.Torque = -1; },
                   {"natural frequency", "Motor.Torque"}},
        MisfitCase{"gain of the motor in use, once", F::ZVx, 20, false,
                   [](DriveConfig& r) { r.Motor.HarmonicGain = 70000; }, {"Motor.HarmonicGain"}},
        MisfitCase{"several", F::ZVx, 20, false,
                   [](DriveConfig& r) {
                     // 256 is the first value past a byte. The current is sent in hundredths, so
                     // 700 becomes 70000 and passes the 65535 of a word. Bit rate 16 would spill
                     // into the upper half of byte 65, where the CANopen rate sits.
                     r.AnalogDeadband = 256;
                     r.RunCurrent = 700;
                     r.BitRate = 16;
                   },
                   {"RunCurrent", "AnalogDeadband", "BitRate"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The table above checks only the field name; this pins the full explanation for the same input.
// The stored function 8 is shown as 80, and the modes listed are those with the second speed's 2
// added to 11 or 15.
TEST(ImageMisfitTest, ChangeSpeedInputOfAConfigurablePointIsNamed) {
  ImageEnv env(F::KOB, 49, true);
  DriveConfig rec = BaseRecord();
  rec.UseSpeed2 = false;  // sent as mode 12: point #3 is no change-speed input there
  rec.FlexIO[3] = {3, 0, 0, 8};
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  ASSERT_EQ(r.misfits.size(), 1u);
  EXPECT_EQ(r.misfits[0].value,
            "function 80, priority 0, state 3, input (only command modes 13, 14, 17 and 18 make point 3 the "
            "change-speed input)");
}

TEST(ImageMisfitTest, SubModelOutsideItsByteIsReported) {
  ImageEnv env(F::KOB, 49);
  // The sub-model comes from the selection in the application state and not from the record, so
  // checking the record alone would miss it.
  env.st.sel.SubModelID = 300;
  DriveConfig rec = BaseRecord();
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  ASSERT_EQ(r.misfits.size(), 1u);
  EXPECT_EQ(r.misfits[0].field, "SubModelID");
  EXPECT_EQ(r.misfits[0].value, "300");
}

// Each side effect of a build is set up to happen: the flag would be cleared, the prefix replaced
// and the prescaler set to 10 for 1800. The deadband of 300 alone refuses the record, so the
// encoder may write its effects back only once everything is known to fit.
TEST(ImageMisfitTest, RefusedRecordAndStateStayAsTheyWere) {
  ImageEnv env(F::KOBCANopen, 170);
  env.st.AddressPrefix = "5";
  env.st.NoiseFilterPrescaler = 4;
  DriveConfig rec = BaseRecord();
  rec.OpMode = OpModeCode::HardwareMode;
  rec.ControlClass = ControlMode::StepDirection;
  rec.StallPrevention = true;
  rec.NoiseFilter = 1800;
  rec.AnalogDeadband = 300;
  // A copy taken before the call, because the encoder receives the record itself and could change
  // it.
  const DriveConfig before = rec;
  const ImageBuildResult r = BuildDownloadImage(env.st, rec);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(DifferingFields(rec, before).empty());
  EXPECT_EQ(env.st.AddressPrefix, "5");
  EXPECT_EQ(env.st.NoiseFilterPrescaler, 4);
  EXPECT_NE(r.Message().find("AnalogDeadband = 300"), std::string::npos);
}

// ---- refused uploads -------------------------------------------------------------

struct RefusalCase {
  const char* name;
  // Damages an image that has a correct sum, so each case fails for its own reason alone.
  std::function<void(ImageBytes&)> spoil;
  const char* title;
  const char* text;
};

class ImageRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused upload must have no effect at all: the record, the sub-model and the inertia mark
// stay, and no follow-up hook is called. The decoder therefore has to finish its checks before it
// stores the first field.
TEST_P(ImageRefusalTest, LeavesTheRecordAndStateUnchanged) {
  const RefusalCase& c = GetParam();
  ImageEnv env(F::KOB, 49);
  // The target is whichever record this index selects, so it must be set before Current() is
  // filled or copied.
  env.st.doc.CurrentConfigIndex = 3;
  env.st.doc.Current() = BaseRecord();
  const DriveConfig before = env.st.doc.Current();
  ImageBytes image = WithSum(BaseGolden());
  c.spoil(image);
  const ImageDecodeResult r = ParseUploadImage(env.st, image, env.hooks);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.title, c.title);
  EXPECT_NE(r.message.find(c.text), std::string::npos) << r.message;
  EXPECT_TRUE(DifferingFields(env.st.doc.Current(), before).empty());
  // The base image holds 4800 in bytes 24 and 25, where a KOB drive keeps its sub-model. A decoder
  // that stored fields too early would not leave the 7 in place.
  EXPECT_EQ(env.st.sel.SubModelID, 7);
  EXPECT_FALSE(env.st.InertiaSet);
  EXPECT_TRUE(env.hooks.calls.empty());
}

// An image of zeros needs a check of its own: its sum is 0 and its sum bytes are 0, so the
// checksum would accept it. The length is checked first as well, since the short and long cases
// report an upload problem and not a checksum error.
INSTANTIATE_TEST_SUITE_P(
    Images, ImageRefusalTest,
    ::testing::Values(
        RefusalCase{"short", [](ImageBytes& i) { i.pop_back(); }, "Upload Problem", "160 bytes instead of 161"},
        RefusalCase{"long", [](ImageBytes& i) { i.push_back(0); }, "Upload Problem", "162 bytes instead of 161"},
        RefusalCase{"all zero", [](ImageBytes& i) { std::fill(i.begin(), i.end(), 0); }, "Upload Problem",
                    "all bytes are zero"},
        RefusalCase{"wrong sum", [](ImageBytes& i) { i[100] ^= 1; }, "Checksum Error",
                    "Your program did not upload correctly."}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ImageRefusalTest, KOB11ImageOf161BytesIsRefused) {
  ImageEnv env(F::KOB, 170);
  // The sum is correct here, so the refusal rests on the length alone. Without a frame argument
  // the expected length follows from the selected model.
  const ImageDecodeResult r = ParseUploadImage(env.st, WithSum(BaseGolden()), env.hooks);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.message.find("161 bytes instead of 155"), std::string::npos);
}

// ---- decoder rules --------------------------------------------------------------

struct DecodeCase {
  const char* name;
  F family;
  int model;
  // Chooses how bytes 20 and 21 are read on the ZVx drives: as divisor and flags, or as the older
  // flag layout.
  bool fw106D;
  std::vector<Patch> patches;  // against the image of BaseRecord
  // Receives the state as well as the record, because some results, such as the prescaler, are
  // stored only there.
  std::function<void(const DriveConfig&, const AppState&)> check;
};

class ImageDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ImageDecodeTest, ReadsTheField) {
  const DecodeCase& c = GetParam();
  ImageEnv env(c.family, c.model, false, c.fw106D);
  env.st.doc.Current() = BaseRecord();
  // The values 33 and 1234 mark fields that were left alone. With a running current of 0 no
  // percentage can be worked out and 33 has to stay; firmware before 1.06D sends no filter, so
  // 1234 has to stay.
  env.st.doc.Current().IdleCurrentPct = 33;
  env.st.doc.Current().NoiseFilter = 1234;
  // The patches are applied after the shift, so their offsets for this model count in the shorter
  // map.
  ImageBytes golden = c.model == 170 ? ShiftedForKOB11(BaseGolden()) : BaseGolden();
  ImageBytes image = WithSum(Patched(golden, c.patches));
  const ImageDecodeResult r = ParseUploadImage(env.st, image, env.hooks);
  ASSERT_TRUE(r.ok) << r.message;
  c.check(env.st.doc.Current(), env.st);
}

// Two results are easy to misread. The protocol word 0x03FF is 1023 and returns as 503, because
// the bits worth 512 and 8 are dropped. The name bytes A, 200, B and carriage return lose the two
// that are not text, and the rest of the field still holds the base name, which gives ABom motor.
INSTANTIATE_TEST_SUITE_P(
    Fields, ImageDecodeTest,
    ::testing::Values(
        DecodeCase{"GIR divisor 0", F::GIR, 20, false, {{20, {0, 0}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NoiseFilter, 2143); }},
        DecodeCase{"GIR divisor 7", F::GIR, 20, false, {{20, {0, 7}}},
                   [](const DriveConfig& r, const AppState&) {
                     // 15000 / 7 = 2142.86, rounded to 2143. The case before this one expects the
                     // same number for divisor 0, where it is a fixed substitute that avoids
                     // dividing by zero.
                     EXPECT_EQ(r.NoiseFilter, 2143);
                     EXPECT_FALSE(r.StallPrevention);  // flags are not in a GIR image
                     EXPECT_TRUE(r.StallDetect);
                   }},
        DecodeCase{"KOB17 divisor 5", F::KOB, 57, false, {{20, {5, 0x02}}},
                   [](const DriveConfig& r, const AppState&) {
                     // 9000 / 5 = 1800. With the 15000 of the other KOB models the result would be
                     // 3000.
                     EXPECT_EQ(r.NoiseFilter, 1800);
                     EXPECT_FALSE(r.StallDetect);
                     EXPECT_TRUE(r.StallPrevention);
                     EXPECT_TRUE(r.SingleEnded);  // kept
                   }},
        DecodeCase{"KOB divisor 0", F::KOB, 49, false, {{20, {0, 0}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NoiseFilter, 2143); }},
        DecodeCase{"KOB11 register", F::KOB, 170, false, {{20, {0x02, 7 * 32 + 5}}},
                   [](const DriveConfig& r, const AppState& st) {
                     // Prescaler 7 + 3 = 10 and count 2 give 40000 / (2 x 10 + 2) = 1818.18,
                     // stored as a whole number. The 1800 that was encoded does not come back
                     // exactly.
                     EXPECT_EQ(r.NoiseFilter, 1818);
                     EXPECT_EQ(st.NoiseFilterPrescaler, 10);
                     EXPECT_TRUE(r.StallDetect);
                     EXPECT_TRUE(r.HardStopFault);
                     // Byte 21 is 229 here, so the bit worth 128 is set, but on this model it
                     // belongs to the prescaler and must not be taken for the single-ended flag.
                     EXPECT_FALSE(r.SingleEnded);
                   }},
        DecodeCase{"KOB11 register 0", F::KOB, 170, false, {{20, {0, 0}}},
                   [](const DriveConfig& r, const AppState&) {
                     // Register 0 would work out as prescaler 3 and count 0, that is 40000 / 2 =
                     // 20000. It is treated as not set, and 1800 is used instead.
                     EXPECT_EQ(r.NoiseFilter, 1800);
                     EXPECT_TRUE(r.SingleEnded);  // kept
                   }},
        DecodeCase{"1.06D word", F::ZVx, 20, true, {{20, {0x07, 0x85}}},
                   [](const DriveConfig& r, const AppState&) {
                     // 0x85 = 128 + 4 + 1: single-ended, hard-stop fault and stall detection.
                     EXPECT_EQ(r.NoiseFilter, 2143);
                     EXPECT_TRUE(r.SingleEnded);
                     EXPECT_TRUE(r.HardStopFault);
                   }},
        DecodeCase{"1.06D word 0", F::ZVx, 20, true, {{20, {0, 0}}},
                   [](const DriveConfig& r, const AppState&) {
                     // A zero word also gives 1800 here, but unlike the KOB11 register its flags
                     // still count, so SingleEnded is cleared and not kept.
                     EXPECT_EQ(r.NoiseFilter, 1800);
                     EXPECT_FALSE(r.SingleEnded);
                   }},
        DecodeCase{"flags before 1.06D", F::ZVx, 20, false, {{20, {0x04, 0x02}}},
                   [](const DriveConfig& r, const AppState&) {
                     EXPECT_EQ(r.NoiseFilter, 1234);  // not carried
                     EXPECT_TRUE(r.SingleEnded);
                     EXPECT_TRUE(r.StallPrevention);
                     EXPECT_FALSE(r.StallDetect);
                   }},
        DecodeCase{"range byte 130", F::ZVx, 20, false, {{38, {130}}},
                   [](const DriveConfig& r, const AppState&) {
                     // 130 = 128 + 2. The top bit means that the velocity setup is not configured
                     // and has to be removed before the rest is used as the range.
                     EXPECT_EQ(r.AnalogRange, 2);
                     EXPECT_FALSE(r.VelocityConfigured);
                   }},
        DecodeCase{"range byte 2", F::ZVx, 20, false, {{38, {2}}},
                   [](const DriveConfig& r, const AppState&) {
                     EXPECT_EQ(r.AnalogRange, 2);
                     EXPECT_TRUE(r.VelocityConfigured);
                   }},
        DecodeCase{"pulse byte 13", F::ZVx, 20, false, {{46, {13}}},
                   [](const DriveConfig& r, const AppState&) {
                     // 13 = 8 + 4 + 1: the pulse type 1 sits at the bottom, and the bits worth 4
                     // and 8 set the two flags.
                     EXPECT_EQ(r.PulseType, 1);
                     EXPECT_TRUE(r.DirectionSense);
                     EXPECT_TRUE(r.FallingEdge);
                   }},
        DecodeCase{"I/O codes out of range", F::ZVx, 20, false, {{50, {0, 9, 2, 0, 9, 4}}},
                   [](const DriveConfig& r, const AppState&) {
                     // A code outside its field's range comes back as the nearest valid one: 0
                     // becomes 1, and 9 becomes 3 or 8 depending on the field. The fault output's
                     // 2 is valid and stays.
                     EXPECT_EQ(r.EnableInput, 1);
                     EXPECT_EQ(r.AlarmResetInput, 3);
                     EXPECT_EQ(r.FaultOutput, 2);
                     EXPECT_EQ(r.BrakeOutput, 1);
                     EXPECT_EQ(r.MotionOutput, 8);
                     EXPECT_EQ(r.LimitInputs, 3);
                   }},
        DecodeCase{"protocol word 0x03FF", F::ZVx, 20, false, {{62, {0x03, 0xFF}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.ProtocolFlags, 503); }},
        DecodeCase{"rates 0x35", F::ZVx, 20, false, {{65, {0x35}}},
                   [](const DriveConfig& r, const AppState&) {
                     // The two rates share one byte: 0x35 = 3 x 16 + 5.
                     EXPECT_EQ(r.BitRate, 5);
                     EXPECT_EQ(r.CanBitRate, 3);
                   }},
        DecodeCase{"rates 0x0A", F::ZVx, 20, false, {{65, {0x0A}}},
                   [](const DriveConfig& r, const AppState&) {
                     // The lower half is 10, which is no usable bit rate and is read as 5; the
                     // upper half is handled on its own and stays 0.
                     EXPECT_EQ(r.BitRate, 5);
                     EXPECT_EQ(r.CanBitRate, 0);
                   }},
        DecodeCase{"node ID of a DAV drive", F::DAV, 146, false, {{64, {100}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NodeID, 100); }},
        DecodeCase{"node ID of another drive", F::ZVx, 20, false, {{64, {100}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.NodeID, 7); }},
        DecodeCase{"internal resistor", F::ZVx, 20, false, {{66, {0x00, 0x32, 0x00, 0x28, 0x04, 0xE2}}},
                   [](const DriveConfig& r, const AppState&) {
                     // No flag says which resistor is in use. The decoder tells it from the
                     // values: 50 watts with 40 ohms means the internal one, while 100 watts with
                     // 10 ohms in the next case means an external one.
                     EXPECT_FALSE(r.RegenExternal);
                     EXPECT_EQ(r.RegenWatts, 50);
                     EXPECT_EQ(r.RegenOhms, 40);
                     // 0x04E2 is 1250, and 1250 / 4000 = 0.3125. The fraction is exact in binary,
                     // so a plain comparison works.
                     EXPECT_EQ(r.RegenPeakTime, 0.3125);
                   }},
        DecodeCase{"external resistor", F::ZVx, 20, false, {{66, {0x00, 0x64, 0x00, 0x0A, 0x04, 0xE2}}},
                   [](const DriveConfig& r, const AppState&) {
                     EXPECT_TRUE(r.RegenExternal);
                     EXPECT_EQ(r.RegenWatts, 100);
                     EXPECT_EQ(r.RegenOhms, 10);
                   }},
        DecodeCase{"blank custom name", F::ZVx, 20, false, {{110, std::vector<uint8_t>(13, ' ')}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.Custom.partNo, "custom motor"); }},
        DecodeCase{"name with a byte outside text", F::ZVx, 20, false, {{110, {'A', 200, 'B', '\r'}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.Custom.partNo, "ABom motor"); }},
        DecodeCase{"idle current above 90 %", F::ZVx, 20, false, {{12, {0x00, 0x64, 0x00, 0x64}}},
                   [](const DriveConfig& r, const AppState&) {
                     // Both words are in hundredths, so 0x64 is 1.00. The idle current equals the
                     // running current, which makes 100 %, and is limited to 90.
                     EXPECT_EQ(r.RunCurrent, 1.0);
                     EXPECT_EQ(r.IdleCurrentPct, 90);
                   }},
        DecodeCase{"no running current", F::ZVx, 20, false, {{12, {0x00, 0x00, 0x00, 0x3C}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.IdleCurrentPct, 33); }},
        DecodeCase{"analog filter word 0", F::ZVx, 20, false, {{58, {0, 0}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.AnalogFilter, 0); }},
        DecodeCase{"signed parameter and offset", F::ZVx, 20, false, {{32, {0x00, 0x05}}, {56, {0x9C, 0x40}}},
                   [](const DriveConfig& r, const AppState&) {
                     EXPECT_EQ(r.CmdOffset, 2);
                     // The word 0x9C40 is 40000 unsigned; read as a signed 16-bit number it is
                     // 40000 - 65536 = -25536.
                     EXPECT_EQ(r.ImageParam56, -25536);
                   }},
        DecodeCase{"custom flag 2", F::ZVx, 20, false, {{123, {2}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_FALSE(r.UseCustomMotor); }},
        DecodeCase{"address byte 0", F::ZVx, 20, false, {{49, {0}}},
                   [](const DriveConfig& r, const AppState&) { EXPECT_EQ(r.RS485Address, std::string(1, '\0')); }}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A KOB image has no motor data, so the motor and custom motor fields must keep the target's
// values. The motor name is looked up by model and sub-model instead.
TEST(ImageDecodeTest, IntegratedDriveKeepsItsMotorsAndLooksUpTheName) {
  ImageEnv env(F::KOB, 49);
  // The record is made to differ from the base in every field, so a value wrongly taken from the
  // image cannot pass by matching by chance.
  DriveConfig before = PerturbedEverywhere(BaseRecord());
  env.st.doc.Current() = before;
  env.st.sel.SubModelID = 1;
  // Bytes 24 to 27 hold the sub-model 11 and the acceleration current, 0x012C = 300 hundredths.
  ImageBytes image = WithSum(Patched(BaseGolden(), {{24, {0x00, 0x0B, 0x01, 0x2C}}}));
  ASSERT_TRUE(ParseUploadImage(env.st, image, env.hooks).ok);
  const DriveConfig& r = env.st.doc.Current();
  EXPECT_EQ(env.st.sel.SubModelID, 11);
  EXPECT_EQ(r.AccelDecelCurrent, 3.0);
  EXPECT_EQ(r.Motor.PartNoX, "KOB-PART-7");
  EXPECT_EQ(env.st.CurrentMotorName, "KOB-PART-7");
  EXPECT_TRUE(env.st.InertiaSet);
  EXPECT_EQ(r.Custom.partNo, before.Custom.partNo);
  EXPECT_EQ(r.Custom.Current, before.Custom.Current);
  EXPECT_EQ(r.UseCustomMotor, before.UseCustomMotor);
  EXPECT_EQ(r.Motor.Current, before.Motor.Current);
  // The lookup is called with 11 and not with the earlier 1, so the sub-model must be stored
  // before the name is fetched. The current limits come after the fields they work on have been
  // decoded.
  EXPECT_EQ(env.hooks.calls,
            (std::vector<std::string>{"GetKOBPartNoX 49 11", "ShowSubModelList", "QueryEIP",
                                      "LimitConfigCurrent", "LimitIdleCurrent", "ShowMotionMode",
                                      "SummarizeEncoder"}));
}

// For a drive with a separate motor the motor is looked up by the name in the image, the sub-model
// list is hidden and QueryEIP is not called. The last four steps are the same as for an integrated
// drive.
TEST(ImageDecodeTest, SeparateMotorIsLookedUpAndTheFollowUpRunsInOrder) {
  ImageEnv env(F::ZVx, 20);
  ASSERT_TRUE(ParseUploadImage(env.st, WithSum(BaseGolden()), env.hooks).ok);
  EXPECT_EQ(env.hooks.calls,
            (std::vector<std::string>{"CopyMotorToConfig CV-23-2-ABCDE", "HideSubModelList",
                                      "LimitConfigCurrent", "LimitIdleCurrent", "ShowMotionMode",
                                      "SummarizeEncoder"}));
  EXPECT_EQ(env.hooks.copied.Volts, 80);  // the PWM limit travels in the volts field
  EXPECT_EQ(env.st.CurrentMotorName, "CV-23-2-ABCDE");
  // The lead-angle words come back as the reported values.
  EXPECT_FLOAT_EQ(env.st.doc.Current().ReportedAccel, 800.0f);  // 4800 / 60 x 10
  // The second lead-angle word is 110. The float comparison allows a few rounding steps, since 110
  // / 240 has no exact binary form.
  EXPECT_FLOAT_EQ(env.st.doc.Current().ReportedSpeed, 110.0f / 240);
}

TEST(ImageDecodeTest, WritesOnlyTheCurrentRecord) {
  ImageEnv env(F::ZVx, 20);
  // Neither the first record nor the neighbour being watched, so a fixed or shifted index would
  // show up.
  env.st.doc.CurrentConfigIndex = 5;
  env.st.doc.Configs[4].ConfigName = "four";
  ASSERT_TRUE(ParseUploadImage(env.st, WithSum(BaseGolden()), env.hooks).ok);
  EXPECT_EQ(env.st.doc.Configs[5].StepsPerRev, 20000);
  // Still at its initial 0, while the selected record received 20000 from the image.
  EXPECT_EQ(env.st.doc.Configs[4].StepsPerRev, 0);
  EXPECT_EQ(env.st.doc.Configs[4].ConfigName, "four");
}

// ---- round trip -------------------------------------------------------------------

// What is not carried or not read back by every non-KEVA image.
const std::vector<std::string> kNeverBack = {
    "Unconfigured", "ConfigName", "FileSpareLong", "MaxSpeed",  // not in the image
    "LoadInertia",                                          // ratio in use: only InertiaRatio is worked back
    "InertiaRatio",                                         // through the natural frequency, near 10
    "ReportedSpeed", "ReportedAccel",                        // from the lead-angle words
    "Motor.R", "Motor.L", "Motor.Connection", "Custom.R", "Custom.L",
    "RegenOhms", "RegenWatts", "RegenPeakTime",  // internal resistor: its own values come back
};
// After decoding, both fields hold the folded mode, so these two names belong only in cases that
// use a velocity mode.
const std::vector<std::string> kFolded = {"ControlClass", "CommandMode"};  // 11 + choices -> 14
// Not a velocity mode: the three velocity choices are not in the image.
const std::vector<std::string> kVelocityChoices = {"AnalogVelocity", "RunStopInput", "UseSpeed2"};
// The base record's names are longer than the thirteen bytes of the field, so they return
// shortened.
const std::vector<std::string> kCut = {"Motor.partNo", "Motor.PartNoX"};    // 13 characters
// An integrated drive sends none of these, so they appear as differing because the target record
// keeps its own values.
const std::vector<std::string> kKobDavMotors = {
    "Motor.Current", "Motor.HarmonicGain", "Motor.Harmonicphase", "Motor.Inertia", "Motor.partNo",
    "Motor.Torque", "Motor.PartNoX", "Motor.TorqueUnit", "Motor.InertiaUnit", "Motor.PWMmaxPct",
    "Motor.LeadangleDeg", "Motor.LeadangleRps", "Motor.MotorFlag", "Custom.Current", "Custom.Torque",
    "Custom.Inertia", "Custom.Volts", "Custom.partNo", "Custom.HarmonicGain", "Custom.Harmonicphase",
    "Custom.TorqueUnit", "Custom.InertiaUnit", "Custom.LeadangleDeg", "Custom.LeadangleRps",
    "UseCustomMotor"};

struct RoundTripCase {
  const char* name;
  F family;
  int model;
  bool flexIO;
  bool fw106D;
  std::function<void(DriveConfig&)> edit;
  // Compared with a sorted list, so Join has to deliver its names in sorted order whatever order
  // the case writes them in.
  std::vector<std::string> notBack;
};

class ImageRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Encodes a record, decodes the image into another one and lists the fields that differ. The list
// must match exactly in both directions: a newly lost field fails the test, and so does a field
// that begins to come back while still listed.
TEST_P(ImageRoundTripTest, GivesTheRecordBackExceptTheListedFields) {
  const RoundTripCase& c = GetParam();
  ImageEnv env(c.family, c.model, c.flexIO, c.fw106D);
  DriveConfig rec = BaseRecord();
  if (c.edit) c.edit(rec);
  const ImageBuildResult built = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(built.ok()) << built.Message();
  // Decode over a record that differs everywhere: what the image does not
  // carry keeps the target's value and so shows up as well.
  env.st.doc.Current() = PerturbedEverywhere(rec);
  // An arbitrary value different from the fixture's 7, so finding 7 afterwards proves that it came
  // from the image.
  env.st.sel.SubModelID = 99;
  ASSERT_TRUE(ParseUploadImage(env.st, built.image, env.hooks).ok);
  // The comparison uses the record as the encoder left it. Corrections made during the build, such
  // as the op mode of a CANopen drive, are therefore part of the expected result and not a
  // difference.
  std::vector<std::string> differing = DifferingFields(env.st.doc.Current(), rec);
  std::sort(differing.begin(), differing.end());
  EXPECT_EQ(differing, c.notBack);
  if (DriveIsKOB(env.st) || DriveIsDAV(env.st))
    EXPECT_EQ(env.st.sel.SubModelID, 7);
  else  // through the natural frequency of the restored motor, in whole Hz
    EXPECT_NEAR(env.st.doc.Current().InertiaRatio, 10, 0.25);
}

// The lists follow from the layouts. The filter of a plain drive is lost because older firmware
// does not send it, while with 1.06D 2143 becomes 7 and 2143 again. Only the DAV case gets its
// CANopen rate back, and only KOB and DAV images carry the acceleration current.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageRoundTripTest,
    ::testing::Values(
        RoundTripCase{"plain", F::ZVx, 20, false, false, nullptr,
                      Join({kNeverBack, kFolded, kCut,
                            {"NoiseFilter", "CanBitRate", "AccelDecelCurrent", "FlexIO"}})},
        RoundTripCase{"plain 1.06D custom motor", F::ZVx, 20, false, true,
                      [](DriveConfig& r) { r.UseCustomMotor = true; },
                      Join({kNeverBack, kFolded, kCut, {"CanBitRate", "AccelDecelCurrent", "FlexIO"}})},
        RoundTripCase{"GIR", F::GIR, 20, false, false, nullptr,
                      Join({kNeverBack, kFolded, kCut,
                            {"StallDetect", "StallPrevention", "HardStopFault", "SingleEnded", "CanBitRate",
                             "AccelDecelCurrent", "FlexIO"}})},
        RoundTripCase{"KOB17", F::KOB, 55, false, false, [](DriveConfig& r) { r.NoiseFilter = 1800; },
                      Join({kNeverBack, kFolded, kKobDavMotors, {"SingleEnded", "CanBitRate", "FlexIO"}})},
        RoundTripCase{"KOB11", F::KOB, 170, false, false, [](DriveConfig& r) { r.NoiseFilter = 1800; },
                      Join({kNeverBack, kFolded, kKobDavMotors,
                            {"NoiseFilter", "SingleEnded", "CanBitRate", "FlexIO", "RegenExternal"}})},
        RoundTripCase{"DAV24", F::DAV, 128, false, false, [](DriveConfig& r) { r.NodeID = 100; },
                      Join({kNeverBack, kFolded, kKobDavMotors, {"SingleEnded", "FlexIO"}})},
        RoundTripCase{"configurable points", F::KOB, 49, true, false, nullptr,
                      // the point bytes are read as the two carried parameters as well
                      Join({kNeverBack, kFolded, kKobDavMotors,
                            {"SingleEnded", "CanBitRate", "ImageParam78", "ImageParam80"}})},
        RoundTripCase{"CANopen", F::ZVxCANopen, 20, false, false,
                      [](DriveConfig& r) {
                        // OpMode is missing from the list below although the image says hardware
                        // mode, because the encoder has already corrected the record. The I/O
                        // codes come back, since the hub values are not used.
                        r.OpMode = OpModeCode::HubMode;
                        r.CommandMode = r.ControlClass = ControlMode::PointToPoint;
                      },
                      Join({kNeverBack, kCut, kVelocityChoices,
                            {"NoiseFilter", "CanBitRate", "AccelDecelCurrent", "FlexIO"}})},
        RoundTripCase{"hub", F::ZVx, 20, false, false,
                      [](DriveConfig& r) {
                        // The fields replaced by hub values join the list. FaultOutput is not
                        // among them because the base record already holds the 3 that is sent, and
                        // LimitInputs is sent as recorded.
                        r.OpMode = OpModeCode::HubMode;
                        r.CommandMode = r.ControlClass = ControlMode::PointToPoint;
                      },
                      Join({kNeverBack, kCut, kVelocityChoices,
                            {"NoiseFilter", "CanBitRate", "AccelDecelCurrent", "FlexIO", "EnableInput",
                             "AlarmResetInput", "BrakeOutput", "MotionOutput", "TxDelay", "ProtocolFlags",
                             "NodeID", "BitRate"}})}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The KOB11 map travels in a 155-byte frame on the serial link and in the
// 161-byte frame over Ethernet: the same map, zeros up to the sum, the sum last.
TEST(KOB11ImageTest, EitherFrameHoldsTheSameMapAndDecodesBack) {
  // NoiseFilter is listed because 1800 returns as 1818, and RegenExternal because this map has no
  // resistor words to tell it from.
  const std::vector<std::string> notBack = Join({kNeverBack, kFolded, kKobDavMotors,
                                                 {"NoiseFilter", "SingleEnded", "CanBitRate", "FlexIO",
                                                  "RegenExternal"}});
  for (const int frame : {155, 161}) {
    SCOPED_TRACE(frame);
    ImageEnv env(F::KOB, 170);
    DriveConfig rec = BaseRecord();
    rec.NoiseFilter = 1800;
    const ImageBuildResult built = BuildDownloadImage(env.st, rec, frame);
    ASSERT_TRUE(built.ok()) << built.Message();
    std::vector<uint8_t> map = Patched(ShiftedForKOB11(BaseGolden()),
                                       {{20, {0x02, 7 * 32 + 5}}, {24, {0x00, 0x07, 0x00, 0xC8}}, {140, kKobDavName}});
    ASSERT_EQ(map.size(), 153u);
    // For the short frame this changes nothing, since 155 - 2 is already 153. For the long one it
    // adds six zeros, which leave the sum's value alone and only move it to bytes 159 and 160.
    map.resize(static_cast<size_t>(frame - 2), 0);
    const std::vector<uint8_t> expected = WithSum(map);
    ASSERT_EQ(built.image.size(), static_cast<size_t>(frame));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(built.image[i], expected[i]) << "byte " << i;

    // The frame the caller names is the one accepted.
    const int other = frame == 155 ? 161 : 155;
    env.st.doc.Current() = PerturbedEverywhere(rec);
    const DriveConfig before = env.st.doc.Current();
    // This must run before the accepted decode, while the target still differs everywhere; only
    // then does an unchanged record prove that nothing was written.
    EXPECT_FALSE(ParseUploadImage(env.st, built.image, env.hooks, other).ok);
    EXPECT_TRUE(DifferingFields(env.st.doc.Current(), before).empty());
    env.st.sel.SubModelID = 99;
    ASSERT_TRUE(ParseUploadImage(env.st, built.image, env.hooks, frame).ok);
    std::vector<std::string> differing = DifferingFields(env.st.doc.Current(), rec);
    std::sort(differing.begin(), differing.end());
    EXPECT_EQ(differing, notBack);
    EXPECT_EQ(env.st.sel.SubModelID, 7);
  }
}

// The full map does not fit the short frame: refused, nothing changed.
TEST(ImageFrameTest, FrameShorterThanTheMapIsRefused) {
  ImageEnv env(F::ZVx, 20);
  DriveConfig rec = BaseRecord();
  const DriveConfig kept = rec;
  // The full map needs 159 bytes and the sum two more, so 155 cannot hold it. Cutting it silently
  // would lose the end of the motor name.
  const ImageBuildResult r = BuildDownloadImage(env.st, rec, 155);
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(r.image.empty());
  EXPECT_TRUE(DifferingFields(rec, kept).empty());
  // The same record and state build without trouble in the long frame, so the refusal above came
  // from the frame and not from a value.
  EXPECT_EQ(BuildDownloadImage(env.st, rec, 161).image.size(), 161u);

  std::vector<uint8_t> shortImage = BuildDownloadImage(env.st, rec, 161).image;
  shortImage.resize(155);
  // Puts a correct sum on the shortened image. The length also equals the frame asked for, so only
  // the check that this drive's map fits the frame is left to refuse it.
  Resum(shortImage);
  env.st.doc.Current() = PerturbedEverywhere(rec);
  const DriveConfig before = env.st.doc.Current();
  EXPECT_FALSE(ParseUploadImage(env.st, shortImage, env.hooks, 155).ok);
  EXPECT_TRUE(DifferingFields(env.st.doc.Current(), before).empty());
}

}  // namespace
}  // namespace zq
