// The I/O around the modem's transition function, serviced by the machine's
// loop: it dials without blocking, reads the host as far as the buffer for
// the program has room, and keeps the escape guard time on the machine clock.
#include "platform/host/modem/modem_endpoint.h"

#include <algorithm>

#include "platform/host/demo/demo_service.h"
#include "platform/host/endpoints.h"
#include "platform/host/modem/hayes_commands.h"
#include "platform/host/line_end.h"
#include "platform/host/modem/hayes_mode.h"
#include "platform/host/net/tcp_connection.h"
#include "platform/host/net/telnet.h"
#include "platform/machine_clock.h"

namespace {

constexpr uint64_t kConnectSettleUs = 250000;
// A host that takes nothing we send for this long is gone, as if it had closed.
constexpr uint64_t kStuckMicros = 5000000;

uint64_t NowMicroseconds() { return MachineClockNow(); }

struct Modem {
    LineEnd line;  // toProgram: the modem's answers and the host's bytes; toFarEnd: for the host
    std::vector<ModemDirectoryEntry> directory;
    ModemMode mode = ModemMode::kIdle;
    ModemSettings settings;
    ModemLineEditor editor;
    std::string lastDial;
    bool dialPending = false;
    DialTarget dialTarget;
    ModemResult dialFailure = ModemResult::kNoCarrier;
    std::string connectSpeed;
    uint32_t uartBitsPerSecond = 1200;
    bool dtr          = false;
    bool hangUpWanted = false;
    DialAttempt dial;
    bool demoOnLine = false;      // connected to the demo service in process
    DemoSession demo;
    std::string demoOut;          // what the demo service has sent and the program not yet taken
    TelnetSession session;
    uint64_t lastProgramByteUs = 0;
    uint64_t hostHeldUntilUs   = 0;  // the host's bytes wait in the socket until then
};

void ToProgram(Modem* m, const std::string& text) { m->line.toProgram.Push(text); }

void Say(Modem* m, ModemResult result, const std::string& speed = "") {
    ToProgram(m, FormatModemResult(m->settings, result, speed));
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
        ToProgram(m, text);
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
    case ModemAction::kForward: {
        if (m->demoOnLine) {
            m->demoOut += DemoSessionReceive(&m->demo, byte);
            break;
        }
        std::string escaped;
        TelnetEscape(m->session, byte, &escaped);
        m->line.toFarEnd.Push(escaped);
        break;
    }
    }
    return step.action;
}

void CheckGuard(Modem* m) {
    const bool counting = m->mode == ModemMode::kPlus1 || m->mode == ModemMode::kPlus2 ||
                          m->mode == ModemMode::kPlus3;
    if (counting && NowMicroseconds() - m->lastProgramByteUs >= GuardTimeMicroseconds(m->settings)) {
        if (m->mode == ModemMode::kPlus3) m->line.toProgram.Clear();  // the host is held off
        Apply(m, ModemEvent::kGuardElapsed);
    }
}

void CommandByte(Modem* m, uint8_t byte) {
    std::string line, echo;
    const bool complete = ModemLineFeed(&m->editor, m->settings, byte, &echo, &line);
    ToProgram(m, echo);
    if (!complete) return;
    const CommandOutcome outcome = RunCommandLine(&m->settings, line, &m->lastDial);
    if (outcome.ignored) return;
    m->editor.previous = line;
    ToProgram(m, outcome.text);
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
    CheckGuard(m);
    if (ModemInCommandMode(m->mode)) {
        CommandByte(m, byte);
    } else if (m->mode == ModemMode::kDialling) {
        // A key while dialling abandons the call; the LF of an ENTER that sends
        // CR LF is not a key of its own.
        if ((byte & 0x7F) != m->settings.registers[kRegisterLf]) Apply(m, ModemEvent::kDataByte, byte);
    } else {
        OnlineByte(m, byte);
    }
}

void CloseConnection(Modem* m) {
    DialCancel(&m->dial);
    LineClose(&m->line);
    m->line.toFarEnd.Clear();
    m->demoOnLine = false;
    m->demoOut.clear();
}

// The dial is decided: connected to a host or the demo, or failed.
void Connected(Modem* m, int fd, bool telnet) {
    if (Apply(m, ModemEvent::kConnected) == ModemAction::kDiscardConnection) {
        m->line.fd = fd;  // a connection nobody wants any more
        LineClose(&m->line);
        return;
    }
    m->line.toFarEnd.Clear();
    if (fd < 0) {
        m->demoOnLine = true;
        m->demoOut    = DemoSessionStart(&m->demo);
        return;
    }
    m->line.fd              = fd;
    m->line.isSocket        = true;
    m->line.writeStuckSince = NowMicroseconds();
    m->session              = telnet ? TelnetSession{} : TelnetDetectingSession();
    std::string opening;
    if (telnet) TelnetStart(&m->session, &opening);
    m->line.toFarEnd.Push(opening);
}

void StartDial(Modem* m) {
    m->dialPending = false;
    switch (m->dialTarget.kind) {
    case DialTarget::Kind::kNothing:
        m->dialFailure = ModemResult::kNoDialtone;
        Apply(m, ModemEvent::kDialFailed);
        return;
    case DialTarget::Kind::kDemo: Connected(m, -1, false); return;
    case DialTarget::Kind::kHost: break;
    }
    const uint64_t wait = static_cast<uint64_t>(m->settings.registers[kRegisterCarrierWait]) * 1000000;
    DialStart(&m->dial, m->dialTarget.host, m->dialTarget.port, NowMicroseconds() + wait);
}

void PollDial(Modem* m, uint64_t now) {
    if (m->mode != ModemMode::kDialling) {  // abandoned by a key or a hang-up
        DialCancel(&m->dial);
        return;
    }
    int fd = -1;
    switch (DialPoll(&m->dial, now, &fd)) {
    case DialOutcome::kDialling: return;
    case DialOutcome::kConnected: Connected(m, fd, m->dialTarget.telnet); return;
    case DialOutcome::kRefused: m->dialFailure = ModemResult::kBusy; break;
    case DialOutcome::kUnreachable: m->dialFailure = ModemResult::kNoCarrier; break;
    }
    Apply(m, ModemEvent::kDialFailed);
}

// Reads what the host sent, as far as the buffer for the program has room; false
// when it has closed the connection. In command mode the host's bytes are dropped.
bool ReadHost(Modem* m) {
    std::string raw;
    if (LineRead(&m->line, &raw) == LineIo::kClosed) return false;
    std::string data, replies;
    for (char c : raw) TelnetReceive(&m->session, static_cast<uint8_t>(c), &data, &replies);
    if (ModemOnline(m->mode)) m->line.toProgram.Push(data);
    m->line.toFarEnd.Push(replies);
    return true;
}

void Service(void* context, uint64_t now) {
    Modem* m = static_cast<Modem*>(context);
    if (m->hangUpWanted) {
        // Bytes the program sent before it hung up (a reset string at the end,
        // say) reach the host before the connection closes, as far as the
        // socket takes them at once.
        LineWrite(&m->line, now);
        CloseConnection(m);
        m->hangUpWanted = false;
    }
    CheckGuard(m);
    if (m->dialPending) StartDial(m);
    if (m->dial.active) PollDial(m, now);
    if (m->demoOnLine) {
        if (ModemOnline(m->mode) && now >= m->hostHeldUntilUs) {
            const size_t take = std::min(m->demoOut.size(), m->line.toProgram.Room());
            m->line.toProgram.Push(std::string_view(m->demoOut).substr(0, take));
            m->demoOut.erase(0, take);
        }
        return;
    }
    if (m->line.fd < 0) return;
    const bool held = now < m->hostHeldUntilUs;
    bool alive = held || ReadHost(m);
    if (alive) alive = LineWrite(&m->line, now) == LineIo::kOk && !LineWriteStuck(m->line, now, kStuckMicros);
    if (!alive) {
        CloseConnection(m);
        Apply(m, ModemEvent::kRemoteClosed);
    }
}

void Watch(void* context, uint64_t now, LoopWaitSet* set) {
    Modem* m = static_cast<Modem*>(context);
    const bool counting = m->mode == ModemMode::kPlus1 || m->mode == ModemMode::kPlus2 ||
                          m->mode == ModemMode::kPlus3;
    if (counting) WakeAt(set, m->lastProgramByteUs + GuardTimeMicroseconds(m->settings));
    if (m->dialPending || m->hangUpWanted) WakeAt(set, now);
    DialWatch(m->dial, set);
    if (m->demoOnLine && !m->demoOut.empty() && m->line.toProgram.Room() > 0)
        WakeAt(set, std::max(now, m->hostHeldUntilUs));
    if (m->line.fd < 0) return;
    if (now < m->hostHeldUntilUs) {
        WakeAt(set, m->hostHeldUntilUs);
        WakeOn(set, m->line.fd, false, !m->line.toFarEnd.Empty());
        return;
    }
    LineWatch(m->line, set);
    if (!m->line.toFarEnd.Empty()) WakeAt(set, m->line.writeStuckSince + kStuckMicros + 1);
}

void SetControlLines(void* context, bool dtr, bool) {
    Modem* m = static_cast<Modem*>(context);
    if (m->dtr && !dtr) {
        m->line.toProgram.Clear();          // what was still on the line is lost
        Apply(m, ModemEvent::kDtrDropped);  // hang up, as &D2 does
    }
    m->dtr = dtr;
}

void SetLineConfig(void* context, SerialLineConfig config) {
    Modem* m = static_cast<Modem*>(context);
    if (config.bitsPerSecond > 0) m->uartBitsPerSecond = config.bitsPerSecond;
}

// A modem that is switched on raises CTS whatever RTS says (no hardware flow control).
bool ClearToSend(void*) { return true; }

bool CarrierDetect(void* context) {
    Modem* m = static_cast<Modem*>(context);
    return ModemOnline(m->mode) || m->mode == ModemMode::kHeld;
}

void Stop(void* context) {
    Modem* m = static_cast<Modem*>(context);
    LineWrite(&m->line, 0);  // the last bytes, as far as they go at once
    CloseConnection(m);
    delete m;
}

}  // namespace

void OpenModemEndpoint(const std::vector<ModemDirectoryEntry>& directory, int,
                       SerialEndpoint* endpoint) {
    Modem* m     = new Modem;
    m->directory = directory;

    *endpoint                 = SerialEndpoint{};
    endpoint->context         = m;
    endpoint->transmitByte    = Transmit;
    endpoint->setControlLines = SetControlLines;
    endpoint->setLineConfig   = SetLineConfig;
    endpoint->setBreak        = [](void*, bool, uint64_t) {};
    endpoint->clearToSend     = ClearToSend;
    endpoint->carrierDetect   = CarrierDetect;
    endpoint->service         = Service;
    endpoint->watch           = Watch;
    endpoint->stop            = Stop;
    UseLineBuffers<Modem>(endpoint);
}

bool CreateModemEndpoint(int comIndex, SerialEndpoint* endpoint, std::string*) {
    OpenModemEndpoint(Profile().modemDirectory, comIndex, endpoint);
    return true;
}
