// The loop's bookkeeping: its clients, the service points and the host wait.
#include "platform/machine_loop.h"

#include <algorithm>

#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/outside_end.h"
#include "platform/timer.h"

namespace {

// The host's descriptors are looked at no more often than this at service points:
// a driver that polls a status register in a tight loop must not make a system
// call per read. A character at 9600 bit/s takes a millisecond.
constexpr uint64_t kServiceIntervalMicros = 200;

struct Loop {
    std::vector<LoopClient> clients;
    bool servicing       = false;
    uint64_t lastService = 0;  // host clock
};
Loop loop;

void ServiceClients(uint64_t now) {
    // A copy: a client may remove itself (a line that ends).
    const std::vector<LoopClient> clients = loop.clients;
    for (const LoopClient& client : clients)
        if (client.service) client.service(client.context, now);
}

// A headless run on the virtual clock does not sleep through a wait that only the
// program's own deadlines can end (see docs/headless.md).
bool SkipsIdleWaits() { return Profile().virtualClock && Profile().output == DisplayOutput::kHeadless; }

// One host wait of at most timeout microseconds (host time) on what the clients watch.
void HostWaitOnce(uint64_t now, uint64_t deadline) {
    LoopWaitSet set;
    set.deadline = deadline;
    for (const LoopClient& client : loop.clients)
        if (client.watch) client.watch(client.context, now, &set);
    const uint64_t until = set.deadline;
    if (MachineClockIsManual()) {
        // Tests: the descriptors are only looked at, and the clock jumps to the next deadline.
        HostWaitFor(&set.watches, 0);
        if (until != kNoDeadline && until > now) SetManualMachineClock(until);
        return;
    }
    if (!set.outside && until != kNoDeadline && SkipsIdleWaits()) {
        // Nothing outside can bring a byte before the deadline: it comes at once.
        HostWaitFor(&set.watches, 0);
        SkipMachineClockTo(until);
        return;
    }
    const int64_t timeout = until == kNoDeadline ? -1 : static_cast<int64_t>(until > now ? until - now : 0);
    HostWaitFor(&set.watches, timeout);
}

}  // namespace

void AddLoopClient(const LoopClient& client) {
    RemoveLoopClient(client.context);
    loop.clients.push_back(client);
}

void RemoveLoopClient(void* context) {
    loop.clients.erase(std::remove_if(loop.clients.begin(), loop.clients.end(),
                                      [context](const LoopClient& c) { return c.context == context; }),
                       loop.clients.end());
}

void ServicePoint(bool force) {
    if (loop.servicing || InterruptHandlerRunning()) return;
    const uint64_t host = HostMonotonicMicroseconds();
    if (force || host - loop.lastService >= kServiceIntervalMicros || MachineClockIsManual()) {
        loop.servicing   = true;
        loop.lastService = host;
        ServiceClients(MachineClockNow());
        loop.servicing = false;
    }
    DeliverPendingInterrupts();
    ServiceOutsideEnd();
}

void LoopWaitUntil(uint64_t deadline) {
    if (loop.servicing || InterruptHandlerRunning()) return;  // a wait inside a handler does not wait
    for (;;) {
        ServicePoint(true);
        const uint64_t now = MachineClockNow();
        if (now >= deadline) return;
        loop.servicing = true;
        HostWaitOnce(now, deadline);
        loop.servicing = false;
    }
}

void LoopHostWait(uint64_t maxWait) {
    if (loop.servicing || InterruptHandlerRunning()) return;
    const uint64_t now = MachineClockNow();
    loop.servicing     = true;
    HostWaitOnce(now, maxWait == kNoDeadline ? kNoDeadline : now + maxWait);
    loop.servicing = false;
    ServicePoint(true);
}

void ResetLoop() {
    loop.clients.clear();
    loop.servicing = false;
}
