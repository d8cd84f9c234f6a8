#pragma once
// A disk that fills up under a test: while a FullDisk lives, the writes into
// files of one folder take `room` bytes in all and then fail as they do on a
// full disk (a write that takes part of its bytes, then ENOSPC). Every test
// program carries it (full_disk.cpp stands in for write()); without a
// FullDisk every write goes to the system as it is.
#include <string>

namespace zq::test {

class FullDisk {
 public:
  FullDisk(const std::string& folder, long long room);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // The writes refused for want of room so far.
  static int Refusals();
};

}  // namespace zq::test
