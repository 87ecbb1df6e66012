// BIOS services of the stand-in PC, called as software interrupts with a
// register record: 10h video, 11h equipment, 14h serial, 16h keyboard.
// Each chip's code installs the service it answers; a service that nobody
// installed leaves the registers unchanged, as a missing BIOS extension does.
#pragma once
#include <cstdint>

struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0;
    bool carry = false;
    bool zero  = false;  // ZF: INT 16h function 1 sets it when no key is waiting
};

constexpr uint8_t LowByte(uint16_t w) { return static_cast<uint8_t>(w & 0xFF); }
constexpr uint8_t HighByte(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
constexpr uint16_t MakeWord(uint8_t high, uint8_t low) { return static_cast<uint16_t>(high << 8 | low); }
inline void SetLowByte(uint16_t& w, uint8_t v) { w = MakeWord(HighByte(w), v); }
inline void SetHighByte(uint16_t& w, uint8_t v) { w = MakeWord(v, LowByte(w)); }

using BiosService = void (*)(Registers& registers);

void InstallBiosService(uint8_t interruptNumber, BiosService service);
void CallBios(uint8_t interruptNumber, Registers& registers);

constexpr uint8_t kBiosVideo     = 0x10;
constexpr uint8_t kBiosEquipment = 0x11;
constexpr uint8_t kBiosSerial    = 0x14;
constexpr uint8_t kBiosKeyboard  = 0x16;

// The equipment word at 0040:0010 (what INT 11h returns).
uint16_t BiosEquipmentWord();

// MachineStart: empties the service table and installs the services of the
// machine's core, INT 11h (equipment) and INT 16h (keyboard: functions 00h/10h
// read a key, 01h/11h look for one, 02h/12h the shift flags).
void ResetBiosServices();
