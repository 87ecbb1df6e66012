// The stand-in PC's one loop. Everything runs on the program's thread, as the
// real PC ran on one CPU: the chips and the host parts behind them (serial
// endpoints, the window) are serviced at the points where the program could
// have been interrupted on a real PC (port reads of a UART, clock and tick
// reads, key polls, waits, STI). A service takes what the host has ready
// without blocking and may run the program's interrupt handler right there.
// A program with nothing to do sleeps in one host wait on every descriptor
// the clients watch and the earliest deadline they name.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/host/host.h"

constexpr uint64_t kNoDeadline = UINT64_MAX;

// What the next host wait must wake for.
struct LoopWaitSet {
    std::vector<HostWatch> watches;
    uint64_t deadline = kNoDeadline;  // on the machine clock
    // Something outside the program is open (a line's far end, a pty, the terminal):
    // bytes may come from it at any moment, so the wait must follow the host's clock.
    bool outside = false;
};
inline void WakeAt(LoopWaitSet* set, uint64_t deadline) {
    if (deadline < set->deadline) set->deadline = deadline;
}
// A descriptor of the outside (a line's far end, a connect under way, the terminal);
// an open one counts as outside even while it is not waited on.
inline void WakeOn(LoopWaitSet* set, int fd, bool read, bool write) {
    if (fd < 0) return;
    set->outside = true;
    if (!read && !write) return;
    HostWatch watch;
    watch.fd    = fd;
    watch.read  = read;
    watch.write = write;
    set->watches.push_back(watch);
}
// The program's own wake-up descriptor (written by its signal handler): waited on,
// but no sign that anything outside is open.
inline void WakeOnOwn(LoopWaitSet* set, int fd) {
    if (fd < 0) return;
    HostWatch watch;
    watch.fd   = fd;
    watch.read = true;
    set->watches.push_back(watch);
}

// A part of the machine that the loop services: a UART with its endpoint, the window.
struct LoopClient {
    void* context = nullptr;
    // Takes and gives what is ready, never blocking; now is the machine clock.
    void (*service)(void* context, uint64_t now) = nullptr;
    // Adds the descriptors and the deadline that the next wait must wake for.
    void (*watch)(void* context, uint64_t now, LoopWaitSet* set) = nullptr;
};
void AddLoopClient(const LoopClient& client);
void RemoveLoopClient(void* context);

// A service point: every client is serviced (the host's descriptors at most every
// few hundred microseconds, unless forced) and pending interrupts come in.
void ServicePoint(bool force = false);
// Waits on the machine clock until the deadline, servicing all the while.
void LoopWaitUntil(uint64_t deadline);
// One host wait until something is ready, the next deadline, or maxWait
// microseconds (the idle program's sleep), then a service point.
void LoopHostWait(uint64_t maxWait);
// MachineStart: no clients.
void ResetLoop();
