// Clearing the page and a row, and the local editing commands that move
// characters and rows.
#include <cstring>

#include "terminal/common/beep.h"
#include "terminal/display/decoder.h"
#include "terminal/display/decoder_internal.h"

void ClearScreen() {  // FF; escPending and cursorVisible stay as they were
    DecoderState& d = decoder;
    pageImage       = BlankPage();
    for (int row = 1; row <= kPageRows; ++row) {
        d.rowLength[row]       = 0;
        d.doubleHeightRow[row] = false;
    }
    ClearGraphicsScreen();
    ResetRowAttributes();
    d.concealActive = true;
    PlaceCursor(1, 1);
    d.shiftLimitRow   = kPageRows;
    d.editMarkRow     = 0;
    d.attributesStale = false;
}

namespace {

// The host's "ERV" marker just behind a new-background code protects its row.
bool RowClearRefused() {
    const int row        = decoder.cursorRow;
    const int column     = decoder.cursorColumn;
    const uint8_t* cells = RowCells(row);
    for (int c = column - 1; c >= 1; --c) {
        if (cells[c - 1] != kNewBackground) continue;
        return column - c - 1 == 3 && cells[c] == 'E' && cells[c + 1] == 'R' && cells[c + 2] == 'V';
    }
    return false;
}

}  // namespace

void ClearRow() {  // CAN; the cursor stays where it is
    DecoderState& d = decoder;
    if (RowClearRefused()) {
        Beep();
        return;
    }
    const int row    = d.cursorRow;
    const int column = d.cursorColumn;
    std::memset(RowCells(row), kSpace, kPageColumns);
    d.rowLength[row] = 0;
    ResetRowAttributes();
    // Painted while the row still counts as double height, so that the lower
    // halves of its characters go too; the row below then shows what it holds.
    const bool wasDoubleHeight = d.doubleHeightRow[row];
    d.drawX                    = 0;
    FillRowBackground();
    d.doubleHeightRow[row] = false;
    PlaceCursor(row, column);
    if (wasDoubleHeight && row < kPageRows) {
        const bool keptVisible = d.cursorVisible;
        const bool keptFeeding = d.redrawFeeding;
        const bool keptStale   = d.attributesStale;
        d.cursorVisible        = false;
        uint8_t bytes[kPageColumns];
        std::memcpy(bytes, RowCells(row + 1), kPageColumns);
        PlaceCursor(row + 1, 1);
        d.redrawFeeding = true;
        for (uint8_t b : bytes) FeedStoredByte(b);
        d.redrawFeeding = keptFeeding;
        PlaceCursor(row, column);
        ResetRowAttributes();
        d.attributesStale = keptStale;
        d.cursorVisible   = keptVisible;
    }
}

void DeleteCharacter() {
    DecoderState& d        = decoder;
    const int row          = d.cursorRow;
    const int column       = d.cursorColumn;
    const bool keptVisible = d.cursorVisible;
    d.cursorVisible        = false;
    uint8_t bytes[kPageColumns];
    const int count = kPageColumns - column;
    std::memcpy(bytes, RowCells(row) + column, static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) FeedStoredByte(bytes[i]);
    PutChar(kSpace);
    SetCursor(column, row);
    d.cursorVisible = keptVisible;
}

void InsertCharacter() {
    DecoderState& d        = decoder;
    const int row          = d.cursorRow;
    const int column       = d.cursorColumn;
    const bool keptVisible = d.cursorVisible;
    d.cursorVisible        = false;
    uint8_t bytes[kPageColumns];
    const int count = kPageColumns - column;
    std::memcpy(bytes, RowCells(row) + column - 1, static_cast<size_t>(count));
    PutChar(kSpace);
    for (int i = 0; i < count; ++i) FeedStoredByte(bytes[i]);
    SetCursor(column, row);
    d.cursorVisible = keptVisible;
}

// Insert and delete row work on the band from the cursor row down to
// shiftLimitRow. With the cursor below that limit the band is empty and
// nothing changes. A row's length and double-height mark move with it, so
// that later changes in a moved row redraw as far as it is written and its
// lower half stays under it. The row under the cursor changes, so its
// attributes must be rebuilt before the next drawing.
namespace {

void CopyRow(int from, int to) {
    std::memcpy(RowCells(to), RowCells(from), kPageColumns);
    decoder.rowLength[to]       = decoder.rowLength[from];
    decoder.doubleHeightRow[to] = decoder.doubleHeightRow[from];
}

void BlankRow(int row) {
    std::memset(RowCells(row), kSpace, kPageColumns);
    decoder.rowLength[row]       = 0;
    decoder.doubleHeightRow[row] = false;
}

}  // namespace

void InsertRow() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    const int limit = d.shiftLimitRow;
    if (row > limit) return;
    MoveRowsDown(static_cast<int16_t>(limit));
    for (int r = limit - 1; r >= row; --r) CopyRow(r, r + 1);
    BlankRow(row);
    d.attributesStale = true;
}

void DeleteRow() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    const int limit = d.shiftLimitRow;
    if (row > limit) return;
    MoveRowsUp(static_cast<int16_t>(limit));
    for (int r = row + 1; r <= limit; ++r) CopyRow(r, r - 1);
    BlankRow(limit);
    d.attributesStale = true;
}
