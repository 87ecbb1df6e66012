// The SDL window's keys as named PC keys ("ALT-X", "SHIFT-F3", "KP7"), to be
// looked up in the keyboard's one key table. Printable keys typed without
// ALT or CTRL come as text instead (SDL_TEXTINPUT), so the user's layout counts.
#pragma once
#include <SDL.h>

#include <string>

// The PC key name for a key press, or false when the key is left to text
// input (or has no PC key: F12 is the host's, for screenshots).
bool PcKeyNameForSdlKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, std::string* name);
