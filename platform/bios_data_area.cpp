// Page 0 of the stand-in PC's memory: the interrupt vector table and the
// BIOS data area. It is plain RAM except the tick count at 0040:006C, which
// is brought up to date whenever the program reads it, as if the timer
// interrupt had been counting all along: programs calibrate delays by
// watching it change.
#include "platform/bios_data_area.h"

#include <array>

#include "platform/memory.h"
#include "platform/timer.h"

namespace {

constexpr uint32_t kTickLinear = LinearAddress(kBiosDataSegment, kBdaTickCount);

std::array<uint8_t, kMemoryPageSize> pageZero{};

void StoreTicks() {
    const uint32_t ticks = BiosTickCount();
    for (uint32_t i = 0; i < 4; ++i) pageZero[kTickLinear + i] = static_cast<uint8_t>(ticks >> (8 * i));
}

uint8_t ReadPageZero(void*, uint32_t linear) {
    // A word read starts at 6Ch or 6Eh: refresh there, so both bytes of a word come
    // from one count.
    if (linear == kTickLinear || linear == kTickLinear + 2) StoreTicks();
    return pageZero[linear & (kMemoryPageSize - 1)];
}

void WritePageZero(void*, uint32_t linear, uint8_t value) {
    pageZero[linear & (kMemoryPageSize - 1)] = value;
}

}  // namespace

void ResetBiosDataArea() {
    pageZero.fill(0);
    MemoryDevice device;
    device.read  = ReadPageZero;
    device.write = WritePageZero;
    MapDeviceMemory(0, kMemoryPageSize, device, false);
    PokeWord(kBiosDataSegment, kBdaEquipment,
             kEquipmentFloppy | kEquipmentVideo80Color | kEquipmentOnePrinter);
    PokeWord(kBiosDataSegment, kBdaMemorySizeKb, 640);
    PokeByte(kBiosDataSegment, kBdaKeyboardFlags, kKeyboardFlagNumLock);
    StoreTicks();
}
