#include <gtest/gtest.h>

#include "model/ControlModeCodec.h"

namespace zq {
namespace {

struct Choices { bool analog, run, speed2; };

// The eight velocity modes and the choices they stand for.
const struct { int32_t mode; Choices ch; } kVelocityModes[] = {
    {11, {true, false, false}}, {12, {true, true, false}},  {13, {true, false, true}},
    {14, {true, true, true}},   {15, {false, false, false}}, {16, {false, true, false}},
    {17, {false, false, true}}, {18, {false, true, true}}};

TEST(ControlModeCodec, EncodeEveryCombination) {
  for (const auto& v : kVelocityModes) {
    DriveConfig c;
    c.CommandMode = 11;  // as the velocity dialogs store it
    c.AnalogVelocity = v.ch.analog;
    c.RunStopInput = v.ch.run;
    c.UseSpeed2 = v.ch.speed2;
    // The image folds the same way, whatever the record's command mode holds.
    EXPECT_EQ(FoldedVelocityMode(c), v.mode);
    c.CommandMode = ControlMode::PointToPoint;
    EXPECT_EQ(FoldedVelocityMode(c), v.mode);
    c.CommandMode = 11;
    EncodeControlMode(c);
    EXPECT_EQ(c.CommandMode, v.mode);
    EXPECT_EQ(c.ControlClass, 11);
  }
}

TEST(ControlModeCodec, DecodeEveryCombinationAndBackAgain) {
  for (const auto& v : kVelocityModes) {
    DriveConfig c;
    c.CommandMode = v.mode;
    c.ControlClass = 11;
    c.AnalogVelocity = !v.ch.analog;  // stale choices must be overwritten
    c.RunStopInput = !v.ch.run;
    c.UseSpeed2 = !v.ch.speed2;
    DecodeControlMode(c);
    EXPECT_EQ(c.AnalogVelocity, v.ch.analog) << v.mode;
    EXPECT_EQ(c.RunStopInput, v.ch.run) << v.mode;
    EXPECT_EQ(c.UseSpeed2, v.ch.speed2) << v.mode;
    EXPECT_EQ(c.ControlClass, v.mode);
    // A velocity dialog stores 11 and encodes: the same mode comes back.
    c.CommandMode = 11;
    EncodeControlMode(c);
    EXPECT_EQ(c.CommandMode, v.mode);
    EXPECT_EQ(c.ControlClass, 11);
  }
}

TEST(ControlModeCodec, ModesOutsideTheVelocityGroup) {
  for (int32_t mode : {7, 10, 21, 22, 16}) {
    DriveConfig c;
    c.CommandMode = mode;
    c.ControlClass = 11;
    c.AnalogVelocity = true;
    c.RunStopInput = false;
    c.UseSpeed2 = true;
    EncodeControlMode(c);
    EXPECT_EQ(c.CommandMode, mode);
    EXPECT_EQ(c.ControlClass, mode);
    EXPECT_TRUE(c.AnalogVelocity);
    EXPECT_FALSE(c.RunStopInput);
    EXPECT_TRUE(c.UseSpeed2);
  }
  for (int32_t mode : {7, 21}) {
    DriveConfig c;
    c.CommandMode = mode;
    c.AnalogVelocity = false;
    c.RunStopInput = true;
    c.UseSpeed2 = true;
    DecodeControlMode(c);
    EXPECT_FALSE(c.AnalogVelocity);
    EXPECT_TRUE(c.RunStopInput);
    EXPECT_TRUE(c.UseSpeed2);
    EXPECT_EQ(c.ControlClass, mode);
  }
  DriveConfig c;
  c.CommandMode = 19;
  c.RunStopInput = c.UseSpeed2 = true;
  DecodeControlMode(c);
  EXPECT_TRUE(c.AnalogVelocity);
  EXPECT_FALSE(c.RunStopInput);
  EXPECT_FALSE(c.UseSpeed2);
  EXPECT_EQ(c.ControlClass, 19);
}

// A velocity record: class 11 as the dialogs store it, 12..18 as a decoded
// upload leaves it; every other class is not.
TEST(ControlModeCodec, VelocityRecordByClass) {
  for (int32_t cls = 0; cls <= 25; ++cls) {
    DriveConfig c;
    c.ControlClass = cls;
    c.CommandMode = 21;  // the question is the class's, not the command mode's
    EXPECT_EQ(IsVelocityRecord(c), cls >= 11 && cls <= 18) << cls;
    // The summary's own rule takes class 10 as well, and only that one more.
    EXPECT_EQ(IsVelocitySummaryClass(c), cls >= 10 && cls <= 18) << cls;
  }
  for (int32_t mode = 11; mode <= 18; ++mode) {
    DriveConfig c;
    c.CommandMode = mode;
    DecodeControlMode(c);
    EXPECT_TRUE(IsVelocityRecord(c)) << mode;
    c.CommandMode = ControlMode::AnalogVel;
    EncodeControlMode(c);
    EXPECT_TRUE(IsVelocityRecord(c)) << mode;
    EXPECT_EQ(c.CommandMode, mode);
  }
}

}  // namespace
}  // namespace zq
