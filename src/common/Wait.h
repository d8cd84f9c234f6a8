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
// A wait that runs out of time first takes in what has already arrived (see
// TakeWhatHasArrived) and decides on that: a program held up by a busy machine
// can see its timer due before the port's notice of bytes that came in time.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs, QWidget* owner = nullptr);

// Wakes every running WaitUntil to re-check its condition.
void NotifyWaiters();

// Ends every running wait now (program shutdown, window closed).
void AbortAllWaits();
bool WaitsAborted();
// Allows waits again after AbortAllWaits (tests that go on after a "quit").
void ResetWaitAbort();

// Ports and sockets register how to take in bytes that are waiting at them
// but not yet delivered; the hook reads its own link and runs the link's
// normal receive path, and serves no other event. The id returned removes it
// again.
int AddArrivalHook(std::function<void()> takeArrived);
void RemoveArrivalHook(int id);
// Runs every hook now, except one that is running already (a wait inside its
// receive path): code that judges "no reply" on its own clock calls this
// before it decides.
void TakeWhatHasArrived();

// Plain waits that keep events flowing; they too take in what has arrived
// before they return, so a check right after one sees it.
void DelayMs(int ms);
void WaitSeconds(double seconds);

// A conversation with the drive (common/Conversation.h) marks the waits begun
// while it runs; its Cancel ends those that run at that moment. Waits begun
// after the Cancel run as usual, so the code that winds up can still wait.
void BeginConversationWaits();
void CancelConversationWaits();
void EndConversationWaits();
// The waits of the running conversation that are running now (the program
// waits on the drive), and who is told when one begins or ends (the busy
// pointer follows them; nullptr: nobody).
int ConversationWaitsRunning();
void WatchConversationWaits(std::function<void()> changed);

// Depth of nested waits now running (0 when none); useful for guards and tests.
int WaitDepth();

}  // namespace zq
