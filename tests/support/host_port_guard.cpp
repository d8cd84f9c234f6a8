// Linked into every test program: the machine's own serial devices are off
// limits. Opening one, by whatever route (a port provider, the system's port
// list, a stray QSerialPort), is refused before the device is touched and
// fails the running test. Tests use the simulated drive's pseudo-terminals.
#include "support/host_port_guard.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace zq::test {
namespace {

std::atomic<int> refusals{0};

bool HostSerialName(const char* path) {
  const char* base = std::strrchr(path, '/');
  base = base ? base + 1 : path;
  static const char* const kinds[] = {"ttyS", "ttyUSB", "ttyACM", "ttyAMA", "rfcomm"};
  for (const char* kind : kinds)
    if (std::strncmp(base, kind, std::strlen(kind)) == 0) return true;
  return false;
}

}  // namespace

bool IsHostSerialDevice(const char* path) {
  if (!path || std::strncmp(path, "/dev/", 5) != 0) return false;
  if (HostSerialName(path)) return true;
  // A link such as /dev/serial/by-id/... names the same device.
  char real[PATH_MAX];
  return ::realpath(path, real) && HostSerialName(real);
}

int HostPortRefusals() { return refusals.load(); }

}  // namespace zq::test

namespace {

// Mode is read only when the flags say there is one, as open(2) does.
mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int))
                                                               : 0;
}

int Guarded(int dirfd, const char* path, int flags, mode_t mode) {
  if (zq::test::IsHostSerialDevice(path)) {
    zq::test::refusals.fetch_add(1);
    ADD_FAILURE() << "a test opened the machine's serial device " << path
                  << "; tests take their ports from their own provider (the simulated drive's "
                     "pseudo-terminals)";
    errno = EACCES;
    return -1;
  }
  return static_cast<int>(::syscall(SYS_openat, dirfd, path, flags, mode));
}

}  // namespace

// Every entry glibc offers for opening a file by name ends in Guarded.
extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return Guarded(AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return Guarded(AT_FDCWD, path, flags, mode);
}

int openat(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return Guarded(dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return Guarded(dirfd, path, flags, mode);
}

// The checked forms that _FORTIFY_SOURCE builds call.
int __open_2(const char* path, int flags) { return Guarded(AT_FDCWD, path, flags, 0); }
int __open64_2(const char* path, int flags) { return Guarded(AT_FDCWD, path, flags, 0); }

}  // extern "C"
