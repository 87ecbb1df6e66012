#include "platform/host/net/tcp_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool ParseHostAndPort(const std::string& text, std::string* host, uint16_t* port) {
    size_t colon;
    std::string name;
    if (!text.empty() && text[0] == '[') {
        const size_t close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return false;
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

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// One address of the host: waits for the connect to finish, the deadline, or an abort.
DialOutcome TryAddress(const addrinfo* address, int64_t deadlineMs, int wakeFd,
                       const std::function<bool()>& abortRequested, int* socketFd) {
    const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC,
                          address->ai_protocol);
    if (fd < 0) return DialOutcome::kUnreachable;
    SetNonBlocking(fd);
    if (connect(fd, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
        const int failure = errno;
        close(fd);
        return failure == ECONNREFUSED ? DialOutcome::kRefused : DialOutcome::kUnreachable;
    }
    for (;;) {
        const int64_t left = deadlineMs - NowMs();
        if (left <= 0) break;
        pollfd watched[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        const int ready = poll(watched, wakeFd >= 0 ? 2 : 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) break;
        if (wakeFd >= 0 && (watched[1].revents & POLLIN) && abortRequested && abortRequested()) {
            close(fd);
            return DialOutcome::kAborted;
        }
        if (watched[0].revents != 0) {
            int failure       = 0;
            socklen_t length  = sizeof failure;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length);
            if (failure == 0) {
                const int on = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // keystrokes go at once
                *socketFd = fd;
                return DialOutcome::kConnected;
            }
            close(fd);
            return failure == ECONNREFUSED ? DialOutcome::kRefused : DialOutcome::kUnreachable;
        }
    }
    close(fd);
    return DialOutcome::kUnreachable;
}

}  // namespace

DialOutcome TcpDial(const std::string& host, uint16_t port, int timeoutMs, int wakeFd,
                    const std::function<bool()>& abortRequested, int* socketFd) {
    const int64_t deadlineMs = NowMs() + timeoutMs;
    addrinfo hints{};
    hints.ai_family   = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found   = nullptr;
    // Name look-up blocks; hosts in a phone book are few and usually numeric or cached.
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return DialOutcome::kUnreachable;
    DialOutcome outcome = DialOutcome::kUnreachable;
    bool refused        = false;
    for (const addrinfo* address = found; address; address = address->ai_next) {
        outcome = TryAddress(address, deadlineMs, wakeFd, abortRequested, socketFd);
        if (outcome == DialOutcome::kConnected || outcome == DialOutcome::kAborted) break;
        if (outcome == DialOutcome::kRefused) refused = true;
        if (NowMs() >= deadlineMs) break;
    }
    freeaddrinfo(found);
    if (outcome == DialOutcome::kUnreachable && refused) outcome = DialOutcome::kRefused;
    return outcome;
}

bool WakePipeOpen(WakePipe* wake) {
    if (pipe2(wake->fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake->fds[0] = wake->fds[1] = -1;
        return false;
    }
    return true;
}

void WakePipeSignal(const WakePipe& wake) {
    const char one = 1;
    // A full pipe already means "wake up"; nothing is lost when this write fails.
    [[maybe_unused]] ssize_t written = write(wake.fds[1], &one, 1);
}

void WakePipeDrain(const WakePipe& wake) {
    char sink[64];
    while (read(wake.fds[0], sink, sizeof sink) > 0) {
    }
}

void WakePipeClose(WakePipe* wake) {
    for (int& fd : wake->fds) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

bool ConnectionOpen(const HostConnection& connection) { return connection.fd >= 0; }

void ConnectionClose(HostConnection* connection) {
    if (connection->fd >= 0) {
        shutdown(connection->fd, SHUT_RDWR);
        close(connection->fd);
        connection->fd = -1;
    }
    if (connection->service.joinable()) connection->service.join();
}

bool ConnectionToService(HostConnection* connection, void (*serve)(int fd)) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return false;
    SetNonBlocking(pair[0]);
    connection->fd      = pair[0];
    const int farEnd    = pair[1];
    connection->service = std::thread([serve, farEnd] {
        serve(farEnd);
        close(farEnd);
    });
    return true;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = send(fd, bytes, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watched = {fd, POLLOUT, 0};
            poll(&watched, 1, 1000);
            continue;
        }
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool SendPending(const HostConnection& connection, std::string* pending) {
    while (!pending->empty()) {
        const ssize_t sent = send(connection.fd, pending->data(), pending->size(), MSG_NOSIGNAL);
        if (sent < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        if (sent <= 0) return false;
        pending->erase(0, static_cast<size_t>(sent));
    }
    return true;
}
