#include "platform/host/lines/line_end.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine_clock.h"

bool ByteQueue::Push(std::string_view more) {
    const size_t fits = std::min(more.size(), Room());
    if (head > 0 && head == bytes.size()) Clear();
    bytes.append(more.data(), fits);
    return fits == more.size();
}

bool ByteQueue::Peek(uint8_t* byte) const {
    if (Empty()) return false;
    *byte = static_cast<uint8_t>(bytes[head]);
    return true;
}

void ByteQueue::Pop() { Drop(1); }

void ByteQueue::Drop(size_t count) {
    head += std::min(count, Size());
    // The front is given back now and then, so the string never grows past twice the limit.
    if (head == bytes.size()) Clear();
    else if (head >= limit) {
        bytes.erase(0, head);
        head = 0;
    }
}

void ByteQueue::Clear() {
    bytes.clear();
    head = 0;
}

namespace {

bool IsSocket(int fd) {
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

bool NothingYet() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

// Reads what the far end sent, at most as much as toProgram has room for;
// false at end of file or on an error other than "nothing yet" (errno: 0 at the end).
bool ReadRaw(LineEnd* line, std::string* raw) {
    const size_t room = line->toProgram.Room();
    if (room == 0) return true;
    char buffer[kLineBufferBytes];
    errno             = 0;
    const ssize_t got = read(line->fd, buffer, std::min(room, sizeof buffer));
    if (got < 0 && NothingYet()) return true;
    if (got <= 0) return false;
    raw->assign(buffer, static_cast<size_t>(got));
    return true;
}

// Moves bytes between the far end and the buffers as the flow allows; false,
// with why, when the far end has gone.
bool Exchange(LineEnd* line, uint64_t now, LineFlow flow, std::string* why) {
    if (line->transport && line->transport->inProcess) {
        if (flow != LineFlow::kOn) return true;
        const size_t take = std::min(line->fromFarEnd.size(), line->toProgram.Room());
        line->toProgram.Push(std::string_view(line->fromFarEnd).substr(0, take));
        line->fromFarEnd.erase(0, take);
        return true;
    }
    if (flow != LineFlow::kHeld) {
        std::string raw, data, replies;
        if (!ReadRaw(line, &raw)) {
            *why = errno != 0 ? std::strerror(errno) : line->kind->closedWords;
            return false;
        }
        if (line->transport && line->transport->receive) line->transport->receive(line, raw, &data, &replies);
        else data.swap(raw);
        if (flow == LineFlow::kOn)
            line->toProgram.Push(data);  // never more than the room: data is no longer than raw
        // A reply that does not fit is dropped: the host that floods us with requests
        // without reading our answers is hung up on soon (stuckMicros) anyway.
        line->toFarEnd.Push(replies);
    }
    if (!LineWriteNow(line, now)) {
        *why = std::strerror(errno);
        return false;
    }
    if (line->stuckMicros != 0 && LineWriteStuck(*line, now, line->stuckMicros)) {
        *why = "the host took nothing for " + std::to_string(line->stuckMicros / 1000000) + " s";
        return false;
    }
    return true;
}

LineEnd* Line(void* context) { return static_cast<LineEnd*>(context); }

LineFlow FlowNow(const LineEnd& line, uint64_t now) {
    if (!line.connected) return LineFlow::kOff;
    return line.kind->flow ? line.kind->flow(line, now) : LineFlow::kOn;
}

void Service(void* context, uint64_t now) {
    LineEnd* line = Line(context);
    if (line->kind->service) line->kind->service(line, now);
    const LineFlow flow = FlowNow(*line, now);
    if (flow == LineFlow::kOff) return;
    std::string why;
    if (!Exchange(line, now, flow, &why) && line->kind->ended) line->kind->ended(line, why);
}

void Watch(void* context, uint64_t now, LoopWaitSet* set) {
    const LineEnd& line = *Line(context);
    if (line.kind->watch) line.kind->watch(line, now, set);
    switch (FlowNow(line, now)) {
    case LineFlow::kOff: return;
    case LineFlow::kHeld: WakeOn(set, line.fd, false, !line.toFarEnd.Empty()); break;
    case LineFlow::kDropped:
    case LineFlow::kOn:
        if (line.transport && line.transport->inProcess) {
            if (!line.fromFarEnd.empty() && line.toProgram.Room() > 0) WakeAt(set, now);
            return;
        }
        LineWatchDescriptor(line, set);
        break;
    }
    if (line.stuckMicros != 0 && !line.toFarEnd.Empty())
        WakeAt(set, line.writeStuckSince + line.stuckMicros + 1);
}

bool PeekByte(void* context, uint8_t* byte) { return Line(context)->toProgram.Peek(byte); }
void TakeByte(void* context) { Line(context)->toProgram.Pop(); }

void Describe(void* context, uint64_t now, LineState* state) {
    const LineEnd& line = *Line(context);
    *state              = LineState{};
    state->link         = line.connected ? LineLink::kUp : LineLink::kDown;
    if (line.kind->describe) line.kind->describe(line, now, state);
}

// The program ends: the kind's last words, the last bytes as far as they go at once, the hang-up.
void Stop(void* context) {
    LineEnd* line = Line(context);
    if (line->kind->lastWords) line->kind->lastWords(line);
    LineWriteNow(line, MachineClockNow());
    LineHangUp(line);
    line->kind->free(line);
}

}  // namespace

SerialEndpoint LineEndpoint(LineEnd* line, const LineKind* kind, void* owner, int comIndex) {
    line->kind     = kind;
    line->owner    = owner;
    line->comIndex = comIndex;
    SerialEndpoint endpoint;
    endpoint.context         = line;
    endpoint.transmitByte    = kind->transmitByte;
    endpoint.setControlLines = kind->setControlLines;
    endpoint.setLineConfig   = kind->setLineConfig;
    endpoint.setBreak        = kind->setBreak;
    endpoint.clearToSend     = kind->clearToSend;
    endpoint.carrierDetect   = kind->carrierDetect;
    endpoint.service         = Service;
    endpoint.watch           = Watch;
    endpoint.peekByte        = PeekByte;
    endpoint.takeByte        = TakeByte;
    endpoint.describe        = Describe;
    endpoint.stop            = Stop;
    return endpoint;
}

const LineEnd* LineOf(const SerialEndpoint& endpoint) {
    return endpoint.stop == Stop ? static_cast<const LineEnd*>(endpoint.context) : nullptr;
}

void LineConnect(LineEnd* line, const LineTransport* transport, void* state, int fd, uint64_t now) {
    line->connected       = true;
    line->transport       = transport;
    line->transportState  = state;
    line->fd              = fd;
    line->isSocket        = fd >= 0 && IsSocket(fd);
    line->writeStuckSince = now;
    if (transport && transport->start) transport->start(line);
}

void LineSend(LineEnd* line, uint8_t byte) {
    if (line->transport && line->transport->send) line->transport->send(line, byte);
    else line->toFarEnd.Push(std::string(1, static_cast<char>(byte)));
}

bool LineWriteNow(LineEnd* line, uint64_t now) {
    if (line->fd < 0) return true;
    if (line->toFarEnd.Empty()) {
        line->writeStuckSince = now;
        return true;
    }
    const std::string_view pending(line->toFarEnd.bytes.data() + line->toFarEnd.head, line->toFarEnd.Size());
    const ssize_t sent = line->isSocket ? send(line->fd, pending.data(), pending.size(), MSG_NOSIGNAL)
                                        : write(line->fd, pending.data(), pending.size());
    if (sent < 0 && NothingYet()) return true;
    if (sent < 0) return false;
    if (sent > 0) line->writeStuckSince = now;
    line->toFarEnd.Drop(static_cast<size_t>(sent));
    return true;
}

void LineHangUp(LineEnd* line) {
    if (line->fd >= 0) {
        shutdown(line->fd, SHUT_RDWR);
        close(line->fd);
    }
    line->fd             = -1;
    line->isSocket       = false;
    line->connected      = false;
    line->transport      = nullptr;
    line->transportState = nullptr;
    line->toFarEnd.Clear();
    line->fromFarEnd.clear();
}

bool LineWriteStuck(const LineEnd& line, uint64_t now, uint64_t limit) {
    return !line.toFarEnd.Empty() && now > line.writeStuckSince && now - line.writeStuckSince > limit;
}

void LineWatchDescriptor(const LineEnd& line, LoopWaitSet* set) {
    WakeOn(set, line.fd, line.toProgram.Room() > 0, !line.toFarEnd.Empty());
}

void LineReport(int comIndex, const std::string& what, const std::string& why) {
    std::fprintf(stderr, "COM%d: %s: %s\n", comIndex + 1, what.c_str(), why.c_str());
}
