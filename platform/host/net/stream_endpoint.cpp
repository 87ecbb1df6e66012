#include "platform/host/net/stream_endpoint.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/host/demo/demo_service.h"
#include "platform/host/endpoints.h"
#include "platform/host/line_end.h"
#include "platform/host/net/tcp_connection.h"
#include "platform/host/net/telnet.h"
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
    int comIndex = 0;
    StreamTarget target;
    bool dtr           = false;
    bool wanted        = false;  // keep a connection: DTR is up, or the line was set up
    bool triedSinceDtr = false;  // one attempt per rise of DTR
    bool lineSetUp     = false;  // the program has programmed the UART once
    uint64_t connectAfter = 0;   // the first connection waits for this (machine time)
    bool connected     = false;
    uint64_t hangUpBy  = 0;      // nonzero: hang up once the last bytes are out, or then
    DialAttempt dial;
    TelnetSession session;
    DemoSession demo;
    std::string demoOut;          // what the demo service has sent and the program not yet taken
    bool endPending = false;      // the host ended the connection: to be told when drained
    std::string endWhy;
};

void HangUp(Stream* s) {
    s->hangUpBy = 0;
    DialCancel(&s->dial);
    LineClose(&s->line);
    s->connected = false;
    s->line.toFarEnd.Clear();
    s->demoOut.clear();
}

void Connected(Stream* s, int fd, uint64_t now) {
    s->line.fd        = fd;
    s->line.isSocket  = true;
    s->line.writeStuckSince = now;
    s->connected      = true;
    // Connected by the line's set-up: the cable is in, as if DTR were up, so the
    // program's hang-up (the control register cleared) ends it. (Not while a
    // hang-up only waits for the last bytes to go out.)
    if (s->hangUpBy == 0) s->dtr = true;
    s->session = s->target.telnet ? TelnetSession{} : TelnetDetectingSession();
    // What the program typed before the connection goes out first, escaped now.
    std::string early = s->line.toFarEnd.bytes.substr(s->line.toFarEnd.head);
    s->line.toFarEnd.Clear();
    std::string opening;
    if (s->target.telnet) TelnetStart(&s->session, &opening);
    s->line.toFarEnd.Push(opening);
    if (s->target.demo) {
        s->demoOut = DemoSessionStart(&s->demo);
        for (char c : early) s->demoOut += DemoSessionReceive(&s->demo, static_cast<uint8_t>(c));
        return;
    }
    std::string escaped;
    for (char c : early) TelnetEscape(s->session, static_cast<uint8_t>(c), &escaped);
    s->line.toFarEnd.Push(escaped);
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
    PostLineNotice(s->comIndex, fault, Address(s->target), detail);
}

// The host ended the connection (the program's own hang-up is no fault). It
// is told once the program has had what came before the end.
void Ended(Stream* s, const std::string& why) {
    HangUp(s);
    s->endPending = true;
    s->endWhy     = why;
}

void TellOfEnd(Stream* s) {
    if (!s->endPending || !s->line.toProgram.Empty()) return;
    s->endPending = false;
    PostLineNotice(s->comIndex, LineFault::kEnded, Address(s->target), s->endWhy);
}

void StartConnecting(Stream* s, uint64_t now) {
    s->triedSinceDtr = true;
    if (s->target.demo) {
        Connected(s, -1, now);
        return;
    }
    DialStart(&s->dial, s->target.host, s->target.port, now + static_cast<uint64_t>(s->target.timeoutMs) * 1000);
}

// Reads what the host has, as far as the buffer for the program has room.
bool ReadHost(Stream* s) {
    std::string raw;
    if (LineRead(&s->line, &raw) == LineIo::kClosed) return false;
    if (raw.empty()) return true;
    std::string data, replies;
    if (!s->target.telnet) {
        data.swap(raw);  // a raw line: every byte is data
    } else {
        for (char c : raw) TelnetReceive(&s->session, static_cast<uint8_t>(c), &data, &replies);
    }
    s->line.toProgram.Push(data);  // never more than the room: data is no longer than raw
    // A reply that does not fit is dropped: the host that floods us with requests
    // without reading our answers is hung up on soon (kStuckMicros) anyway.
    s->line.toFarEnd.Push(replies);
    return true;
}

// A connection is there, being made, or about to be made (DTR has just risen).
bool CallUnderWay(const Stream* s) {
    return !s->target.demo && (s->connected || s->dial.active || !s->triedSinceDtr);
}

// The hang-up waits for the last bytes: the connection being made, then their sending.
bool LastBytesOut(Stream* s, uint64_t now) {
    if (!s->connected && !s->dial.active && !s->triedSinceDtr) StartConnecting(s, now);
    if (s->dial.active) {
        int fd = -1;
        if (DialPoll(&s->dial, now, &fd) == DialOutcome::kConnected) Connected(s, fd, now);
    }
    if (s->connected) LineWrite(&s->line, now);
    return (!s->dial.active && !s->connected) || (s->connected && s->line.toFarEnd.Empty()) ||
           now >= s->hangUpBy;
}

void Service(void* context, uint64_t now) {
    Stream* s = static_cast<Stream*>(context);
    TellOfEnd(s);
    if (s->hangUpBy != 0) {
        if (LastBytesOut(s, now)) HangUp(s);
        return;
    }
    if (!s->wanted && (s->connected || s->dial.active)) HangUp(s);
    if (s->wanted && !s->connected && !s->dial.active && !s->triedSinceDtr && now >= s->connectAfter)
        StartConnecting(s, now);
    if (s->dial.active) {
        int fd = -1;
        const DialOutcome outcome = DialPoll(&s->dial, now, &fd);
        if (outcome == DialOutcome::kConnected) Connected(s, fd, now);
        else if (outcome != DialOutcome::kDialling) Failed(s);
    }
    if (!s->connected) return;
    if (s->target.demo) {
        const size_t take = std::min(s->demoOut.size(), s->line.toProgram.Room());
        s->line.toProgram.Push(std::string_view(s->demoOut).substr(0, take));
        s->demoOut.erase(0, take);
        return;
    }
    if (!ReadHost(s)) return Ended(s, errno != 0 ? std::strerror(errno) : "closed by the host");
    if (LineWrite(&s->line, now) != LineIo::kOk) return Ended(s, std::strerror(errno));
    if (LineWriteStuck(s->line, now, kStuckMicros)) return Ended(s, "the host took nothing for 5 s");
}

void Watch(void* context, uint64_t now, LoopWaitSet* set) {
    Stream* s = static_cast<Stream*>(context);
    if (s->endPending && s->line.toProgram.Empty()) WakeAt(set, now);  // to be told at once
    if (s->hangUpBy != 0) WakeAt(set, s->hangUpBy);
    if (s->wanted && !s->connected && !s->dial.active && !s->triedSinceDtr) WakeAt(set, s->connectAfter);
    DialWatch(s->dial, set);
    if (s->connected) {
        LineWatch(s->line, set);
        if (!s->line.toFarEnd.Empty()) WakeAt(set, s->line.writeStuckSince + kStuckMicros + 1);
        if (!s->demoOut.empty() && s->line.toProgram.Room() > 0) WakeAt(set, now);
    }
}

void Transmit(void* context, uint8_t byte) {
    Stream* s = static_cast<Stream*>(context);
    if (!s->connected) {
        // Not connected yet: the byte waits for the connection the line is making.
        if (s->wanted && (s->dial.active || !s->triedSinceDtr)) s->line.toFarEnd.Push(std::string(1, static_cast<char>(byte)));
        return;
    }
    if (s->target.demo) {
        s->demoOut += DemoSessionReceive(&s->demo, byte);
        return;
    }
    std::string escaped;
    TelnetEscape(s->session, byte, &escaped);
    s->line.toFarEnd.Push(escaped);
}

void SetControlLines(void* context, bool dtr, bool) {
    Stream* s = static_cast<Stream*>(context);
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
        if (s->connected && !s->target.demo) LineWrite(&s->line, now);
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
void SetLineConfig(void* context, SerialLineConfig) {
    Stream* s = static_cast<Stream*>(context);
    if (s->lineSetUp) return;
    s->lineSetUp    = true;
    s->wanted       = true;
    s->connectAfter = MachineClockNow() + kSettleMicros;
}

bool CarrierDetect(void* context) { return static_cast<Stream*>(context)->connected; }

void Stop(void* context) {
    Stream* s = static_cast<Stream*>(context);
    // The program ends: its last bytes still go out, for a moment at most.
    if (!s->line.toFarEnd.Empty() && CallUnderWay(s)) {
        const uint64_t start = HostMonotonicMicroseconds();
        if (s->hangUpBy == 0) s->hangUpBy = MachineClockNow() + kLastBytesMicros;
        // A host that takes nothing (one that never reads) is not waited for.
        constexpr uint64_t kNoProgressMicros = 100000;
        while (!LastBytesOut(s, MachineClockNow()) && HostMonotonicMicroseconds() - start < kLastBytesMicros &&
               !(s->connected && LineWriteStuck(s->line, MachineClockNow(), kNoProgressMicros))) {
            LoopWaitSet set;
            DialWatch(s->dial, &set);
            LineWatch(s->line, &set);
            HostWaitFor(&set.watches, 10000);
        }
    }
    HangUp(s);
    delete s;
}

}  // namespace

void OpenStreamEndpoint(const StreamTarget& target, int comIndex, SerialEndpoint* endpoint) {
    Stream* s   = new Stream;
    s->target   = target;
    s->comIndex = comIndex;

    *endpoint                 = SerialEndpoint{};
    endpoint->context         = s;
    endpoint->transmitByte    = Transmit;
    endpoint->setControlLines = SetControlLines;
    endpoint->setLineConfig   = SetLineConfig;
    endpoint->setBreak        = [](void*, bool, uint64_t) {};
    endpoint->clearToSend     = CarrierDetect;  // the far end is there to take characters
    endpoint->carrierDetect   = CarrierDetect;
    endpoint->service         = Service;
    endpoint->watch           = Watch;
    endpoint->stop            = Stop;
    UseLineBuffers<Stream>(endpoint);
}

bool CreateTcpEndpoint(int comIndex, const std::string& hostAndPort, bool telnet,
                       SerialEndpoint* endpoint, std::string* error) {
    StreamTarget target;
    target.telnet = telnet;
    if (!ParseHostAndPort(hostAndPort, &target.host, &target.port)) {
        *error = "'" + hostAndPort + "' is not HOST:PORT";
        return false;
    }
    OpenStreamEndpoint(target, comIndex, endpoint);
    return true;
}
