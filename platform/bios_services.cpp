// The BIOS service table: each chip installs the software interrupt it
// answers; a call to a service that nobody installed leaves the registers as
// they were, as on a PC without that BIOS extension. The core's own services,
// INT 11h and INT 16h, live here too.
#include <array>

#include "platform/bios.h"
#include "platform/bios_data_area.h"
#include "platform/keyboard.h"
#include "platform/memory.h"

namespace {

std::array<BiosService, 256> services{};

void EquipmentService(Registers& registers) { registers.ax = BiosEquipmentWord(); }

void KeyboardService(Registers& registers) {
    switch (HighByte(registers.ax)) {
    case 0x00:
    case 0x10: registers.ax = BiosReadKey(); break;
    case 0x01:
    case 0x11:
        if (BiosKeyWaiting()) {
            // The key stays in the buffer until function 0 reads it.
            registers.ax   = PeekBiosKey();
            registers.zero = false;
        } else {
            registers.zero = true;
        }
        break;
    case 0x02:
    case 0x12: SetLowByte(registers.ax, PeekByte(kBiosDataSegment, kBdaKeyboardFlags)); break;
    default: break;  // typematic rate, key click, ... : nothing to do on the stand-in
    }
}

}  // namespace

void InstallBiosService(uint8_t interruptNumber, BiosService service) { services[interruptNumber] = service; }

void CallBios(uint8_t interruptNumber, Registers& registers) {
    if (BiosService service = services[interruptNumber]) service(registers);
}

uint16_t BiosEquipmentWord() { return PeekWord(kBiosDataSegment, kBdaEquipment); }

void ResetBiosServices() {
    services.fill(nullptr);
    InstallBiosService(kBiosEquipment, EquipmentService);
    InstallBiosService(kBiosKeyboard, KeyboardService);
}
