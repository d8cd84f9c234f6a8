// Configurable I/O points in the second-speed modes, names in Windows-1252 and
// the idle-current percentage: what both image layouts send and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_test_fixture.h"
#include "model/ControlModeCodec.h"
#include "model/KevaImage.h"
#include "model/ParameterImage.h"

namespace zq {
namespace {

using namespace zq::testing;
using F = DriveFamilyCode;

struct FlexDrive {
  const char* name;
  F family;
  int model;
  int pointByte;  // offset of point #1
};
// A KOB and a DAV with configurable points, and the KOB11 (short image, shift 6).
const FlexDrive kFlexDrives[] = {{"KOB", F::KOB, 49, 78}, {"DAV", F::DAV, 146, 78}, {"KOB11", F::KOB, 170, 72}};

bool SamePoint(const FlexIOPoint& a, const FlexIOPoint& b) {
  return a.State == b.State && a.InputOrOutput == b.InputOrOutput && a.Priority == b.Priority &&
         a.IOFunction == b.IOFunction;
}

std::string PointText(const FlexIOPoint& p) {
  return "state " + std::to_string(p.State) + " io " + std::to_string(p.InputOrOutput) + " priority " +
         std::to_string(p.Priority) + " function " + std::to_string(p.IOFunction);
}

// Every second-speed mode on every configurable-I/O drive, in KWL mode (the mode
// sent as it stands) and in hardware mode (the mode folded from the choices):
// point #3 is the change-speed input, sent as the plain sum of its parts, and
// the upload gives the same record points back.
TEST(SecondSpeedPointTest, ImageSendsThePlainSumAndTheUploadRestoresTheInput) {
  for (const FlexDrive& d : kFlexDrives) {
    for (int mode : {13, 14, 17, 18}) {
      for (int opMode : {OpModeCode::KwlMode, OpModeCode::HardwareMode}) {
        for (int state : {1, 2, 3}) {
          for (int priority : {0, 1, 2}) {
            SCOPED_TRACE(std::string(d.name) + " mode " + std::to_string(mode) + " op " + std::to_string(opMode) +
                         " state " + std::to_string(state) + " priority " + std::to_string(priority));
            ImageEnv env(d.family, d.model, true);
            DriveConfig rec = BaseRecord();
            rec.OpMode = opMode;
            rec.CommandMode = mode;
            DecodeControlMode(rec);
            if (opMode == OpModeCode::HardwareMode) rec.ControlClass = ControlMode::AnalogVel;
            rec.FlexIO[1] = {3, 0, 0, 0};
            rec.FlexIO[2] = {3, 0, 0, 0};
            rec.FlexIO[3] = {uint8_t(state), 0, uint8_t(priority), 8};
            rec.FlexIO[4] = {2, 1, 2, 3};
            DriveConfig sent = rec;
            const ImageBuildResult built = BuildDownloadImage(env.st, sent);
            ASSERT_TRUE(built.ok()) << built.Message();
            EXPECT_EQ(built.image.at(size_t(d.pointByte + 2)), 8 + 8 * priority + 64 * state);
            EXPECT_EQ(built.image.at(size_t(d.pointByte + 3)), 3 + 16 + 32 + 128);

            env.st.doc.Current() = DriveConfig{};
            ASSERT_TRUE(ParseUploadImage(env.st, built.image, env.hooks).ok);
            const DriveConfig& back = env.st.doc.Current();
            EXPECT_EQ(back.CommandMode, mode);
            for (int n = 1; n <= 4; ++n)
              EXPECT_TRUE(SamePoint(back.FlexIO[size_t(n)], rec.FlexIO[size_t(n)]))
                  << "point " << n << ": " << PointText(back.FlexIO[size_t(n)]);
          }
        }
      }
    }
  }
}

// What other writers and the drive hold: the input's sum read in a
// second-speed mode gives the change-speed input; any other byte, or any byte
// in the other modes, reads as its plain fields.
TEST(SecondSpeedPointTest, UploadedBytesReadByTheCommandMode) {
  struct Case {
    int mode;
    uint8_t byte;
    FlexIOPoint point3;
  };
  const Case cases[] = {
      {13, 8 + 192, {3, 0, 0, 8}},       // the sum of the dedicated input
      {18, 8 + 8 + 64, {1, 0, 1, 8}},    // with priority 1
      {14, 24 + 128, {2, 0, 2, 8}},      // priority 2 carried to the top of the priority bits
      {17, 0, {3, 0, 0, 0}},             // no sum of the input: the plain fields
      {17, 5 + 16 + 192, {3, 0, 2, 5}},
      {11, 8 + 192, {3, 0, 1, 0}},       // not a second-speed mode: the plain fields
      {21, 24 + 128, {2, 0, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ImageEnv env(F::KOB, 49, true);
    DriveConfig rec = BaseRecord();
    rec.OpMode = OpModeCode::KwlMode;
    rec.CommandMode = 21;
    rec.FlexIO[3] = {3, 0, 0, 0};
    DriveConfig sent = rec;
    ImageBytes image = BuildDownloadImage(env.st, sent).image;
    ASSERT_FALSE(image.empty());
    image[44] = static_cast<uint8_t>(c.mode);
    image[80] = c.byte;
    Resum(image);
    ASSERT_TRUE(ParseUploadImage(env.st, image, env.hooks).ok);
    EXPECT_TRUE(SamePoint(env.st.doc.Current().FlexIO[3], c.point3)) << PointText(env.st.doc.Current().FlexIO[3]);
  }
}

// A record put into a second-speed mode by a form without points keeps point
// #3 at its default (state 3, priority 2, function 0), and the byte of any
// other plain point there may read as the change-speed input. The mode gives
// the point its meaning: each goes as its plain sum, the upload gives the
// mode's input back, and sending that again gives the same bytes.
TEST(SecondSpeedPointTest, PlainPointsOfASecondSpeedModeAreSentAsTheirSums) {
  struct Case {
    FlexIOPoint point3;
    uint8_t byte;
    FlexIOPoint back;
  };
  const Case cases[] = {
      {{3, 0, 2, 0}, 16 + 192, {3, 0, 1, 8}},  // the default
      {{3, 0, 1, 0}, 8 + 192, {3, 0, 0, 8}},   // reads as the input the forms store
      {{1, 0, 3, 0}, 24 + 64, {1, 0, 2, 8}},
      {{2, 0, 2, 5}, 5 + 16 + 128, {2, 0, 2, 5}},  // a limit: its low bits are no change-speed input
      {{3, 1, 2, 0}, 32 + 16 + 192, {3, 1, 2, 0}},  // an output stays one
  };
  for (const FlexDrive& d : kFlexDrives) {
    for (int mode : {13, 14, 17, 18}) {
      for (int opMode : {OpModeCode::KwlMode, OpModeCode::HardwareMode}) {
        for (const Case& c : cases) {
          SCOPED_TRACE(std::string(d.name) + " mode " + std::to_string(mode) + " op " + std::to_string(opMode) +
                       " byte " + std::to_string(c.byte));
          ImageEnv env(d.family, d.model, true);
          DriveConfig rec = BaseRecord();
          rec.OpMode = opMode;
          rec.CommandMode = mode;
          DecodeControlMode(rec);
          if (opMode == OpModeCode::HardwareMode) rec.ControlClass = ControlMode::AnalogVel;
          rec.FlexIO[1] = {3, 0, 0, 0};
          rec.FlexIO[2] = {3, 0, 0, 0};
          rec.FlexIO[3] = c.point3;
          rec.FlexIO[4] = {1, 1, 2, 0};
          DriveConfig sent = rec;
          const ImageBuildResult built = BuildDownloadImage(env.st, sent);
          ASSERT_TRUE(built.ok()) << built.Message();
          EXPECT_EQ(built.image.at(size_t(d.pointByte + 2)), c.byte);
          EXPECT_EQ(built.image.at(size_t(d.pointByte + 3)), 2 * 8 + 32 + 64);

          env.st.doc.Current() = DriveConfig{};
          ASSERT_TRUE(ParseUploadImage(env.st, built.image, env.hooks).ok);
          DriveConfig back = env.st.doc.Current();
          EXPECT_TRUE(SamePoint(back.FlexIO[3], c.back)) << PointText(back.FlexIO[3]);
          const ImageBuildResult again = BuildDownloadImage(env.st, back);
          ASSERT_TRUE(again.ok()) << again.Message();
          EXPECT_EQ(again.image.at(size_t(d.pointByte + 2)), c.byte);
        }
      }
    }
  }
}

// A change-speed input where the command mode does not make one, one whose
// sum would run into the direction bit, or a part beyond its bits cannot come
// back: refused, named.
TEST(SecondSpeedPointTest, AChangeSpeedInputTheModeDoesNotGiveIsRefused) {
  struct Case {
    int mode, point;
    FlexIOPoint p;
    std::string value;
  };
  const std::string only = " (only command modes 13, 14, 17 and 18 make point 3 the change-speed input)";
  const Case cases[] = {
      {11, 3, {3, 0, 0, 8}, "function 80, priority 0, state 3, input" + only},
      {21, 3, {3, 0, 2, 8}, "function 80, priority 2, state 3, input" + only},
      {13, 4, {3, 0, 0, 8}, "function 80, priority 0, state 3, input" + only},
      {13, 3, {3, 0, 3, 8}, "function 80, priority 3, state 3, input"},
      {13, 3, {3, 1, 0, 9}, "function 90, priority 0, state 3, output"},
      {17, 3, {3, 0, 4, 0}, "function 0, priority 4, state 3, input"},
      {17, 2, {3, 2, 0, 0}, "function 0, priority 0, state 3, direction 2"},
      {13, 1, {4, 0, 0, 1}, "function 10, priority 0, state 4, input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " point " + std::to_string(c.point));
    ImageEnv env(F::KOB, 49, true);
    DriveConfig rec = BaseRecord();
    rec.OpMode = OpModeCode::KwlMode;
    rec.CommandMode = c.mode;
    if (c.mode == 13) rec.FlexIO[3] = {3, 0, 0, 8};  // the mode's own input
    rec.FlexIO[size_t(c.point)] = c.p;
    const ImageBuildResult r = BuildDownloadImage(env.st, rec);
    ASSERT_EQ(r.misfits.size(), 1u);
    EXPECT_EQ(r.misfits[0].field, "FlexIO point " + std::to_string(c.point));
    EXPECT_EQ(r.misfits[0].value, c.value);
    EXPECT_TRUE(r.image.empty());
  }
}

// ---- names -------------------------------------------------------------------------

struct NameCase {
  const char* name;  // UTF-8, as the record holds it
  std::vector<uint8_t> bytes;  // what the drive receives; empty: refused
};
const NameCase kNames[] = {
    {"caf\xC3\xA9", {'c', 'a', 'f', 0xE9}},
    {"\xE2\x82\xAC" "5 motor", {0x80, '5', ' ', 'm', 'o', 't', 'o', 'r'}},           // euro sign
    {"Gr\xC3\xB6\xC3\x9F" "e \xE2\x80\x93 2", {'G', 'r', 0xF6, 0xDF, 'e', ' ', 0x96, ' ', '2'}},  // en dash
    {"\xC5\xA0koda \xE2\x84\xA2", {0x8A, 'k', 'o', 'd', 'a', ' ', 0x99}},           // S caron, trade mark
    {"ABCDEFGHIJKL\xC3\xA9XYZ", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 0xE9}},
    {"\xCE\xA9 motor", {}},        // Greek omega: not in the code page
    {"motor \xF0\x9F\x99\x82", {}},  // beyond the basic plane
    {"bad \xFF byte", {}},         // not UTF-8
};

std::vector<uint8_t> Padded(std::vector<uint8_t> b, size_t n) {
  if (b.size() > n) b.resize(n);
  while (b.size() < n) b.push_back(' ');
  return b;
}

TEST(ImageNameTest, NamesTravelInWindows1252OrAreRefused) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    // A separate motor: both names; an integrated drive: the catalogue name after a zero.
    for (int layout = 0; layout < 3; ++layout) {
      ImageEnv plain(F::ZVx, 20);
      ImageEnv kob(F::KOB, 49);
      ImageEnv keva(F::KEVA5, 60);
      ImageEnv& env = layout == 0 ? plain : layout == 1 ? kob : keva;
      DriveConfig rec = BaseRecord();
      rec.Custom.partNo = c.name;
      rec.Motor.PartNoX = c.name;
      const ImageBuildResult r = layout == 2 ? BuildDownloadImageKEVA(env.st, rec) : BuildDownloadImage(env.st, rec);
      if (c.bytes.empty()) {
        ASSERT_FALSE(r.ok()) << layout;
        std::vector<std::string> fields;
        for (const auto& m : r.misfits) fields.push_back(m.field);
        EXPECT_EQ(fields, (std::vector<std::string>{"Custom.partNo", "Motor.PartNoX"})) << layout;
        EXPECT_EQ(r.misfits.at(0).value, "\"" + std::string(c.name) + "\"");
        continue;
      }
      ASSERT_TRUE(r.ok()) << layout << ": " << r.Message();
      const std::vector<uint8_t> custom(r.image.begin() + 110, r.image.begin() + 123);
      EXPECT_EQ(custom, Padded(c.bytes, 13)) << layout;
      const std::vector<uint8_t> catalogue(r.image.begin() + 146, r.image.begin() + 159);
      if (layout == 1) {
        std::vector<uint8_t> kobName{0};
        const std::vector<uint8_t> first12 = Padded(c.bytes, 12);
        kobName.insert(kobName.end(), first12.begin(), first12.end());
        EXPECT_EQ(catalogue, kobName);
      } else {
        EXPECT_EQ(catalogue, Padded(c.bytes, 13)) << layout;
      }
    }
  }
}

// The address character is the first character of the address, one byte.
TEST(ImageNameTest, AddressCharacterTravelsInWindows1252BothWays) {
  ImageEnv env(F::ZVx, 20);
  DriveConfig rec = BaseRecord();
  rec.RS485Address = "\xC3\x88";  // E grave, byte C8
  ImageBuildResult r = BuildDownloadImage(env.st, rec);
  ASSERT_TRUE(r.ok()) << r.Message();
  EXPECT_EQ(r.image[49], 0xC8);
  env.st.doc.Current() = DriveConfig{};
  ASSERT_TRUE(ParseUploadImage(env.st, r.image, env.hooks).ok);
  EXPECT_EQ(env.st.doc.Current().RS485Address, "\xC3\x88");

  rec.RS485Address = "\xCE\xA9";  // omega: no byte
  r = BuildDownloadImage(env.st, rec);
  ASSERT_EQ(r.misfits.size(), 1u);
  EXPECT_EQ(r.misfits[0].field, "RS485Address");
}

// ---- idle current ------------------------------------------------------------------------

// The percentage is limited in its 15-digit text form and rounded half to even:
// 0.46 A of 0.80 A is 57.5 % there, so 58 %.
TEST(ImageIdleCurrentTest, PercentageGoesThroughItsTextFormBeforeRounding) {
  struct Case {
    int run, idle;  // hundredths of an ampere, as the image holds them
    int pct;
  };
  const Case cases[] = {
      {80, 46, 58},    // 57.49999999999999 as a double
      {200, 113, 56},  // 56.5: the even neighbour below
      {200, 115, 58},  // 57.5
      {300, 100, 33},  // 33.33...
      {10, 9, 90},     // above 90 % is 90
      {100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.idle) + " of " + std::to_string(c.run));
    for (bool keva : {false, true}) {
      ImageEnv env(keva ? F::KEVA5 : F::ZVx, keva ? 60 : 20);
      DriveConfig rec = BaseRecord();
      ImageBytes image = keva ? BuildDownloadImageKEVA(env.st, rec).image : BuildDownloadImage(env.st, rec).image;
      ASSERT_FALSE(image.empty());
      image[12] = uint8_t(c.run / 256);
      image[13] = uint8_t(c.run % 256);
      image[14] = uint8_t(c.idle / 256);
      image[15] = uint8_t(c.idle % 256);
      Resum(image);
      const ImageDecodeResult r =
          keva ? ParseUploadImageKEVA(env.st, image, env.hooks) : ParseUploadImage(env.st, image, env.hooks);
      ASSERT_TRUE(r.ok) << r.message;
      EXPECT_EQ(env.st.doc.Current().IdleCurrentPct, c.pct) << (keva ? "KEVA" : "other");
    }
  }
}

}  // namespace
}  // namespace zq
