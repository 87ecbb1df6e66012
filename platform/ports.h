// The stand-in PC's I/O port bus. Chips attach to port ranges; a port that
// nothing answers reads FFh, as a floating ISA bus does.
#pragma once
#include <cstdint>

uint8_t PortIn(uint16_t port);
inline void PortOut(uint16_t port, uint8_t value);
// A 16-bit OUT writes the low byte to port and the high byte to port + 1
// (the index/data pair idiom of the CRTC and the graphics controller); a
// 16-bit IN reads them the same way.
uint16_t PortInWord(uint16_t port);
inline void PortOutWord(uint16_t port, uint16_t value);

struct PortDevice {
    uint8_t (*read)(void* context, uint16_t port)              = nullptr;  // null: reads FFh
    void (*write)(void* context, uint16_t port, uint8_t value) = nullptr;
    void* context                                              = nullptr;
    // Optional: a 16-bit OUT at this port taken in one go, for a chip whose
    // index/data pair sits here and at port + 1. Without it the OUT is two
    // byte writes.
    void (*writeWord)(void* context, uint16_t port, uint16_t value) = nullptr;
};

// Attaches a chip to ports first..last (inclusive), replacing what was there.
void AttachPorts(uint16_t first, uint16_t last, PortDevice device);
void DetachPorts(uint16_t first, uint16_t last);

namespace ports_detail {
extern PortDevice portTable[0x10000];  // filled by AttachPorts only
}

// Inline: drawing in EGA writes the graphics controller for every cell.
inline void PortOut(uint16_t port, uint8_t value) {
    const PortDevice& device = ports_detail::portTable[port];
    if (device.write) device.write(device.context, port, value);
}

inline void PortOutWord(uint16_t port, uint16_t value) {
    const PortDevice& device = ports_detail::portTable[port];
    if (device.writeWord) {
        device.writeWord(device.context, port, value);
        return;
    }
    PortOut(port, static_cast<uint8_t>(value & 0xFF));
    PortOut(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}
