// The skeleton that every serial endpoint shares: a descriptor to the far end
// (a socket, a pseudo-terminal's master, a device), the bytes for the program
// and the bytes for the far end, each in a bounded buffer. A service reads
// from the descriptor only what the buffer for the program has room for, so
// the rest stays with the host (in the socket, the pty, the device) as on a
// real line, and writes what the far end takes without blocking.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/line_notices.h"
#include "platform/machine_loop.h"
#include "platform/serial.h"

constexpr size_t kLineBufferBytes = 4096;

// A bounded first-in first-out queue of bytes.
struct ByteQueue {
    std::string bytes;
    size_t head  = 0;
    size_t limit = kLineBufferBytes;

    size_t Size() const { return bytes.size() - head; }
    bool Empty() const { return Size() == 0; }
    size_t Room() const { return Size() >= limit ? 0 : limit - Size(); }
    // Appends what fits; false when some had to be left out.
    bool Push(std::string_view more);
    bool Peek(uint8_t* byte) const;
    void Pop();
    void Drop(size_t count);
    void Clear();
};

struct LineEnd {
    int fd = -1;          // -1: no far end at the moment
    bool isSocket = false;  // writes go through send, which never raises SIGPIPE
    ByteQueue toProgram;
    ByteQueue toFarEnd;
    uint64_t writeStuckSince = 0;  // machine time the far end last took nothing we had for it
};

enum class LineIo : uint8_t { kOk, kClosed };

// Reads what the far end sent, at most as much as toProgram has room for, into
// *raw (the caller turns it into bytes for the program). kClosed at end of file
// or on an error other than "nothing yet".
LineIo LineRead(LineEnd* line, std::string* raw);
// Writes what waits for the far end as far as it takes it now.
LineIo LineWrite(LineEnd* line, uint64_t now);
// True when the far end has taken nothing for longer than limit while bytes waited for it.
bool LineWriteStuck(const LineEnd& line, uint64_t now, uint64_t limit);
// The next host wait wakes when the far end has bytes and there is room, or takes bytes.
void LineWatch(const LineEnd& line, LoopWaitSet* set);
void LineClose(LineEnd* line);
// A message on stderr for the user: "COMn: what: why".
void LineReport(int comIndex, const std::string& what, const std::string& why);

// The endpoint calls that hand the bytes for the program to the UART; T has a
// LineEnd member named line.
template <class T>
void UseLineBuffers(SerialEndpoint* endpoint) {
    endpoint->peekByte = [](void* c, uint8_t* byte) { return static_cast<T*>(c)->line.toProgram.Peek(byte); };
    endpoint->takeByte = [](void* c) { static_cast<T*>(c)->line.toProgram.Pop(); };
}
