// Test programs never open the machine's own serial ports: every route there is
// refused before the device is touched, and the test that tried fails.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QSerialPort>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "link/PortIo.h"
#include "sim/SimDrive.h"
#include "support/host_port_guard.h"

using namespace zq;

namespace {

TEST(HostPortGuard, TellsTheMachinesSerialDevicesFromOthers) {
  const struct {
    const char* path;
    bool host;
  } table[] = {
      {"/dev/ttyS0", true},     {"/dev/ttyS31", true},   {"/dev/ttyUSB0", true},
      {"/dev/ttyUSB12", true},  {"/dev/ttyACM0", true},  {"/dev/ttyAMA0", true},
      {"/dev/pts/3", false},    {"/dev/ptmx", false},    {"/dev/null", false},
      {"/dev/tty", false},      {"/tmp/ttyS0", false},   {"ttyS0", false},
      {nullptr, false},
  };
  for (const auto& t : table)
    EXPECT_EQ(test::IsHostSerialDevice(t.path), t.host) << (t.path ? t.path : "(null)");
}

// Whichever way a test reaches for the device, the opening is refused (even
// for a device this machine does not have: it is never looked up) and the
// test is failed.
TEST(HostPortGuard, RefusesEveryRouteAndFailsTheTest) {
  const int before = test::HostPortRefusals();
  int fd = 0, err = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        fd = ::open("/dev/ttyUSB77", O_RDWR | O_NOCTTY | O_NONBLOCK);
        err = errno;
      },
      "serial device /dev/ttyUSB77");
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(err, EACCES);

  EXPECT_NONFATAL_FAILURE(fd = ::openat(AT_FDCWD, "/dev/ttyACM9", O_RDONLY), "/dev/ttyACM9");
  EXPECT_EQ(fd, -1);

  // Qt's own route: the port the program opens. Qt takes a lock named after
  // the device first and gives up while any process on the machine holds it,
  // so the device is one no other process names: this process's own number.
  const QString own = QStringLiteral("ttyUSB%1").arg(::getpid());
  QtPortIo port;
  PortFailure why = PortFailure::None;
  bool opened = true;
  EXPECT_NONFATAL_FAILURE(opened = port.Open(own, &why), ("/dev/" + own).toStdString());
  EXPECT_FALSE(opened);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(test::HostPortRefusals(), before + 3);
}

// What a test is meant to use still opens, and the windows of a test process
// see none of the machine's ports.
TEST(HostPortGuard, LeavesTheTestsOwnPortsAlone) {
  sim::SimDrive drive;
  ASSERT_TRUE(drive.Start());
  const int before = test::HostPortRefusals();
  QtPortIo port;
  PortFailure why = PortFailure::Other;
  ASSERT_TRUE(port.Open(drive.PortName(), &why));
  EXPECT_EQ(port.Write("0"), 1);
  port.Close();
  EXPECT_EQ(test::HostPortRefusals(), before);

  const std::unique_ptr<PortProvider> ports = MakeDefaultPortProvider();
  ASSERT_TRUE(ports);
  EXPECT_TRUE(ports->PortNames().isEmpty());
  EXPECT_FALSE(ports->Exists(QStringLiteral("ttyS0")));
  EXPECT_TRUE(ports->Exists(drive.PortName()));
  EXPECT_EQ(test::HostPortRefusals(), before);
}

}  // namespace
