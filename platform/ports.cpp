/*
 * Routes port accesses through a flat table with one device entry per 16-bit port number, so
 * lookup needs no search; detaching a range attaches an empty device to it.
 */
#include "platform/ports.h"

namespace ports_detail {
PortDevice portTable[0x10000];
}
using ports_detail::portTable;

uint8_t PortIn(uint16_t port) {
    const PortDevice& device = portTable[port];
    return device.read ? device.read(device.context, port) : 0xFF;
}

uint16_t PortInWord(uint16_t port) {
    const uint8_t low = PortIn(port);
    return static_cast<uint16_t>(low | PortIn(static_cast<uint16_t>(port + 1)) << 8);
}

void AttachPorts(uint16_t first, uint16_t last, PortDevice device) {
    // The counter is wider than a port number: with last = FFFFh a 16-bit one would wrap to 0 and
    // never end the loop.
    for (uint32_t p = first; p <= last; ++p) portTable[p] = device;
}

void DetachPorts(uint16_t first, uint16_t last) { AttachPorts(first, last, PortDevice{}); }
