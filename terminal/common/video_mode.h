#pragma once
#include <cstdint>

// The five display modes; the numbers are those the option words and the installer use.
enum VideoMode : uint8_t { HERC = 0, CGAHR = 1, CGA = 2, PLAN = 3, EGA = 4 };

// The mode's option word: "HERC", "CGAHR", "CGA", "PLAN", "EGA".
inline const char* ModeName(VideoMode mode) {
    static const char* const names[] = {"HERC", "CGAHR", "CGA", "PLAN", "EGA"};
    return mode <= EGA ? names[mode] : "?";
}
