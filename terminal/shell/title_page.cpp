// Attribute codes in the strings: ESC and the letter, as a host sends them
// (ESC A..G alpha red..white, ESC M double height, ESC L normal height,
// ESC ] new background).
#include "terminal/shell/title_page.h"

#include <string_view>

#include "terminal/display/decoder.h"
#include "terminal/shell/key_dispatch.h"

namespace {

// Row 1: the name double height in columns 3..10, then the maker's notice:
// normal height in columns 13..20, double height in columns 23..39.
constexpr std::string_view kTitleRow = "\x0C\x1BM\033EZandloop"
                                       "\x1BL\033E(c) 2026"
                                       "\x1BM\033Adoor het Zandteam";

// Rows 10..16: each name in its colour, then a bar of the colour to the row's end.
constexpr std::string_view kColourBars[] = {
    "\033DBLAUW   \x1B]", "\033AROOD    \x1B]", "\033EMAGENTA \x1B]", "\033BGROEN   \x1B]",
    "\033FCYAAN   \x1B]", "\033CGEEL    \x1B]", "\x1BGWIT     \x1B]",
};

// Rows 20..24: where remarks on the program are welcome (magenta, the places
// in white). A line of 40 cells moves on by itself and is written without CR LF.
constexpr std::string_view kRemarkRows[] = {
    "\033EOpmerkingen en wensen zijn welkom!",
    "\033ENoem daarbij altijd versie 3.00.",
    "\033EStuur ze als issue naar",
    "\x1BGhet Zandloop-project, of bespreek ze",
    "\033Eop het\x1BGforum van uw viewdata-dienst.",
};

void PutRow(std::string_view row, int cells) {
    if (cells == kPageColumns) PutText(row);
    else PutTextLine(row);
}

// Cells a row of text takes: every byte but the ESC of an attribute.
int CellCount(std::string_view row) {
    int cells = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\x1B') continue;
        ++cells;
    }
    return cells;
}

}  // namespace

void ShowTitlePage() {
    PutTextLine(kTitleRow);
    // Row 2 is the lower half of the title: let it take the version number.
    decoder.doubleHeightRow[1] = false;
    for (int i = 0; i < 11; ++i) PutChar(kTab);
    PutTextLine("\033C v 3.00");
    PutTextLine("       Viewdata terminal programma");
    PutTextLine("    voor CGA, Hercules en Plantronics");
    PutNewLine();
    // 40 cells: the cursor moves on to row 7 by itself, and the CR LF leaves row 7 empty.
    PutTextLine("\033DBLAUW\033AROOD\033EMAGENTA\033BGROEN\033FCYAAN\033CGEEL\x1BGWIT");
    PutTextLine("\033C\x1B]\033A RODE LETTERS OP GELE ACHTERGROND");
    PutNewLine();
    for (std::string_view bar : kColourBars) PutTextLine(bar);
    PutNewLine();
    PutTextLine("\x1BMATTENTIE:\x1BL   \033CDruk op ALT-F10 voor HELP");
    for (std::string_view row : kRemarkRows) PutRow(row, CellCount(row));
    PutChar(kHome);
}
