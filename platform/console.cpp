// The text console: the programs' text-mode output on the terminal they were
// started from. Text is code page 437, shown as UTF-8; colours, cursor
// positioning and clearing become ANSI sequences when the stream is a
// terminal and are left out when it is a file or a pipe.
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/host/host.h"

namespace {

struct Console {
    bool useStderr = false;
    int isTerminal = -1;  // -1: not looked at yet
    bool coloured  = false;
    // Where the next character lands, kept for plain streams: there a move of the
    // cursor becomes line ends and spaces, so a framed screen still reads right.
    int row = 1, column = 1;
    ConsoleClears clears = ConsoleClears::kAtOnce;
    bool clearHeld       = false;  // a clear waits for the next text
};
Console console;

std::FILE* Stream() { return console.useStderr ? stderr : stdout; }

void Track(std::string_view cp437) {
    for (char c : cp437) {
        if (c == '\n') {
            ++console.row;
            console.column = 1;
        } else if (c == '\r') {
            console.column = 1;
        } else {
            ++console.column;
        }
    }
}

bool WriteRaw(std::string_view bytes) {
    if (console.clearHeld) {
        console.clearHeld = false;
        std::fputs("\x1b[2J\x1b[H", Stream());
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), Stream()) == bytes.size();
    return std::fflush(Stream()) == 0 && written;
}

// PC colour numbers (blue = 1, red = 4) to ANSI ones (red = 1, blue = 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

bool ConsoleIsTerminal() {
    if (console.isTerminal < 0) console.isTerminal = HostStreamIsTerminal(Stream()) ? 1 : 0;
    return console.isTerminal == 1;
}

void ConsoleUseStandardError(bool useStderr) {
    std::fflush(Stream());
    console.useStderr  = useStderr;
    console.isTerminal = -1;
}

bool ConsoleWrite(std::string_view cp437) {
    std::string utf8;
    utf8.reserve(cp437.size() + cp437.size() / 2);
    AppendCp437AsUtf8(cp437, false, utf8);
    Track(cp437);
    return WriteRaw(utf8);
}

void ConsoleWriteLine(std::string_view cp437) {
    std::string utf8;
    AppendCp437AsUtf8(cp437, false, utf8);
    utf8 += '\n';
    Track(cp437);
    Track("\n");
    WriteRaw(utf8);
}

void ConsoleSetColours(uint8_t foreground, uint8_t background) {
    if (!ConsoleIsTerminal()) return;
    const int fg = kAnsiColour[foreground & 7] + ((foreground & 8) ? 90 : 30);
    const int bg = kAnsiColour[background & 7] + ((background & 8) ? 100 : 40);
    char sequence[48];
    std::snprintf(sequence, sizeof sequence, "\x1b[0;%d;%dm", fg, bg);
    console.coloured = true;
    WriteRaw(sequence);
}

void ConsoleResetColours() {
    if (!ConsoleIsTerminal() || !console.coloured) return;
    console.coloured = false;
    WriteRaw("\x1b[0m");
}

void ConsoleHighIntensity(bool on) {
    if (!ConsoleIsTerminal()) return;
    console.coloured = on;
    WriteRaw(on ? "\x1b[1m" : "\x1b[0m");
}

void ConsoleGotoXY(int column, int row) {
    if (!ConsoleIsTerminal()) {
        std::string moves;
        if (row > console.row) moves.append(static_cast<size_t>(row - console.row), '\n');
        const int columnAfter = row > console.row ? 1 : console.column;
        if (row >= console.row && column > columnAfter)
            moves.append(static_cast<size_t>(column - columnAfter), ' ');
        Track(moves);
        WriteRaw(moves);
        return;
    }
    char sequence[32];
    std::snprintf(sequence, sizeof sequence, "\x1b[%d;%dH", row < 1 ? 1 : row, column < 1 ? 1 : column);
    WriteRaw(sequence);
}

void ConsoleClearScreen() {
    if (!ConsoleIsTerminal()) return;
    if (console.clears == ConsoleClears::kAtOnce) {
        WriteRaw("\x1b[2J\x1b[H");
    } else if (console.clears == ConsoleClears::kHeld) {
        console.clearHeld = true;
    } else {
        console.clears = ConsoleClears::kHeld;  // this one left out, the next held again
    }
}

void ConsoleSetClears(ConsoleClears clears) {
    console.clears    = clears;
    console.clearHeld = false;
}

void ResetConsole() {
    ConsoleResetColours();
    std::fflush(Stream());
}
