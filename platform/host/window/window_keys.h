// The SDL window's keys as named PC keys ("ALT-X", "SHIFT-F3", "KP7"), to be
// looked up in the keyboard's one key table. Printable keys typed without
// ALT or CTRL come as text instead (SDL_TEXTINPUT), so the user's layout counts.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/keyboard.h"

// The PC key name for a key press, or false when the key is left to text
// input (or has no PC key: F12 is the host's, for screenshots). Keypad digits
// with the left ALT held are not single keys: the window composes them (below).
bool PcKeyNameForSdlKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, std::string* name);

// A key press as the window receives it from the keyboard: the key, and the
// text that the layout gives with it (empty for keys taken whole).
struct WindowKeyPress {
    SDL_Keycode key       = SDLK_UNKNOWN;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    Uint16 modifiers      = KMOD_NUM;
    std::string text;        // UTF-8
    int altKeypadCode = -1;  // 0..255: typed as its digits on the keypad with the left ALT held
};
// A keypad digit key's digit: with the left ALT held the window gathers them, and
// when ALT is let go, hands out the code typed (modulo 256) with scan code 0, as the PC does.
bool AltKeypadDigit(SDL_Scancode scancode, int* digit);
// The key press that gives a PC key in the window (NumLock on, a US layout for
// the characters), so that a key script types into the window as a person
// does (F12 gives the window's own screenshot key). False when no key press gives it.
bool WindowKeyPressForPcKey(PcKey key, WindowKeyPress* press);
