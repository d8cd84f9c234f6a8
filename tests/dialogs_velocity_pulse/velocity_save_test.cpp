// A second-speed velocity mode chosen in the velocity dialog of a drive with
// fixed I/O can be saved: the record keeps its default configurable points,
// and the file carries them as their plain sums and gives them back.
#include <QCheckBox>
#include <QPushButton>

#include "files/ConfigFile.h"
#include "velocity_fixture.h"

namespace zq::test {
namespace {

using VelocitySave = VelocityTest;

TEST_F(VelocitySave, ChangeSpeedThenSaveKeepsTheDefaultPoints) {
  struct Case {
    bool analog, run;
    int mode;
  };
  for (const Case& c : {Case{false, false, 17}, Case{false, true, 18}, Case{true, false, 13}, Case{true, true, 14}}) {
    SCOPED_TRACE(c.mode);
    InitVars(host.app);
    Rec().AnalogVelocity = Rec().RunStopInput = Rec().UseSpeed2 = false;
    const DriveConfig before = Rec();
    VelocityDialog& d = OpenVelocity();
    auto& ui = d.form();
    if (c.analog) Click(ui.chkAnalog);
    if (c.run) Click(ui.chkRunStop);
    Click(ui.chk2Speeds);
    Click(ui.OK);
    ASSERT_EQ(Rec().CommandMode, c.mode);

    cfgfile::SaveHeader h;
    h.version = "3.3.10";
    std::string text;
    ASSERT_NO_THROW(text = cfgfile::WriteConfigFile(h, host.app.doc.Configs));
    EXPECT_NE(text.find("\r\n192,192,208,112\r\n"), std::string::npos);

    // Opened again for this drive (no configurable points): the same record points.
    cfgfile::ReadResult back = cfgfile::ReadConfigFile(text, {});
    cfgfile::TakePointsAsWritten(back);
    EXPECT_EQ(back.configs[0].CommandMode, c.mode);
    for (int n = 1; n <= kFlexIOPoints; ++n) {
      const FlexIOPoint &a = back.configs[0].FlexIO[size_t(n)], &b = before.FlexIO[size_t(n)];
      EXPECT_TRUE(a.State == b.State && a.InputOrOutput == b.InputOrOutput && a.Priority == b.Priority &&
                  a.IOFunction == b.IOFunction)
          << "point " << n;
    }
  }
}

}  // namespace
}  // namespace zq::test
