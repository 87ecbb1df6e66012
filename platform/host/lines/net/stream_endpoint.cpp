#include "platform/host/lines/net/stream_endpoint.h"

#include "platform/host/lines/demo/demo_line.h"
#include "platform/host/lines/demo/demo_service.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_end.h"
#include "platform/host/lines/net/tcp_connection.h"
#include "platform/host/lines/net/telnet.h"
#include "platform/host/lines/net/telnet_line.h"
#include "platform/machine_clock.h"

namespace {

// The program's interrupt handler must be in place before the host's first bytes come.
constexpr uint64_t kSettleMicros = 200000;
// A host that takes nothing we send for this long is gone, as if it had closed.
constexpr uint64_t kStuckMicros = 5000000;
// A hang-up while the connection is still being made: what the program sent
// before it still goes out if the connection comes within this time.
constexpr uint64_t kLastBytesMicros = 1000000;

struct Stream {
    LineEnd line;
    StreamTarget target;
    bool dtr              = false;
    bool wanted           = false;  // keep a connection: DTR is up, or the line was set up
    bool triedSinceDtr    = false;  // one attempt per rise of DTR
    bool lineSetUp        = false;  // the program has programmed the UART once
    uint64_t connectAfter = 0;      // the first connection waits for this (machine time)
    uint64_t hangUpBy     = 0;      // nonzero: hang up once the last bytes are out, or then
    bool endPending       = false;  // the host ended the connection: to be told when drained
    std::string endWhy;
    DialAttempt dial;      // the connection being made
    TelnetSession telnet;  // a telnet host's, while connected
    DemoSession demo;      // the demo service's, while connected
};

Stream* Of(void* line) { return LineOwner<Stream>(line); }
bool Connected(const Stream& s) { return s.line.connected; }

void HangUp(Stream* s) {
    s->hangUpBy = 0;
    DialCancel(&s->dial);
    LineHangUp(&s->line);
}

void Connect(Stream* s, int fd, uint64_t now) {
    // Connected by the line's set-up: the cable is in, as if DTR were up, so the
    // program's hang-up (the control register cleared) ends it. (Not while a
    // hang-up only waits for the last bytes to go out.)
    if (s->hangUpBy == 0) s->dtr = true;
    // What the program typed before the connection goes out first, escaped now.
    const std::string early = s->line.toFarEnd.bytes.substr(s->line.toFarEnd.head);
    s->line.toFarEnd.Clear();
    if (s->target.demo) LineConnect(&s->line, &kDemoTransport, &s->demo, fd, now);
    else if (s->target.telnet) LineConnect(&s->line, &kTelnetTransport, &s->telnet, fd, now);
    else LineConnect(&s->line, nullptr, nullptr, fd, now);
    for (char c : early) LineSend(&s->line, static_cast<uint8_t>(c));
}

// host:port as the profile names it (an IPv6 address in brackets).
std::string Address(const StreamTarget& target) {
    const bool v6 = target.host.find(':') != std::string::npos;
    return (v6 ? "[" + target.host + "]" : target.host) + ":" + std::to_string(target.port);
}

// The connection could not be made; the next rise of DTR tries again. What
// the program typed for this attempt goes nowhere.
void Failed(Stream* s) {
    s->line.toFarEnd.Clear();
    std::string detail;
    const LineFault fault = DialFailure(s->dial, &detail);
    PostLineNotice(s->line.comIndex, fault, Address(s->target), detail);
}

// The host ended the connection (the program's own hang-up is no fault). It
// is told once the program has had what came before the end.
void Ended(LineEnd* line, const std::string& why) {
    Stream* s = LineOwner<Stream>(line);
    HangUp(s);
    s->endPending = true;
    s->endWhy     = why;
}

void TellOfEnd(Stream* s) {
    if (!s->endPending || !s->line.toProgram.Empty()) return;
    s->endPending = false;
    PostLineNotice(s->line.comIndex, LineFault::kEnded, Address(s->target), s->endWhy);
}

void StartConnecting(Stream* s, uint64_t now) {
    s->triedSinceDtr = true;
    if (s->target.demo) {
        Connect(s, -1, now);
        return;
    }
    DialStart(&s->dial, s->target.host, s->target.port,
              now + static_cast<uint64_t>(s->target.timeoutMs) * 1000);
}

// A connection is there, being made, or about to be made (DTR has just risen).
bool CallUnderWay(const Stream* s) {
    return !s->target.demo && (Connected(*s) || s->dial.active || !s->triedSinceDtr);
}

// The hang-up waits for the last bytes: the connection being made, then their sending.
bool LastBytesOut(Stream* s, uint64_t now) {
    if (!Connected(*s) && !s->dial.active && !s->triedSinceDtr) StartConnecting(s, now);
    if (s->dial.active) {
        int fd = -1;
        if (DialPoll(&s->dial, now, &fd) == DialOutcome::kConnected) Connect(s, fd, now);
    }
    if (Connected(*s)) LineWriteNow(&s->line, now);
    return (!s->dial.active && !Connected(*s)) || (Connected(*s) && s->line.toFarEnd.Empty()) ||
           now >= s->hangUpBy;
}

void Service(LineEnd* line, uint64_t now) {
    Stream* s = LineOwner<Stream>(line);
    TellOfEnd(s);
    if (s->hangUpBy != 0) {
        if (LastBytesOut(s, now)) HangUp(s);
        return;
    }
    if (!s->wanted && (Connected(*s) || s->dial.active)) HangUp(s);
    if (s->wanted && !Connected(*s) && !s->dial.active && !s->triedSinceDtr && now >= s->connectAfter)
        StartConnecting(s, now);
    if (s->dial.active) {
        int fd                    = -1;
        const DialOutcome outcome = DialPoll(&s->dial, now, &fd);
        if (outcome == DialOutcome::kConnected) Connect(s, fd, now);
        else if (outcome != DialOutcome::kDialling) Failed(s);
    }
}

// While a hang-up waits for the last bytes, they alone go out.
LineFlow Flow(const LineEnd& line, uint64_t) {
    return LineOwner<Stream>(line).hangUpBy != 0 ? LineFlow::kOff : LineFlow::kOn;
}

void Watch(const LineEnd& line, uint64_t now, LoopWaitSet* set) {
    const Stream& s = LineOwner<Stream>(line);
    if (s.endPending && line.toProgram.Empty()) WakeAt(set, now);  // to be told at once
    if (s.hangUpBy != 0) {
        WakeAt(set, s.hangUpBy);
        WakeOn(set, line.fd, false, !line.toFarEnd.Empty());
    }
    if (s.wanted && !Connected(s) && !s.dial.active && !s.triedSinceDtr) WakeAt(set, s.connectAfter);
    DialWatch(s.dial, set);
}

void Transmit(void* line, uint8_t byte) {
    Stream* s = Of(line);
    // Not connected yet: the byte waits for the connection the line is making.
    if (!Connected(*s) && !(s->wanted && (s->dial.active || !s->triedSinceDtr))) return;
    LineSend(&s->line, byte);
}

void SetControlLines(void* line, bool dtr, bool) {
    Stream* s = Of(line);
    // Only edges of DTR count: the register is also reported when other bits
    // change, and a line connected at set-up must stay up until DTR falls.
    if (dtr && !s->dtr) {
        if (s->hangUpBy != 0) HangUp(s);  // a new call: the last one ends now
        s->triedSinceDtr = false;
        s->connectAfter  = 0;  // at once
        s->wanted        = true;
    }
    if (!dtr && s->dtr) {
        s->line.toProgram.Clear();  // what was still on the line is lost
        s->wanted = false;
        // What the program sent before it hung up (a reset string at the end, say)
        // goes out first: at once as far as the socket takes it, or once the
        // connection being made is there.
        const uint64_t now = MachineClockNow();
        if (Connected(*s) && !s->target.demo) LineWriteNow(&s->line, now);
        if (!s->line.toFarEnd.Empty() && CallUnderWay(s)) {
            s->hangUpBy = now + kLastBytesMicros;
            s->line.toProgram.Clear();
        } else {
            HangUp(s);
        }
    }
    s->dtr = dtr;
}

// The program setting up the line for the first time stands for opening the
// port: a line to a host (or the demo) is then connected, as if the cable had
// been plugged in, without waiting for DTR (which a viewdata terminal raises
// only when it first sends). The connection waits a moment, so that the
// program's interrupt handler is in place before the host's first bytes come.
void SetLineConfig(void* line, SerialLineConfig) {
    Stream* s = Of(line);
    if (s->lineSetUp) return;
    s->lineSetUp    = true;
    s->wanted       = true;
    s->connectAfter = MachineClockNow() + kSettleMicros;
}

bool CarrierDetect(void* line) { return Connected(*Of(line)); }

// The program ends: its last bytes still go out, for a moment at most.
void LastWords(LineEnd* line) {
    Stream* s = LineOwner<Stream>(line);
    if (s->line.toFarEnd.Empty() || !CallUnderWay(s)) return;
    const uint64_t start = HostMonotonicMicroseconds();
    if (s->hangUpBy == 0) s->hangUpBy = MachineClockNow() + kLastBytesMicros;
    // A host that takes nothing (one that never reads) is not waited for.
    constexpr uint64_t kNoProgressMicros = 100000;
    while (!LastBytesOut(s, MachineClockNow()) && HostMonotonicMicroseconds() - start < kLastBytesMicros &&
           !(Connected(*s) && LineWriteStuck(s->line, MachineClockNow(), kNoProgressMicros))) {
        LoopWaitSet set;
        DialWatch(s->dial, &set);
        LineWatchDescriptor(s->line, &set);
        HostWaitFor(&set.watches, 10000);
    }
}

void Describe(const LineEnd& line, uint64_t, LineState* state) {
    const Stream& s            = LineOwner<Stream>(line);
    const StreamTarget& target = s.target;
    state->farEnd = target.demo ? "demo service" : (target.telnet ? "telnet " : "tcp ") + Address(target);
    if (s.dial.active) state->link = LineLink::kConnecting;
}

void Free(LineEnd* line) {
    Stream* s = LineOwner<Stream>(line);
    DialCancel(&s->dial);
    delete s;
}

constexpr LineKind kStream = {
    .transmitByte    = Transmit,
    .setControlLines = SetControlLines,
    .setLineConfig   = SetLineConfig,
    .clearToSend     = CarrierDetect,  // the far end is there to take characters
    .carrierDetect   = CarrierDetect,
    .service         = Service,
    .flow            = Flow,
    .ended           = Ended,
    .watch           = Watch,
    .lastWords       = LastWords,
    .describe        = Describe,
    .free            = Free,
    .closedWords     = "closed by the host",
};

}  // namespace

void OpenStreamEndpoint(const StreamTarget& target, int comIndex, SerialEndpoint* endpoint) {
    Stream* s           = new Stream;
    s->target           = target;
    s->line.stuckMicros = kStuckMicros;
    *endpoint           = LineEndpoint(&s->line, &kStream, s, comIndex);
}

bool CreateTcpEndpoint(int comIndex, const std::string& hostAndPort, bool telnet, SerialEndpoint* endpoint,
                       std::string* error) {
    StreamTarget target;
    target.telnet = telnet;
    if (!ParseHostAndPort(hostAndPort, &target.host, &target.port)) {
        *error = "'" + hostAndPort + "' is not HOST:PORT";
        return false;
    }
    OpenStreamEndpoint(target, comIndex, endpoint);
    return true;
}

// The "demo" endpoint: the demo service on the line, as if already dialled.
bool CreateDemoEndpoint(int comIndex, SerialEndpoint* endpoint, std::string*) {
    StreamTarget target;
    target.demo = true;
    OpenStreamEndpoint(target, comIndex, endpoint);
    return true;
}
