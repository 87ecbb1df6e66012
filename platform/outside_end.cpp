// An end asked from outside: the signal only notes it; the program's own
// handler runs it on the program's thread at the next service point, where
// the machine is between two of its steps and may send, close and write.
#include "platform/outside_end.h"

#include <atomic>
#include <thread>

#include "platform/dos.h"
#include "platform/host/terminal.h"
#include "platform/machine_loop.h"

namespace {

struct OutsideEnd {
    std::atomic<void (*)()> handler{nullptr};
    std::atomic<int> requestedBy{0};  // the signal that asked; 0: none
    std::atomic<bool> running{false};
    std::thread::id programThread;
};
OutsideEnd outsideEnd;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free,
              "the request is noted from a signal handler");

}  // namespace

void SetOutsideEndHandler(void (*handler)()) {
    outsideEnd.programThread = std::this_thread::get_id();
    outsideEnd.handler.store(handler);
}

bool RequestOutsideEnd(int signalNumber) {
    if (outsideEnd.handler.load() == nullptr) return false;
    int none = 0;
    return outsideEnd.requestedBy.compare_exchange_strong(none, signalNumber);
}

void ServiceOutsideEnd() {
    if (outsideEnd.requestedBy.load() == 0 || std::this_thread::get_id() != outsideEnd.programThread) return;
    if (outsideEnd.running.exchange(true)) return;  // the handler's own waits and key polls
    void (*handler)() = outsideEnd.handler.load();
    if (handler) handler();
    ExitProgram(0);  // a handler that came back: the end still comes
}

void ResetOutsideEnd() {
    outsideEnd.handler.store(nullptr);
    outsideEnd.requestedBy.store(0);
    outsideEnd.running.store(false);
    // The loop's host wait wakes when a request comes; the service point after it runs the handler.
    LoopClient client;
    client.context = &outsideEnd;
    client.service = [](void*, uint64_t) { TerminalDrainSignalWake(); };
    client.watch   = [](void*, uint64_t, LoopWaitSet* set) { WakeOn(set, TerminalSignalWakeFd(), true, false); };
    AddLoopClient(client);
}
