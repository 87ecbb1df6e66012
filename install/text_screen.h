// The installer's text console: clear, write, end the line, high intensity
// and back, one key without echo, cursor to a column and row. Text is code
// page 437 (the terminal shows it as UTF-8, high intensity as bold).
#pragma once
#include <string_view>

#include "platform/console.h"
#include "platform/keyboard.h"

inline void ScreenClear() { ConsoleClearScreen(); }
inline void ScreenText(std::string_view cp437) { ConsoleWrite(cp437); }
inline void ScreenLine(std::string_view cp437) { ConsoleWriteLine(cp437); }
inline void ScreenHigh(bool on) { ConsoleHighIntensity(on); }
inline void ScreenGotoXY(int column, int row) { ConsoleGotoXY(column, row); }
// One key without echo: its character (0 for a key that has none, as F1).
inline unsigned char ScreenReadKey() { return static_cast<unsigned char>(BiosReadKey() & 0xFF); }

// A line in high intensity.
inline void ScreenHighLine(std::string_view cp437) {
    ScreenHigh(true);
    ScreenText(cp437);
    ScreenHigh(false);
    ScreenLine("");
}
