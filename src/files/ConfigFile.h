#pragma once
// The configuration file: a version line, a header and the 16 configuration
// records (one record in files older than version 3). The writer always
// writes the newest layout; the reader takes every older layout too.
// Plain C++, no Qt: the menu commands (FileCommands) apply what was read.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "files/ConfigFileText.h"
#include "model/DriveConfig.h"

namespace zq::cfgfile {

using Records = std::array<DriveConfig, kConfigCount>;

// Version of the program that wrote a file; all layout rules are stated on it.
struct FileVersion {
  int M = 0, m = 0, r = 0;
  long long Number() const { return M * 1000000LL + m * 1000LL + r; }
  std::string Text() const;  // "M.m.r"
};

// The version line split at its points; a line without a point is 0.0.0.
// nullopt when a part is not a whole number of 16 bits (the reader fails with
// Overflow when the parts are whole numbers, else with BadVersion).
std::optional<FileVersion> VersionOfLine(const std::string& line);

// Layout rules by version.
bool HasInterfaceLines(const FileVersion& v);  // H2 and H3 present
bool UsesCurrentReader(const FileVersion& v);  // 3.1.7 and later
int RecordCountOf(const FileVersion& v);       // 16, or 1 before version 3

// The lines of the longest layout: the header's five, then 29 a record
// (other writers put the motor's name on a line of its own).
constexpr size_t kMostLines = 5 + kConfigCount * 29;
// No configuration file is larger: each of its lines as long as the reader
// takes one, with its CR LF. A larger file holds more than a job can (blank
// lines and blanks beyond any file's), so it is refused before it is read
// whole: answered at once, whatever its size.
constexpr uint64_t kLargestFile = kMostLines * (kLongestLine + 2);
// Throws FileFailure(TooLong), naming the size, for a file of more bytes.
void CheckFileSize(uint64_t bytes);

// What the save writes besides the records: the main window's selections.
struct SaveHeader {
  std::string version;          // VersionString
  bool ethernet = false;        // the Ethernet option is chosen
  int subModelIndex = -1;       // sub-model list, -1 none
  int modelIndex = -1;          // model list of the chosen interface, -1 none
  bool multipleConfigs = false; // the 16 configuration buttons are in use
  int commIndex = -1;           // serial port list, -1 none (written in every record)
};

// The whole file. Throws FileFailure(Unstorable) when a record holds a value
// the file cannot hold (nothing is written then): a point part beyond its
// bits, a name with a double quote, a line break or a character
// outside Windows-1252; the description names the configuration.
std::string WriteConfigFile(const SaveHeader& header, const Records& configs);

// One record in the newest layout (the 28 text lines).
void WriteConfigRecord(ItemWriter& w, const DriveConfig& c, int commIndex, int recordIndex);

// What a file holds, read into scratch records.
struct ReadResult {
  std::string versionText;
  FileVersion version;
  bool hasInterfaceLines = false;
  bool ethernet = false;         // H2 (False when absent)
  int subModelIndex = 0;         // H3 (0 when absent)
  int subModelLine = 0;
  int modelIndex = -1;           // H4
  int modelLine = 0;
  std::string modelComment;
  std::optional<bool> multipleConfigs;  // H5, when the reader applies it
  int recordCount = 0;           // records the file holds (16 or 1)
  Records configs;               // scratch: starts as the records given to the reader

  // Files before version 3 also set these:
  std::optional<int16_t> modelNumber;   // L3 of some versions
  std::optional<int16_t> subModelID;
  int commIndex = -1;                   // L19: selects the serial port list entry
  int commLine = 0;
  std::optional<bool> selectEthernet;   // the interface the version implies
  std::optional<CustomMotorParams> catalogueMotor;  // the catalogue motor, in custom layout

  // The bytes of each record's configurable points (L21), when the file has them.
  std::array<std::optional<std::array<uint8_t, kFlexIOPoints + 1>>, kConfigCount> pointBytes;
};

// Reads a whole file. `current` are the records now in use: fields and records
// the file does not carry keep their values. Throws FileFailure.
ReadResult ReadConfigFile(std::string_view bytes, const Records& current);
// The same from a reader that pulls the file, into `out`, whose records start
// as those now in use. What was read stays in `out` when it throws (the version
// line, for the message).
void ReadConfigFile(ItemReader& in, ReadResult& out);

// For a drive without configurable points, where no command mode dedicates a
// point: each record's points as the plain fields of their bytes, so that a
// default point read in a second-speed mode stays the point it was.
void TakePointsAsWritten(ReadResult& r);

}  // namespace zq::cfgfile
