// The stand-in PC's 8250 UARTs and the host endpoints behind them.
//
// An endpoint is a table of calls (a narrow seam, one per kind of far end):
// the UART calls it when the program transmits or changes the line; the
// endpoint's reader thread calls UartDeliverByte() for each byte from the
// far end, which is the UART's receive interrupt.
#pragma once
#include <cstdint>
#include <string>

struct SerialLineConfig {
    uint32_t bitsPerSecond;  // from the divisor latch (115200 / divisor)
    uint8_t lineControl;     // LCR as programmed (frame bits; bit 6 break)
};

struct SerialEndpoint {
    void* context = nullptr;
    // A real line (a serial device) carries the break itself; for every other far end
    // the UART decodes what a software 75 bit/s transmitter clocks out through the
    // break bit back into characters and passes them to transmitByte.
    bool realLine = false;
    void (*transmitByte)(void* context, uint8_t byte) = nullptr;
    void (*setControlLines)(void* context, bool dtr, bool rts) = nullptr;
    void (*setLineConfig)(void* context, SerialLineConfig config) = nullptr;
    // The break bit changed at the given stand-in time (software transmitters).
    void (*setBreak)(void* context, bool on, uint64_t atMicroseconds) = nullptr;
    bool (*clearToSend)(void* context) = nullptr;        // null: CTS follows RTS
    bool (*carrierDetect)(void* context) = nullptr;      // null: on while connected
    // Ends and joins the reader thread and frees the endpoint; called once, by
    // SerialPortsStop, after the UART has stopped taking bytes.
    void (*stop)(void* context) = nullptr;
};

// From an endpoint's reader thread (never from inside one of the endpoint's
// calls above): one byte from the far end. Returns once the program has taken
// it, or after one character time of the programmed frame when nobody did
// (the next byte then overwrites it, as on the chip), or at once when the
// UART stops. Calls for one port come from one thread.
void UartDeliverByte(int comIndex, uint8_t byte);

// Creates the endpoint that a profile value names ("modem", "tcp:h:p", ...);
// false with a message on a bad value.
bool CreateSerialEndpoint(int comIndex, const std::string& backing, SerialEndpoint* endpoint,
                          std::string* error);

// Attaches a UART at 3F8h/2F8h/3E8h/2E8h for each port with an endpoint, fills the
// BIOS COM address table (from the persistent table file when the ports match),
// installs INT 14h. Stops all endpoint threads in SerialPortsStop.
void SerialPortsStart();
void SerialPortsStop();
// Keeps the BIOS COM address table as the data area holds it now for the
// programs that start after this one. False with a reason when it cannot be
// kept; the data area's table is then put back as it was at start, so what
// the next program finds and what this one shows agree.
bool KeepComTableNow(std::string* error);
