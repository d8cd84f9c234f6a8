// The configuration file format: written forms, the 16-record layout against a
// fixture written by hand, the layouts of older versions, failures with their
// lines, and the values that need care (quotes in names, packed I/O points,
// the largest field values).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <time.h>

#include "files/ConfigFile.h"

using namespace zq;
using namespace zq::cfgfile;

namespace {

// Opens in binary mode so that the CRLF line ends reach the caller unchanged; the byte-for-byte
// test compares against exactly these bytes. A fixture that cannot be opened is reported by name
// and comes back as an empty string, because EXPECT_TRUE does not stop the test.
std::string ReadFixture(const std::string& name) {
  std::ifstream f(std::string(ZQ_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(f.good()) << name;
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Records that differ from anything the fixtures hold, so that a field the
// reader leaves alone is seen.
Records Previous() {
  Records r;
  // All sixteen records get the same values. A test that expects 44 as NodeID or 1234 as
  // NoiseFilter is therefore stating that the reader did not touch the field.
  for (auto& c : r) {
    c.Unconfigured = true;
    c.ConfigName = "previous";
    c.CanBitRate = 5;
    c.NodeID = 44;
    c.AccelDecelCurrent = 9.5;
    c.StepSmoothingFilterNotUsed = false;
    c.FallingEdge = true;
    c.ReverseMotor = true;
    c.NoiseFilter = 1234;
    c.Custom.Volts = 24;
    c.Motor.PartNoX = "PREVIOUS";
    // Points are numbered from 1, so index 0 is left alone. The four values are State,
    // InputOrOutput, Priority and IOFunction, in that order; the older-version checks look for
    // State 2 and function 5 to tell that a file had no points line.
    for (int n = 1; n <= kFlexIOPoints; ++n) c.FlexIO[n] = FlexIOPoint{2, 1, 1, 5};
  }
  return r;
}

int LineOf(const std::string& text, const std::string& needle) {
  const size_t at = text.find(needle);
  EXPECT_NE(at, std::string::npos) << needle;
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// Returns the failure instead of letting it pass, so that callers can check its kind and line with
// ordinary expectations.
FileFailure ReadFailure(const std::string& bytes) {
  try {
    ReadConfigFile(bytes, Previous());
  } catch (const FileFailure& f) {
    return f;
  }
  ADD_FAILURE() << "the file was read without failure";
  return FileFailure(FailureKind::Unstorable, 0, "");
}

}  // namespace

// ---- written forms ------------------------------------------------------------

TEST(ConfigFileFormat, NumbersAreWrittenInTheInvariantForm) {
  // `digits` is the number of significant digits: 15 for values held as double, 7 for those held
  // as float. With 7 digits 0.1f gives .1, although its exact value as a double is slightly more
  // than 0.1.
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  // The rows fix these rules: no zero before the decimal point, no sign on negative zero, a signed
  // exponent of at least two digits, and small numbers such as 0.000243 written out while 1.5e-5
  // takes an exponent. DBL_MAX is about 1.797693134862316E+308; rounded to 15 digits it would end
  // in 232 and lie above the largest double, so the writer has to end it in 231.
  const Case cases[] = {
      {0.4, 15, ".4"},
      {-0.25, 15, "-.25"},
      {0, 15, "0"},
      {-0.0, 15, "0"},
      {10, 15, "10"},
      {1e16, 15, "1E+16"},
      {1.5e-5, 15, "1.5E-05"},
      {0.000243, 15, ".000243"},
      {123456789012345678.0, 15, "1.23456789012346E+17"},
      {1.0 / 3.0, 15, ".333333333333333"},
      {-2.0 / 3.0, 15, "-.666666666666667"},
      {1e-300, 15, "1E-300"},
      {DBL_MAX, 15, "1.79769313486231E+308"},  // rounding up would not read back
      {-DBL_MAX, 15, "-1.79769313486231E+308"},
      {0.1f, 7, ".1"},
      {1.0f / 3.0f, 7, ".3333333"},
      {FLT_MAX, 7, "3.402823E+38"},
      {12.5, 7, "12.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.digits), c.text) << c.value;
  // NaN and infinity have no written form. The reading side agrees: the next test has "inf" and
  // "nan" refused as numbers.
  EXPECT_THROW(FormatDouble(NAN), FileFailure);
  EXPECT_THROW(FormatDouble(INFINITY), FileFailure);
}

TEST(ConfigFileFormat, NumbersAreReadWithOrWithoutLeadingZero) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A digit is needed on at least one side of the point, so "7." and ".4" are numbers and "." is
  // not. The whole text must be used up: "1 2", "1E" and "0x10" fail although each begins with a
  // valid number. A comma is no decimal sign, since it separates items in the file.
  const Case cases[] = {
      {".4", true, 0.4},     {"0.4", true, 0.4},  {"-.25", true, -0.25}, {"+3", true, 3},
      {"1E+16", true, 1e16}, {"1.5E-05", true, 1.5e-5}, {"2e3", true, 2000}, {"7.", true, 7},
      {"", false, 0},        {".", false, 0},     {"1,5", false, 0},     {"abc", false, 0},
      {"1E", false, 0},      {"inf", false, 0},   {"nan", false, 0},     {"0x10", false, 0},
      {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    // The value is compared only where the parse succeeds; what a refused text leaves in `v` is
    // not part of the contract tested here.
    double v = -1;
    bool overflow = false;
    EXPECT_EQ(ParseNumber(c.text, v, overflow), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  double v = 0;
  bool overflow = false;
  // A well-formed number that is too large returns true and sets the flag. This keeps it apart
  // from text that is no number: the damaged-files test expects Overflow for 1E+400 and
  // TypeMismatch for "fifty".
  EXPECT_TRUE(ParseNumber("1E+400", v, overflow));
  EXPECT_TRUE(overflow);
}

// ---- the newest layout ----------------------------------------------------------

TEST(ConfigFileFormat, HandWrittenSixteenRecordFileReadsIntoTheExpectedRecords) {
  const std::string bytes = ReadFixture("sixteen.zq");
  // Reading starts from Previous(), so the expectations below hold only if the reader replaces
  // those values. Unconfigured, for example, goes in as true and must come out false.
  const ReadResult r = ReadConfigFile(bytes, Previous());

  EXPECT_EQ(r.versionText, "3.3.10");
  EXPECT_TRUE(r.hasInterfaceLines);
  EXPECT_FALSE(r.ethernet);
  EXPECT_EQ(r.subModelIndex, -1);
  EXPECT_EQ(r.modelIndex, 12);
  EXPECT_EQ(r.modelComment, "; drive model");
  // ASSERT rather than EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(r.multipleConfigs.has_value());
  EXPECT_TRUE(*r.multipleConfigs);
  EXPECT_EQ(r.recordCount, 16);

  // Record 0 has a value of its own in every field: each one in its place.
  const DriveConfig& c = r.configs[0];
  EXPECT_FALSE(c.Unconfigured);
  EXPECT_EQ(c.Speed, 1.25);
  EXPECT_EQ(c.Speed2, 2.5);
  EXPECT_EQ(c.Accel, 30);
  EXPECT_EQ(c.Decel, 40);
  EXPECT_TRUE(c.AnalogVelocity);
  EXPECT_FALSE(c.UseSpeed2);
  EXPECT_TRUE(c.RunStopInput);
  EXPECT_EQ(c.RunCurrent, 3.5);
  EXPECT_EQ(c.IdleCurrentPct, 50);
  EXPECT_EQ(c.IdleCurrentDelay, 0.4);
  EXPECT_TRUE(c.UseCustomMotor);
  EXPECT_EQ(c.Custom.partNo, "CUSTOM-1");
  EXPECT_EQ(c.Custom.Current, 1.8);
  EXPECT_EQ(c.Custom.Torque, 62.5);
  EXPECT_EQ(c.Custom.TorqueUnit, 0);
  EXPECT_EQ(c.Custom.Inertia, 1.5e-5);
  EXPECT_EQ(c.Custom.InertiaUnit, 1);
  EXPECT_EQ(c.Custom.HarmonicGain, 7);
  EXPECT_EQ(c.Custom.Harmonicphase, 11);
  EXPECT_EQ(c.Custom.R, 0.65);
  EXPECT_EQ(c.Custom.L, 1.2);
  EXPECT_EQ(c.Custom.LeadangleRps, 12);
  EXPECT_EQ(c.Custom.LeadangleDeg, 13);
  EXPECT_EQ(c.Custom.Volts, 48);
  EXPECT_EQ(c.Motor.PartNoX, "HT23-401");
  EXPECT_EQ(c.Motor.partNo, "");  // the open command copies PartNoX into it
  EXPECT_EQ(c.Motor.Current, 2.9);
  EXPECT_EQ(c.Motor.Torque, 125);
  EXPECT_EQ(c.Motor.TorqueUnit, 0);
  EXPECT_EQ(c.Motor.Inertia, 0.000243);
  EXPECT_EQ(c.Motor.InertiaUnit, 0);
  EXPECT_EQ(c.Motor.HarmonicGain, 14);
  EXPECT_EQ(c.Motor.Harmonicphase, 15);
  EXPECT_EQ(c.Motor.R, 1.1);
  EXPECT_EQ(c.Motor.L, 3.4);
  EXPECT_EQ(c.Motor.LeadangleRps, 16);
  EXPECT_EQ(c.Motor.LeadangleDeg, 17);
  EXPECT_EQ(c.Motor.PWMmaxPct, 90);
  EXPECT_EQ(c.LoadInertia, 0.00012);
  EXPECT_EQ(c.InertiaUnitIndex, 2);
  EXPECT_TRUE(c.UseInertiaRatio);
  EXPECT_EQ(c.InertiaRatio, 3);
  EXPECT_EQ(c.MaxSpeed, 50);
  EXPECT_EQ(c.QuickDecel, 3000);
  EXPECT_TRUE(c.Smoothing);
  EXPECT_FALSE(c.Damping);
  EXPECT_TRUE(c.EncoderDirection);
  EXPECT_FALSE(c.SingleEnded);
  EXPECT_EQ(c.EncoderResolution, 4000);
  EXPECT_EQ(c.StallTorquePct, 85);
  EXPECT_FALSE(c.StallDetect);
  EXPECT_TRUE(c.StallPrevention);
  EXPECT_FALSE(c.HardStopFault);
  EXPECT_EQ(c.HardStopTime, 250);
  // These two are held in single precision, hence the f suffix. 12.5 and 100.25 are exact in
  // binary and would match either way, but the extremes in record 9 would not compare equal to a
  // double literal.
  EXPECT_EQ(c.ReportedSpeed, 12.5f);
  EXPECT_EQ(c.ReportedAccel, 100.25f);
  EXPECT_EQ(c.BrakeDelay, 100);
  EXPECT_EQ(c.BrakeEngageDelay, 150);
  EXPECT_EQ(c.CommandMode, 7);
  EXPECT_EQ(c.ControlClass, 7);
  EXPECT_EQ(c.OpMode, 3);
  EXPECT_EQ(c.PulseType, 1);
  EXPECT_TRUE(c.DirectionSense);
  EXPECT_EQ(c.StepsPerRev, 20000);
  EXPECT_EQ(c.StepFilterFreq, 2000000);
  EXPECT_EQ(c.EnableInput, 2);
  EXPECT_EQ(c.AlarmResetInput, 1);
  EXPECT_EQ(c.LimitInputs, 3);
  EXPECT_EQ(c.FaultOutput, 1);
  EXPECT_EQ(c.MotionOutput, 2);
  EXPECT_EQ(c.BrakeOutput, 3);
  EXPECT_EQ(c.NoiseFilter, 2000);
  // State 3 with everything else 0 is what a stored byte of 192 unpacks to, 3 times 64.
  for (int n = 1; n <= kFlexIOPoints; ++n) {
    EXPECT_EQ(c.FlexIO[n].State, 3);
    EXPECT_EQ(c.FlexIO[n].InputOrOutput, 0);
    EXPECT_EQ(c.FlexIO[n].Priority, 0);
    EXPECT_EQ(c.FlexIO[n].IOFunction, 0);
  }
  EXPECT_EQ(c.AnalogRange, 1);
  EXPECT_TRUE(c.VelocityConfigured);
  EXPECT_EQ(c.AnalogDeadband, 30);
  EXPECT_EQ(c.AnalogFilter, 2000);
  EXPECT_EQ(c.ImageParam56, 56);
  EXPECT_EQ(c.CmdScale, -2.5);
  EXPECT_EQ(c.CmdOffset, -150);
  EXPECT_EQ(c.RegenOhms, 33);
  EXPECT_EQ(c.RegenWatts, 100);
  EXPECT_EQ(c.RegenPeakTime, 0.5);
  EXPECT_TRUE(c.RegenExternal);
  EXPECT_EQ(c.RS485Address, "1");
  EXPECT_EQ(c.TxDelay, 5);
  EXPECT_EQ(c.BitRate, 2);
  EXPECT_EQ(c.ProtocolFlags, 5);
  EXPECT_EQ(c.ConfigName, "Switch Position 0 Configuration");
  EXPECT_EQ(c.FileSpareLong, 27);
  EXPECT_EQ(c.NodeID, 5);
  EXPECT_EQ(c.CanBitRate, 3);
  EXPECT_EQ(c.AccelDecelCurrent, 1.5);
  EXPECT_FALSE(c.StepSmoothingFilterNotUsed);
  EXPECT_TRUE(c.FallingEdge);
  EXPECT_FALSE(c.ReverseMotor);

  // The other records, by what sets them apart.
  struct Row {
    // `points` counts from 0 while FlexIO counts from 1, so the comparison loop below shifts the
    // index by one.
    int index;
    const char* name;
    int commandMode, controlClass, opMode;
    int nodeID, canBitRate;
    std::array<FlexIOPoint, 4> points;
  };
  const FlexIOPoint none{3, 0, 0, 0};
  // Names are expected in UTF-8 although the file holds one byte per character: byte 80 must
  // become the three bytes E2 82 AC. Record 1 shows the packing of points, function + 8 * priority
  // + 32 * output + 64 * state: its second point {2, 1, 2, 1} is 1 + 16 + 32 + 128 = 177. Its
  // third byte, 200, would unpack to priority 1 and function 0 in another command mode; mode 13
  // makes it function 8. ControlClass need not equal CommandMode: modes 13 and 15 go with class 11
  // here.
  const Row rows[] = {
      // Mode 13: point #3 is the change-speed input, its byte the plain sum 8 + 192.
      {1, "Conveyor F\xc3\xb6rderband", 13, 11, 8, 0, 0,
       {FlexIOPoint{3, 0, 0, 1}, FlexIOPoint{2, 1, 2, 1}, FlexIOPoint{3, 0, 0, 8}, FlexIOPoint{2, 0, 2, 6}}},
      {2, "Axis 2 CANopen", 21, 21, 2, 3, 2, {none, none, none, none}},
      {3, "Press 'fast' ^1 \xe2\x82\xac", 22, 22, 8, 0, 0, {none, none, none, none}},  // byte 80: euro sign
      {4, "DAV node 127", 21, 21, 2, 127, 7,
       {FlexIOPoint{3, 0, 3, 1}, FlexIOPoint{1, 1, 1, 4}, FlexIOPoint{1, 0, 1, 3}, none}},
      {5, "Switch Position 5 Configuration", 7, 7, 3, 0, 0, {none, none, none, none}},
      {6, "Motor \xc3\x98 axis", 21, 21, 2, 6, 4, {none, none, none, none}},
      {7, "Switch Position 7 Configuration", 21, 21, 2, 0, 0,
       {FlexIOPoint{1, 1, 0, 1}, FlexIOPoint{2, 1, 0, 1}, FlexIOPoint{2, 0, 0, 5}, FlexIOPoint{1, 0, 0, 7}}},
      {8, "Switch Position 8 Configuration", 15, 11, 3, 0, 0, {none, none, none, none}},
      {9, "Extremes", INT32_MAX, INT32_MAX, INT32_MIN, 32767, -32768,
       {FlexIOPoint{3, 1, 3, 1}, FlexIOPoint{3, 1, 2, 7}, FlexIOPoint{3, 1, 3, 1}, FlexIOPoint{3, 1, 2, 7}}},
      {15, "Switch Position F Configuration", 7, 7, 3, 0, 0, {none, none, none, none}},
  };
  for (const Row& row : rows) {
    // Adds the record's index to each failure message below, which would otherwise not tell the
    // rows apart.
    SCOPED_TRACE(row.index);
    const DriveConfig& k = r.configs[row.index];
    EXPECT_EQ(k.ConfigName, row.name);
    EXPECT_EQ(k.CommandMode, row.commandMode);
    EXPECT_EQ(k.ControlClass, row.controlClass);
    EXPECT_EQ(k.OpMode, row.opMode);
    EXPECT_EQ(k.NodeID, row.nodeID);
    EXPECT_EQ(k.CanBitRate, row.canBitRate);
    EXPECT_FALSE(k.Unconfigured);
    for (int n = 0; n < 4; ++n) {
      const FlexIOPoint& p = k.FlexIO[n + 1];
      const FlexIOPoint& e = row.points[n];
      EXPECT_EQ(p.State, e.State) << "point " << n + 1;
      EXPECT_EQ(p.InputOrOutput, e.InputOrOutput) << "point " << n + 1;
      EXPECT_EQ(p.Priority, e.Priority) << "point " << n + 1;
      EXPECT_EQ(p.IOFunction, e.IOFunction) << "point " << n + 1;
    }
  }
  // The largest values.
  const DriveConfig& x = r.configs[9];
  EXPECT_EQ(x.Speed, 1e16);
  // The largest 15-digit value that still fits a double, and the form in which the writer puts
  // DBL_MAX.
  EXPECT_EQ(x.Accel, 1.79769313486231e308);
  EXPECT_EQ(x.IdleCurrentPct, INT32_MAX);
  // The smallest subnormal double in 15 digits. The reader has to accept it and not report it as
  // out of range or turn it into 0.
  EXPECT_EQ(x.Custom.Inertia, 4.94065645841247e-324);
  EXPECT_EQ(x.Custom.TorqueUnit, 32767);
  EXPECT_EQ(x.Custom.InertiaUnit, -32768);
  EXPECT_EQ(x.Motor.Harmonicphase, INT32_MIN);
  EXPECT_EQ(x.ReportedSpeed, 3.402823e38f);
  EXPECT_EQ(x.ReportedAccel, -1.175494e-38f);
  // A negative frequency is kept as it stands, unlike a frequency of 0, which the older-versions
  // test expects to become 1.
  EXPECT_EQ(x.StepFilterFreq, INT32_MIN);
  EXPECT_EQ(x.RS485Address, "@");
  EXPECT_EQ(r.configs[8].RegenPeakTime, 0.25);
  EXPECT_TRUE(r.configs[8].StallDetect);
  EXPECT_EQ(r.configs[5].PulseType, 2);
}

// Together with the test above this closes the circle: that one proves the fixture is understood
// field by field, this one proves that nothing is lost or reformatted on the way back, down to
// line ends and number forms.
TEST(ConfigFileFormat, WritingTheHandWrittenRecordsGivesTheFixtureBackByteForByte) {
  const std::string bytes = ReadFixture("sixteen.zq");
  const ReadResult r = ReadConfigFile(bytes, Previous());
  // The writer takes a SaveHeader and not the ReadResult, so the header values are set here by
  // hand to those of the fixture.
  SaveHeader h;
  h.version = "3.3.10";
  h.ethernet = false;
  h.subModelIndex = -1;
  h.modelIndex = 12;
  h.multipleConfigs = true;
  h.commIndex = 2;
  Records records = r.configs;
  // The reader fills PartNoX and leaves partNo empty, as checked above. Without this copy the
  // records handed to the writer would differ from those the program saves after opening a file.
  for (auto& c : records) c.Motor.partNo = c.Motor.PartNoX;  // as the open command does
  EXPECT_EQ(WriteConfigFile(h, records), bytes);
}

TEST(ConfigFileFormat, TheExampleHeaderAndDefaultsLineAreWrittenAsShown) {
  SaveHeader h;
  h.version = "3.3.10";
  h.modelIndex = 12;
  Records records;
  for (auto& c : records) {
    // Sets only fields of a record's first line; the rest keep their defaults. AnalogVelocity and
    // UseSpeed2 stay false, which gives the two #FALSE# items before the final #TRUE# in the
    // expected text.
    c.Speed = 10, c.Speed2 = 5, c.Accel = 100, c.Decel = 100, c.RunStopInput = true;
  }
  const std::string text = WriteConfigFile(h, records);
  // The fields of SaveHeader not set above show their defaults here: no Ethernet, sub-model -1 and
  // a single configuration.
  const std::string expected =
      "3.3.10\r\n#FALSE#\r\n-1\r\n12,\"; drive model\"\r\n#FALSE#\r\n"
      "10,5,100,100,#FALSE#,#FALSE#,#TRUE#\r\n";
  // Only the beginning is compared as text; the count below covers the length of the rest.
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // 5 header lines and 16 records of 28 text lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5 + 16 * 28);
}

TEST(ConfigFileFormat, PartNumberAndItsValuesMayStandOnOneLineOrTwo) {
  std::string bytes = ReadFixture("sixteen.zq");
  const std::string joined = "\"HT23-401\",2.9,125,";
  const size_t at = bytes.find(joined);
  ASSERT_NE(at, std::string::npos);
  // The comma after the part number becomes a line end, and blanks are put around the text and the
  // first number. A line end has to separate items just as a comma does, and the blanks must not
  // become part of either value.
  bytes.replace(at, joined.size(), "  \"HT23-401\"  \r\n 2.9 , 125,");
  const ReadResult r = ReadConfigFile(bytes, Previous());
  EXPECT_EQ(r.configs[0].Motor.PartNoX, "HT23-401");
  EXPECT_EQ(r.configs[0].Motor.Current, 2.9);
  EXPECT_EQ(r.configs[0].Motor.Torque, 125);
  // The last record's name shows that the extra line has not shifted anything that follows: the
  // reader goes by items and not by a fixed number of lines.
  EXPECT_EQ(r.configs[15].ConfigName, "Switch Position F Configuration");
}

TEST(ConfigFileFormat, LinesEndingInLineFeedOnlyReadTheSame) {
  std::string bytes = ReadFixture("sixteen.zq");
  std::string lf;
  for (char ch : bytes)
    if (ch != '\r') lf += ch;
  const ReadResult a = ReadConfigFile(bytes, Previous());
  const ReadResult b = ReadConfigFile(lf, Previous());
  // Both results are written out under the same header, so the comparison covers every stored
  // field without listing them and leaves the header values aside.
  SaveHeader h;
  h.version = "3.3.10";
  EXPECT_EQ(WriteConfigFile(h, a.configs), WriteConfigFile(h, b.configs));
}

// ---- older versions -----------------------------------------------------------

TEST(ConfigFileFormat, OlderVersionsAreReadByTheirOwnRules) {
  // Each check receives the finished result for its file. Expected values come either from the
  // file or from Previous(), and the latter show which fields that version does not hold.
  struct Case {
    const char* file;
    std::function<void(const ReadResult&)> check;
  };
  const Case cases[] = {
      {"v3_3_0.zq",
       [](const ReadResult& r) {
         EXPECT_TRUE(UsesCurrentReader(r.version));
         EXPECT_TRUE(r.ethernet);
         EXPECT_EQ(r.subModelIndex, 2);
         EXPECT_EQ(r.modelIndex, 5);
         // multipleConfigs is an optional, and an empty one never equals false. This line
         // therefore also demands that the file supplied a value.
         EXPECT_EQ(r.multipleConfigs, false);
         for (int i = 0; i < 16; ++i) {
           const DriveConfig& c = r.configs[i];
           // The speed differs from record to record, so a reader that takes one item too many or
           // too few in a record is noticed in the next one.
           EXPECT_EQ(c.Speed, i + 1);
           EXPECT_EQ(c.NodeID, 9);                  // short tail
           EXPECT_EQ(c.AccelDecelCurrent, 1.25);
           EXPECT_TRUE(c.StepSmoothingFilterNotUsed);
           EXPECT_EQ(c.CanBitRate, 5);              // not in the file
           EXPECT_TRUE(c.FallingEdge);
           EXPECT_TRUE(c.ReverseMotor);
           // Here 50 passes unchanged, while the 3.1.6 file below has values under 100 replaced by
           // 2000. The correction belongs to the older reader only and must not be moved to common
           // code.
           EXPECT_EQ(c.NoiseFilter, 50);            // taken as it stands
           EXPECT_EQ(c.StepFilterFreq, 1);          // 0 becomes 1
           EXPECT_EQ(c.CommandMode, 16);            // the second copy stays
           EXPECT_EQ(c.ControlClass, 11);
           EXPECT_EQ(c.FlexIO[1].State, 1);
           EXPECT_EQ(c.FlexIO[1].IOFunction, 1);
         }
         // Configurations are named by hexadecimal digit, so index 10 is A and index 15 is F.
         EXPECT_EQ(r.configs[10].ConfigName, "Old A");
       }},
      {"v3_2_21.zq",
       [](const ReadResult& r) {
         for (const DriveConfig& c : r.configs) {
           EXPECT_EQ(c.NodeID, 9);
           EXPECT_EQ(c.CanBitRate, 6);  // long tail
           EXPECT_EQ(c.AccelDecelCurrent, 1.25);
           EXPECT_TRUE(c.FallingEdge);  // no L28, L29
           EXPECT_TRUE(c.ReverseMotor);
         }
       }},
      {"v3_1_6.zq",
       [](const ReadResult& r) {
         EXPECT_FALSE(UsesCurrentReader(r.version));
         EXPECT_EQ(r.multipleConfigs, true);
         EXPECT_EQ(r.modelIndex, 7);
         // Three records cover the three outcomes: a value too small becomes 2000, one too large
         // is brought down to 15000, and one between the limits is kept.
         EXPECT_EQ(r.configs[0].NoiseFilter, 2000);   // below 100
         EXPECT_EQ(r.configs[1].NoiseFilter, 15000);  // above 15000
         EXPECT_EQ(r.configs[2].NoiseFilter, 5000);
         for (const DriveConfig& c : r.configs) {
           EXPECT_EQ(c.NodeID, 44);  // the tail is not read
           EXPECT_EQ(c.CanBitRate, 5);
           EXPECT_EQ(c.AccelDecelCurrent, 9.5);
           EXPECT_TRUE(c.FallingEdge);
           EXPECT_EQ(c.FlexIO[2].Priority, 2);  // points are read
           EXPECT_EQ(c.Motor.PartNoX, "HT23-401");
           EXPECT_FALSE(c.Unconfigured);
         }
         EXPECT_EQ(r.configs[15].ConfigName, "Old F");
         // The separate catalogue motor comes with the single-record files further down; a file
         // with sixteen records leaves it empty.
         EXPECT_FALSE(r.catalogueMotor.has_value());
       }},
      {"v3_0_16.zq",
       [](const ReadResult& r) {
         EXPECT_TRUE(r.hasInterfaceLines);
         EXPECT_FALSE(r.ethernet);
         EXPECT_EQ(r.subModelIndex, 1);
         EXPECT_FALSE(r.multipleConfigs.has_value());  // no H5: the menu stays
         for (const DriveConfig& c : r.configs) {
           EXPECT_EQ(c.FlexIO[1].State, 2);  // no points line: kept
           EXPECT_EQ(c.FlexIO[1].IOFunction, 5);
           // This version writes a Boolean as a number, where -1 stands for true, so the reader
           // has to accept that form next to #TRUE# and #FALSE#.
           EXPECT_TRUE(c.RunStopInput);      // from the number -1
           EXPECT_FALSE(c.UseCustomMotor);
           EXPECT_EQ(c.Accel, 100);
         }
         EXPECT_EQ(r.configs[0].Speed, 1);  // split from the first line
         EXPECT_EQ(r.configs[3].Speed, 4);
       }},
      {"v3_0_11.zq",
       [](const ReadResult& r) {
         // Without interface lines the two values they would carry still get fixed results, no
         // Ethernet and sub-model 0, and the model index is taken from the line after the version.
         EXPECT_FALSE(r.hasInterfaceLines);
         EXPECT_FALSE(r.ethernet);
         EXPECT_EQ(r.subModelIndex, 0);
         EXPECT_EQ(r.modelIndex, 6);
         EXPECT_EQ(r.recordCount, 16);
         EXPECT_EQ(r.configs[9].ConfigName, "Old 9");
       }},
      {"v2_0_5.zq",
       [](const ReadResult& r) {
         EXPECT_EQ(r.recordCount, 1);
         EXPECT_EQ(r.modelIndex, 3);
         // The optional holds a 16-bit integer; the braces give the expected value the same type.
         // As with the Boolean above, an empty optional would fail the comparison.
         EXPECT_EQ(r.modelNumber, int16_t{25});
         EXPECT_EQ(r.subModelID, int16_t{2});
         EXPECT_EQ(r.selectEthernet, false);
         EXPECT_EQ(r.commIndex, 1);
         EXPECT_EQ(r.commLine, 21);
         const DriveConfig& c = r.configs[0];
         EXPECT_EQ(c.Speed, 12.5);
         EXPECT_EQ(c.Accel, 250);  // leading blank
         EXPECT_FALSE(c.AnalogVelocity);
         EXPECT_TRUE(c.UseSpeed2);
         EXPECT_EQ(c.AccelDecelCurrent, 1.5);
         EXPECT_FALSE(c.UseCustomMotor);
         EXPECT_EQ(c.Custom.partNo, "MYMOT");
         EXPECT_EQ(c.Custom.Volts, 36);
         EXPECT_EQ(c.FileSpareLong, 77);  // seventh item of L20
         EXPECT_EQ(c.NoiseFilter, 1234);
         EXPECT_EQ(c.StepFilterFreq, 1);
         EXPECT_EQ(c.ConfigName, "previous");  // ends before L22
         EXPECT_EQ(c.FlexIO[1].State, 2);
         // A failed ASSERT returns from the function it stands in, here the lambda, so the
         // remaining files are still checked.
         ASSERT_TRUE(r.catalogueMotor.has_value());
         EXPECT_EQ(r.catalogueMotor->partNo, "HT23-400");
         EXPECT_EQ(r.catalogueMotor->Current, 3);
         EXPECT_EQ(r.catalogueMotor->LeadangleRps, 7);
         EXPECT_EQ(r.catalogueMotor->LeadangleDeg, 8);
         EXPECT_EQ(r.catalogueMotor->Volts, 75);
         // Only record 0 is in the file. The others must leave the reader as they came in, name
         // and Unconfigured flag included.
         EXPECT_EQ(r.configs[1].ConfigName, "previous");
         EXPECT_TRUE(r.configs[1].Unconfigured);
       }},
      {"v1_2_0.zq",
       [](const ReadResult& r) {
         EXPECT_EQ(r.recordCount, 1);
         EXPECT_FALSE(r.multipleConfigs.has_value());  // H5 of an old file leaves the menu
         EXPECT_EQ(r.selectEthernet, true);
         EXPECT_FALSE(r.modelNumber.has_value());
         const DriveConfig& c = r.configs[0];
         EXPECT_TRUE(c.UseCustomMotor);
         EXPECT_EQ(c.Custom.Volts, 36);
         EXPECT_EQ(c.FileSpareLong, 88);
         EXPECT_EQ(c.RS485Address, "2");
         // The command mode depends on how many items line L25 has: the fifth supplies 21 here,
         // whereas the four items of the next file lead to mode 7.
         EXPECT_EQ(c.CommandMode, 21);  // five items in L25
         EXPECT_EQ(c.ConfigName, "previous");
         ASSERT_TRUE(r.catalogueMotor.has_value());
         EXPECT_EQ(r.catalogueMotor->partNo, "HT17-075");
         EXPECT_EQ(r.catalogueMotor->Volts, 48);
       }},
      {"v0_nopoint.zq",
       [](const ReadResult& r) {
         // The version is accepted and comes out as 0.0.0, which selects the oldest layout; a text
         // such as 3.x.10 is refused as BadVersion instead.
         EXPECT_EQ(r.version.Text(), "0.0.0");
         EXPECT_FALSE(r.hasInterfaceLines);
         EXPECT_EQ(r.recordCount, 1);
         EXPECT_EQ(r.selectEthernet, false);
         const DriveConfig& c = r.configs[0];
         EXPECT_TRUE(c.UseCustomMotor);
         // Previous() put 24 here, so 100 is a value the reader sets itself when the line ends
         // early, and not one left over.
         EXPECT_EQ(c.Custom.Volts, 100);   // no lead angles, no volts
         EXPECT_EQ(c.CommandMode, 7);      // four items in L25
         EXPECT_EQ(c.RS485Address, "3");
         EXPECT_EQ(c.TxDelay, 2);
         EXPECT_EQ(c.FileSpareLong, 99);
         ASSERT_TRUE(r.catalogueMotor.has_value());
         EXPECT_EQ(r.catalogueMotor->Volts, 100);
         EXPECT_EQ(r.catalogueMotor->partNo, "HT23-400");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      // A file that cannot be read becomes a test failure with the reader's own message, and the
      // loop goes on to the next version.
      c.check(ReadConfigFile(ReadFixture(c.file), Previous()));
    } catch (const FileFailure& f) {
      ADD_FAILURE() << Describe(f);
    }
  }
}

// ---- failures -----------------------------------------------------------------

TEST(ConfigFileFormat, DamagedFilesFailAtTheLineThatIsWrong) {
  const std::string good = ReadFixture("sixteen.zq");
  // The file cut inside record 5 (its fourth line).
  const size_t record5 = 5 + 5 * 28;
  size_t at = 0;
  for (size_t n = 0; n < record5 + 3; ++n) at = good.find('\n', at) + 1;
  struct Case {
    const char* what;
    std::string bytes;
    FailureKind kind;
    int line;
  };
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, at + 5), FailureKind::EndOfText, static_cast<int>(record5 + 4)},
      {"empty", "", FailureKind::EndOfText, 1},
      {"version", replaced("3.3.10", "3.x.10"), FailureKind::BadVersion, 1},
      {"version range", replaced("3.3.10", "3.3.70000"), FailureKind::Overflow, 1},
      {"not a number", replaced("3.5,50,.4", "3.5,fifty,.4"), FailureKind::TypeMismatch, 7},
      {"empty number", replaced("3.5,50,.4", "3.5,,.4"), FailureKind::TypeMismatch, 7},
      {"not a Boolean", replaced("1.25,2.5,30,40,#TRUE#", "1.25,2.5,30,40,yes"),
       FailureKind::TypeMismatch, 6},
      {"16-bit overflow", replaced("\"CUSTOM-1\",1.8,62.5,0,", "\"CUSTOM-1\",1.8,62.5,32768,"),
       FailureKind::Overflow, 9},
      {"32-bit overflow", replaced("3.5,50,.4", "3.5,2147483648,.4"), FailureKind::Overflow, 7},
      {"byte overflow", replaced("193,177,200,150", "193,177,256,150"), FailureKind::Overflow,
       LineOf(good, "193,177,200,150")},
      {"double overflow", replaced("3.5,50,.4", "1E+400,50,.4"), FailureKind::Overflow, 7},
      {"single overflow", replaced("250,12.5,100.25", "250,1E+39,100.25"), FailureKind::Overflow,
       LineOf(good, "250,12.5,100.25")},
      {"model index", replaced("12,\"; drive model\"", "99999,\"; drive model\""), FailureKind::Overflow,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FileFailure f = ReadFailure(c.bytes);
    EXPECT_EQ(f.Kind(), c.kind) << Describe(f);
    EXPECT_EQ(f.Line(), c.line) << Describe(f);
    // rfind with start position 0 can match only at the beginning, so this asks whether the
    // message starts with the line number.
    EXPECT_EQ(Describe(f).rfind("Line " + std::to_string(c.line) + ": ", 0), 0u) << Describe(f);
  }
}

// The program reads a file in chunks as it pulls them: any size of chunk gives
// the records, or the failure, that the whole text gives.
TEST(ConfigFileFormat, AFileReadInChunksReadsAsTheWholeText) {
  const std::string good = ReadFixture("sixteen.zq");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  std::string crOnly = good;
  // Removing the line feeds leaves a lone carriage return at each line end, the third form of line
  // end the reader must take.
  crOnly.erase(std::remove(crOnly.begin(), crOnly.end(), '\n'), crOnly.end());
  const std::string name0 = "\"Switch Position 0 Configuration\"";
  struct Case {
    std::string text;
    // Compared as a prefix, so the wording after it may change. The number is the FailureKind as
    // an integer: 0 for a file that ends early, 1 for a type mismatch, 6 for too long. Reordering
    // that enumeration breaks these strings.
    const char* outcome;  // how the whole text reads: "records" or the failure's start
  };
  const Case cases[] = {
      {good, "records"},
      {crOnly, "records"},
      {ReadFixture("v2_0_5.zq"), "records"},
      {ReadFixture("v3_0_11.zq"), "records"},
      {replaced(name0, "\"two\r\nlines\rand\nthree\""), "records"},
      {good.substr(0, good.size() / 2), "failure 0: Line 245: the file ends"},
      {replaced("3.5,50,.4", "3.5,fifty,.4"), "failure 1: Line 7: \"fifty\""},
      // Blank lines of every line end before an item count as lines; one of
      // blanks is as long as any line may be.
      {replaced("3.5,50,.4", "3.5,\r\n \t\r\n\n\r\r\n  \r\nfifty,.4"), "failure 1: Line 13: \"fifty\""},
      {replaced(name0, "\r\n" + std::string(kLongestLine, ' ') + "\n\r" + name0), "records"},
      {replaced(name0, "\r\n" + std::string(kLongestLine + 1, ' ') + "\r\n" + name0), "failure 6: Line 31: the line"},
      // The longest line and the longest name are read; one more character is refused.
      {replaced(name0, name0 + std::string(kLongestLine - name0.size(), ' ')), "records"},
      {replaced(name0, name0 + std::string(kLongestLine - name0.size() + 1, ' ')), "failure 6: Line 30: the line"},
      {replaced(name0, "\"" + std::string(kLongestName, 'N') + "\""), "records"},
      {replaced(name0, "\"" + std::string(kLongestName - 4, 'N') + "\r\n\r\n\""), "records"},
      {replaced(name0, "\"" + std::string(kLongestName - 1, 'N') + "\r\n\""), "failure 6: Line 30: the text"},
      {replaced(name0, std::string("\"Switch\0\"", 9)), "failure 7: Line 30: the line holds a NUL"},
      {"\xFF\xFE" + good, "failure 7: Line 1: the file holds UTF-16"},
  };
  SaveHeader h;
  h.version = "3.3.10";
  auto outcome = [&](const std::function<ReadResult()>& read) {
    try {
      read();
      return std::string("records");
    } catch (const FileFailure& f) {
      return "failure " + std::to_string(static_cast<int>(f.Kind())) + ": " + Describe(f);
    }
  };
  // Turns the records into text so that two reads can be compared in full; a read that fails gives
  // an empty string, which no written file equals.
  auto records = [&](const std::function<ReadResult()>& read) {
    try {
      return WriteConfigFile(h, read().configs);
    } catch (const FileFailure&) {
      return std::string();
    }
  };
  for (size_t t = 0; t < std::size(cases); ++t) {
    const std::string& text = cases[t].text;
    const std::string whole = outcome([&] { return ReadConfigFile(text, Previous()); });
    const std::string wholeRecords = records([&] { return ReadConfigFile(text, Previous()); });
    EXPECT_EQ(whole.rfind(cases[t].outcome, 0), 0u) << "text " << t << ": " << whole;
    // The small sizes split CRLF pairs, quoted texts and numbers between two pulls, so each must
    // be carried over from one pull to the next.
    for (size_t chunk : {1, 2, 3, 7, 65536}) {
      SCOPED_TRACE("text " + std::to_string(t) + ", chunks of " + std::to_string(chunk));
      size_t at = 0;
      // The source hands over at most `room` bytes and says how many it wrote; 0 means the end of
      // the file. Once `at` reaches the end of the text, the minimum is 0 by itself.
      ItemReader in([&](char* to, size_t room) {
        const size_t n = std::min({chunk, room, text.size() - at});
        text.copy(to, n, at);
        at += n;
        return n;
      });
      const std::function<ReadResult()> read = [&] {
        ReadResult r;
        // This form of ReadConfigFile fills a result the caller provides, so the starting records
        // go in here and not as an argument.
        r.configs = Previous();
        ReadConfigFile(in, r);
        return r;
      };
      // `read` may run only once per reader, since it uses up the source. The condition therefore
      // picks either the records or the failure to compare and never calls both.
      EXPECT_EQ(whole == "records" ? records(read) : outcome(read), whole == "records" ? wholeRecords : whole);
    }
  }
}

// A line or a text longer than any the file holds is refused having read not
// much more of the file than the longest line.
TEST(ConfigFileFormat, AnOversizedLineIsRefusedWithoutReadingTheRest) {
  const std::string good = ReadFixture("sixteen.zq");
  // Position of the opening quote. The heads below take one character more, so the reader is
  // already inside a quoted text when the endless part begins.
  const size_t name = good.find("\"Switch Position 0");
  struct Case {
    const char* what;
    std::string head;  // then `body` without end
    std::string body;
    int line;
  };
  // The first two cases have no line end after the head. In the third each line is short, 100
  // letters and a CRLF, so only the limit on the length of a text can stop it. The expected line
  // is again the one where the text begins.
  const Case cases[] = {
      {"one long line", "3.3.10", ",0", 1},
      {"a long name", good.substr(0, name + 1), "N", 30},
      {"a name over many lines", good.substr(0, name + 1), std::string(100, 'N') + "\r\n", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t pulled = 0;
    // This source fills all the room it is given and never reports an end: after the head it
    // repeats the body. A reader that did not enforce its limits would never return.
    ItemReader in([&](char* to, size_t room) {
      for (size_t i = 0; i < room; ++i, ++pulled)
        to[i] = pulled < c.head.size() ? c.head[pulled] : c.body[(pulled - c.head.size()) % c.body.size()];
      return room;
    });
    ReadResult r;
    try {
      ReadConfigFile(in, r);
      ADD_FAILURE() << "read without failure";
    } catch (const FileFailure& f) {
      EXPECT_EQ(f.Kind(), FailureKind::TooLong) << Describe(f);
      EXPECT_EQ(f.Line(), c.line) << Describe(f);
    }
    // Beyond the head and one longest line, two blocks of 65536 bytes are allowed for what the
    // reader pulls ahead.
    EXPECT_LT(pulled, c.head.size() + kLongestLine + 2 * 65536);
  }
}

// A file that comes a byte at a time (a slow device, the fuzz target's small
// chunks) costs the reader little more than the same file in large chunks:
// nothing is done per pull that grows with the chunk it could take.
TEST(ConfigFileFormat, AFilePulledAByteAtATimeReadsAboutAsFastAsInLargeChunks) {
  std::string text;
  for (int i = 0; i < 40000; ++i) text += "1.5,-2,#TRUE#,\"name " + std::to_string(i) + "\"\r\n";
  // CPU time of this thread and not time on the wall, so that other programs running on the
  // machine do not count against the reader.
  auto cpuSeconds = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
  };
  // Reads every item; a run over `budget` seconds of CPU stops pulling (and so
  // reads fewer items) rather than keep a slow reader going for minutes.
  struct Run {
    size_t items = 0;
    double seconds = 0;
  };
  auto read = [&](size_t chunk, double budget) {
    const double start = cpuSeconds();
    size_t at = 0, pulls = 0;
    // The return type is spelled out because the lambda returns both the int 0 and a size_t, from
    // which no common type is deduced.
    ItemReader in([&](char* to, size_t room) -> size_t {
      // The clock is a system call: looked at now and then.
      if (++pulls % 1024 == 0 && cpuSeconds() - start > budget) return 0;
      const size_t n = std::min({chunk, room, text.size() - at});
      text.copy(to, n, at);
      at += n;
      return n;
    });
    Run r;
    try {
      while (!in.AtEnd()) {
        in.Next();
        ++r.items;
      }
    } catch (const FileFailure&) {
    }
    r.seconds = cpuSeconds() - start;
    return r;
  };
  // The fastest of three runs serves as the measure, as it is the least disturbed one. A budget of
  // 1e9 seconds is no limit in practice.
  Run large = read(65536, 1e9);
  for (int i = 0; i < 2; ++i) {
    const Run again = read(65536, 1e9);
    if (again.seconds < large.seconds) large = again;
  }
  ASSERT_EQ(large.items, 4u * 40000);
  // Generous: a pull is a call and a few bytes copied.
  const double budget = 20 * large.seconds + 0.03;
  const Run bytewise = read(1, budget);
  // Speed is judged by the number of items: a reader that is too slow gets cut off and falls short
  // of 160000.
  EXPECT_EQ(bytewise.items, large.items) << "stopped after " << bytewise.seconds << " s of CPU (" << large.seconds
                                         << " s in large chunks)";
}

TEST(ConfigFileFormat, ReaderSurvivesArbitraryDamage) {
  // Every prefix of a small old file, and every byte of it replaced, ends in a
  // result or a FileFailure: never anything else.
  const std::string good = ReadFixture("v2_0_5.zq");
  for (size_t n = 0; n < good.size(); ++n) {
    // Four variants for each position: the text cut there, and the byte there replaced by a quote,
    // a comma or a line feed, the characters that divide the file into items and lines. A stray
    // quote, for instance, can swallow the lines that follow it.
    for (const std::string& bytes :
         {good.substr(0, n), good.substr(0, n) + '"' + good.substr(n + 1),
          good.substr(0, n) + ',' + good.substr(n + 1), good.substr(0, n) + '\n' + good.substr(n + 1)}) {
      try {
        // Only FileFailure is caught. Any other exception leaves the test body and is reported as
        // a failure by the framework.
        ReadConfigFile(bytes, Previous());
      } catch (const FileFailure&) {
      }
    }
  }
}

// ---- values that need care ------------------------------------------------------

TEST(ConfigFileFormat, TextsWithOtherCharactersReadBackAsWritten) {
  // The literal with umlauts is split before the "e", since a hexadecimal escape takes every
  // hexadecimal digit that follows and would read \x9fe as one character.
  const char* names[] = {
      "a, b; c",
      "caret ^ and ^' and ^^",
      ("Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac \xc2\xb1"),  // Windows-1252 beyond ASCII too
      "  blanks kept  ",
      "",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Records records;
    records[3].ConfigName = name;
    records[3].Custom.partNo = name;
    records[3].RS485Address = name;
    // The suffix makes the motor's part number differ from the other three texts, so a mix-up
    // between them would show.
    records[3].Motor.partNo = std::string(name) + "-M";
    SaveHeader h;
    h.version = "3.3.10";
    const std::string text = WriteConfigFile(h, records);
    // Each text item is one quoted item on its line.
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
      ++n;
      // None of the names contains a double quote, so two quotes mean one text item on the line
      // and none means a line of numbers and Booleans.
      const auto quotes = std::count(line.begin(), line.end(), '"');
      EXPECT_TRUE(quotes == 0 || quotes == 2) << "line " << n << ": " << line;
    }
    const ReadResult r = ReadConfigFile(text, Records{});
    EXPECT_EQ(r.configs[3].ConfigName, name);
    EXPECT_EQ(r.configs[3].Custom.partNo, name);
    EXPECT_EQ(r.configs[3].RS485Address, name);
    // The neighbouring record must still have its empty name, which shows that the text in record
    // 3 has not moved the items after it.
    EXPECT_EQ(r.configs[4].ConfigName, "");
    EXPECT_EQ(r.configs[15].ReverseMotor, false);
  }
}

// The plain sum of a point's parts reads back as the point, for every point
// whose function fits its three bits; the change-speed input only in the
// command modes that make point #3 one.
TEST(ConfigFileFormat, EveryIOPointReadsBackAsWritten) {
  int stored = 0;
  for (int s = 0; s <= 3; ++s)
    for (int io = 0; io <= 1; ++io)
      for (int p = 0; p <= 3; ++p)
        for (int f = 0; f <= 7; ++f) {
          Records records;
          // A mode in which point #3 has no special function, so the plain three-bit rule applies
          // to the points.
          records[0].CommandMode = 21;
          records[0].FlexIO[2] = FlexIOPoint{static_cast<uint8_t>(s), static_cast<uint8_t>(io),
                                             static_cast<uint8_t>(p), static_cast<uint8_t>(f)};
          SaveHeader h;
          h.version = "3.3.10";
          const std::string text = WriteConfigFile(h, records);
          // Looks for the complete points line, with the three untouched points written as 0. For
          // state 2, output 1, priority 2 and function 1 the byte is 1 + 16 + 32 + 128 = 177.
          EXPECT_NE(text.find("\r\n0," + std::to_string(f + 8 * p + 32 * io + 64 * s) + ",0,0\r\n"),
                    std::string::npos);
          const FlexIOPoint back = ReadConfigFile(text, Records{}).configs[0].FlexIO[2];
          // State 0 is the one part that does not come back: it is written as 0 but read as 3.
          EXPECT_EQ(back.State, s == 0 ? 3 : s);
          EXPECT_EQ(back.InputOrOutput, io);
          EXPECT_EQ(back.Priority, p) << "function " << f;
          EXPECT_EQ(back.IOFunction, f) << "priority " << p;
          ++stored;
        }
  // 4 * 2 * 4 * 8 combinations, one for each value a byte can have.
  EXPECT_EQ(stored, 256);
}

TEST(ConfigFileFormat, ARecordTheFileCannotHoldIsRefusedWithItsConfiguration) {
  Records records;
  // A point has three bits for its function, so 7 is the largest that fits and 12 would spill into
  // the priority.
  records[11].FlexIO[2].IOFunction = 12;
  SaveHeader h;
  h.version = "3.3.10";
  try {
    WriteConfigFile(h, records);
    ADD_FAILURE() << "written";
  } catch (const FileFailure& f) {
    EXPECT_EQ(f.Kind(), FailureKind::Unstorable);
    // Index 11 is configuration B in hexadecimal, the same naming the fixtures use. The message
    // has to name it so that the user knows which of the sixteen to change.
    EXPECT_NE(std::string(f.what()).find("configuration B"), std::string::npos) << f.what();
  }
  // The point is made storable again first, so that the second refusal can come only from the
  // speed, for which there is no written form.
  records[11].FlexIO[2].IOFunction = 1;
  records[2].Speed = NAN;
  EXPECT_THROW(WriteConfigFile(h, records), FileFailure);
}
