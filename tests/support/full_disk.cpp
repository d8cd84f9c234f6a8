// The write() behind FullDisk (full_disk.h). Qt's file classes call the C
// library's write(); the test program's own definition comes first, and
// reaches the system through the system call itself.
#include "support/full_disk.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <mutex>

namespace {

// One disk for the process; the names stay clear of the other support
// files, which share a compile unit with this one.
struct Disk {
  std::atomic<bool> armed{false};
  std::mutex guard;
  std::string folder;  // ends with '/'
  long long room = 0;
  int refusals = 0;
} disk;

ssize_t SystemWrite(int fd, const void* data, size_t size) { return ::syscall(SYS_write, fd, data, size); }

bool InFolder(int fd) {
  char link[48];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t n = ::readlink(link, path, sizeof path);
  return n > 0 && std::string(path, static_cast<size_t>(n)).rfind(disk.folder, 0) == 0;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  if (!disk.armed.load(std::memory_order_acquire)) return SystemWrite(fd, data, size);
  const int saved = errno;
  std::lock_guard<std::mutex> lock(disk.guard);
  if (!InFolder(fd)) {
    errno = saved;
    return SystemWrite(fd, data, size);
  }
  if (size > 0 && disk.room <= 0) {
    ++disk.refusals;
    errno = ENOSPC;
    return -1;
  }
  errno = saved;
  const ssize_t done = SystemWrite(fd, data, std::min<size_t>(size, static_cast<size_t>(std::max(0LL, disk.room))));
  if (done > 0) disk.room -= done;
  return done;
}

namespace zq::test {

FullDisk::FullDisk(const std::string& in, long long bytes) {
  std::lock_guard<std::mutex> lock(disk.guard);
  disk.folder = in.empty() || in.back() != '/' ? in + '/' : in;
  disk.room = bytes;
  disk.refusals = 0;
  disk.armed.store(true, std::memory_order_release);
}

FullDisk::~FullDisk() {
  std::lock_guard<std::mutex> lock(disk.guard);
  disk.armed.store(false, std::memory_order_release);
}

int FullDisk::Refusals() {
  std::lock_guard<std::mutex> lock(disk.guard);
  return disk.refusals;
}

}  // namespace zq::test
