// The configuration file against other writers' files: names written unchanged
// in Windows-1252 (and refused when the file cannot carry them), the
// change-speed input of the second-speed modes packed as plain sums, and the
// reader's rules for versions, Booleans and quoted items.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/ConfigFile.h"

using namespace zq;
using namespace zq::cfgfile;

namespace {

SaveHeader Header() {
  SaveHeader h;
  h.version = "3.3.10";
  return h;
}

// The text lines of a file, without their line ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// Text line of write step L21 (the packed points) of record r: L8 and L9 share a line.
size_t PointsLine(int r) { return 5 + 28 * static_cast<size_t>(r) + 19; }
size_t NameLine(int r) { return 5 + 28 * static_cast<size_t>(r) + 24; }     // L26
size_t AddressLine(int r) { return 5 + 28 * static_cast<size_t>(r) + 23; }  // L25

std::string ReplaceLine(const std::string& text, size_t index, const std::string& with) {
  size_t at = 0;
  for (size_t i = 0; i < index; ++i) at = text.find("\r\n", at) + 2;
  const size_t end = text.find("\r\n", at);
  return text.substr(0, at) + with + text.substr(end);
}

bool SamePoint(const FlexIOPoint& a, const FlexIOPoint& b) {
  return a.State == b.State && a.InputOrOutput == b.InputOrOutput && a.Priority == b.Priority &&
         a.IOFunction == b.IOFunction;
}

// Records as a file gives them back: defaults that a file changes on reading
// (a state of 0, a step filter of 0) already read once.
Records Normal() { return ReadConfigFile(WriteConfigFile(Header(), Records{}), Records{}).configs; }

std::string Failure(const Records& records) {
  try {
    WriteConfigFile(Header(), records);
  } catch (const FileFailure& f) {
    EXPECT_EQ(f.Kind(), FailureKind::Unstorable);
    return f.Description();
  }
  return "(written)";
}

// ---- second-speed modes -----------------------------------------------------------

// Every second-speed mode, state and priority: point #3 as the change-speed input
// is written as the plain sum of its parts and read back as the input.
TEST(ConfigFilePoints, SecondSpeedModesKeepTheChangeSpeedInput) {
  for (int mode : {13, 14, 17, 18}) {
    SCOPED_TRACE(mode);
    Records records;
    std::vector<int> expected;
    for (int state = 1; state <= 3; ++state)
      for (int priority = 0; priority <= 2; ++priority) {
        DriveConfig& c = records[expected.size()];
        c.CommandMode = mode;
        c.FlexIO[1] = {3, 0, 0, 0};
        c.FlexIO[2] = {3, 0, 0, 0};
        c.FlexIO[3] = {uint8_t(state), 0, uint8_t(priority), 8};
        c.FlexIO[4] = {1, 1, 2, 2};
        expected.push_back(8 + 8 * priority + 64 * state);
      }
    const std::string text = WriteConfigFile(Header(), records);
    const std::vector<std::string> lines = Lines(text);
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(lines.at(PointsLine(int(i))), "192,192," + std::to_string(expected[i]) + ",114") << i;
    const ReadResult back = ReadConfigFile(text, Records{});
    for (size_t i = 0; i < expected.size(); ++i)
      for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(SamePoint(back.configs[i].FlexIO[size_t(n)], records[i].FlexIO[size_t(n)]))
            << "record " << i << " point " << n;
  }
}

// A record put into a second-speed mode by a form without points (a drive
// with fixed I/O, the velocity dialog's "change speed") keeps the default
// points: the file holds their plain sums. Read for a drive with points, point
// #3 gets the mode's change-speed input back; read for a drive without, the
// points stay as they were. Either way, saving again writes the same file.
TEST(ConfigFilePoints, DefaultPointsOfTheSecondSpeedModesAreSavedAndOpened) {
  for (int mode : {13, 14, 17, 18}) {
    SCOPED_TRACE(mode);
    Records records = Normal();
    for (size_t i = 0; i < records.size(); ++i) {
      DriveConfig& c = records[i];
      c.FlexIO[1] = {3, 0, 0, 0};  // the defaults of every new record
      c.FlexIO[2] = {3, 0, 0, 0};
      c.FlexIO[3] = {3, 0, 2, 0};
      c.FlexIO[4] = {1, 1, 2, 0};
      c.CommandMode = c.ControlClass = i % 5 == 0 ? mode : ControlMode::AnalogVel;
      c.UseSpeed2 = i % 5 == 0;
    }
    const std::string text = WriteConfigFile(Header(), records);
    const std::vector<std::string> lines = Lines(text);
    for (int i : {0, 5, 10, 15}) EXPECT_EQ(lines.at(PointsLine(i)), "192,192,208,112") << i;

    ReadResult withPoints = ReadConfigFile(text, Records{});
    EXPECT_TRUE(SamePoint(withPoints.configs[5].FlexIO[3], {3, 0, 1, 8}));
    EXPECT_TRUE(SamePoint(withPoints.configs[4].FlexIO[3], {3, 0, 2, 0}));  // mode 11: no input
    ReadResult fixedIO = withPoints;
    TakePointsAsWritten(fixedIO);
    for (size_t i = 0; i < records.size(); ++i)
      for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(SamePoint(fixedIO.configs[i].FlexIO[size_t(n)], records[i].FlexIO[size_t(n)]))
            << "record " << i << " point " << n;
    for (ReadResult* r : {&withPoints, &fixedIO}) {
      for (DriveConfig& back : r->configs) back.Motor.partNo = back.Motor.PartNoX;  // as the open does
      EXPECT_TRUE(WriteConfigFile(Header(), r->configs) == text);
    }
  }
}

// The byte another writer gave the input: read by the record's command mode
// (the second one, of L25), which comes after the points in the file.
TEST(ConfigFilePoints, OtherWritersBytesAreReadByTheCommandMode) {
  struct Case {
    int mode;
    const char* points;
    FlexIOPoint third;
  };
  const Case cases[] = {
      {13, "192,192,200,113", {3, 0, 0, 8}},
      {18, "192,192,80,113", {1, 0, 1, 8}},
      {14, "192,192,152,113", {2, 0, 2, 8}},
      {11, "192,192,200,113", {3, 0, 1, 0}},  // the plain fields outside the second-speed modes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Records records;
    records[0].CommandMode = 21;
    std::string text = WriteConfigFile(Header(), records);
    text = ReplaceLine(text, PointsLine(0), c.points);
    text = ReplaceLine(text, AddressLine(0), "\"\",0,0,0," + std::to_string(c.mode));
    const ReadResult r = ReadConfigFile(text, Records{});
    EXPECT_EQ(r.configs[0].CommandMode, c.mode);
    EXPECT_TRUE(SamePoint(r.configs[0].FlexIO[3], c.third));
  }
}

// A point no byte gives back is refused with its configuration: a change-speed
// input in a mode that has none, one on another point, or a sum beyond a byte.
TEST(ConfigFilePoints, PointsTheFileCannotGiveBackAreRefused) {
  struct Case {
    int mode, point;
    FlexIOPoint p;
  };
  const Case cases[] = {
      {11, 3, {3, 0, 0, 8}}, {21, 3, {3, 0, 2, 9}}, {13, 4, {3, 0, 0, 8}},
      {13, 3, {3, 0, 3, 8}}, {7, 1, {4, 0, 0, 1}},  {13, 2, {3, 2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " point " + std::to_string(c.point));
    Records records;
    records[12].CommandMode = c.mode;
    records[12].FlexIO[size_t(c.point)] = c.p;
    const std::string what = Failure(records);
    EXPECT_NE(what.find("The record of configuration C: configurable I/O point " + std::to_string(c.point)),
              std::string::npos)
        << what;
  }
}

// ---- names --------------------------------------------------------------------------

// Names stand between the quotes as they are, one Windows-1252 byte per
// character, and come back as they were.
TEST(ConfigFileNames, NamesAreWrittenUnchangedInWindows1252) {
  struct Case {
    const char* name;  // UTF-8
    const char* written;  // between the quotes, Windows-1252
  };
  const Case cases[] = {
      {"caret ^ and ^' and ^^", "caret ^ and ^' and ^^"},
      {"caf\xC3\xA9", "caf\xE9"},
      {"\xE2\x82\xAC" "5, \xE2\x80\x9Cquoted\xE2\x80\x9D", "\x80" "5, \x93quoted\x94"},
      {"Gr\xC3\xB6\xC3\x9F" "e \xC2\xB1" "10V", "Gr\xF6\xDF" "e \xB1" "10V"},
      {"a,b", "a,b"},
      {"  blanks kept  ", "  blanks kept  "},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Records records = Normal();
    records[3].ConfigName = c.name;
    records[3].Custom.partNo = c.name;
    records[3].RS485Address = c.name;
    records[3].Motor.partNo = std::string("M ") + c.name + "-1";
    const std::string text = WriteConfigFile(Header(), records);
    const std::vector<std::string> lines = Lines(text);
    EXPECT_EQ(lines.at(NameLine(3)), "\"" + std::string(c.written) + "\"");
    EXPECT_EQ(lines.at(AddressLine(3)).rfind("\"" + std::string(c.written) + "\",", 0), 0u);
    ReadResult r = ReadConfigFile(text, Records{});
    EXPECT_EQ(r.configs[3].ConfigName, c.name);
    EXPECT_EQ(r.configs[3].Custom.partNo, c.name);
    EXPECT_EQ(r.configs[3].RS485Address, c.name);
    EXPECT_EQ(r.configs[3].Motor.PartNoX, std::string("M ") + c.name + "-1");
    for (DriveConfig& back : r.configs) back.Motor.partNo = back.Motor.PartNoX;  // as the open does
    EXPECT_TRUE(WriteConfigFile(Header(), r.configs) == text);
  }
}

// A name with a double quote, a line break, a NUL, a character outside
// Windows-1252 or more characters than any file holds (from an upload or an
// older file) is reported when saving, naming the configuration and quoting
// the name visibly and briefly; nothing is written.
TEST(ConfigFileNames, NamesTheFileCannotCarryAreReportedWithTheirConfiguration) {
  struct Case {
    std::string name;
    const char* shown;  // as the message quotes it
    std::string fault;
  };
  const Case cases[] = {
      {"My \"fast\" axis", "My \"fast\" axis", "a double quote (\")"},
      {"line\r\nbreak", "line\\x0D\\x0Abreak", "a line break"},
      {"line\nfeed", "line\\x0Afeed", "a line break"},
      {std::string("nul\0byte", 8), "nul\\x00byte", "a NUL character"},
      {"\xCE\xA9 axis", "\xCE\xA9 axis", "the character \"\xCE\xA9\", which the Windows-1252 character set does not hold"},
      {"bad \xFF byte", "bad \\xFF byte", "the character \"\\xFF\", which the Windows-1252 character set does not hold"},
      {std::string(kLongestName + 1, 'N'), "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN\xE2\x80\xA6", "more than 32767 characters"},
  };
  struct Field {
    const char* label;
    void (*set)(DriveConfig&, const std::string&);
  };
  const Field fields[] = {
      {"the configuration name", [](DriveConfig& c, const std::string& n) { c.ConfigName = n; }},
      {"the custom motor's name", [](DriveConfig& c, const std::string& n) { c.Custom.partNo = n; }},
      {"the motor's name", [](DriveConfig& c, const std::string& n) { c.Motor.partNo = n; }},
      {"the RS-485 address", [](DriveConfig& c, const std::string& n) { c.RS485Address = n; }},
  };
  for (const Case& c : cases) {
    for (const Field& f : fields) {
      SCOPED_TRACE(std::string(c.shown) + " in " + f.label);
      Records records;
      f.set(records[10], c.name);
      EXPECT_EQ(Failure(records), std::string("The record of configuration A: ") + f.label + " \"" + c.shown +
                                      "\" holds " + c.fault + ", which a configuration file cannot carry");
    }
  }
  // The longest name is written, and read back whole.
  Records records;
  records[3].ConfigName = std::string(kLongestName, 'N');
  records[3].Motor.partNo = std::string(kLongestName, 'M');
  const ReadResult back = ReadConfigFile(WriteConfigFile(Header(), records), Records{});
  EXPECT_EQ(back.configs[3].ConfigName, records[3].ConfigName);
  EXPECT_EQ(back.configs[3].Motor.PartNoX, records[3].Motor.partNo);
}

// Any byte of a file reads as its Windows-1252 character and is written back
// as the same byte; older files' carets are read as they stand.
TEST(ConfigFileNames, EveryByteOfANameReadsAndWritesBackAsItself) {
  std::string text = WriteConfigFile(Header(), Normal());
  std::string all;
  for (int b = 0x20; b <= 0xFF; ++b)
    if (b != '"') all += static_cast<char>(b);
  text = ReplaceLine(text, NameLine(7), "\"" + all + "\"");
  text = ReplaceLine(text, NameLine(8), "\"A^'B ^{3A9} ^^\"");
  const ReadResult r = ReadConfigFile(text, Records{});
  EXPECT_EQ(r.configs[7].ConfigName.substr(0, 3), " !#");
  EXPECT_NE(r.configs[7].ConfigName.find("\xE2\x82\xAC"), std::string::npos);  // 80: euro sign
  EXPECT_NE(r.configs[7].ConfigName.find("\xC3\xBF"), std::string::npos);      // FF: y diaeresis
  EXPECT_EQ(r.configs[8].ConfigName, "A^'B ^{3A9} ^^");
  EXPECT_TRUE(WriteConfigFile(Header(), r.configs) == text);
}

// ---- reading -------------------------------------------------------------------------

FileFailure ReadFailureOverDefaults(const std::string& bytes) {
  try {
    ReadConfigFile(bytes, Records{});
  } catch (const FileFailure& f) {
    return f;
  }
  ADD_FAILURE() << "the file was read without failure";
  return FileFailure(FailureKind::Unstorable, 0, "");
}

TEST(ConfigFileReader, VersionPartsBeyondSixteenBitsAreAnOverflow) {
  const std::string good = WriteConfigFile(Header(), Records{});
  for (const char* version : {"3.3.70000", "3.32768.1", "99999.0.0", "3.-32769.1"}) {
    SCOPED_TRACE(version);
    const FileFailure f = ReadFailureOverDefaults(version + good.substr(good.find("\r\n")));
    EXPECT_EQ(f.Kind(), FailureKind::Overflow);
    EXPECT_EQ(f.Line(), 1);
  }
  const FileFailure f = ReadFailureOverDefaults("3.x.1" + good.substr(good.find("\r\n")));
  EXPECT_EQ(f.Kind(), FailureKind::BadVersion);
}

TEST(ConfigFileReader, ABooleanTooLargeForANumberIsAnOverflow) {
  const std::string good = WriteConfigFile(Header(), Records{});
  // L1's first Boolean, read as an item; and in an old file whose L1 is split.
  std::string text = good;
  const size_t at = text.find(",#FALSE#,");
  text.replace(at, 9, ",1E+999,");
  FileFailure f = ReadFailureOverDefaults(text);
  EXPECT_EQ(f.Kind(), FailureKind::Overflow);
  EXPECT_EQ(f.Line(), 6);
  EXPECT_EQ(ReadConfigFile(good.substr(0, at) + ",1E+99," + good.substr(at + 9), Records{}).configs[0].AnalogVelocity,
            true);

  const std::string old = "2.0.5\r\n3,\"; drive model\"\r\n10,5,100,100,-1E+999,0,1\r\n";
  f = ReadFailureOverDefaults(old);
  EXPECT_EQ(f.Kind(), FailureKind::Overflow);
  EXPECT_EQ(f.Line(), 3);
}

// A quoted item runs to its closing quote, over commas and line ends alike;
// what follows the quote up to the end of the item is dropped.
TEST(ConfigFileReader, AQuotedItemRunsToItsClosingQuote) {
  const std::string good = WriteConfigFile(Header(), Records{});
  std::string text = ReplaceLine(good, NameLine(2), "\"two\r\nlines, and a comma\"");
  ReadResult r = ReadConfigFile(text, Records{});
  EXPECT_EQ(r.configs[2].ConfigName, "two\r\nlines, and a comma");
  EXPECT_EQ(r.configs[3].ConfigName, "");
  EXPECT_EQ(r.configs[15].ReverseMotor, false);

  text = ReplaceLine(good, NameLine(2), "\"name\"tail");
  EXPECT_EQ(ReadConfigFile(text, Records{}).configs[2].ConfigName, "name");

  // Never closed: the item takes the rest of the file, which then ends too early.
  text = ReplaceLine(good, NameLine(15), "\"open");
  const FileFailure f = ReadFailureOverDefaults(text);
  EXPECT_EQ(f.Kind(), FailureKind::EndOfText);
}

}  // namespace
