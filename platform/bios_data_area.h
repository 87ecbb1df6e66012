// Internal to the platform: the first 4 KB page of memory (vector table and
// BIOS data area), with the BIOS tick count kept live.
#pragma once
#include <cstdint>

// Maps the page (after ResetConventionalMemory) and fills in what the BIOS sets
// at power-on: equipment word, memory size, keyboard flags.
void ResetBiosDataArea();

constexpr uint16_t kBdaMemorySizeKb    = 0x0013;
constexpr uint16_t kBdaKeyboardFlags   = 0x0017;  // bit 5 NumLock, bit 3 ALT, bit 2 CTRL, bits 0-1 SHIFT
constexpr uint8_t kKeyboardFlagNumLock = 0x20;
// Equipment word bits set at power-on: a floppy drive, 80x25 colour video, one printer.
constexpr uint16_t kEquipmentFloppy       = 0x0001;
constexpr uint16_t kEquipmentVideo80Color = 0x0020;
constexpr uint16_t kEquipmentOnePrinter   = 0x4000;
