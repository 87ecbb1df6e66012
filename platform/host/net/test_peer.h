// Helpers for the endpoint tests: peers on 127.0.0.1 that the tests start
// themselves, and a recorder for what an endpoint delivers to the program.
#pragma once
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/host/net/stream_endpoint.h"

namespace test_peer {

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
    Listener listener = Listen();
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
    pollfd watched = {listener.fd, POLLIN, 0};
    if (poll(&watched, 1, timeoutMs) <= 0) return -1;
    return accept4(listener.fd, nullptr, nullptr, SOCK_CLOEXEC);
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
        if (poll(&watched, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

// Collects the bytes an endpoint hands to the program.
struct Recorder {
    std::mutex lock;
    std::condition_variable arrived;
    std::string bytes;

    ByteSink Sink() {
        return [this](uint8_t byte) {
            std::lock_guard<std::mutex> guard(lock);
            bytes.push_back(static_cast<char>(byte));
            arrived.notify_all();
        };
    }
    // True once `wanted` has arrived; the bytes up to and including it are consumed.
    bool WaitFor(const std::string& wanted, int timeoutMs = 5000) {
        std::unique_lock<std::mutex> guard(lock);
        const bool found = arrived.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
            return bytes.find(wanted) != std::string::npos;
        });
        if (found) bytes.erase(0, bytes.find(wanted) + wanted.size());
        return found;
    }
    std::string Peek() {
        std::lock_guard<std::mutex> guard(lock);
        return bytes;
    }
};

inline void Type(const SerialEndpoint& endpoint, const std::string& text) {
    for (char c : text) endpoint.transmitByte(endpoint.context, static_cast<uint8_t>(c));
}

}  // namespace test_peer
