// The stand-in PC's 8250 UARTs and the host endpoints behind them.
//
// An endpoint is a table of calls (a narrow seam, one per kind of far end),
// all made on the program's thread: the UART calls it when the program
// transmits or changes the line, and the loop services it at service points
// (see platform/machine_loop.h), where it moves bytes between the host and its
// two bounded buffers without blocking. The UART takes the bytes for the
// program from it one at a time, at the line's speed when pacing is on, and
// only as it can hold them: what the endpoint cannot hold stays with the host
// (in the socket, the pty, the device), as on a real line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct LoopWaitSet;

struct SerialLineConfig {
    uint32_t bitsPerSecond;  // from the divisor latch (115200 / divisor)
    uint8_t lineControl;     // LCR as programmed (frame bits; bit 6 break)
};

// Whether the far end is there: for the window's title.
enum class LineLink : uint8_t { kDown, kConnecting, kUp };
struct LineState {
    std::string farEnd;  // in a few words: "modem", "telnet host:port", the device's path
    LineLink link = LineLink::kDown;
};

struct SerialEndpoint {
    void* context = nullptr;
    // A real line (a serial device) carries the break itself, and the frame and
    // parity as programmed; every other far end gets the data bits alone, and the
    // UART decodes what a software 75 bit/s transmitter clocks out through the
    // break bit back into characters and passes them to transmitByte.
    bool realLine                                                 = false;
    void (*transmitByte)(void* context, uint8_t byte)             = nullptr;
    void (*setControlLines)(void* context, bool dtr, bool rts)    = nullptr;
    void (*setLineConfig)(void* context, SerialLineConfig config) = nullptr;
    // The break bit changed at the given machine time (software transmitters).
    void (*setBreak)(void* context, bool on, uint64_t atMicroseconds) = nullptr;
    bool (*clearToSend)(void* context)                                = nullptr;  // null: CTS follows RTS
    bool (*carrierDetect)(void* context)                              = nullptr;  // null: on while connected
    // The loop: non-blocking I/O with the host, and what the next host wait must watch.
    void (*service)(void* context, uint64_t now)                 = nullptr;
    void (*watch)(void* context, uint64_t now, LoopWaitSet* set) = nullptr;
    // Bytes from the far end for the program, oldest first.
    bool (*peekByte)(void* context, uint8_t* byte) = nullptr;
    void (*takeByte)(void* context)                = nullptr;
    // What the far end is and whether it is there now (null: nothing to tell).
    void (*describe)(void* context, uint64_t now, LineState* state) = nullptr;
    // Closes the line and frees the endpoint; called once, by SerialPortsStop.
    void (*stop)(void* context) = nullptr;
};

// Attaches a UART at 3F8h/2F8h/3E8h/2E8h for each port with an endpoint, fills the
// BIOS COM address table (from the persistent table file when the ports match),
// installs INT 14h. SerialPortsStop closes every endpoint.
void SerialPortsStart();
void SerialPortsStop();
// Keeps the BIOS COM address table as the data area holds it now for the
// programs that start after this one. False with a reason when it cannot be
// kept; the data area's table is then put back as it was at start, so what
// the next program finds and what this one shows agree.
bool KeepComTableNow(std::string* error);
