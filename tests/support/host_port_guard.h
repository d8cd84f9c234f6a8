#pragma once
// Test programs leave the machine's serial ports alone (host_port_guard.cpp):
// any attempt to open one is refused and fails the running test.

namespace zq::test {

// /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyAMA*, /dev/rfcomm*, or a link to one.
bool IsHostSerialDevice(const char* path);
// How many openings of such a device this process refused so far.
int HostPortRefusals();

}  // namespace zq::test
