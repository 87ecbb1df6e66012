// demohost [--port N] [--sessions N]: serves the demo viewdata service on
// 127.0.0.1:N (default 6502), one session per connection, raw TCP. With
// --port 0 the system picks a free port. The line "demohost: 127.0.0.1:N" on
// standard output says where it listens.
//
// One thread serves every session from one poll loop, so nothing outlives
// what it uses. At most --sessions connections (default 32) are served at
// once; further ones wait in the listen queue until a session ends. When
// accept fails for want of descriptors or memory, demohost says so once,
// waits a little and tries again. SIGTERM and SIGINT end it in order.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/lines/demo/demo_service.h"

namespace {

constexpr int kDefaultSessions     = 32;
constexpr int kAcceptRetryMs       = 200;
constexpr size_t kMostPendingBytes = 64 * 1024;  // a terminal that does not read is not read from

struct Session {
    int fd = -1;
    DemoSession state;
    std::string pending;  // to send
};

volatile std::sig_atomic_t endRequested = 0;
void OnEndSignal(int) { endRequested = 1; }

bool ParseNumber(const char* text, long lowest, long highest, long* value) {
    char* end = nullptr;
    *value    = std::strtol(text, &end, 10);
    return *text && !*end && *value >= lowest && *value <= highest;
}

int Usage() {
    std::fprintf(stderr, "usage: demohost [--port N] [--sessions N]\n");
    return 2;
}

// Sends what it can without waiting; false when the terminal has gone.
bool SendPending(Session& session) {
    while (!session.pending.empty()) {
        const ssize_t sent = send(session.fd, session.pending.data(), session.pending.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (sent <= 0) return false;
        session.pending.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

// Takes what the terminal sent; false when it hung up.
bool Receive(Session& session) {
    uint8_t buffer[256];
    const ssize_t got = recv(session.fd, buffer, sizeof buffer, 0);
    if (got < 0) return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) return false;
    for (ssize_t i = 0; i < got; ++i) session.pending += DemoSessionReceive(&session.state, buffer[i]);
    return true;
}

// Want of descriptors or memory: the same call may succeed once sessions end.
bool WantOfResources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

}  // namespace

int main(int argc, char** argv) {
    long port = 6502, most = kDefaultSessions;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 0, 65535, &port)) return Usage();
        } else if (std::strcmp(argv[i], "--sessions") == 0 && i + 1 < argc) {
            if (!ParseNumber(argv[++i], 1, 100000, &most)) return Usage();
        } else {
            return Usage();
        }
    }
    // The end signals are let in only while waiting, so a flag set by one is seen at once.
    struct sigaction end {};
    end.sa_handler = OnEndSignal;
    sigaction(SIGTERM, &end, nullptr);
    sigaction(SIGINT, &end, nullptr);
    sigset_t endSignals, whileWaiting;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    sigprocmask(SIG_BLOCK, &endSignals, &whileWaiting);
    sigdelset(&whileWaiting, SIGTERM);
    sigdelset(&whileWaiting, SIGINT);

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on       = 1;
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port        = htons(static_cast<uint16_t>(port));
    if (listener < 0 || setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0) {
        std::fprintf(stderr, "demohost: cannot listen on 127.0.0.1:%ld: %s\n", port, std::strerror(errno));
        return 1;
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("demohost: 127.0.0.1:%u\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::vector<Session> sessions;
    std::vector<pollfd> waits;
    bool accepting = true;   // false: accept failed for want of resources, retry after a pause
    bool saidShort = false;  // the want has been said (once, until accepting works again)
    while (!endRequested) {
        waits.clear();
        const bool takeNew = accepting && sessions.size() < static_cast<size_t>(most);
        waits.push_back({listener, static_cast<short>(takeNew ? POLLIN : 0), 0});
        for (const Session& session : sessions) {
            short events = session.pending.size() < kMostPendingBytes ? POLLIN : 0;
            if (!session.pending.empty()) events |= POLLOUT;
            waits.push_back({session.fd, events, 0});
        }
        const timespec retry{0, kAcceptRetryMs * 1000000L};
        const int ready = ppoll(waits.data(), waits.size(), accepting ? nullptr : &retry, &whileWaiting);
        if (ready < 0 && errno != EINTR) {
            std::fprintf(stderr, "demohost: %s\n", std::strerror(errno));
            break;
        }
        if (ready == 0) accepting = true;  // the pause after a failed accept is over

        // Sessions first (from the back, so ending one does not move the others' waits).
        for (size_t i = sessions.size(); ready > 0 && i-- > 0;) {
            Session& session     = sessions[i];
            const short happened = waits[i + 1].revents;
            bool alive           = true;
            if (happened & (POLLIN | POLLHUP | POLLERR)) alive = Receive(session);
            if (alive && !session.pending.empty()) alive = SendPending(session);
            if (!alive) {
                close(session.fd);
                sessions.erase(sessions.begin() + static_cast<long>(i));
            }
        }
        if (ready > 0 && (waits[0].revents & POLLIN)) {
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (connection >= 0) {
                if (saidShort) std::fprintf(stderr, "demohost: accepting connections again\n");
                saidShort = false;
                Session session;
                session.fd      = connection;
                session.pending = DemoSessionStart(&session.state);
                if (SendPending(session)) sessions.push_back(std::move(session));
                else close(connection);
            } else if (WantOfResources(errno)) {
                if (!saidShort)
                    std::fprintf(stderr,
                                 "demohost: cannot accept a connection (%s); waiting and trying again\n",
                                 std::strerror(errno));
                saidShort = true;
                accepting = false;
            }
            // Anything else (a connection given up before it was taken): the next one.
        }
    }
    for (const Session& session : sessions) close(session.fd);
    close(listener);
    return 0;
}
