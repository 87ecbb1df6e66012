// The tables the drawing operations of every mode work from, filled by
// SetUpDisplayTables: where each scan line starts in display memory, the
// active font and the active colour patterns.
#pragma once
#include <cstdint>

#include "terminal/common/video_mode.h"

constexpr int kMaxScanLines   = 350;
constexpr int kPageRowBytes   = 80;  // 40 cells of 2 bytes in every mode
constexpr int kGlyphSlotBytes = 28;
constexpr int kMaxCellHeight  = 14;                     // scan lines of a cell in HERC and EGA
constexpr int kFontBytes      = 256 * kGlyphSlotBytes;  // 7168

struct DisplayTables {
    uint16_t segment                   = 0xB000;  // display memory (plane 0 in PLAN)
    int16_t scanLines                  = 0;       // 350 or 200: the page's lines and the row below row 24
    uint16_t planeBytes                = 0;  // from the segment's start to the end of the furthest page row
    uint16_t lineOffset[kMaxScanLines] = {};
    uint8_t font[kFontBytes]           = {};  // 256 glyphs, 28-byte slots, lines high byte first
    uint16_t colours[8][2]             = {};  // pattern words: even/odd line, or plane 0/plane 1 in PLAN
    uint16_t coloursInMemory[8][2]     = {};  // the same words as they lie in display memory, high byte first
};

extern DisplayTables displayTables;

// Offset in display memory of scan line y in the mode (the formulas of the address table).
uint16_t ScanLineOffset(VideoMode mode, int y);
int ScanLineCount(VideoMode mode);
int CellHeightOf(VideoMode mode);

// Glyph line k of a glyph of the active font, leftmost pixel in the top bit.
inline uint16_t GlyphLine(uint8_t glyph, int k) {
    const uint8_t* slot = &displayTables.font[glyph * kGlyphSlotBytes + 2 * k];
    return static_cast<uint16_t>(slot[0] << 8 | slot[1]);
}

// Display memory holds a glyph line with its high byte at the lower address.
constexpr uint8_t LeftByte(uint16_t line) { return static_cast<uint8_t>(line >> 8); }
constexpr uint8_t RightByte(uint16_t line) { return static_cast<uint8_t>(line & 0xFF); }
