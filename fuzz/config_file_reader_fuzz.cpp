// Feeds arbitrary bytes to the configuration-file reader. Pulled in small
// chunks they read as the whole text does. Whatever it reads must write back,
// and what was written must read and write back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "files/ConfigFile.h"

using namespace zq::cfgfile;

namespace {

std::string WriteBack(const ReadResult& r) {
  SaveHeader h;
  h.version = "3.3.10";
  h.ethernet = r.ethernet;
  h.subModelIndex = r.subModelIndex;
  h.modelIndex = r.modelIndex;
  h.multipleConfigs = r.multipleConfigs.value_or(false);
  Records records = r.configs;
  for (auto& c : records) {
    c.Motor.partNo = c.Motor.PartNoX;
    // Seven digits do not always carry a single through text and back.
    c.ReportedSpeed = 0;
    c.ReportedAccel = 0;
  }
  return WriteConfigFile(h, records);
}

// The outcome of a reading: the failure, or the records (as far as a file
// takes them) and their texts.
std::string Outcome(const std::function<ReadResult()>& read) {
  try {
    const ReadResult r = read();
    std::string text;
    for (const zq::DriveConfig& c : r.configs) {
      ItemWriter w;
      try {
        WriteConfigRecord(w, c, -1, 0);
      } catch (const FileFailure&) {
      }
      text += w.Bytes() + c.ConfigName + c.Motor.PartNoX + c.Custom.partNo + c.RS485Address + "|";
    }
    return text + r.versionText;
  } catch (const FileFailure& f) {
    return "failure " + std::to_string(static_cast<int>(f.Kind())) + " " + Describe(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The file pulled in small chunks (as the program reads it) reads as the whole text.
  const size_t chunk = 1 + (size > 0 ? data[size - 1] % 7 : 0);
  size_t at = 0;
  const std::string whole = Outcome([&] { return ReadConfigFile(bytes, Records{}); });
  const std::string chunks = Outcome([&] {
    ItemReader in([&](char* to, size_t room) {
      const size_t n = std::min({chunk, room, bytes.size() - at});
      bytes.copy(to, n, at);
      at += n;
      return n;
    });
    ReadResult r;
    ReadConfigFile(in, r);
    return r;
  });
  if (whole != chunks) __builtin_trap();

  ReadResult first;
  try {
    first = ReadConfigFile(bytes, Records{});
  } catch (const FileFailure&) {
    return 0;  // a damaged file is refused: that is the expected outcome
  }
  // A file that read must write, unless it holds a value no file can carry (a
  // name with a line break or a double quote inside): saving refuses that and
  // says so. What was written reads back, and from the second writing on the
  // text is stable (the first may still turn a point's state 0 into 3).
  std::string once;
  try {
    once = WriteBack(first);
  } catch (const FileFailure& f) {
    if (f.Kind() != FailureKind::Unstorable) __builtin_trap();
    return 0;
  }
  const std::string written = WriteBack(ReadConfigFile(once, Records{}));
  const std::string again = WriteBack(ReadConfigFile(written, Records{}));
  if (written != again) __builtin_trap();
  return 0;
}
