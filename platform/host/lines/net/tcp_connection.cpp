#include "platform/host/lines/net/tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/lines/net/name_lookup.h"

bool ParseHostAndPort(const std::string& text, std::string* host, uint16_t* port) {
    size_t colon;
    std::string name;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        name  = text.substr(1, close - 1);
        colon = close + 1;
    } else {
        colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        name = text.substr(0, colon);
        if (name.find(':') != std::string::npos) return false;  // bare IPv6 needs brackets
    }
    const std::string digits = text.substr(colon + 1);
    if (name.empty() || digits.empty() || digits.size() > 5) return false;
    unsigned long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    *host = name;
    *port = static_cast<uint16_t>(value);
    return true;
}

namespace {

void CloseSocket(DialAttempt* dial) {
    if (dial->fd >= 0) close(dial->fd);
    dial->fd = -1;
}

// Starts a connect to the next address; false when none is left.
bool TryNextAddress(DialAttempt* dial) {
    while (dial->next) {
        const addrinfo* address = dial->next;
        dial->next              = address->ai_next;
        const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                              address->ai_protocol);
        if (fd < 0) continue;
        if (connect(fd, address->ai_addr, address->ai_addrlen) == 0 || errno == EINPROGRESS) {
            dial->fd = fd;
            return true;
        }
        if (errno == ECONNREFUSED) dial->refusedSeen = true;
        dial->lastError = errno;
        close(fd);
    }
    return false;
}

// Takes the lookup's answer once it is there and starts connecting; false while it is awaited.
bool LookupAnswered(DialAttempt* dial) {
    if (!NameLookupDone(dial->lookup, &dial->addresses, &dial->lookupError)) return false;
    NameLookupEnd(dial->lookup);
    dial->lookup = nullptr;
    dial->next   = dial->addresses;
    TryNextAddress(dial);
    return true;
}

DialOutcome Finish(DialAttempt* dial, DialOutcome outcome) {
    CloseSocket(dial);
    DialCancel(dial);
    return outcome;
}

}  // namespace

void DialStart(DialAttempt* dial, const std::string& host, uint16_t port, uint64_t deadline) {
    DialCancel(dial);
    dial->active      = true;
    dial->deadline    = deadline;
    dial->refusedSeen = false;
    dial->lookupError = 0;
    dial->lastError   = 0;
    dial->lookup      = NameLookupStart(host, port);
    LookupAnswered(dial);
}

DialOutcome DialPoll(DialAttempt* dial, uint64_t now, int* socketFd) {
    if (!dial->active) return DialOutcome::kUnreachable;
    if (dial->lookup && !LookupAnswered(dial)) {
        if (now < dial->deadline) return DialOutcome::kDialling;
        dial->lastError = ETIMEDOUT;  // the name server took too long: as a host that does not answer
        return Finish(dial, DialOutcome::kUnreachable);
    }
    for (;;) {
        if (dial->fd < 0) {
            return Finish(dial, dial->refusedSeen ? DialOutcome::kRefused : DialOutcome::kUnreachable);
        }
        pollfd watched = {dial->fd, POLLOUT, 0};
        if (poll(&watched, 1, 0) <= 0) {
            if (now < dial->deadline) return DialOutcome::kDialling;
            dial->lastError = ETIMEDOUT;
            return Finish(dial, dial->refusedSeen ? DialOutcome::kRefused : DialOutcome::kUnreachable);
        }
        int failure      = 0;
        socklen_t length = sizeof failure;
        getsockopt(dial->fd, SOL_SOCKET, SO_ERROR, &failure, &length);
        if (failure == 0) {
            const int on = 1;
            setsockopt(dial->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // keystrokes go at once
            *socketFd = dial->fd;
            dial->fd  = -1;
            DialCancel(dial);
            return DialOutcome::kConnected;
        }
        if (failure == ECONNREFUSED) dial->refusedSeen = true;
        dial->lastError = failure;
        CloseSocket(dial);
        if (now >= dial->deadline || !TryNextAddress(dial))
            return Finish(dial, dial->refusedSeen ? DialOutcome::kRefused : DialOutcome::kUnreachable);
    }
}

void DialWatch(const DialAttempt& dial, LoopWaitSet* set) {
    if (!dial.active) return;
    if (dial.lookup) WakeOn(set, NameLookupWakeFd(*dial.lookup), true, false);
    WakeOn(set, dial.fd, false, true);
    WakeAt(set, dial.deadline);
}

void DialCancel(DialAttempt* dial) {
    CloseSocket(dial);
    if (dial->lookup) NameLookupEnd(dial->lookup);
    dial->lookup = nullptr;
    if (dial->addresses) freeaddrinfo(dial->addresses);
    dial->addresses = nullptr;
    dial->next      = nullptr;
    dial->active    = false;
}

LineFault DialFailure(const DialAttempt& dial, std::string* detail) {
    if (dial.lookupError != 0) {
        *detail = gai_strerror(dial.lookupError);
        return LineFault::kNoSuchHost;
    }
    if (dial.refusedSeen) {
        detail->clear();
        return LineFault::kRefused;
    }
    if (dial.lastError == 0 || dial.lastError == ETIMEDOUT) {
        *detail = "nothing answered in time";
        return LineFault::kNoAnswer;
    }
    *detail = std::strerror(dial.lastError);
    if (dial.lastError == ENETUNREACH || dial.lastError == EHOSTUNREACH) return LineFault::kNoRoute;
    return LineFault::kNoAnswer;
}
