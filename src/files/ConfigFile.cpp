/*
 * Turns the bytes of a configuration file into DriveConfig records and back. Reading takes the
 * version line first, because the version decides which header lines exist, how many records
 * follow and which of two record readers handles them. Items come from an ItemReader strictly in
 * file order, so the order of the assignments is the file layout: moving or dropping one shifts
 * the fields after it. RecordReader keeps a little state between the lines of a record and clears
 * it at the record's end. Writing knows a single layout, and failures in both directions are
 * thrown as FileFailure.
 */
#include "files/ConfigFile.h"

#include <sstream>
#include <vector>

#include "model/FieldCodec.h"
#include "model/FlexIOPacking.h"
#include "model/Rounding.h"

namespace zq::cfgfile {
namespace {

const char kHexDigits[] = "0123456789ABCDEF";

std::string ConfigLabel(int recordIndex) {
  // One hex digit names the record, so index 10 reads "configuration A"; the mask keeps the lookup
  // inside the table.
  return std::string("configuration ") + kHexDigits[recordIndex & 15];
}

std::string TrimBlanks(const std::string& s) {
  // Strips spaces but not tabs. For a text of spaces alone b meets e, and the result is empty.
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// The comma-separated items of a line, without an empty one after a final comma.
std::vector<std::string> SplitItems(const std::string& line) {
  // An empty item in the middle is kept, so "a,,b" gives three parts. An empty line gives none,
  // which the callers catch by checking the count.
  std::vector<std::string> parts;
  std::stringstream ss(line);
  std::string part;
  while (std::getline(ss, part, ',')) parts.push_back(part);
  return parts;
}

// Command modes 11 to 19 are all velocity modes: one class.
int32_t ControlClassOf(int32_t commandMode) {
  return commandMode >= 11 && commandMode <= 19 ? 11 : commandMode;
}

// True when every part of a version line is a whole number, so that a line
// ParseVersion refused holds a part beyond 16 bits.
bool VersionPartsAreNumbers(const std::string& line) {
  const size_t d1 = line.find('.');
  const size_t d2 = d1 == std::string::npos ? std::string::npos : line.find('.', d1 + 1);
  std::vector<std::string> parts;
  if (d1 == std::string::npos) {
    parts = {line};
  } else if (d2 == std::string::npos) {
    parts = {line.substr(0, d1), line.substr(d1 + 1)};
  } else {
    parts = {line.substr(0, d1), line.substr(d1 + 1, d2 - d1 - 1), line.substr(d2 + 1)};
  }
  for (const std::string& raw : parts) {
    const std::string p = TrimBlanks(raw);
    // Steps over one sign. An empty part or a lone sign leaves i at the end of the text, which is
    // not a number.
    size_t i = p.empty() || (p[0] != '+' && p[0] != '-') ? 0 : 1;
    if (i == p.size()) return false;
    for (; i < p.size(); ++i)
      if (p[i] < '0' || p[i] > '9') return false;
  }
  return true;
}

// The name and ratings line and the R and L line of a custom-layout motor.
void ReadCustomMotorLines4And5(ItemReader& in, CustomMotorParams& m) {
  m.partNo = in.Text();
  m.Current = in.Number();
  m.Torque = in.Number();
  m.TorqueUnit = in.Int16();
  m.Inertia = in.Number();
  m.InertiaUnit = in.Int16();
  m.HarmonicGain = in.Int32();
  m.Harmonicphase = in.Int32();
  m.R = in.Number();
  m.L = in.Number();
}

// The lines both motors share after the name: ratings, R and L, lead angle.
template <typename Motor>
void WriteMotorNumbers(ItemWriter& w, const Motor& m) {
  // Continues the line the caller left open after the motor's name, so this item must not be
  // preceded by a new line.
  w.Double(m.Current);
  w.Double(m.Torque);
  w.Int(m.TorqueUnit);
  w.Double(m.Inertia);
  w.Int(m.InertiaUnit);
  w.Int(m.HarmonicGain);
  w.Int(m.Harmonicphase);
  w.EndLine();
  w.Double(m.R);
  w.Double(m.L);
  w.EndLine();
  w.Int(m.LeadangleRps);
  w.Int(m.LeadangleDeg);
  w.EndLine();
}

// Reads the records of one file in order, keeping what the layout rules need
// between them.
class RecordReader {
 public:
  RecordReader(ItemReader& in, ReadResult& out) : in_(in), out_(out), v_(out.version) {}

  void ReadCurrent(DriveConfig& c, int recordIndex);
  void ReadOld(DriveConfig& c, int recordIndex);

 private:
  // True for 0.0.r from minR on; IsVersion0(0) therefore accepts the whole 0.0 series.
  bool IsVersion0(int minR) const { return v_.M == 0 && v_.m == 0 && v_.r >= minR; }
  bool IsVersion2() const { return v_.M == 2 && v_.m == 0; }
  void ReadSpeedsAndModes(DriveConfig& c);  // L1 item by item
  void ReadLines13To18(DriveConfig& c);
  void ReadPoints(DriveConfig& c);          // L21
  void ReadLines22To24(DriveConfig& c);
  void ReadOldLeadAnglesAndVolts(CustomMotorParams& m);
  void ReadCatalogueMotor(MotorParams& m);  // L8 to L12
  void EndRecord(DriveConfig& c, int recordIndex);

  ItemReader& in_;
  ReadResult& out_;
  // Refers to the result's own version, which must be filled in before a record is read.
  const FileVersion& v_;
  // Set in ReadOld when H5 or L3 holds one of these words, and cleared by EndRecord, so a later
  // record has to show it again.
  bool literal_ = false;  // the record's Booleans are written as #TRUE#/#FALSE#
  // Slot 0 is unused, as points count from 1. Empty means the record had no L21, and EndRecord
  // then leaves the points alone.
  std::optional<std::array<uint8_t, kFlexIOPoints + 1>> points_;  // the bytes of L21
};

void RecordReader::ReadSpeedsAndModes(DriveConfig& c) {
  c.Speed = in_.Number();
  c.Speed2 = in_.Number();
  c.Accel = in_.Number();
  c.Decel = in_.Number();
  c.AnalogVelocity = in_.Bool();
  c.UseSpeed2 = in_.Bool();
  c.RunStopInput = in_.Bool();
}

void RecordReader::ReadLines13To18(DriveConfig& c) {
  c.LoadInertia = in_.Number();  // L13
  c.InertiaUnitIndex = in_.Int16();
  c.UseInertiaRatio = in_.Bool();
  c.InertiaRatio = in_.Number();
  c.MaxSpeed = in_.Number();  // L14
  c.QuickDecel = in_.Number();
  c.Smoothing = in_.Bool();
  c.Damping = in_.Bool();
  c.EncoderDirection = in_.Bool();  // L15
  c.SingleEnded = in_.Bool();
  c.EncoderResolution = in_.Int32();
  c.StallTorquePct = in_.Int32();
  c.StallDetect = in_.Bool();  // L16
  c.StallPrevention = in_.Bool();
  c.HardStopFault = in_.Bool();
  c.HardStopTime = in_.Int32();
  c.ReportedSpeed = in_.Single();
  c.ReportedAccel = in_.Single();
  c.BrakeDelay = in_.Int32();  // L17
  c.BrakeEngageDelay = in_.Int32();
  c.CommandMode = in_.Int32();  // L18
  c.OpMode = in_.Int32();
  c.PulseType = in_.Int32();
  c.DirectionSense = in_.Bool();
  c.StepsPerRev = in_.Int32();
  c.StepFilterFreq = in_.Int32();
  // The class follows the L18 mode. WriteConfigRecord puts the same CommandMode in L18 and L25, so
  // in its files the class fits both.
  c.ControlClass = ControlClassOf(c.CommandMode);
  if (c.StepFilterFreq == 0) c.StepFilterFreq = 1;
}

void RecordReader::ReadPoints(DriveConfig& c) {
  std::array<uint8_t, kFlexIOPoints + 1> bytes{};
  for (int n = 1; n <= kFlexIOPoints; ++n) {
    bytes[n] = in_.Byte();
    // A provisional decoding without the command mode, since L25 has not been read yet. EndRecord
    // decodes the kept bytes again once the mode is known.
    c.FlexIO[n] = UnpackFlexIOPoint(bytes[n]);
  }
  points_ = bytes;
}

void RecordReader::EndRecord(DriveConfig& c, int recordIndex) {
  // The command mode that stays (L25) comes after the points: a point it
  // dedicates gets its function back now.
  if (points_) {
    for (int n = 1; n <= kFlexIOPoints; ++n)
      c.FlexIO[n] = ReadFlexIOPoint((*points_)[n], c.CommandMode, n);
    // The raw bytes are kept as well, because TakePointsAsWritten may later need the points
    // without the effect of the command mode.
    if (recordIndex >= 0 && recordIndex < kConfigCount) out_.pointBytes[static_cast<size_t>(recordIndex)] = points_;
  }
  // Clears what belongs to this record, so the next one cannot inherit its points or its Boolean
  // form.
  points_.reset();
  c.Unconfigured = false;
  literal_ = false;
}

void RecordReader::ReadLines22To24(DriveConfig& c) {
  // Shared by both readers. L25 and L26 stay with the callers, because ReadOld leaves out some of
  // their items by version.
  c.AnalogRange = in_.Int16();  // L22
  c.VelocityConfigured = in_.Bool();
  c.AnalogDeadband = in_.Int32();
  c.AnalogFilter = in_.Number();  // L23
  c.ImageParam56 = in_.Int32();
  c.CmdScale = in_.Number();
  c.CmdOffset = in_.Int32();
  c.RegenOhms = in_.Number();  // L24
  c.RegenWatts = in_.Number();
  c.RegenPeakTime = in_.Number();
  c.RegenExternal = in_.Bool();
}

void RecordReader::ReadCatalogueMotor(MotorParams& m) {
  // The name may stand on its own line or share the line of L9: the item reader accepts a comma or
  // a line end as the end of an item.
  m.PartNoX = in_.Text();  // L8
  m.Current = in_.Number();  // L9
  m.Torque = in_.Number();
  m.TorqueUnit = in_.Int32();
  m.Inertia = in_.Number();
  m.InertiaUnit = in_.Int32();
  m.HarmonicGain = in_.Int32();
  m.Harmonicphase = in_.Int32();
  m.R = in_.Number();  // L10
  m.L = in_.Number();
  m.LeadangleRps = in_.Int32();  // L11
  m.LeadangleDeg = in_.Int32();
  m.PWMmaxPct = in_.Number();  // L12
}

void RecordReader::ReadCurrent(DriveConfig& c, int recordIndex) {
  // H5 stands once, before the first record. LineRead takes the rest of the current line, so this
  // relies on the header's last Text() call having consumed its line end. Text other than #TRUE#
  // counts as false.
  if (recordIndex == 0) out_.multipleConfigs = in_.LineRead() == "#TRUE#";  // H5
  ReadSpeedsAndModes(c);  // L1
  c.RunCurrent = in_.Number();  // L2
  c.IdleCurrentPct = in_.Int32();
  c.IdleCurrentDelay = in_.Number();
  c.UseCustomMotor = in_.Bool();  // L3
  ReadCustomMotorLines4And5(in_, c.Custom);
  c.Custom.LeadangleRps = in_.Int32();  // L6
  c.Custom.LeadangleDeg = in_.Int32();
  c.Custom.Volts = in_.Number();  // L7
  ReadCatalogueMotor(c.Motor);  // L8 to L12
  ReadLines13To18(c);
  in_.Int16();  // L19: the serial port of the machine that saved; not taken
  c.EnableInput = in_.Int32();  // L20
  c.AlarmResetInput = in_.Int32();
  c.LimitInputs = in_.Int32();
  c.FaultOutput = in_.Int32();
  c.MotionOutput = in_.Int32();
  c.BrakeOutput = in_.Int32();
  c.NoiseFilter = in_.Int32();
  ReadPoints(c);  // L21
  ReadLines22To24(c);
  c.RS485Address = in_.Text();  // L25
  c.TxDelay = in_.Int32();
  c.BitRate = in_.Int32();
  c.ProtocolFlags = in_.Int32();
  c.CommandMode = in_.Int32();
  c.ConfigName = in_.Text();  // L26
  // The extra item came separately to two series: 3.2.20 lacks it and 3.2.21 has it, while 3.3.0
  // lacks it and 3.3.1 has it. Reading it where it is absent would take AccelDecelCurrent's item
  // instead. When it is absent, CanBitRate keeps the value it had.
  const bool longTail = v_.M == 3 && ((v_.m <= 2 && v_.r >= 21) || (v_.m >= 3 && v_.r >= 1));
  c.FileSpareLong = in_.Int32();  // L27
  c.NodeID = in_.Int16();
  if (longTail) c.CanBitRate = in_.Int16();
  c.AccelDecelCurrent = in_.Number();
  c.StepSmoothingFilterNotUsed = in_.Bool();
  if (v_.M == 3 && v_.m >= 3 && v_.r >= 1) {
    c.FallingEdge = in_.Bool();   // L28
    c.ReverseMotor = in_.Bool();  // L29
  }
  // Has to come last: the points are decoded with the CommandMode read from L25 above.
  EndRecord(c, recordIndex);
}

void RecordReader::ReadOldLeadAnglesAndVolts(CustomMotorParams& m) {
  // Three layouts. With literal Booleans the two angles are present, and the voltage only from
  // major version 1 on. Otherwise all three are present from 0.0.23 on. Before that, as in 0.0.22,
  // no item is consumed: the voltage becomes 100 and the angles keep their values.
  if (literal_) {
    m.LeadangleRps = in_.Int32();
    m.LeadangleDeg = in_.Int32();
    if (v_.M > 0) m.Volts = in_.Number();
  } else if (v_.M > 0 || v_.m > 0 || v_.r >= 23) {
    m.LeadangleRps = in_.Int32();
    m.LeadangleDeg = in_.Int32();
    m.Volts = in_.Number();
  } else {
    m.Volts = 100;
  }
}

void RecordReader::ReadOld(DriveConfig& c, int recordIndex) {
  // 1. H5 (when present) and L1.
  if (recordIndex == 0) {
    int line = 0;
    // This line is either H5 or already L1, and its text alone tells which. After H5, L1 is still
    // ahead and is read item by item. Otherwise the reader has moved past L1, so the text in hand
    // is split here.
    const std::string first = in_.LineRead(&line);
    if (first == "#TRUE#" || first == "#FALSE#") {
      literal_ = true;
      // Before version 3 the word is consumed but not passed on, so multipleConfigs stays empty.
      if (v_.M >= 3) out_.multipleConfigs = first == "#TRUE#";
      ReadSpeedsAndModes(c);
    } else {
      std::vector<std::string> parts = SplitItems(first);
      // Restores the empty last item SplitItems drops. "1,2,3,4,0,0," then counts seven items and
      // fails in TextToBool on the empty one, not on the count.
      if (!first.empty() && first.back() == ',') parts.emplace_back();
      if (parts.size() < 7)
        throw FileFailure(FailureKind::TypeMismatch, line, "the line holds fewer than seven items");
      // More lenient than in_.Number(): LeadingNumber takes "12abc" as 12 and a text without a
      // leading number as 0, where Number() would throw.
      c.Speed = LeadingNumber(parts[0], line);
      c.Speed2 = LeadingNumber(parts[1], line);
      c.Accel = LeadingNumber(parts[2], line);
      c.Decel = LeadingNumber(parts[3], line);
      c.AnalogVelocity = TextToBool(parts[4], line);
      c.UseSpeed2 = TextToBool(parts[5], line);
      c.RunStopInput = TextToBool(parts[6], line);
    }
  } else {
    ReadSpeedsAndModes(c);
  }
  // 2. L2.
  c.RunCurrent = in_.Number();
  c.IdleCurrentPct = in_.Int32();
  c.IdleCurrentDelay = in_.Number();
  // 3. L3: the custom-motor switch, or the drive identity in some versions.
  int line3 = 0;
  // Read as a whole line because its form is unknown until the text is seen. A literal Boolean
  // here also settles how the lead angles and the lines from L22 on are read.
  const std::string l3 = in_.LineRead(&line3);
  if (l3 == "#TRUE#" || l3 == "#FALSE#") literal_ = true;
  if (!literal_ && (IsVersion0(26) || IsVersion2())) {
    const std::vector<std::string> parts = SplitItems(l3);
    if (parts.size() < 3)
      throw FileFailure(FailureKind::TypeMismatch, line3, "the line holds fewer than three items");
    auto whole16 = [&](const std::string& p) {
      // Rounds before the range check, so "2.5" gives 2, and "32767.5" becomes 32768 and is
      // refused.
      const double v = RoundHalfEven(LeadingNumber(p, line3));
      if (!(v >= INT16_MIN && v <= INT16_MAX))
        throw NumberTooBig(line3, TrimBlanks(p));
      return static_cast<int16_t>(v);
    };
    out_.modelNumber = whole16(parts[0]);
    out_.subModelID = whole16(parts[1]);
    c.AccelDecelCurrent = LeadingNumber(parts[2], line3);
    // In this layout the identity fills L3, and the custom-motor switch follows as an item of its
    // own.
    c.UseCustomMotor = in_.Bool();
  } else {
    c.UseCustomMotor = TextToBool(l3, line3);
  }
  // 4, 5. The custom motor.
  ReadCustomMotorLines4And5(in_, c.Custom);
  ReadOldLeadAnglesAndVolts(c.Custom);
  // 6. The catalogue motor.
  if (v_.M >= 3) {
    ReadCatalogueMotor(c.Motor);
  } else {
    // These versions store the catalogue motor in the custom layout. It goes to the result and
    // leaves c.Motor untouched; starting from a fresh object keeps the current record's values out
    // of it.
    CustomMotorParams m;
    ReadCustomMotorLines4And5(in_, m);
    ReadOldLeadAnglesAndVolts(m);
    out_.catalogueMotor = m;
  }
  // 7. L13 to L18.
  ReadLines13To18(c);
  // 8. L19.
  const int16_t comm = in_.Int16();
  if (v_.M < 3) {
    out_.commIndex = comm;
    // Must be asked before the next item is read, which would move the remembered line.
    out_.commLine = in_.LastLine();
  }
  // 9. L20.
  c.EnableInput = in_.Int32();
  c.AlarmResetInput = in_.Int32();
  c.LimitInputs = in_.Int32();
  c.FaultOutput = in_.Int32();
  c.MotionOutput = in_.Int32();
  c.BrakeOutput = in_.Int32();
  // The seventh item of L20 changed its meaning with version 3.
  if (v_.M < 3) {
    c.FileSpareLong = in_.Int32();
  } else {
    c.NoiseFilter = in_.Int32();
    // Not a plain clamp: 99 becomes 2000 rather than 100, while 100 stays and 20000 becomes 15000.
    if (c.NoiseFilter < 100) c.NoiseFilter = 2000;
    else if (c.NoiseFilter > 15000) c.NoiseFilter = 15000;
  }
  // 10. L21 from version 3.0.17 on.
  if (v_.Number() >= 3000017) ReadPoints(c);
  // 11. L22 to L26, except in the short records of version 2.0.
  if (literal_ || !IsVersion2()) {
    ReadLines22To24(c);
    c.RS485Address = in_.Text();
    c.TxDelay = in_.Int32();
    c.BitRate = in_.Int32();
    c.ProtocolFlags = in_.Int32();
    // Before 0.0.20 the item is absent, and the mode read from L18 stands.
    if (v_.M > 0 || v_.m > 0 || v_.r >= 20) c.CommandMode = in_.Int32();
    if (v_.M >= 3) c.ConfigName = in_.Text();
  }
  // 12, 13.
  if (v_.M < 3) out_.selectEthernet = !(IsVersion0(0) && v_.r <= 40) && !IsVersion2();
  EndRecord(c, recordIndex);
}

}  // namespace

std::string FileVersion::Text() const {
  return std::to_string(M) + "." + std::to_string(m) + "." + std::to_string(r);
}

std::optional<FileVersion> VersionOfLine(const std::string& line) {
  // Text without a point is not refused: it is taken as 0.0.0 and read with the oldest layout.
  if (line.find('.') == std::string::npos) return FileVersion{};
  const std::optional<Version> v = ParseVersion(line);
  if (!v) return std::nullopt;
  return FileVersion{v->Major, v->Minor, v->Revision};
}

bool HasInterfaceLines(const FileVersion& v) {
  // 3.0.11 goes straight from H1 to H4; 3.0.12 has both lines between them.
  return v.M == 3 && (v.m >= 1 || (v.m == 0 && v.r >= 12));
}

bool UsesCurrentReader(const FileVersion& v) {
  return v.M > 3 || (v.M == 3 && v.m >= 2) || (v.M == 3 && v.m == 1 && v.r >= 7);
}

int RecordCountOf(const FileVersion& v) { return v.M >= 3 ? kConfigCount : 1; }

void CheckFileSize(uint64_t bytes) {
  if (bytes <= kLargestFile) return;
  // In MB, or in bytes where the two sizes read alike in MB.
  // (Whole tenths: the program's locale may write a decimal comma.)
  auto mb = [](uint64_t n) {
    // The low 20 bits are the fraction of a megabyte; adding half a unit before the shift rounds
    // to the nearest tenth. 1572864 bytes give whole 1 and tenth 5, so "1.5 MB".
    uint64_t whole = n >> 20, tenth = ((n & 0xFFFFF) * 10 + (1 << 19)) >> 20;
    // A fraction of 0.95 or more rounds to ten tenths, which carries: 2097151 bytes read "2.0 MB",
    // not "1.10 MB".
    if (tenth == 10) ++whole, tenth = 0;
    return std::to_string(whole) + "." + std::to_string(tenth) + " MB";
  };
  std::string size = mb(bytes), largest = mb(kLargestFile);
  if (size == largest) {
    size = std::to_string(bytes) + " bytes";
    largest = std::to_string(kLargestFile) + " bytes";
  }
  throw FileFailure(FailureKind::TooLong, 0,
                    "the file is " + size + " long, longer than any configuration file (" + largest + " at most)");
}

namespace {

// L21: a point goes as the plain sum of its parts; a part beyond its bits is refused.
uint8_t PointByte(const DriveConfig& c, int n) {
  const FlexIOPoint& p = c.FlexIO[n];
  // Packs with the mode that L25 stores, the same one EndRecord uses to decode the byte when the
  // file is read back.
  if (const std::optional<uint8_t> b = PackFlexIOPoint(p, c.CommandMode, n)) return *b;
  const std::string why = FlexIOModeConflict(p, c.CommandMode, n);
  throw FileFailure(FailureKind::Unstorable, 0,
                    "configurable I/O point " + std::to_string(n) +
                        " holds values the file cannot store (state " + std::to_string(p.State) + ", output " +
                        std::to_string(p.InputOrOutput) + ", priority " + std::to_string(p.Priority) +
                        ", function " + std::to_string(p.IOFunction * 10) + ")" + (why.empty() ? "" : ": " + why));
}

}  // namespace

void TakePointsAsWritten(ReadResult& r) {
  // Replaces the mode-dependent decoding done by EndRecord, so it belongs after the read. Records
  // without kept bytes are left as they are.
  for (size_t i = 0; i < r.pointBytes.size(); ++i) {
    if (!r.pointBytes[i]) continue;
    for (int n = 1; n <= kFlexIOPoints; ++n)
      r.configs[i].FlexIO[static_cast<size_t>(n)] = UnpackFlexIOPoint((*r.pointBytes[i])[static_cast<size_t>(n)]);
  }
}

void WriteConfigRecord(ItemWriter& w, const DriveConfig& c, int commIndex, int recordIndex) {
  // A failure inside gets the configuration's label in front and keeps its kind; the line is 0
  // because no file line exists yet. Items already put in the writer stay there, so the caller
  // must discard it.
  try {
    w.Double(c.Speed);  // L1
    w.Double(c.Speed2);
    w.Double(c.Accel);
    w.Double(c.Decel);
    w.Bool(c.AnalogVelocity);
    w.Bool(c.UseSpeed2);
    w.Bool(c.RunStopInput);
    w.EndLine();
    w.Double(c.RunCurrent);  // L2
    w.Int(c.IdleCurrentPct);
    w.Double(c.IdleCurrentDelay);
    w.EndLine();
    w.Bool(c.UseCustomMotor);  // L3
    w.EndLine();
    w.Text(c.Custom.partNo, "the custom motor's name");  // L4 to L6
    WriteMotorNumbers(w, c.Custom);
    w.Double(c.Custom.Volts);  // L7
    w.EndLine();
    w.Text(TrimBlanks(c.Motor.partNo), "the motor's name");  // L8, on the line of L9
    // Writes the comma and marks the line as empty, so the first number from WriteMotorNumbers
    // adds no second comma and stands on the name's line.
    w.EndWithComma();
    WriteMotorNumbers(w, c.Motor);  // L9 to L11
    w.Double(c.Motor.PWMmaxPct);  // L12
    w.EndLine();
    w.Double(c.LoadInertia);  // L13
    w.Int(c.InertiaUnitIndex);
    w.Bool(c.UseInertiaRatio);
    w.Double(c.InertiaRatio);
    w.EndLine();
    w.Double(c.MaxSpeed);  // L14
    w.Double(c.QuickDecel);
    w.Bool(c.Smoothing);
    w.Bool(c.Damping);
    w.EndLine();
    w.Bool(c.EncoderDirection);  // L15
    w.Bool(c.SingleEnded);
    w.Int(c.EncoderResolution);
    w.Int(c.StallTorquePct);
    w.EndLine();
    w.Bool(c.StallDetect);  // L16
    w.Bool(c.StallPrevention);
    w.Bool(c.HardStopFault);
    w.Int(c.HardStopTime);
    w.Single(c.ReportedSpeed);
    w.Single(c.ReportedAccel);
    w.EndLine();
    w.Int(c.BrakeDelay);  // L17
    w.Int(c.BrakeEngageDelay);
    w.EndLine();
    w.Int(c.CommandMode);  // L18
    w.Int(c.OpMode);
    w.Int(c.PulseType);
    w.Bool(c.DirectionSense);
    w.Int(c.StepsPerRev);
    w.Int(c.StepFilterFreq);
    w.EndLine();
    // ReadCurrent drops this value but still steps past it, so the item must be written to keep
    // the later ones in place.
    w.Int(commIndex);  // L19
    w.EndLine();
    w.Int(c.EnableInput);  // L20
    w.Int(c.AlarmResetInput);
    w.Int(c.LimitInputs);
    w.Int(c.FaultOutput);
    w.Int(c.MotionOutput);
    w.Int(c.BrakeOutput);
    w.Int(c.NoiseFilter);
    w.EndLine();
    for (int n = 1; n <= kFlexIOPoints; ++n) w.Int(PointByte(c, n));  // L21
    w.EndLine();
    w.Int(c.AnalogRange);  // L22
    w.Bool(c.VelocityConfigured);
    w.Int(c.AnalogDeadband);
    w.EndLine();
    w.Double(c.AnalogFilter);  // L23
    w.Int(c.ImageParam56);
    w.Double(c.CmdScale);
    w.Int(c.CmdOffset);
    w.EndLine();
    w.Double(c.RegenOhms);  // L24
    w.Double(c.RegenWatts);
    w.Double(c.RegenPeakTime);
    w.Bool(c.RegenExternal);
    w.EndLine();
    w.Text(c.RS485Address, "the RS-485 address");  // L25
    w.Int(c.TxDelay);
    w.Int(c.BitRate);
    w.Int(c.ProtocolFlags);
    // The second copy of the mode is the one the readers keep. It has to match the mode PointByte
    // packed L21 with, or points would decode differently.
    w.Int(c.CommandMode);
    w.EndLine();
    w.Text(c.ConfigName, "the configuration name");  // L26
    w.EndLine();
    w.Int(c.FileSpareLong);  // L27
    w.Int(c.NodeID);
    w.Int(c.CanBitRate);
    w.Double(c.AccelDecelCurrent);
    w.Bool(c.StepSmoothingFilterNotUsed);
    w.EndLine();
    w.Bool(c.FallingEdge);  // L28
    w.EndLine();
    w.Bool(c.ReverseMotor);  // L29
    w.EndLine();
  } catch (const FileFailure& f) {
    throw FileFailure(f.Kind(), 0, "The record of " + ConfigLabel(recordIndex) + ": " + f.Description());
  }
}

std::string WriteConfigFile(const SaveHeader& header, const Records& configs) {
  // The readers take L19 as a 16-bit number, so a larger index such as 40000 would make a file
  // that cannot be read back.
  if (header.commIndex < INT16_MIN || header.commIndex > INT16_MAX)
    throw FileFailure(FailureKind::Unstorable, 0, "the serial port index does not fit its field");
  ItemWriter w;
  // The reader picks the layout from this line alone. The records below always carry CanBitRate,
  // L28 and L29, so within major version 3 this has to be a version that has them, such as 3.3.1.
  w.Bare(header.version);  // H1
  w.EndLine();
  w.Bool(header.ethernet);  // H2
  w.EndLine();
  w.Int(header.subModelIndex);  // H3
  w.EndLine();
  w.Int(header.modelIndex);  // H4
  // Shares the line of the model index; ReadConfigFile takes it as modelComment.
  w.Text("; drive model");
  w.EndLine();
  w.Bool(header.multipleConfigs);  // H5
  w.EndLine();
  // All records are written, even when multipleConfigs is false. An exception here discards the
  // local writer, so the caller never gets a partial file.
  for (int i = 0; i < kConfigCount; ++i) WriteConfigRecord(w, configs[i], header.commIndex, i);
  return w.Bytes();
}

ReadResult ReadConfigFile(std::string_view bytes, const Records& current) {
  ReadResult out;
  out.configs = current;
  ItemReader in(bytes);
  ReadConfigFile(in, out);
  return out;
}

void ReadConfigFile(ItemReader& in, ReadResult& out) {
  // H1
  out.versionText = in.LineRead();
  const std::optional<FileVersion> v = VersionOfLine(out.versionText);
  // Tells the two refusals apart: whole numbers that are too large are an overflow, while other
  // text is no version at all.
  if (!v && VersionPartsAreNumbers(out.versionText))
    throw FileFailure(FailureKind::Overflow, 1, "the version " + Shown(out.versionText) + " does not fit its fields");
  if (!v) throw FileFailure(FailureKind::BadVersion, 1, Quoted(out.versionText) + " is not a version number");
  out.version = *v;
  // H2, H3
  out.hasInterfaceLines = HasInterfaceLines(out.version);
  // When the lines are absent nothing is consumed, the defaults stay, and the next item is H4.
  if (out.hasInterfaceLines) {
    out.ethernet = in.Bool();
    out.subModelIndex = in.Int16();
    out.subModelLine = in.LastLine();
  }
  // H4
  out.modelIndex = in.Int16();
  out.modelLine = in.LastLine();
  out.modelComment = in.Text();
  // Records
  out.recordCount = RecordCountOf(out.version);
  // Made once for the whole file, after the version is known, since its layout rules look at
  // out.version.
  RecordReader records(in, out);
  const bool current3 = UsesCurrentReader(out.version);
  // Must start at record 0, because the record readers take H5 along with that record.
  for (int i = 0; i < out.recordCount; ++i) {
    if (current3) records.ReadCurrent(out.configs[i], i);
    else records.ReadOld(out.configs[i], i);
  }
}

}  // namespace zq::cfgfile
