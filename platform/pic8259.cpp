// The master 8259 programmable interrupt controller at ports 20h and 21h:
// the mask register (IMR), the in-service register (ISR), the request
// register (IRR), non-specific and specific EOI, OCW3 register reads, and
// the initialisation sequence (ICW1..ICW4), which only resets the chip.
#include "platform/pic8259.h"

#include "platform/interrupts.h"
#include "platform/ports.h"

namespace {

constexpr uint8_t kBiosMask = 0xFC;  // IRQ 0 (timer) and IRQ 1 (keyboard) open

struct Pic {
    uint8_t mask       = kBiosMask;
    uint8_t inService  = 0;
    uint8_t requested  = 0;
    uint8_t vectorBase = 0x08;
    bool readInService = false;  // OCW3: port 20h reads ISR instead of IRR
    int initWordsLeft  = 0;      // ICW2..ICW4 still to come on port 21h
    bool expectIcw3    = false;
    bool expectIcw4    = false;
};
Pic pic;

uint8_t Bit(int line) { return static_cast<uint8_t>(1u << line); }

uint8_t ReadPort(void*, uint16_t port) {
    if (port == 0x21) return pic.mask;
    return pic.readInService ? pic.inService : pic.requested;
}

void WriteCommand(uint8_t value) {
    if (value & 0x10) {  // ICW1: start of initialisation
        pic.mask          = 0;
        pic.inService     = 0;
        pic.requested     = 0;
        pic.readInService = false;
        pic.expectIcw3    = (value & 0x02) == 0;
        pic.expectIcw4    = (value & 0x01) != 0;
        pic.initWordsLeft = 1 + (pic.expectIcw3 ? 1 : 0) + (pic.expectIcw4 ? 1 : 0);
        return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
        if (value & 0x02) pic.readInService = (value & 0x01) != 0;
        return;
    }
    switch (value >> 5) {  // OCW2
    case 1:                // non-specific EOI: the highest priority in service ends
        for (int line = 0; line < 8; ++line) {
            if (pic.inService & Bit(line)) {
                pic.inService = static_cast<uint8_t>(pic.inService & ~Bit(line));
                break;
            }
        }
        break;
    case 3:  // specific EOI
        pic.inService = static_cast<uint8_t>(pic.inService & ~Bit(value & 7));
        break;
    default: break;  // rotation and priority commands: not used by DOS programs
    }
}

void WritePort(void*, uint16_t port, uint8_t value) {
    uint8_t reopened = 0;
    {
        if (port == 0x20) {
            WriteCommand(value);
            return;
        }
        if (pic.initWordsLeft > 0) {
            const int total = 1 + (pic.expectIcw3 ? 1 : 0) + (pic.expectIcw4 ? 1 : 0);
            if (pic.initWordsLeft == total) pic.vectorBase = static_cast<uint8_t>(value & 0xF8);
            --pic.initWordsLeft;
            return;
        }
        reopened = static_cast<uint8_t>(pic.mask & ~value & pic.requested);
        pic.mask = value;
    }
    // A request latched while its line was masked comes in once it is unmasked.
    if (reopened) DeliverPendingInterrupts();
}

}  // namespace

int PicAcceptRequest(int line) {
    const uint8_t bit           = Bit(line);
    const uint8_t equalOrHigher = static_cast<uint8_t>((bit << 1) - 1);
    if ((pic.mask & bit) || (pic.inService & equalOrHigher)) {
        pic.requested = static_cast<uint8_t>(pic.requested | bit);
        return -1;
    }
    pic.requested = static_cast<uint8_t>(pic.requested & ~bit);
    pic.inService = static_cast<uint8_t>(pic.inService | bit);
    return pic.vectorBase + line;
}

void PicLatchRequest(int line) { pic.requested = static_cast<uint8_t>(pic.requested | Bit(line)); }

void PicDropRequest(int line) { pic.requested = static_cast<uint8_t>(pic.requested & ~Bit(line)); }

void ResetInterruptController() {
    {
        pic.mask          = kBiosMask;
        pic.inService     = 0;
        pic.requested     = 0;
        pic.vectorBase    = 0x08;
        pic.readInService = false;
        pic.initWordsLeft = 0;
    }
    PortDevice device;
    device.read  = ReadPort;
    device.write = WritePort;
    AttachPorts(0x20, 0x21, device);
}

void PicEndOfInterrupt(int line) { pic.inService = static_cast<uint8_t>(pic.inService & ~Bit(line)); }
