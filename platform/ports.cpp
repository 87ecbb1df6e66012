#include "platform/ports.h"

#include <array>

namespace {
std::array<PortDevice, 0x10000> portTable{};
}

uint8_t PortIn(uint16_t port) {
    const PortDevice& device = portTable[port];
    return device.read ? device.read(device.context, port) : 0xFF;
}

void PortOut(uint16_t port, uint8_t value) {
    const PortDevice& device = portTable[port];
    if (device.write) device.write(device.context, port, value);
}

uint16_t PortInWord(uint16_t port) {
    const uint8_t low = PortIn(port);
    return static_cast<uint16_t>(low | PortIn(static_cast<uint16_t>(port + 1)) << 8);
}

void PortOutWord(uint16_t port, uint16_t value) {
    PortOut(port, static_cast<uint8_t>(value & 0xFF));
    PortOut(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
}

void AttachPorts(uint16_t first, uint16_t last, PortDevice device) {
    for (uint32_t p = first; p <= last; ++p) portTable[p] = device;
}

void DetachPorts(uint16_t first, uint16_t last) { AttachPorts(first, last, PortDevice{}); }
