// The skeleton that every serial endpoint shares (modem, tcp, telnet, demo,
// pty, device): the far end behind a descriptor (a socket, a pseudo-terminal's
// master, a device) or a service in process, the bytes for the program
// and the bytes for the far end, each in a bounded buffer, and the one way
// they are opened, serviced, hung up and closed. A service reads from the
// descriptor only what the buffer for the program has room for, so the rest
// stays with the host (in the socket, the pty, the device) as on a real line,
// and writes what the far end takes without blocking.
//
// What differs between the kinds is a table of procedures (LineKind): the
// UART's calls, and the few points where the skeleton asks the kind. How the
// bytes pass to a far end that is more than a byte stream (telnet, the demo
// service) is another (LineTransport), given by the kind when it connects.
// The kinds keep their own state (a call being dialled, a telnet session).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/lines/line_notices.h"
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

// What the line does with the far end at this moment.
enum class LineFlow : uint8_t {
    kOff,      // nothing read or written
    kHeld,     // the far end's bytes wait with the host; ours go out
    kDropped,  // the far end's bytes are read and thrown away (a modem in command mode)
    kOn,
};

struct LineEnd;

// How bytes pass between the line and a far end that is more than a byte
// stream; a far end without one takes and gives its bytes as they are.
struct LineTransport {
    // No descriptor: the far end is in process and leaves what it sends in fromFarEnd.
    bool inProcess = false;
    // The far end is there now: what it says first.
    void (*start)(LineEnd* line) = nullptr;
    // Bytes read from the descriptor: what reaches the program into *data, and
    // what goes back to the far end into *replies.
    void (*receive)(LineEnd* line, std::string_view raw, std::string* data, std::string* replies) = nullptr;
    // One byte of the program's for the far end.
    void (*send)(LineEnd* line, uint8_t byte) = nullptr;
};

struct LineKind {
    // The UART's calls, as in SerialEndpoint, with the LineEnd as context; null as there.
    void (*transmitByte)(void* line, uint8_t byte)                 = nullptr;
    void (*setControlLines)(void* line, bool dtr, bool rts)        = nullptr;
    void (*setLineConfig)(void* line, SerialLineConfig config)     = nullptr;
    void (*setBreak)(void* line, bool on, uint64_t atMicroseconds) = nullptr;
    bool (*clearToSend)(void* line)                                = nullptr;
    bool (*carrierDetect)(void* line)                              = nullptr;
    // Each service, before the line's own I/O: dialling, guard times, hang-up wishes.
    void (*service)(LineEnd* line, uint64_t now) = nullptr;
    // What the line does now; null: kOn while there is a far end.
    LineFlow (*flow)(const LineEnd& line, uint64_t now) = nullptr;
    // The far end closed or failed, or took nothing for stuckMicros; why in words.
    void (*ended)(LineEnd* line, const std::string& why) = nullptr;
    // What else the next host wait must wake for.
    void (*watch)(const LineEnd& line, uint64_t now, LoopWaitSet* set) = nullptr;
    // The program ends: what the kind does before the line is hung up (null: nothing).
    void (*lastWords)(LineEnd* line) = nullptr;
    // What the far end is, for the window's title (null: nameless, up while there is one).
    void (*describe)(const LineEnd& line, uint64_t now, LineState* state) = nullptr;
    // Frees the kind's record (after the hang-up).
    void (*free)(LineEnd* line) = nullptr;
    // Why, in words, when the far end closed its side.
    const char* closedWords = "the far end closed";
};

struct LineEnd {
    const LineKind* kind = nullptr;
    void* owner          = nullptr;  // the kind's record
    int comIndex         = 0;
    bool connected       = false;  // a far end is there
    int fd               = -1;
    bool isSocket        = false;  // written with send, which never raises SIGPIPE
    ByteQueue toProgram;
    ByteQueue toFarEnd;
    uint64_t writeStuckSince       = 0;        // machine time the far end last took nothing we had for it
    uint64_t stuckMicros           = 0;        // a far end that takes nothing this long has gone (0: never)
    const LineTransport* transport = nullptr;  // to the far end there now (null: bytes as they are)
    void* transportState           = nullptr;  // the transport's record, kept by the kind
    std::string fromFarEnd;  // what a far end in process has sent and the program not yet taken
};

// Open: the endpoint for the UART, on a line of the given kind (owner: the kind's record).
SerialEndpoint LineEndpoint(LineEnd* line, const LineKind* kind, void* owner, int comIndex);
// The far end is there now: fd (none for one in process), reached through
// transport (null: bytes as they are) with its record state; the transport's
// start has been given its turn (a telnet host greeted, say).
void LineConnect(LineEnd* line, const LineTransport* transport, void* state, int fd, uint64_t now);
// One byte for the far end: through the transport, or as it is (also while
// no far end is there: it waits in toFarEnd).
void LineSend(LineEnd* line, uint8_t byte);
// Writes what waits for the far end as far as it takes it now; false on an error.
bool LineWriteNow(LineEnd* line, uint64_t now);
// Hang-up: the connection ends, what waited for it is gone (a call being made is the kind's).
void LineHangUp(LineEnd* line);
// True when the far end has taken nothing for longer than limit while bytes waited for it.
bool LineWriteStuck(const LineEnd& line, uint64_t now, uint64_t limit);
// The descriptor's own wake-ups, for waits outside the loop (the last bytes at the end).
void LineWatchDescriptor(const LineEnd& line, LoopWaitSet* set);
// The kind's record behind the UART's context.
template <class T>
T* LineOwner(void* line) {
    return static_cast<T*>(static_cast<LineEnd*>(line)->owner);
}
template <class T>
const T& LineOwner(const LineEnd& line) {
    return *static_cast<const T*>(line.owner);
}
// The transport's record of the far end there now.
template <class T>
T* LineTransportState(LineEnd* line) {
    return static_cast<T*>(line->transportState);
}
// The LineEnd of an endpoint that LineEndpoint made, else null.
const LineEnd* LineOf(const SerialEndpoint& endpoint);
// A message on stderr for the user: "COMn: what: why".
void LineReport(int comIndex, const std::string& what, const std::string& why);
