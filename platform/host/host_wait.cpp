// The one host wait of the stand-in PC: ppoll(2) on every descriptor the loop
// watches, with the time to the next deadline as its timeout.
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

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

uint64_t HostMonotonicMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000u + static_cast<uint64_t>(now.tv_nsec) / 1000u;
}

int HostStandardInputFd() { return STDIN_FILENO; }
