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
// it returns at once with ENTER (1C0Dh), after 100 of those with ESC (011Bh),
// so no run hangs on a missing person.
uint16_t BiosReadKey();
// Puts a key at the end of the buffer (16 keys, as the BIOS; a full buffer beeps and drops).
void PushBiosKey(uint8_t ascii, uint8_t scanCode);
void ClearBiosKeyBuffer();
// The key at the front of the buffer without taking it (0 when empty), as INT 16h
// function 1 returns it in AX.
uint16_t PeekBiosKey();
// Internal to the platform (MachineStart): the loop's host wait watches the key sources.
void KeyboardJoinLoop();

// A named PC key ("A", "ENTER", "ALT-K", "SHIFT-F3", "CTRL-F4", "KP7", "PGDN", ...),
// with the ASCII and scan code that the BIOS gives for it. The one table of
// the keyboard: the window, the terminal reader and the key script all use it.
struct PcKey {
    uint8_t ascii;
    uint8_t scanCode;
};
// Names are matched in any letter case; a single character names its key
// unshifted ("A" gives 1E61h, "SHIFT-A" 1E41h). Modifiers come first: "SHIFT-",
// "CTRL-", "ALT-". "ALT-KP<digits>" is ALT held while the digits are typed on
// the keypad: the code typed (modulo 256) with scan code 0.
bool LookUpKeyName(std::string_view name, PcKey* key);
// The key that types a character: printable ASCII with its key's scan code
// (shifted where the character needs it), the control characters as CTRL keys,
// ENTER, ESC, BS and TAB; 80h..FFh as typed with ALT and the keypad (scan 0).
PcKey KeyForCharacter(uint8_t cp437);
