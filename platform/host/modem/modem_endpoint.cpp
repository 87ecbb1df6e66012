// The I/O around the modem's transition function: one worker thread per
// modem delivers its bytes to the program, dials, reads the host and keeps
// the escape guard time. The program's thread only queues and wakes it.
#include "platform/host/modem/modem_endpoint.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

#include "platform/host/demo/demo_service.h"
#include "platform/host/endpoints.h"
#include "platform/host/modem/hayes_commands.h"
#include "platform/host/modem/hayes_mode.h"
#include "platform/host/net/delivery.h"
#include "platform/host/net/tcp_connection.h"
#include "platform/host/net/telnet.h"

namespace {

constexpr uint64_t kConnectSettleUs = 250000;

uint64_t NowMicroseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Modem {
    std::vector<ModemDirectoryEntry> directory;
    Delivery delivery;
    std::mutex lock;  // guards every field below; only the worker touches `connection`
    bool stopping = false;
    ModemMode mode = ModemMode::kIdle;
    ModemSettings settings;
    ModemLineEditor editor;
    std::string lastDial;
    std::string toRemote;
    bool dialPending = false;
    DialTarget dialTarget;
    ModemResult dialFailure = ModemResult::kNoCarrier;
    std::string connectSpeed;
    uint32_t uartBitsPerSecond = 1200;
    bool dtr          = false;
    bool hangUpWanted = false;
    HostConnection connection;
    TelnetSession session;
    uint64_t lastProgramByteUs = 0;
    uint64_t hostHeldUntilUs   = 0;  // the host's bytes wait in the socket until then
    WakePipe wake;
    std::thread worker;
};

void Say(Modem* m, ModemResult result, const std::string& speed = "") {
    DeliveryPush(&m->delivery, FormatModemResult(m->settings, result, speed));
}

// Runs one event through the transition table and carries out its action.
ModemAction Apply(Modem* m, ModemEvent event, uint8_t byte = 0) {
    const ModemStep step = ModemTransition(m->mode, event);
    m->mode              = step.next;
    switch (step.action) {
    case ModemAction::kNone: break;
    case ModemAction::kReportOk: Say(m, ModemResult::kOk); break;
    case ModemAction::kReportError: Say(m, ModemResult::kError); break;
    case ModemAction::kReportNoCarrier: Say(m, ModemResult::kNoCarrier); break;
    case ModemAction::kStartDial: m->dialPending = true; break;
    case ModemAction::kReportConnect: {
        const std::string text = FormatModemResult(m->settings, ModemResult::kConnect, m->connectSpeed);
        DeliveryPush(&m->delivery, text);
        m->lastProgramByteUs = NowMicroseconds();  // the guard time counts from here
        // A dialer that hears CONNECT sets the line speed, and that empties its
        // receive buffer: the host's first bytes wait until CONNECT has crossed
        // the line at the UART's speed and a moment more.
        const uint64_t lineUs = text.size() * 10 * 1000000ull / m->uartBitsPerSecond;
        m->hostHeldUntilUs    = m->lastProgramByteUs + lineUs + kConnectSettleUs;
        break;
    }
    case ModemAction::kReportDialFailure: Say(m, m->dialFailure); break;
    case ModemAction::kCancelDial:
        m->dialPending = false;
        Say(m, ModemResult::kNoCarrier);
        break;
    case ModemAction::kHangUp:
        m->hangUpWanted = true;  // what the program sent before still goes out first
        break;
    case ModemAction::kHangUpNoCarrier:
        m->hangUpWanted = true;
        Say(m, ModemResult::kNoCarrier);
        break;
    case ModemAction::kDiscardConnection: break;  // the worker closes what it was handed
    case ModemAction::kForward: TelnetEscape(m->session, byte, &m->toRemote); break;
    }
    return step.action;
}

void CheckGuard(Modem* m) {
    const bool counting = m->mode == ModemMode::kPlus1 || m->mode == ModemMode::kPlus2 ||
                          m->mode == ModemMode::kPlus3;
    if (counting && NowMicroseconds() - m->lastProgramByteUs >= GuardTimeMicroseconds(m->settings)) {
        if (m->mode == ModemMode::kPlus3) DeliveryDiscard(&m->delivery);  // the host is held off
        Apply(m, ModemEvent::kGuardElapsed);
    }
}

void CommandByte(Modem* m, uint8_t byte) {
    std::string line, echo;
    const bool complete = ModemLineFeed(&m->editor, m->settings, byte, &echo, &line);
    DeliveryPush(&m->delivery, echo);
    if (!complete) return;
    const CommandOutcome outcome = RunCommandLine(&m->settings, line, &m->lastDial);
    if (outcome.ignored) return;
    m->editor.previous = line;
    DeliveryPush(&m->delivery, outcome.text);
    if (outcome.hangUp) Apply(m, ModemEvent::kHangUpCommand);
    if (outcome.last == ModemEvent::kDialCommand) {
        m->dialTarget   = ResolveDialString(outcome.dial, m->directory);
        m->connectSpeed = m->dialTarget.speed.empty() ? std::to_string(m->uartBitsPerSecond)
                                                      : m->dialTarget.speed;
    }
    Apply(m, outcome.last);
}

void OnlineByte(Modem* m, uint8_t byte) {
    const uint64_t now   = NowMicroseconds();
    const bool quietLong = now - m->lastProgramByteUs >= GuardTimeMicroseconds(m->settings);
    const uint8_t escape = m->settings.registers[kRegisterEscape];
    m->lastProgramByteUs = now;
    if (escape > 127 || byte != escape) {
        Apply(m, ModemEvent::kDataByte, byte);
    } else {
        Apply(m, quietLong ? ModemEvent::kPlusAfterGuard : ModemEvent::kPlusWithinGuard, byte);
    }
}

void Transmit(void* context, uint8_t byte) {
    Modem* m = static_cast<Modem*>(context);
    {
        std::lock_guard<std::mutex> guard(m->lock);
        CheckGuard(m);
        if (ModemInCommandMode(m->mode)) {
            CommandByte(m, byte);
        } else if (m->mode == ModemMode::kDialling) {
            // A key while dialling abandons the call; the LF of an ENTER that sends
            // CR LF is not a key of its own.
            if ((byte & 0x7F) != m->settings.registers[kRegisterLf])
                Apply(m, ModemEvent::kDataByte, byte);
        } else {
            OnlineByte(m, byte);
        }
    }
    WakePipeSignal(m->wake);
}

enum class DialResult : uint8_t { kConnected, kFailed, kAborted };

DialResult Dial(Modem* m, const DialTarget& target, HostConnection* fresh, ModemResult* failure) {
    switch (target.kind) {
    case DialTarget::Kind::kNothing: *failure = ModemResult::kNoDialtone; return DialResult::kFailed;
    case DialTarget::Kind::kDemo:
        if (ConnectionToService(fresh, DemoServeConnection)) return DialResult::kConnected;
        *failure = ModemResult::kNoCarrier;
        return DialResult::kFailed;
    case DialTarget::Kind::kHost: break;
    }
    int timeoutMs;
    {
        std::lock_guard<std::mutex> guard(m->lock);
        timeoutMs = m->settings.registers[kRegisterCarrierWait] * 1000;
    }
    int fd                    = -1;
    const DialOutcome outcome = TcpDial(target.host, target.port, timeoutMs, m->wake.fds[0], [m] {
        WakePipeDrain(m->wake);
        std::lock_guard<std::mutex> guard(m->lock);
        return m->stopping || m->mode != ModemMode::kDialling;
    }, &fd);
    switch (outcome) {
    case DialOutcome::kConnected: fresh->fd = fd; return DialResult::kConnected;
    case DialOutcome::kRefused: *failure = ModemResult::kBusy; return DialResult::kFailed;
    case DialOutcome::kUnreachable: *failure = ModemResult::kNoCarrier; return DialResult::kFailed;
    case DialOutcome::kAborted: break;
    }
    return DialResult::kAborted;
}

void FinishDial(Modem* m, const DialTarget& target) {
    HostConnection fresh;
    ModemResult failure     = ModemResult::kNoCarrier;
    const DialResult result = Dial(m, target, &fresh, &failure);
    std::lock_guard<std::mutex> guard(m->lock);
    if (result == DialResult::kConnected) {
        if (Apply(m, ModemEvent::kConnected) == ModemAction::kDiscardConnection) {
            ConnectionClose(&fresh);
            return;
        }
        m->connection = std::move(fresh);
        m->session    = target.telnet ? TelnetSession{} : TelnetDetectingSession();
        m->toRemote.clear();
        if (target.telnet) TelnetStart(&m->session, &m->toRemote);
    } else if (result == DialResult::kFailed) {
        m->dialFailure = failure;
        Apply(m, ModemEvent::kDialFailed);
    }
}

// Reads what the host sent; false when it has closed the connection.
bool ReadHost(Modem* m) {
    uint8_t buffer[4096];
    const ssize_t got = recv(m->connection.fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    if (got <= 0) return false;
    std::lock_guard<std::mutex> guard(m->lock);
    std::string data;
    for (ssize_t i = 0; i < got; ++i) TelnetReceive(&m->session, buffer[i], &data, &m->toRemote);
    if (ModemOnline(m->mode)) DeliveryPush(&m->delivery, data);  // command mode drops them
    return true;
}

bool WriteHost(Modem* m) {
    std::lock_guard<std::mutex> guard(m->lock);
    return SendPending(m->connection, &m->toRemote);
}

int MillisecondsUntil(uint64_t deadlineUs) {
    const uint64_t now = NowMicroseconds();
    return deadlineUs <= now ? 0 : static_cast<int>((deadlineUs - now + 999) / 1000);
}

// How long the worker may sleep: until the guard time ends, or the host's bytes may come.
int PollTimeoutMs(Modem* m, bool hostHeld) {
    int timeoutMs = -1;
    const bool counting = m->mode == ModemMode::kPlus1 || m->mode == ModemMode::kPlus2 ||
                          m->mode == ModemMode::kPlus3;
    if (counting) timeoutMs = MillisecondsUntil(m->lastProgramByteUs + GuardTimeMicroseconds(m->settings));
    if (hostHeld) {
        const int held = MillisecondsUntil(m->hostHeldUntilUs);
        timeoutMs      = timeoutMs < 0 ? held : std::min(timeoutMs, held);
    }
    return timeoutMs;
}

void Run(Modem* m) {
    for (;;) {
        bool dial = false;
        DialTarget target;
        int fd          = -1;
        bool wantsWrite = false;
        int timeoutMs   = -1;
        bool hostHeld   = false;
        {
            std::lock_guard<std::mutex> guard(m->lock);
            if (m->stopping) return;
            if (m->hangUpWanted) {
                // Bytes the program sent before it hung up (a reset string at the end,
                // say) reach the host before the connection closes, as far as the
                // socket takes them at once.
                if (m->connection.fd >= 0) SendPending(m->connection, &m->toRemote);
                m->toRemote.clear();
                ConnectionClose(&m->connection);
                m->hangUpWanted = false;
            }
            CheckGuard(m);
            dial = m->dialPending;
            if (dial) target = m->dialTarget;
            m->dialPending = false;
            fd             = m->connection.fd;
            wantsWrite     = !m->toRemote.empty();
            hostHeld       = NowMicroseconds() < m->hostHeldUntilUs;
            timeoutMs      = PollTimeoutMs(m, hostHeld);
        }
        if (dial) {
            FinishDial(m, target);
            continue;
        }
        pollfd watched[2] = {{m->wake.fds[0], POLLIN, 0},
                             {fd, static_cast<short>((hostHeld ? 0 : POLLIN) | (wantsWrite ? POLLOUT : 0)), 0}};
        // While the host is held off its socket is watched only for room to write.
        const bool watchHost = fd >= 0 && (!hostHeld || wantsWrite);
        if (poll(watched, watchHost ? 2 : 1, timeoutMs) < 0 && errno != EINTR) return;
        if (watched[0].revents) WakePipeDrain(m->wake);
        bool alive = true;
        if (!watchHost) continue;
        if (!hostHeld && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) alive = ReadHost(m);
        if (alive) alive = WriteHost(m);
        if (!alive) {
            std::lock_guard<std::mutex> guard(m->lock);
            ConnectionClose(&m->connection);
            m->hangUpWanted = false;
            Apply(m, ModemEvent::kRemoteClosed);
        }
    }
}

void SetControlLines(void* context, bool dtr, bool) {
    Modem* m = static_cast<Modem*>(context);
    {
        std::lock_guard<std::mutex> guard(m->lock);
        if (m->dtr && !dtr) {
            DeliveryDiscard(&m->delivery);  // what was still on the line is lost
            Apply(m, ModemEvent::kDtrDropped);  // hang up, as &D2 does
        }
        m->dtr = dtr;
    }
    WakePipeSignal(m->wake);
}

void SetLineConfig(void* context, SerialLineConfig config) {
    Modem* m = static_cast<Modem*>(context);
    std::lock_guard<std::mutex> guard(m->lock);
    if (config.bitsPerSecond > 0) m->uartBitsPerSecond = config.bitsPerSecond;
}

bool CarrierDetect(void* context) {
    Modem* m = static_cast<Modem*>(context);
    std::lock_guard<std::mutex> guard(m->lock);
    return ModemOnline(m->mode) || m->mode == ModemMode::kHeld;
}

void Stop(void* context) {
    Modem* m = static_cast<Modem*>(context);
    {
        std::lock_guard<std::mutex> guard(m->lock);
        m->stopping = true;
    }
    WakePipeSignal(m->wake);
    if (m->worker.joinable()) m->worker.join();
    DeliveryStop(&m->delivery);
    ConnectionClose(&m->connection);
    WakePipeClose(&m->wake);
    delete m;
}

}  // namespace

void OpenModemEndpoint(const std::vector<ModemDirectoryEntry>& directory, ByteSink sink,
                       SerialEndpoint* endpoint) {
    Modem* m     = new Modem;
    m->directory = directory;
    WakePipeOpen(&m->wake);
    DeliveryStart(&m->delivery, std::move(sink));
    m->worker = std::thread(Run, m);

    *endpoint                 = SerialEndpoint{};
    endpoint->context         = m;
    endpoint->transmitByte    = Transmit;
    endpoint->setControlLines = SetControlLines;
    endpoint->setLineConfig   = SetLineConfig;
    endpoint->setBreak        = [](void*, bool, uint64_t) {};
    endpoint->carrierDetect   = CarrierDetect;
    endpoint->stop            = Stop;
}

bool CreateModemEndpoint(int comIndex, SerialEndpoint* endpoint, std::string*) {
    OpenModemEndpoint(Profile().modemDirectory, UartSink(comIndex), endpoint);
    return true;
}
