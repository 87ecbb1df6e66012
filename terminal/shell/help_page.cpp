// Attribute codes in the strings: ESC and the letter (ESC A..G alpha
// red..white, ESC Q..W mosaic red..white). "-" in the bar helpers below is
// the mosaic cell 0x2C, a horizontal bar.
#include "terminal/shell/help_page.h"

#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "terminal/display/decoder.h"
#include "terminal/shell/key_dispatch.h"
#include "terminal/shell/menu_window.h"
#include "terminal/shell/mosaic_art.h"

namespace {

// The logo of rows 2..5: an hourglass and the name, 70 x 12 sixels.
constexpr std::string_view kLogo[12] = {
    "############..........................................................",
    ".##......##...........................................................",
    "..##....##....#####...###...#...#..####...#.......###....###...####...",
    "...##..##.........#..#...#..##..#..#...#..#......#...#..#...#..#...#..",
    "....####.........#...#...#..##..#..#...#..#......#...#..#...#..#...#..",
    ".....##.........#....#####..#.#.#..#...#..#......#...#..#...#..####...",
    ".....##........#.....#...#..#.#.#..#...#..#......#...#..#...#..#......",
    "....#..#......#......#...#..#..##..#...#..#......#...#..#...#..#......",
    "...#.##.#.....#......#...#..#..##..#...#..#......#...#..#...#..#......",
    "..#.####.#....#####..#...#..#...#..####...#####...###....###...#......",
    ".##########...........................................................",
    "############..........................................................",
};

std::string Bars(int count) { return std::string(static_cast<size_t>(count), '\x2C'); }

std::string Padded(std::string_view text, size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

// Rows 8..14: an alpha colour and its mosaic twin, beside an editing key.
struct ColourEditRow {
    char alphaLetter;
    std::string_view name;
    char mosaicLetter;
    std::string_view key;
    std::string_view meaning;
};
constexpr ColourEditRow kColourEditRows[] = {
    {'D', "Blauw", 'T', "CTRL-[", "Naar linkerkantlijn"}, {'A', "Rood", 'Q', "CTRL-Q", "Cursor AAN"},
    {'E', "Magenta", 'U', "CTRL-T", "Cursor UIT"},        {'B', "Groen", 'R', "F2", "Verander ENTER mode"},
    {'F', "Cyaan", 'V', "ENTER", "Naar nieuwe regel"},    {'C', "Geel", 'S', "F5", "Eerste regel ALT-E"},
    {'G', "Wit", 'W', "ALT-E", "Wis regels vanaf F5"},
};

// Rows 17..23: a command key and its function, a second key and its function.
// Rows 18 and 19 share "Numeriek toetsenb" / "Grafisch editen".
struct CommandRow {
    std::string_view key;
    std::string_view function;
    std::string_view secondKey;       // empty: none (no colour code either)
    std::string_view secondFunction;  // empty: none
};
constexpr CommandRow kCommandRows[] = {
    {"ALT-B", "Pagina bewaren ", "F10", "Grote letters"},
    {"ALT-P", "Pagina menu    ", "Numeriek toetsenb", ""},
    {"ALT-K", "Nummer kiezer    ", "", "Grafisch editen"},
    {"ALT-L", "Logfile menu   ", "CTRL-PrtSc", "Print"},
    {"ALT-M", "Baudrate menu  ", "F1", "LOCAL mode"},
    {"ALT-D", "Directory      ", "F3", "Verborgen info"},
    {"ALT-X", "Naar DOS       ", "F4", "Klok in beeld"},
};

std::string Attribute(char letter) { return std::string{'\x1B', letter}; }

// A row of exactly 40 cells moves the cursor on by itself: no CR LF after it.
void PutRow(const std::string& row, int cells) {
    if (cells == kPageColumns) PutText(row);
    else PutTextLine(row);
}

int CellCount(std::string_view row) {
    int cells = 0;
    for (char c : row) {
        if (c != '\x1B') ++cells;
    }
    return cells;
}

void PutRow(const std::string& row) { PutRow(row, CellCount(row)); }

}  // namespace

std::string_view helpProgramRow;

void DrawHelpPage() {
    PutTextLine("       \033CZandloop 3.00 HELP pagina");
    for (int i = 0; i < 4; ++i) {
        PutTextLine("\x1BR" + MosaicRowFromArt(kLogo[3 * i], kLogo[3 * i + 1], kLogo[3 * i + 2]));
    }
    PutNewLine();
    PutRow("\x1BS" + Bars(2) + "\033BKleur\x1BS" + Bars(2) + " \x1BU" + Bars(9) + "\033CEDIT\x1BU" +
           Bars(11));
    for (const ColourEditRow& r : kColourEditRows) {
        PutRow("\033B" + std::string(1, r.alphaLetter) + Attribute(r.alphaLetter) + Padded(r.name, 7) +
               "\033B" + std::string(1, r.mosaicLetter) + " \033C" + Padded(r.key, 6) + "\033E" +
               std::string(r.meaning));
    }
    PutNewLine();
    PutRow("\x1BR" + Bars(3) + "\033CTerminalmode\x1BR" + Bars(3) + " \x1BQ" + Bars(3) +
           "\033FDiversen\x1BQ" + Bars(4));
    for (const CommandRow& r : kCommandRows) {
        std::string row = "\033C" + std::string(r.key) + "\033B" + std::string(r.function);
        if (!r.secondKey.empty()) row += "\033F" + std::string(r.secondKey);
        if (!r.secondFunction.empty()) row += "\033A" + std::string(r.secondFunction);
        PutRow(row);
    }
    // Row 24: empty, or the program's own row with no line end after it (a
    // line end there would take the cursor round to row 1).
    if (helpProgramRow.empty()) PutNewLine();
    else PutText(helpProgramRow);
}

void ShowHelp() {
    const SavedScreen kept = KeepScreen();

    PutText("\x14\x0C");  // cursor off, page cleared
    DrawHelpPage();
    BiosReadKey();  // the closing key is used up; an extended key comes whole

    GiveBackScreen(kept);
}
