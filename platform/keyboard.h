// The BIOS keyboard buffer: (ASCII, scan code) pairs, as INT 16h gives them.
// Keys arrive from the SDL window, from the starting terminal in text mode,
// or from the headless runner's key script.
#pragma once
#include <cstdint>
#include <string_view>

// INT 16h function 1: is a key waiting?
bool BiosKeyWaiting();
// INT 16h function 0: waits for a key; high byte the scan code, low byte ASCII.
// With no source of keys (no terminal, no window, the key script ended)
// it returns at once with ENTER (1C0Dh), so no run hangs on a missing person.
uint16_t BiosReadKey();
// Puts a key at the end of the buffer (16 keys, as the BIOS; a full buffer beeps and drops).
void PushBiosKey(uint8_t ascii, uint8_t scanCode);
void ClearBiosKeyBuffer();

// A named PC key ("A", "ENTER", "ALT-K", "SHIFT-F3", "CTRL-F4", "KP7", "PGDN", ...),
// with the ASCII and scan code that the BIOS gives for it. The one table of
// the keyboard: the window, the terminal reader and the key script all use it.
struct PcKey {
    uint8_t ascii;
    uint8_t scanCode;
};
bool LookUpKeyName(std::string_view name, PcKey* key);
