// Helpers for the endpoint tests: peers on 127.0.0.1 that the tests start
// themselves, and a recorder for what an endpoint delivers to the program.
// Everything runs on the test's thread: every wait of a helper services the
// endpoints under test meanwhile, as the machine's loop does.
#pragma once
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/host/lines/net/stream_endpoint.h"
#include "platform/machine_clock.h"

namespace test_peer {

struct Recorder;
inline std::vector<Recorder*>& Recorders() {
    static std::vector<Recorder*> recorders;
    return recorders;
}
// Services every endpoint a recorder listens to and collects what they have for the program.
inline void Pump();
// Waits a millisecond at most for fd (or just sleeps), then pumps.
inline void PumpAndWait(int fd = -1, short events = POLLIN) {
    pollfd watched = {fd, events, 0};
    poll(&watched, fd >= 0 ? 1 : 0, 1);
    Pump();
}

struct Listener {
    int fd        = -1;
    uint16_t port = 0;
};

inline Listener Listen() {
    Listener listener;
    listener.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener.fd, 4);
    socklen_t length = sizeof address;
    getsockname(listener.fd, reinterpret_cast<sockaddr*>(&address), &length);
    listener.port = ntohs(address.sin_port);
    return listener;
}

inline void Close(int* fd) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
}

// A port on 127.0.0.1 where nothing listens: connecting there is refused.
inline uint16_t RefusedPort() {
    Listener listener   = Listen();
    const uint16_t port = listener.port;
    Close(&listener.fd);
    return port;
}

// A host that never answers: its listener takes one connection that nobody
// accepts, so further connects wait (their SYNs are dropped) until they give up.
struct SilentHost {
    Listener listener;
    int filler = -1;
};

inline SilentHost StartSilentHost() {
    SilentHost host;
    host.listener.fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(host.listener.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(host.listener.fd, 0);
    socklen_t length = sizeof address;
    getsockname(host.listener.fd, reinterpret_cast<sockaddr*>(&address), &length);
    host.listener.port = ntohs(address.sin_port);
    host.filler        = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    connect(host.filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return host;
}

inline void StopSilentHost(SilentHost* host) {
    Close(&host->filler);
    Close(&host->listener.fd);
}

inline int Accept(const Listener& listener, int timeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd watched = {listener.fd, POLLIN, 0};
        if (poll(&watched, 1, 0) > 0) return accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
        PumpAndWait(listener.fd);
    }
    return -1;
}

inline void Send(int fd, const std::string& bytes) {
    [[maybe_unused]] ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

// Reads until the bytes received contain `wanted` or the time is up.
inline std::string ReadUntil(int fd, const std::string& wanted, int timeoutMs = 5000) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.find(wanted) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd watched = {fd, POLLIN, 0};
        if (poll(&watched, 1, 0) <= 0) {
            PumpAndWait(fd);
            continue;
        }
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Collects the bytes an endpoint hands to the program.
struct Recorder {
    SerialEndpoint* endpoint = nullptr;
    std::string bytes;

    Recorder() { Recorders().push_back(this); }
    ~Recorder() { std::erase(Recorders(), this); }
    Recorder(const Recorder&)            = delete;
    Recorder& operator=(const Recorder&) = delete;

    void Listen(SerialEndpoint* e) { endpoint = e; }
    void Collect() {
        if (!endpoint || !endpoint->service) return;
        endpoint->service(endpoint->context, MachineClockNow());
        uint8_t byte = 0;
        while (endpoint->peekByte(endpoint->context, &byte)) {
            endpoint->takeByte(endpoint->context);
            bytes.push_back(static_cast<char>(byte));
        }
    }
    // True once `wanted` has arrived; the bytes up to and including it are consumed.
    bool WaitFor(const std::string& wanted, int timeoutMs = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            Pump();
            const size_t at = bytes.find(wanted);
            if (at != std::string::npos) {
                bytes.erase(0, at + wanted.size());
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) return false;
            PumpAndWait();
        }
    }
    std::string Peek() {
        Pump();
        return bytes;
    }
};

inline void Pump() {
    for (Recorder* recorder : Recorders()) recorder->Collect();
}

// Pumps for ms milliseconds.
inline void Pause(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) PumpAndWait();
}

inline void Type(const SerialEndpoint& endpoint, const std::string& text) {
    for (char c : text) endpoint.transmitByte(endpoint.context, static_cast<uint8_t>(c));
    Pump();
}

}  // namespace test_peer
