// Test support: an 8250 reduced to what the serial driver uses, attached to
// the stand-in PC's port bus in place of a real one, with knobs for CTS and
// the transmitter and a record of every byte sent and every LCR write.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/timer.h"
#include "terminal/line/uart_registers.h"

struct SentByte {
    uint8_t byte;
    uint64_t atMicroseconds;
};

struct FakeUart {
    uint16_t base = 0x3F8;
    int irq       = 4;
    uint8_t rbr = 0, ier = 0, iir = 0x01, lcr = 0, mcr = 0;
    uint16_t divisor    = 0;
    int ctsAfterPolls   = 0;  // MSR polls before CTS comes on; -1: never
    int emptyAfterPolls = 0;  // LSR polls before the THR is empty; -1: never
    int msrPolls = 0, lsrPolls = 0;
    std::vector<SentByte> sent;
    std::string breakWrites;  // the level of each LCR write: '0' space (break), '1' mark

    static uint8_t Read(void* context, uint16_t port) {
        auto& u = *static_cast<FakeUart*>(context);
        switch (port - u.base) {
        case kUartData: return u.lcr & kLcrDivisorLatch ? static_cast<uint8_t>(u.divisor) : u.rbr;
        case kUartInterruptEnable:
            return u.lcr & kLcrDivisorLatch ? static_cast<uint8_t>(u.divisor >> 8) : u.ier;
        case kUartInterruptId: return u.iir;
        case kUartLineControl: return u.lcr;
        case kUartModemControl: return u.mcr;
        case kUartLineStatus: return Ready(u.emptyAfterPolls, u.lsrPolls) ? 0x60 : 0x00;
        case kUartModemStatus: return Ready(u.ctsAfterPolls, u.msrPolls) ? kMsrClearToSend : 0x00;
        default: return 0xFF;
        }
    }
    static void Write(void* context, uint16_t port, uint8_t value) {
        auto& u = *static_cast<FakeUart*>(context);
        switch (port - u.base) {
        case kUartData:  // with DLAB set, the divisor latch (the BIOS sets the speed there)
            if (u.lcr & kLcrDivisorLatch) u.divisor = static_cast<uint16_t>((u.divisor & 0xFF00) | value);
            else u.sent.push_back({value, MachineMicroseconds()});
            break;
        case kUartInterruptEnable:
            if (u.lcr & kLcrDivisorLatch)
                u.divisor = static_cast<uint16_t>((u.divisor & 0x00FF) | value << 8);
            else u.ier = value;
            break;
        case kUartLineControl:
            u.breakWrites.push_back((value & kLcrBreak) ? '0' : '1');
            u.lcr = value;
            break;
        case kUartModemControl: u.mcr = value; break;
        default: break;
        }
    }
    static bool Ready(int after, int& polls) {
        if (after < 0) return false;
        return polls++ >= after;
    }

    void Attach() { AttachPorts(base, static_cast<uint16_t>(base + 7), PortDevice{Read, Write, this}); }
    // A byte from the far end: the UART raises its line when its receive
    // interrupt is enabled and OUT2 lets it onto the bus.
    bool Receive(uint8_t byte) {
        rbr = byte;
        if (!(ier & kIerReceivedData) || !(mcr & kMcrOut2)) return false;
        return RaiseIrq(irq);
    }
    std::string SentText() const {
        std::string text;
        for (const SentByte& s : sent) text.push_back(static_cast<char>(s.byte));
        return text;
    }
};

inline void SetBiosComAddress(int port, uint16_t base) {
    PokeWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * (port - 1)), base);
}
