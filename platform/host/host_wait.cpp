// The one host wait of the stand-in PC: ppoll(2) on every descriptor the loop
// watches, with the time to the next deadline as its timeout.
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/host/host.h"

void HostWaitFor(std::vector<HostWatch>* watches, int64_t timeoutMicroseconds) {
    std::vector<pollfd> fds;
    fds.reserve(watches->size());
    for (const HostWatch& watch : *watches) {
        short events = 0;
        if (watch.read) events |= POLLIN;
        if (watch.write) events |= POLLOUT;
        fds.push_back(pollfd{watch.fd, events, 0});
    }
    // ppoll, not poll: a deadline a fraction of a millisecond away is kept to the microsecond.
    timespec pause{};
    if (timeoutMicroseconds >= 0) {
        pause.tv_sec  = static_cast<time_t>(timeoutMicroseconds / 1000000);
        pause.tv_nsec = static_cast<long>(timeoutMicroseconds % 1000000) * 1000;
    }
    const int ready = ppoll(fds.data(), fds.size(), timeoutMicroseconds >= 0 ? &pause : nullptr, nullptr);
    for (size_t i = 0; i < fds.size(); ++i) {
        HostWatch& watch = (*watches)[i];
        const short got  = ready > 0 ? fds[i].revents : 0;
        watch.readable   = got & (POLLIN | POLLHUP | POLLERR);
        watch.writable   = got & POLLOUT;
        watch.hungUp     = got & (POLLHUP | POLLERR | POLLNVAL);
    }
}

namespace {

// The kernel's record for sched_getattr and sched_setattr (no wrapper in libc).
struct SchedulingAttributes {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;  // for the normal policy: the time slice asked for (ns)
    uint64_t deadline;
    uint64_t period;
};

// A slice this short gives a woken thread an early virtual deadline under the
// kernel's EEVDF scheduler, so it preempts the running task at its wake-up
// instead of waiting up to a full slice (3 ms) for its turn.
constexpr uint64_t kSliceNanoseconds = 100000;

}  // namespace

void HostAskForPromptWakeups() {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    SchedulingAttributes attributes{};
    if (syscall(SYS_sched_getattr, 0, &attributes, sizeof attributes, 0) != 0) return;
    if (attributes.policy != SCHED_OTHER) return;  // a policy the user chose is left alone
    attributes.size    = sizeof attributes;
    attributes.runtime = kSliceNanoseconds;
    syscall(SYS_sched_setattr, 0, &attributes, 0);
}

uint64_t HostMonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

int HostStandardInputFd() { return STDIN_FILENO; }
