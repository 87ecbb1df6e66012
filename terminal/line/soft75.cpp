// The software 75 bit/s transmitter for 1200/75 lines: the UART stays
// programmed for the 1200 bit/s receive speed and the send line is driven by
// hand through the break bit of the line control register (break = space).
//
// The cells are timed against absolute deadlines on the machine's clock, each
// one 1/75 s after the start edge times its number, so that a late wake-up
// shortens the next cell instead of shifting the rest of the character.
// Between edges the wait sleeps and lets the receive interrupt in; only the
// last fraction of a millisecond before each edge is spun, with nothing let
// in, so that no handler can push the edge past its deadline.
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/uart_registers.h"

namespace {

constexpr uint64_t kBitsPerSecond      = 75;
constexpr int kCellsPerCharacter       = 10;  // start, 7 data, parity, stop
constexpr uint16_t kCalibrationSteps   = 161;
constexpr uint32_t kCellRunsPerTickRun = 3;  // BitDelayCount = 3 x runs in one tick

// Microseconds from the start edge to the end of cell number cell (1-based), rounded.
uint64_t CellEnd(int cell) {
    return (static_cast<uint64_t>(cell) * 1000000 + kBitsPerSecond / 2) / kBitsPerSecond;
}

// The line control register with the break bit set for space, clear for mark;
// frameBits are its other bits as the BIOS programmed them.
uint8_t LineControlFor(uint8_t frameBits, bool space) {
    return static_cast<uint8_t>(space ? frameBits | kLcrBreak : frameBits & ~kLcrBreak);
}

// Bit 7 := XOR of bits 0..6, so the 8 bits together have even parity.
uint8_t WithEvenParity(uint8_t ch) {
    uint8_t parity = 0;
    for (int bit = 0; bit < 7; ++bit) parity ^= static_cast<uint8_t>(ch >> bit & 1);
    return static_cast<uint8_t>((ch & 0x7F) | parity << 7);
}

uint16_t TickWord() { return PeekWord(kBiosDataSegment, kBdaTickCount); }

}  // namespace

void SendCharSoft75(uint8_t ch) {
    const uint8_t frame = WithEvenParity(ch);
    // Cell levels: true = space. Start bit, then bits 0..7 LSB first, then the stop bit.
    bool space[kCellsPerCharacter];
    space[0] = true;
    for (int bit = 0; bit < 8; ++bit) space[1 + bit] = !(frame >> bit & 1);
    space[kCellsPerCharacter - 1] = false;

    // The register is read once: nothing else changes it while a character goes
    // out, and a read of the chip could wait on it just before an edge.
    const uint16_t lcrPort = serialPort.lineControlAddress;
    DisableInterrupts();
    const uint8_t frameBits = PortIn(lcrPort);
    // The time is taken before the write, as the line sees the edge at the write.
    const uint64_t start = MachineMicroseconds();
    PortOut(lcrPort, LineControlFor(frameBits, space[0]));
    EnableInterrupts();
    for (int cell = 1; cell < kCellsPerCharacter; ++cell) {
        WaitUntilMicroseconds(start + CellEnd(cell));
        DisableInterrupts();
        PortOut(lcrPort, LineControlFor(frameBits, space[cell]));
        EnableInterrupts();
    }
    WaitUntilMicroseconds(start + CellEnd(kCellsPerCharacter));
    // The line stays at mark after the stop bit.
}

void CalibrateBitDelay() {
    const uint16_t before = TickWord();
    while (TickWord() == before) {
    }
    const uint16_t tick = TickWord();
    uint32_t runs       = 0;
    while (TickWord() == tick) {
        volatile uint16_t step = kCalibrationSteps;  // volatile: the loop must really run
        while (step != 0) {
            const uint16_t left = step;
            step                = static_cast<uint16_t>(left - 1);
        }
        ++runs;
    }
    serialPort.BitDelayCount = kCellRunsPerTickRun * runs;
}
