// Linked into every test program: a test process writes only into private
// temporary folders that go with it, so forcing its files onto the disk buys
// nothing. Every settings save (QSettings and QSaveFile sync their files)
// would otherwise wait on the disk, and a machine busy building and testing
// makes that wait long. A call on a closed descriptor still fails as the
// system's would.
#include <fcntl.h>
#include <unistd.h>

extern "C" {

int fsync(int fd) { return ::fcntl(fd, F_GETFD) == -1 ? -1 : 0; }

int fdatasync(int fd) { return ::fcntl(fd, F_GETFD) == -1 ? -1 : 0; }

}  // extern "C"
