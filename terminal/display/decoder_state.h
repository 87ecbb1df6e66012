// The page on show and the decoder's state beside it. Other subsystems read
// these fields; a few set them directly (menus hide the cursor while they
// redraw, the clock keeps and restores the drawing fields, the page menu sets
// shiftLimitRow).
#pragma once
#include <cstdint>

constexpr int kPageRows    = 24;
constexpr int kPageColumns = 40;
constexpr int kPageBytes   = kPageRows * kPageColumns;  // 960

// 24 rows x 40 cells, row-major; 0x20..0x7F as received, 0xA0..0xFF the
// attribute ESC x stored as 0x80 + x. A row whose first byte is 0x01 is a link row.
struct PageImage {
    uint8_t cells[kPageBytes];
};

constexpr PageImage BlankPage() {
    PageImage page{};
    for (uint8_t& cell : page.cells) cell = 0x20;
    return page;
}

inline int PageIndex(int row, int column) { return (row - 1) * kPageColumns + (column - 1); }

struct DecoderState {
    int16_t cursorRow                   = 1;  // 1..24
    int16_t cursorColumn                = 1;  // 1..40
    int16_t drawX                       = 0;  // (column - 1) x 2: byte offset of the cell in a scan line
    int16_t drawY                       = 0;  // (row - 1) x cellHeight: first scan line of the row
    bool escPending                     = false;
    int16_t foreground                  = 7;
    int16_t background                  = 0;
    bool mosaicMode                     = false;
    bool separatedMosaic                = false;
    bool doubleHeight                   = false;
    int16_t holdCount                   = 0;      // 0..2
    bool attributesStale                = false;  // rebuild the attribute fields before the next drawing
    bool cursorVisible                  = false;
    bool concealActive                  = true;   // concealed text hidden; F3 toggles
    int16_t rowLength[kPageRows + 1]    = {};     // rows 1..24: highest column written
    bool doubleHeightRow[kPageRows + 1] = {};     // rows 0..24: the row below is a lower half
    int16_t shiftLimitRow               = 24;     // lowest row that insert/delete row move
    bool redrawRequested                = false;  // the rest of the row must be redrawn after this byte
    bool redrawFeeding                  = false;  // bytes fed back by a redraw start no redraw of their own
    // The F5 mark of the editing keys; every clear screen drops it (row 0: no mark).
    int16_t editMarkRow    = 1;
    int16_t editMarkColumn = 1;
};

extern PageImage pageImage;  // starts blank (all 0x20)
extern DecoderState decoder;

// Back to the first values: a blank page and the state above.
void ResetDecoder();
