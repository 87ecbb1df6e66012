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
    ResetScreenRows();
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
    SetRowCare(row, kMayHoldCodes, false);
    ResetRowAttributes();
    // Painted while the row still counts as double height, so that the lower
    // halves of its characters go too; the row below then shows what it holds.
    const bool wasDoubleHeight = d.doubleHeightRow[row];
    d.drawX                    = 0;
    FillRowBackground();
    screenRows.showsLowerHalf[row] = false;
    if (wasDoubleHeight) screenRows.showsLowerHalf[row + 1] = false;
    MarkDoubleHeightRow(row, false);
    RowTextWithinLength(row);
    PageHeightsChanged(row);
    PlaceCursor(row, column);
    if (wasDoubleHeight && row < kPageRows) {
        const bool keptVisible = d.cursorVisible;
        const bool keptFeeding = d.redrawFeeding;
        const bool keptStale   = d.attributesStale;
        d.cursorVisible        = false;
        uint8_t bytes[kPageColumns];
        std::memcpy(bytes, RowCells(row + 1), kPageColumns);
        // Marked already, the row does not paint its own lower half as it is fed.
        if (d.doubleHeightRow[row + 1]) MarkRowStale(row + 1);
        PlaceCursor(row + 1, 1);
        d.redrawFeeding = true;
        for (uint8_t b : bytes) FeedStoredByte(b);
        RowTextWithinLength(row + 1);  // fed in full, the row's length is 40
        if (RowHoldsDoubleHeight(row + 1)) NoteLowerHalfPainted(row + 1);
        d.redrawFeeding = keptFeeding;
        PlaceCursor(row, column);
        ResetRowAttributes();
        d.attributesStale = keptStale;
        d.cursorVisible   = keptVisible;
    }
}

namespace {

// The rest of the row moves one cell left (a space comes in at column 40) or
// right (a space comes in at the cursor, column 40 is lost), byte by byte
// through PutChar; the rows are compared with the page once it has moved.
void ShiftRestOfRow(bool right) {
    DecoderState& d         = decoder;
    const int row           = d.cursorRow;
    const int column        = d.cursorColumn;
    const bool keptVisible  = d.cursorVisible;
    const bool keptDeferred = screenRows.deferred;
    d.cursorVisible         = false;
    screenRows.deferred     = true;
    uint8_t bytes[kPageColumns];
    const int count = kPageColumns - column;
    std::memcpy(bytes, RowCells(row) + column - (right ? 1 : 0), static_cast<size_t>(count));
    if (right) PutChar(kSpace);
    for (int i = 0; i < count; ++i) FeedStoredByte(bytes[i]);
    if (!right) PutChar(kSpace);
    SetCursor(column, row);
    d.cursorVisible     = keptVisible;
    screenRows.deferred = keptDeferred;
}

}  // namespace

void DeleteCharacter() { ShiftRestOfRow(false); }

void InsertCharacter() { ShiftRestOfRow(true); }

// Insert and delete row work on the band from the cursor row down to
// shiftLimitRow. With the cursor below that limit the band is empty and
// nothing changes. A row's length and double-height mark move with it, so
// that later changes in a moved row redraw as far as it is written and its
// lower half stays under it. The row under the cursor changes, so its
// attributes must be rebuilt before the next drawing.
namespace {

void CopyRow(int from, int to) {
    std::memcpy(RowCells(to), RowCells(from), kPageColumns);
    decoder.rowLength[to]         = decoder.rowLength[from];
    screenRows.textPastLength[to] = screenRows.textPastLength[from];
    SetRowCare(to, kMayHoldCodes, screenRows.care[from] & kMayHoldCodes);
    MarkDoubleHeightRow(to, decoder.doubleHeightRow[from]);
}

void BlankRow(int row) {
    std::memset(RowCells(row), kSpace, kPageColumns);
    decoder.rowLength[row] = 0;
    SetRowCare(row, kMayHoldCodes, false);
    RowTextWithinLength(row);
    MarkDoubleHeightRow(row, false);
}

}  // namespace

// The screen's rows move with the pixels. A lower half pushed out of the
// band below the limit row belonged to the row that fell off.
void InsertRow() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    const int limit = d.shiftLimitRow;
    if (row > limit) return;
    MoveRowsDown(static_cast<int16_t>(limit));
    bool* shows = screenRows.showsLowerHalf;
    if (shows[limit + 1]) MarkRowStale(limit + 1);
    for (int r = limit; r > row; --r) shows[r] = shows[r - 1];
    shows[row] = false;
    for (int r = limit - 1; r >= row; --r) CopyRow(r, r + 1);
    BlankRow(row);
    PageHeightsChanged(row);
    d.attributesStale = true;
}

void DeleteRow() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    const int limit = d.shiftLimitRow;
    if (row > limit) return;
    MoveRowsUp(static_cast<int16_t>(limit));
    bool* shows = screenRows.showsLowerHalf;
    for (int r = row; r < limit; ++r) shows[r] = shows[r + 1];
    shows[limit] = false;
    for (int r = row + 1; r <= limit; ++r) CopyRow(r, r - 1);
    BlankRow(limit);
    PageHeightsChanged(row);
    d.attributesStale = true;
}
