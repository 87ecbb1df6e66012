// demohost [--port N]: serves the demo viewdata service on 127.0.0.1:N
// (default 6502), one session per connection, raw TCP. With --port 0 the
// system picks a free port. The line "demohost: 127.0.0.1:N" on standard
// output says where it listens.
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/host/demo/demo_service.h"

namespace {

bool ParsePort(const char* text, uint16_t* port) {
    char* end           = nullptr;
    const long value    = std::strtol(text, &end, 10);
    if (!*text || *end || value < 0 || value > 65535) return false;
    *port = static_cast<uint16_t>(value);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: demohost [--port N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t port = 6502;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            if (!ParsePort(argv[++i], &port)) return Usage();
        } else {
            return Usage();
        }
    }
    std::signal(SIGPIPE, SIG_IGN);  // a terminal that hangs up mid-page ends only its session

    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on       = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family      = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port        = htons(port);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 8) != 0) {
        std::fprintf(stderr, "demohost: cannot listen on 127.0.0.1:%u: %s\n", port,
                     std::strerror(errno));
        return 1;
    }
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("demohost: 127.0.0.1:%u\n", ntohs(address.sin_port));
    std::fflush(stdout);

    for (;;) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            std::fprintf(stderr, "demohost: %s\n", std::strerror(errno));
            return 1;
        }
        std::thread([connection] {
            DemoServeConnection(connection);
            close(connection);
        }).detach();
    }
}
