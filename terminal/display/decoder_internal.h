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
constexpr uint8_t kHoldCode         = 0xDE;  // ESC ^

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
        column                  = 1;
        row                     = row < kPageRows ? row + 1 : 1;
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
// store (a link row, or a page made elsewhere, holds such bytes) is drawn as a
// space instead of acted on, and stays in its cell.
void FeedStoredByte(uint8_t b);

// The rows of the screen beside the rows of the page. A fresh drawing of the
// page shows a row as the lower half of the row above when that row holds a
// double-height code and is not itself a lower half. The decoder's marks
// (doubleHeightRow) follow the order in which rows were written, so after row
// commands, clear row and double-height rows made over each other they can
// disagree with the page; the rows whose lower-half state or contents changed
// under them are then drawn afresh before the cursor goes back on.
struct ScreenRows {
    bool lowerHalf[kPageRows + 2];       // rows 1..25: the page makes the row a lower half
    bool showsLowerHalf[kPageRows + 2];  // rows 1..25: its area on the screen shows one
    bool marked[kPageRows + 1];          // doubleHeightRow as the decoder itself last set it
    // Bytes stored while the row was a lower half do not count in its rowLength,
    // so a redraw of the rest of the row would stop short of them.
    bool textPastLength[kPageRows + 1];
    // Rows 1..24: what a byte stored or drawn in the row must look after, the
    // bits below; 0 for an ordinary row, so ordinary text pays one test.
    uint8_t care[kPageRows + 1];
    uint32_t staleRows;         // bit r: row r (or its band) is drawn afresh
    uint32_t paintedFromAbove;  // bit r: the row above drew into row r's area
    bool checkDue;              // compare the rows before the cursor goes back on
    bool deferred;              // a local command is moving bytes: wait for its end
    // A band is being drawn afresh: everything here is put back at its end, so
    // the rows' lower halves and care are not worked out while it is fed.
    bool repainting;
};
extern ScreenRows screenRows;

// A byte stored here needs NoteCarefulWrite: marks that disagree with the page,
// or text past the row's length in a row that is shown.
constexpr uint8_t kCarefulWrites = 1;
// The row may hold a hold code (set when one is stored, moved with the row,
// dropped when the row is blanked): a cell drawn here looks for one beside it.
constexpr uint8_t kMayHoldCodes = 2;
inline void SetRowCare(int row, uint8_t bit, bool on) {
    uint8_t& care = screenRows.care[row];
    care          = static_cast<uint8_t>(on ? care | bit : care & ~bit);
}

void ResetScreenRows();
bool RowHoldsDoubleHeight(int row);
// The decoder's own changes of doubleHeightRow (a change made elsewhere is
// taken as the screen shows it).
void MarkDoubleHeightRow(int row, bool on);
// A row from fromRow down gained or lost its double-height code, or rows moved.
void PageHeightsChanged(int fromRow);
void MarkRowStale(int row);
// The row holds nothing past its rowLength (it was blanked or fed in full).
void RowTextWithinLength(int row);
// The byte v is about to replace old in a careful row.
void NoteCarefulWrite(int row, uint8_t old, uint8_t v);
// The row's double-height drawing painted the row below; when the page does not
// make that row its lower half (looked at once the byte is handled), it is stale.
void NoteLowerHalfPainted(int row);
// True when a fresh drawing of the page shows the attribute cell at the column
// as a held mosaic: the walk of RecomputeAttributes for the hold alone.
bool PageHoldsMosaicAt(int row, int column);
// The cell at the cursor was drawn again: when a hold code follows it, the
// held cells to its right copy it anew.
void RedrawHeldCellsBeside();
inline bool HoldCodeBeside() {
    return decoder.cursorColumn < kPageColumns &&
           Cell(decoder.cursorRow, decoder.cursorColumn + 1) == kHoldCode;
}
// PutChar's redraw after a change of attribute inside the written part of the
// row: the rest of the row fed again. A row marked double height is drawn
// afresh as a band before the cursor goes back on (the lower half under its
// normal-height cells shows their background, which the change may have
// moved), so its rest is not fed first; the decoder keeps only what that feed
// would leave: the row's length, which a background code extends to column
// 40, the hold codes of the row, and bytes stored under a lower half.
void RedrawAfterAttributeChange();
// True when the row is no lower half, the page makes the row below its lower
// half and the screen shows both so, with the decoder's marks agreeing.
bool RowShowsItsBand(int row);
// In the cursor row, marked double height: the lower cells under its
// normal-height cells from `fromColumn` on painted in their backgrounds, as a
// fresh drawing of the page leaves them. A change of attribute moves the
// backgrounds from its own cell on only.
void PaintLowerHalfUnderNormalCells(int fromColumn);
// Draws afresh every row that fell behind the page.
void BringScreenUpToDate();
