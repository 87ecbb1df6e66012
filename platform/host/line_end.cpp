#include "platform/host/line_end.h"


#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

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

LineIo LineRead(LineEnd* line, std::string* raw) {
    raw->clear();
    const size_t room = line->toProgram.Room();
    if (line->fd < 0 || room == 0) return LineIo::kOk;
    char buffer[kLineBufferBytes];
    errno             = 0;
    const ssize_t got = read(line->fd, buffer, std::min(room, sizeof buffer));
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return LineIo::kOk;
    if (got <= 0) return LineIo::kClosed;
    raw->assign(buffer, static_cast<size_t>(got));
    return LineIo::kOk;
}

LineIo LineWrite(LineEnd* line, uint64_t now) {
    if (line->fd < 0) return LineIo::kOk;
    if (line->toFarEnd.Empty()) {
        line->writeStuckSince = now;
        return LineIo::kOk;
    }
    const std::string_view pending(line->toFarEnd.bytes.data() + line->toFarEnd.head, line->toFarEnd.Size());
    const ssize_t sent = line->isSocket ? send(line->fd, pending.data(), pending.size(), MSG_NOSIGNAL)
                                : write(line->fd, pending.data(), pending.size());
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return LineIo::kOk;
    if (sent < 0) return LineIo::kClosed;
    if (sent > 0) line->writeStuckSince = now;
    line->toFarEnd.Drop(static_cast<size_t>(sent));
    return LineIo::kOk;
}

bool LineWriteStuck(const LineEnd& line, uint64_t now, uint64_t limit) {
    return !line.toFarEnd.Empty() && now > line.writeStuckSince && now - line.writeStuckSince > limit;
}

void LineWatch(const LineEnd& line, LoopWaitSet* set) {
    WakeOn(set, line.fd, line.toProgram.Room() > 0, !line.toFarEnd.Empty());
}

void LineClose(LineEnd* line) {
    if (line->fd >= 0) {
        shutdown(line->fd, SHUT_RDWR);
        close(line->fd);
    }
    line->fd = -1;
}

void LineReport(int comIndex, const std::string& what, const std::string& why) {
    std::fprintf(stderr, "COM%d: %s: %s\n", comIndex + 1, what.c_str(), why.c_str());
}
