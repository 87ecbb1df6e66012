#include "platform/serial/bios_serial.h"

#include "platform/memory.h"
#include "platform/ports.h"

namespace {

// 115200 / speed for 110, 150, 300, 600, 1200, 2400, 4800 and 9600 bit/s.
constexpr uint16_t kDivisors[8] = {1047, 768, 384, 192, 96, 48, 24, 12};

void ReportStatus(uint16_t base, Registers& registers) {
    const uint8_t lineStatus  = PortIn(static_cast<uint16_t>(base + 5));
    const uint8_t modemStatus = PortIn(static_cast<uint16_t>(base + 6));
    registers.ax              = MakeWord(lineStatus, modemStatus);
}

}  // namespace

uint16_t BiosSerialDivisor(uint8_t parameter) { return kDivisors[parameter >> 5]; }

void BiosSerialService(Registers& registers) {
    if (registers.dx > 3) return;
    const uint16_t base = PeekWord(kBiosDataSegment, static_cast<uint16_t>(kBdaComTable + 2 * registers.dx));
    if (base == 0) return;
    switch (HighByte(registers.ax)) {
    case 0: {
        const uint8_t parameter = LowByte(registers.ax);
        const uint16_t divisor  = BiosSerialDivisor(parameter);
        PortOut(static_cast<uint16_t>(base + 3), 0x80);  // open the divisor latch
        PortOut(base, LowByte(divisor));
        PortOut(static_cast<uint16_t>(base + 1), HighByte(divisor));
        PortOut(static_cast<uint16_t>(base + 3), static_cast<uint8_t>(parameter & 0x1F));
        ReportStatus(base, registers);
        break;
    }
    case 3: ReportStatus(base, registers); break;
    default: break;
    }
}
