#include "platform/host/net/stream_endpoint.h"

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/host/endpoints.h"
#include "platform/host/net/delivery.h"
#include "platform/host/net/tcp_connection.h"
#include "platform/host/net/telnet.h"

ByteSink UartSink(int comIndex) {
    return [comIndex](uint8_t byte) { UartDeliverByte(comIndex, byte); };
}

namespace {

constexpr int kSettleMs = 200;

struct Stream {
    StreamTarget target;
    Delivery delivery;
    std::mutex lock;  // guards everything below except the worker's own locals
    bool stopping      = false;
    bool dtr           = false;
    bool wanted        = false;  // keep a connection: DTR is up, or the line was set up
    bool triedSinceDtr = false;  // one attempt per rise of DTR
    bool lineSetUp     = false;  // the program has programmed the UART once
    std::chrono::steady_clock::time_point connectAfter;  // the first connection waits for this
    bool connected     = false;
    HostConnection connection;
    TelnetSession session;
    std::string toRemote;
    WakePipe wake;
    std::thread worker;
};

bool Dial(Stream* s, HostConnection* connection) {
    if (s->target.service) return ConnectionToService(connection, s->target.service);
    int fd = -1;
    const DialOutcome outcome =
        TcpDial(s->target.host, s->target.port, s->target.timeoutMs, s->wake.fds[0], [s] {
            WakePipeDrain(s->wake);
            std::lock_guard<std::mutex> guard(s->lock);
            return s->stopping || !s->wanted;
        }, &fd);
    if (outcome != DialOutcome::kConnected) return false;
    connection->fd = fd;
    return true;
}

void HangUp(Stream* s) {
    ConnectionClose(&s->connection);
    s->connected = false;
    s->toRemote.clear();
}

// Reads what the far end sent; false when it has closed.
bool ReadFarEnd(Stream* s) {
    uint8_t buffer[4096];
    const ssize_t got = recv(s->connection.fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (got <= 0) return false;
    std::string data;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->target.telnet) {
            for (ssize_t i = 0; i < got; ++i)
                TelnetReceive(&s->session, buffer[i], &data, &s->toRemote);
        } else {
            data.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got));
        }
    }
    DeliveryPush(&s->delivery, data);
    return true;
}

bool WritePending(Stream* s) {
    std::lock_guard<std::mutex> guard(s->lock);
    return SendPending(s->connection, &s->toRemote);
}

void Run(Stream* s) {
    for (;;) {
        bool dial = false;
        {
            std::lock_guard<std::mutex> guard(s->lock);
            if (s->stopping) return;
            if (!s->wanted && s->connected) HangUp(s);
            dial = s->wanted && !s->connected && !s->triedSinceDtr &&
                   std::chrono::steady_clock::now() >= s->connectAfter;
            if (dial) s->triedSinceDtr = true;
        }
        if (dial) {
            HostConnection fresh;
            const bool ok = Dial(s, &fresh);
            std::lock_guard<std::mutex> guard(s->lock);
            if (ok && s->wanted && !s->stopping) {
                s->connection = std::move(fresh);
                s->connected  = true;
                // Connected by the line's set-up: the cable is in, as if DTR were up,
                // so the program's hang-up (the control register cleared) ends it.
                s->dtr = true;
                s->session    = TelnetSession{};
                s->toRemote.clear();
                if (s->target.telnet) TelnetStart(&s->session, &s->toRemote);
            } else {
                ConnectionClose(&fresh);
            }
            continue;
        }
        int fd          = -1;
        bool wantsWrite = false;
        int timeoutMs   = -1;
        {
            std::lock_guard<std::mutex> guard(s->lock);
            if (s->connected) fd = s->connection.fd;
            wantsWrite = !s->toRemote.empty();
            if (s->wanted && !s->connected && !s->triedSinceDtr) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                    s->connectAfter - std::chrono::steady_clock::now());
                timeoutMs = static_cast<int>(std::max<int64_t>(wait.count() + 1, 0));
            }
        }
        pollfd watched[2] = {{s->wake.fds[0], POLLIN, 0},
                             {fd, static_cast<short>(POLLIN | (wantsWrite ? POLLOUT : 0)), 0}};
        if (poll(watched, fd >= 0 ? 2 : 1, timeoutMs) < 0 && errno != EINTR) return;
        if (watched[0].revents) WakePipeDrain(s->wake);
        if (fd < 0) continue;
        bool alive = true;
        if (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) alive = ReadFarEnd(s);
        if (alive) alive = WritePending(s);
        if (!alive) {
            std::lock_guard<std::mutex> guard(s->lock);
            HangUp(s);
        }
    }
}

void Transmit(void* context, uint8_t byte) {
    Stream* s = static_cast<Stream*>(context);
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (!s->connected) return;  // nobody on the line
        if (s->target.telnet) {
            TelnetEscape(s->session, byte, &s->toRemote);
        } else {
            s->toRemote.push_back(static_cast<char>(byte));
        }
    }
    WakePipeSignal(s->wake);
}

void SetControlLines(void* context, bool dtr, bool) {
    Stream* s = static_cast<Stream*>(context);
    {
        std::lock_guard<std::mutex> guard(s->lock);
        // Only edges of DTR count: the register is also reported when other bits
        // change, and a line connected at set-up must stay up until DTR falls.
        if (dtr && !s->dtr) {
            s->triedSinceDtr = false;
            s->connectAfter  = {};  // at once
            s->wanted        = true;
        }
        if (!dtr && s->dtr) {
            DeliveryDiscard(&s->delivery);  // what was still on the line is lost
            s->wanted = false;
        }
        s->dtr = dtr;
    }
    WakePipeSignal(s->wake);
}

// The program setting up the line for the first time stands for opening the
// port: a line to a host (or the demo) is then connected, as if the cable had
// been plugged in, without waiting for DTR (which a viewdata terminal raises
// only when it first sends). The connection waits a moment, so that the
// program's interrupt handler is in place before the host's first bytes come.
void SetLineConfig(void* context, SerialLineConfig) {
    Stream* s = static_cast<Stream*>(context);
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->lineSetUp) return;
        s->lineSetUp    = true;
        s->wanted       = true;
        s->connectAfter = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMs);
    }
    WakePipeSignal(s->wake);
}

bool CarrierDetect(void* context) {
    Stream* s = static_cast<Stream*>(context);
    std::lock_guard<std::mutex> guard(s->lock);
    return s->connected;
}

void Stop(void* context) {
    Stream* s = static_cast<Stream*>(context);
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->stopping = true;
    }
    WakePipeSignal(s->wake);
    if (s->worker.joinable()) s->worker.join();
    DeliveryStop(&s->delivery);
    HangUp(s);
    WakePipeClose(&s->wake);
    delete s;
}

}  // namespace

void OpenStreamEndpoint(const StreamTarget& target, ByteSink sink, SerialEndpoint* endpoint) {
    Stream* s  = new Stream;
    s->target  = target;
    s->session = target.telnet ? TelnetSession{} : TelnetDetectingSession();
    WakePipeOpen(&s->wake);
    DeliveryStart(&s->delivery, std::move(sink));
    s->worker = std::thread(Run, s);

    *endpoint                 = SerialEndpoint{};
    endpoint->context         = s;
    endpoint->transmitByte    = Transmit;
    endpoint->setControlLines = SetControlLines;
    endpoint->setLineConfig   = SetLineConfig;
    endpoint->setBreak        = [](void*, bool, uint64_t) {};
    endpoint->carrierDetect   = CarrierDetect;
    endpoint->stop            = Stop;
}

bool CreateTcpEndpoint(int comIndex, const std::string& hostAndPort, bool telnet,
                       SerialEndpoint* endpoint, std::string* error) {
    StreamTarget target;
    target.telnet = telnet;
    if (!ParseHostAndPort(hostAndPort, &target.host, &target.port)) {
        *error = "'" + hostAndPort + "' is not HOST:PORT";
        return false;
    }
    OpenStreamEndpoint(target, UartSink(comIndex), endpoint);
    return true;
}
