// The text console of the programs' text mode: what they write goes to the
// terminal they were started from, code page 437 turned into UTF-8, colours
// and cursor positioning as ANSI sequences. Keys are read through the BIOS
// keyboard (keyboard.h).
#pragma once
#include <cstdint>
#include <string_view>

bool ConsoleWrite(std::string_view cp437);      // no line end added; false when the stream failed
void ConsoleWriteLine(std::string_view cp437);  // followed by a line end
void ConsoleSetColours(uint8_t foreground, uint8_t background);  // 0..15, PC text attribute colours
void ConsoleResetColours();
// High intensity (the terminal's bold) on, or back to the attribute the program started with.
void ConsoleHighIntensity(bool on);
void ConsoleGotoXY(int column, int row);  // 1-based, as Turbo Pascal's GotoXY
void ConsoleClearScreen();
// Which stream console output goes to (stdout by default; a program may choose stderr
// so that its stdout carries data).
void ConsoleUseStandardError(bool useStderr);

// Code page 437 to UTF-8, for every byte 00..FF (00..1F as the PC's symbols when
// asked, otherwise as the controls they are).
void AppendCp437AsUtf8(std::string_view cp437, bool controlsAsSymbols, std::string& out);
// One Unicode code point (up to 10FFFFh) as UTF-8.
void AppendCodePointAsUtf8(uint32_t codePoint, std::string& out);
// The CP437 byte for a Unicode code point (ASCII as itself, 80h..FFh from the
// table); false when code page 437 has no such character.
bool Cp437FromUnicode(uint32_t codePoint, uint8_t* cp437);
// How a clear of the text screen reaches the terminal. With the graphics
// screen drawn in the same terminal (on its alternate screen, which gives the
// user's lines back when it ends), the clear just before the picture takes
// the screen and the one just after it gives it back would only wipe the
// user's lines: there a clear waits for the next text (kHeld; the picture
// taking the screen forgets it), and the one after the picture is left out.
enum class ConsoleClears { kAtOnce, kHeld, kSkipNext };
void ConsoleSetClears(ConsoleClears clears);  // a held clear is forgotten
// True when console output goes to a terminal (colours and cursor moves are shown).
bool ConsoleIsTerminal();
// The colours back to the terminal's own (MachineStop, and before a message at exit).
void ResetConsole();
