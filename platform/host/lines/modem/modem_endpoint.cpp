// The I/O around the modem's transition function, serviced by the machine's
// loop: it dials without blocking, reads the host as far as the buffer for
// the program has room, and keeps the escape guard time on the machine clock.
#include "platform/host/lines/modem/modem_endpoint.h"

#include <unistd.h>

#include <algorithm>

#include "platform/host/lines/demo/demo_line.h"
#include "platform/host/lines/demo/demo_service.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_end.h"
#include "platform/host/lines/modem/hayes_commands.h"
#include "platform/host/lines/modem/hayes_mode.h"
#include "platform/host/lines/net/tcp_connection.h"
#include "platform/host/lines/net/telnet.h"
#include "platform/host/lines/net/telnet_line.h"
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
    bool dtr                   = false;
    bool hangUpWanted          = false;
    uint64_t lastProgramByteUs = 0;
    uint64_t hostHeldUntilUs   = 0;  // the host's bytes wait in the socket until then
    DialAttempt dial;                // the call being made
    TelnetSession telnet;            // a host's, while connected
    DemoSession demo;                // the demo service's, while connected
};

// The call ends: the one being made, and the connection.
void HangUp(Modem* m) {
    DialCancel(&m->dial);
    LineHangUp(&m->line);
}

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
    case ModemAction::kDiscardConnection: break;  // Connected closes what it was handed
    case ModemAction::kForward: LineSend(&m->line, byte); break;
    }
    return step.action;
}

void CheckGuard(Modem* m) {
    const bool counting =
        m->mode == ModemMode::kPlus1 || m->mode == ModemMode::kPlus2 || m->mode == ModemMode::kPlus3;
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
        m->dialTarget = ResolveDialString(outcome.dial, m->directory);
        m->connectSpeed =
            m->dialTarget.speed.empty() ? std::to_string(m->uartBitsPerSecond) : m->dialTarget.speed;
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

void Transmit(void* line, uint8_t byte) {
    Modem* m = LineOwner<Modem>(line);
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

// The dial is decided: connected to a host or the demo, or failed.
void Connected(Modem* m, int fd, bool telnet) {
    if (Apply(m, ModemEvent::kConnected) == ModemAction::kDiscardConnection) {
        if (fd >= 0) close(fd);  // a connection nobody wants any more
        return;
    }
    m->line.toFarEnd.Clear();
    if (fd < 0) LineConnect(&m->line, &kDemoTransport, &m->demo, fd, NowMicroseconds());
    else
        LineConnect(&m->line, telnet ? &kTelnetTransport : &kMaybeTelnetTransport, &m->telnet, fd,
                    NowMicroseconds());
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

void Service(LineEnd* line, uint64_t now) {
    Modem* m = LineOwner<Modem>(line);
    if (m->hangUpWanted) {
        // Bytes the program sent before it hung up (a reset string at the end,
        // say) reach the host before the connection closes, as far as the
        // socket takes them at once.
        LineWriteNow(line, now);
        HangUp(m);
        m->hangUpWanted = false;
    }
    CheckGuard(m);
    if (m->dialPending) StartDial(m);
    if (m->dial.active) PollDial(m, now);
}

// The host's first bytes wait until CONNECT has crossed the line; in command
// mode what the host sends is dropped.
LineFlow Flow(const LineEnd& line, uint64_t now) {
    const Modem& m = LineOwner<Modem>(line);
    if (now < m.hostHeldUntilUs) return LineFlow::kHeld;
    return ModemOnline(m.mode) ? LineFlow::kOn : LineFlow::kDropped;
}

void Ended(LineEnd* line, const std::string&) {
    HangUp(LineOwner<Modem>(line));
    Apply(LineOwner<Modem>(line), ModemEvent::kRemoteClosed);
}

void Watch(const LineEnd& line, uint64_t now, LoopWaitSet* set) {
    const Modem& m = LineOwner<Modem>(line);
    const bool counting =
        m.mode == ModemMode::kPlus1 || m.mode == ModemMode::kPlus2 || m.mode == ModemMode::kPlus3;
    if (counting) WakeAt(set, m.lastProgramByteUs + GuardTimeMicroseconds(m.settings));
    if (m.dialPending || m.hangUpWanted) WakeAt(set, now);
    DialWatch(m.dial, set);
    if (line.connected && now < m.hostHeldUntilUs) WakeAt(set, m.hostHeldUntilUs);
}

void SetControlLines(void* line, bool dtr, bool) {
    Modem* m = LineOwner<Modem>(line);
    if (m->dtr && !dtr) {
        m->line.toProgram.Clear();          // what was still on the line is lost
        Apply(m, ModemEvent::kDtrDropped);  // hang up, as &D2 does
    }
    m->dtr = dtr;
}

void SetLineConfig(void* line, SerialLineConfig config) {
    Modem* m = LineOwner<Modem>(line);
    if (config.bitsPerSecond > 0) m->uartBitsPerSecond = config.bitsPerSecond;
}

// A modem that is switched on raises CTS whatever RTS says (no hardware flow control).
bool ClearToSend(void*) { return true; }

bool CarrierDetect(void* line) {
    const Modem* m = LineOwner<Modem>(line);
    return ModemOnline(m->mode) || m->mode == ModemMode::kHeld;
}

// The modem, and the host it dials or has dialled; up while it has a carrier.
void Describe(const LineEnd& line, uint64_t, LineState* state) {
    const Modem& m           = LineOwner<Modem>(line);
    const DialTarget& target = m.dialTarget;
    const bool dialled =
        m.mode == ModemMode::kDialling || m.dialPending || ModemOnline(m.mode) || m.mode == ModemMode::kHeld;
    state->farEnd = "modem";
    if (dialled && target.kind == DialTarget::Kind::kDemo) state->farEnd += " to the demo service";
    if (dialled && target.kind == DialTarget::Kind::kHost)
        state->farEnd += " to " + target.host + ":" + std::to_string(target.port);
    state->link = ModemOnline(m.mode) || m.mode == ModemMode::kHeld ? LineLink::kUp
                  : m.mode == ModemMode::kDialling || m.dialPending ? LineLink::kConnecting
                                                                    : LineLink::kDown;
}

void Free(LineEnd* line) {
    Modem* m = LineOwner<Modem>(line);
    DialCancel(&m->dial);
    delete m;
}

constexpr LineKind kModem = {
    .transmitByte    = Transmit,
    .setControlLines = SetControlLines,
    .setLineConfig   = SetLineConfig,
    .clearToSend     = ClearToSend,
    .carrierDetect   = CarrierDetect,
    .service         = Service,
    .flow            = Flow,
    .ended           = Ended,
    .watch           = Watch,
    .describe        = Describe,
    .free            = Free,
    .closedWords     = "closed by the host",
};

}  // namespace

void OpenModemEndpoint(const std::vector<ModemDirectoryEntry>& directory, int comIndex,
                       SerialEndpoint* endpoint) {
    Modem* m            = new Modem;
    m->directory        = directory;
    m->line.stuckMicros = kStuckMicros;
    *endpoint           = LineEndpoint(&m->line, &kModem, m, comIndex);
}

bool CreateModemEndpoint(int comIndex, SerialEndpoint* endpoint, std::string*) {
    OpenModemEndpoint(Profile().modemDirectory, comIndex, endpoint);
    return true;
}
