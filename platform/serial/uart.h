// The stand-in PC's 8250 UARTs, COM1..COM4 as indices 0..3; internal to the
// platform. Each sits at its port's standard address once an endpoint is
// configured for it; without one, nothing answers there and its ports read FFh.
#pragma once
#include <cstdint>

#include "platform/serial.h"

constexpr int kComPortCount                    = 4;
constexpr uint16_t kComPortBase[kComPortCount] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};

// The interrupt line of a UART at base: 4 for 3F8h and 3E8h, 3 for 2F8h and 2E8h.
constexpr int ComPortIrq(uint16_t base) { return (base & 0x0700) == 0x0300 ? 4 : 3; }

// Puts a UART in its power-on state at the port's address and makes it a client
// of the machine's loop; paceReceive holds received bytes to the programmed speed.
void UartAttach(int comIndex, bool paceReceive);
// Connects the far end, before the program runs.
void UartConnect(int comIndex, const SerialEndpoint& endpoint);
// From now on the UART takes nothing more from its endpoint.
void UartBeginStop(int comIndex);
// Removes the UART from the loop and the ports; its ports read FFh again.
void UartDetach(int comIndex);

// What a port's line is now, for the window's title.
struct UartLine {
    bool attached          = false;
    bool opened            = false;  // the program has raised DTR or OUT2
    uint32_t bitsPerSecond = 0;      // as the divisor latch says
    bool sends75           = false;  // the program sends through its 75 bit/s transmitter at this speed
    LineState line;
};
UartLine UartLineNow(int comIndex, uint64_t now);

// The clock that stamps break-bit changes: the stand-in's clock unless a test
// substitutes its own (null restores it).
void UartUseClock(uint64_t (*microseconds)());
