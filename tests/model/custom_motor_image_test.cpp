// Images of the integrated drives (KOB, DAV) built with a custom motor carry
// the motor's lead angle in bytes 24..27, where their other images carry the
// sub-model and the accel/decel current: reading one keeps the record's own.
#include <gtest/gtest.h>

#include "image_test_fixture.h"
#include "model/ParameterImage.h"

namespace zq {
namespace {

using testing::BaseRecord;
using testing::ImageEnv;
using F = DriveFamilyCode;

struct Case {
  const char* name;
  F family;
  int model;
  bool custom;
};

TEST(IntegratedCustomMotorImage, KeepsTheRecordsSubModelAndAccelCurrent) {
  const Case table[] = {
      {"KOB, custom motor", F::KOB, 49, true},
      {"KOB11, custom motor", F::KOB, 170, true},
      {"DAV, custom motor", F::DAV, 128, true},
      {"KOB, catalogue motor", F::KOB, 49, false},
      {"DAV, catalogue motor", F::DAV, 128, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    ImageEnv env(c.family, c.model);
    DriveConfig rec = BaseRecord();
    rec.NoiseFilter = 1800;
    rec.UseCustomMotor = c.custom;
    rec.Custom.LeadangleRps = 25;   // 6000: low byte 112
    rec.Custom.LeadangleDeg = 120;  // would read as 1.20 A
    rec.AccelDecelCurrent = 2.0;
    env.st.sel.SubModelID = 3;
    const ImageBuildResult built = BuildDownloadImage(env.st, rec);
    ASSERT_TRUE(built.ok()) << built.Message();
    ASSERT_EQ(built.image[25], c.custom ? 112 : 3);

    // The record the upload lands in: sub-model 9, 0.5 A.
    DriveConfig target = rec;
    target.AccelDecelCurrent = 0.5;
    env.st.doc.Current() = target;
    env.st.sel.SubModelID = 9;
    ASSERT_TRUE(ParseUploadImage(env.st, built.image, env.hooks).ok);

    const int sub = c.custom ? 9 : 3;
    EXPECT_EQ(env.st.sel.SubModelID, sub);
    EXPECT_DOUBLE_EQ(env.st.doc.Current().AccelDecelCurrent, c.custom ? 0.5 : 2.0);
    ASSERT_FALSE(env.hooks.calls.empty());
    EXPECT_EQ(env.hooks.calls.front(),
              "GetKOBPartNoX " + std::to_string(c.model) + " " + std::to_string(sub));
  }
}

}  // namespace
}  // namespace zq
