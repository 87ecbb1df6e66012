// An end asked from outside: the signal only notes it; the program's own
// handler runs it on the program's thread at the next service point, where
// the machine is between two of its steps and may send, close and write.
#include "platform/outside_end.h"

#include <csignal>

#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/machine_loop.h"

namespace {

// The signal handler reads hasHandler and notes requestedBy; both are the
// one type a signal handler may touch. The rest is the program's own.
struct OutsideEnd {
    void (*handler)()                      = nullptr;
    volatile std::sig_atomic_t hasHandler  = 0;
    volatile std::sig_atomic_t requestedBy = 0;  // the signal that asked; 0: none
    volatile std::sig_atomic_t startingUp  = 0;  // the machine is not up yet: a request waits for it
    bool running                           = false;
};
OutsideEnd outsideEnd;

}  // namespace

void SetOutsideEndHandler(void (*handler)()) {
    outsideEnd.handler    = handler;
    outsideEnd.hasHandler = handler != nullptr;
}

bool RequestOutsideEnd(int signalNumber) {
    if ((!outsideEnd.hasHandler && !outsideEnd.startingUp) || outsideEnd.requestedBy != 0) return false;
    outsideEnd.requestedBy = signalNumber;
    return true;
}

void ServiceOutsideEnd() {
    if (outsideEnd.requestedBy == 0 || outsideEnd.running || outsideEnd.startingUp) return;
    outsideEnd.running = true;  // the handler's own waits and key polls come back here
    void (*handler)()  = outsideEnd.handler;
    if (handler) handler();
    ExitProgram(0);  // a handler that came back: the end still comes
}

void ResetOutsideEnd() {
    outsideEnd.hasHandler = 0;
    outsideEnd.handler    = nullptr;
    if (!outsideEnd.startingUp) outsideEnd.requestedBy = 0;
    outsideEnd.running = false;
    // The loop's host wait wakes when a request comes; the service point after it runs the handler.
    LoopClient client;
    client.context = &outsideEnd;
    client.service = [](void*, uint64_t) { TerminalDrainSignalWake(); };
    client.watch   = [](void*, uint64_t, LoopWaitSet* set) { WakeOnOwn(set, TerminalSignalWakeFd()); };
    AddLoopClient(client);
}

void KeepOutsideEndsDuringStartUp() { outsideEnd.startingUp = 1; }

void EndStartUpOfOutsideEnds() {
    if (!outsideEnd.startingUp) return;
    outsideEnd.startingUp  = 0;
    const int signalNumber = outsideEnd.requestedBy;
    if (signalNumber != 0 && !outsideEnd.hasHandler) {
        outsideEnd.running = true;  // a second request ends the process at once
        ExitProgram(128 + signalNumber);
    }
}
