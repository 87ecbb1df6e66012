// The stand-in PC's I/O port bus. Chips attach to port ranges; a port that
// nothing answers reads FFh, as a floating ISA bus does.
#pragma once
#include <cstdint>

uint8_t PortIn(uint16_t port);
inline void PortOut(uint16_t port, uint8_t value);
// A 16-bit OUT writes the low byte to port and the high byte to port + 1
// (the CRTC index/data pair idiom); a 16-bit IN reads them the same way.
uint16_t PortInWord(uint16_t port);
void PortOutWord(uint16_t port, uint16_t value);

struct PortDevice {
    uint8_t (*read)(void* context, uint16_t port) = nullptr;  // null: reads FFh
    void (*write)(void* context, uint16_t port, uint8_t value) = nullptr;
    void* context = nullptr;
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
