#pragma once
// Waiting for the drive without freezing the program: every wait runs a nested
// event loop, so timers, the serial port and the UDP socket keep being served.
#include <functional>

class QObject;
class QWidget;

namespace zq {

// Returns true as soon as done() holds, false when timeoutMs passed first, the
// owner window was hidden or destroyed, or the program is quitting.
// Receive paths call NotifyWaiters() after storing bytes so a wait ends at once.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, QWidget* owner = nullptr);

// Wakes every running WaitUntil to re-check its condition.
void NotifyWaiters();

// Ends every running wait now (program shutdown, window closed).
void AbortAllWaits();
bool WaitsAborted();
// Allows waits again after AbortAllWaits (tests that go on after a "quit").
void ResetWaitAbort();

// Plain waits that keep events flowing.
void DelayMs(int ms);
void WaitSeconds(double seconds);

// Depth of nested waits now running (0 when none); useful for guards and tests.
int WaitDepth();

}  // namespace zq
