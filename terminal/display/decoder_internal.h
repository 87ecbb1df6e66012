// What the decoder's files share: cell access, the cursor moves and the
// steps that more than one file runs. Not for use outside the decoder.
#pragma once
#include <cstdint>

#include "terminal/display/decoder_state.h"
#include "terminal/display/draw.h"

constexpr uint8_t kSpace            = 0x20;
constexpr uint8_t kDoubleHeightCode = 0xCD;  // ESC M
constexpr uint8_t kNormalHeightCode = 0xCC;  // ESC L
constexpr uint8_t kBlackBackground  = 0xDC;  // ESC \ (backslash)
constexpr uint8_t kNewBackground    = 0xDD;  // ESC ]

inline uint8_t& Cell(int row, int column) { return pageImage.cells[PageIndex(row, column)]; }
inline uint8_t* RowCells(int row) { return &pageImage.cells[PageIndex(row, 1)]; }

// A byte the decoder keeps in a cell: a character 0x20..0x7F or an attribute 0xA0..0xFF.
inline bool IsStorable(uint8_t v) { return (v & 0x7F) >= 0x20; }

// The cursor, with drawX and drawY kept to match.
inline void PlaceCursor(int row, int column) {
    decoder.cursorRow    = static_cast<int16_t>(row);
    decoder.cursorColumn = static_cast<int16_t>(column);
    decoder.drawX        = static_cast<int16_t>((column - 1) * 2);
    decoder.drawY        = static_cast<int16_t>((row - 1) * cellHeight);
}

// HT, and the move after every drawn cell: leaving an attribute cell or
// wrapping means the attribute fields no longer describe the new cell.
inline void CursorRight() {
    int row = decoder.cursorRow, column = decoder.cursorColumn;
    if (Cell(row, column) > 0x7F) decoder.attributesStale = true;
    if (column < kPageColumns) {
        ++column;
    } else {
        column = 1;
        row    = row < kPageRows ? row + 1 : 1;
        decoder.attributesStale = true;
    }
    PlaceCursor(row, column);
}

void ResetRowAttributes();
// What an attribute code sets in the decoder's fields, as PutChar and the
// rebuild from a row's stored bytes both apply it; no painting.
void ApplyStoredAttribute(uint8_t b);
void ClearScreen();
void ClearRow();
void DeleteCharacter();
void InsertCharacter();
void InsertRow();
void DeleteRow();
void DoubleHeightStart();
void NormalHeightRepaint();
void DoubleHeightCheck();
void BackgroundExtension();
// Feeds a stored byte back through PutChar; a byte that the decoder would not
// store (a link row holds such bytes) is stepped over instead of acted on.
void FeedStoredByte(uint8_t b);
