// Keeping the screen equal to the page when rows change under each other:
// what the page makes of each row's lower-half state, what the screen shows,
// and the fresh drawing of the rows that fell behind.
#include <cstring>

#include "terminal/display/decoder.h"
#include "terminal/display/decoder_internal.h"

ScreenRows screenRows = {};

bool RowHoldsDoubleHeight(int row) {
    return std::memchr(RowCells(row), kDoubleHeightCode, kPageColumns) != nullptr;
}

namespace {

bool MarksAgree(int row) {
    return decoder.doubleHeightRow[row - 1] == screenRows.lowerHalf[row] &&
           decoder.doubleHeightRow[row] == screenRows.lowerHalf[row + 1];
}

void UpdateCarefulRows() {
    ScreenRows& s = screenRows;
    if (s.repainting) return;
    for (int row = 1; row <= kPageRows; ++row)
        SetRowCare(row, kCarefulWrites, !MarksAgree(row) || (s.textPastLength[row] && !s.lowerHalf[row]));
}

// Rows below fromRow follow from the row above them: a row that holds a
// double-height code and is no lower half itself makes the next one its lower half.
void FollowLowerHalves(int fromRow) {
    ScreenRows& s = screenRows;
    if (s.repainting) return;
    for (int row = fromRow < 1 ? 1 : fromRow; row <= kPageRows; ++row)
        s.lowerHalf[row + 1] = !s.lowerHalf[row] && RowHoldsDoubleHeight(row);
    UpdateCarefulRows();
}

// A mark changed outside the decoder (the title page lets its second row show
// over the lower half of the first) is taken as the screen shows it.
void AdoptOutsideMarks() {
    ScreenRows& s = screenRows;
    for (int row = 1; row <= kPageRows; ++row) {
        const bool mark = decoder.doubleHeightRow[row];
        if (mark == s.marked[row]) continue;
        s.marked[row]             = mark;
        s.lowerHalf[row + 1]      = mark;
        s.showsLowerHalf[row + 1] = mark;
        FollowLowerHalves(row + 1);
    }
    UpdateCarefulRows();
}

// The row's area, and its lower half when it has one, drawn as a fresh
// drawing of the page draws them: black, then the row's bytes fed from
// column 1 onto an empty row, trailing spaces left off. Everything the
// feeding changes in the decoder is put back.
void RepaintBand(int top) {
    DecoderState& d           = decoder;
    const DecoderState kept   = d;
    const ScreenRows keptRows = screenRows;
    uint8_t bytes[kPageColumns];
    std::memcpy(bytes, RowCells(top), kPageColumns);

    screenRows.repainting      = true;
    d.cursorVisible            = false;
    d.escPending               = false;
    d.redrawRequested          = false;
    d.redrawFeeding            = true;
    d.doubleHeightRow[top - 1] = false;
    d.doubleHeightRow[top]     = false;
    PlaceCursor(top, 1);
    ResetRowAttributes();
    d.attributesStale = false;
    FillRowBackground();
    std::memset(RowCells(top), kSpace, kPageColumns);
    d.rowLength[top] = 0;
    int length       = kPageColumns;
    while (length > 0 && bytes[length - 1] == kSpace) --length;
    for (int i = 0; i < length; ++i) FeedStoredByte(bytes[i]);

    d          = kept;
    screenRows = keptRows;
    std::memcpy(RowCells(top), bytes, kPageColumns);
    screenRows.showsLowerHalf[top] = false;
    if (screenRows.lowerHalf[top + 1]) screenRows.showsLowerHalf[top + 1] = true;
}

// Below row 24 lies only the lower half of a double-height row 24.
void BlankBelowLastRow() {
    const DecoderState kept = decoder;
    PlaceCursor(kPageRows, 1);
    for (int column = 1; column <= kPageColumns; ++column)
        PaintLowerCell(static_cast<int16_t>((column - 1) * 2), 0);
    decoder                                  = kept;
    screenRows.showsLowerHalf[kPageRows + 1] = false;
}

}  // namespace

void ResetScreenRows() {
    screenRows = ScreenRows{};  // a blank page: no row needs care
}

void MarkDoubleHeightRow(int row, bool on) {
    decoder.doubleHeightRow[row] = on;
    screenRows.marked[row]       = on;
    UpdateCarefulRows();
}

void RowTextWithinLength(int row) {
    screenRows.textPastLength[row] = false;
    UpdateCarefulRows();
}

void PageHeightsChanged(int fromRow) {
    FollowLowerHalves(fromRow);
    screenRows.checkDue = true;
}

void MarkRowStale(int row) {
    screenRows.staleRows |= 1u << row;
    screenRows.checkDue = true;
}

// Drawn by marks that disagree with the page, the row must be drawn afresh,
// and so must the row below when double-height drawing can reach into it.
// Hidden by both, the byte draws nothing. A shown row whose attributes change
// when it holds text past its length must be drawn afresh too: the redraw of
// the rest of the row stops at its length.
void NoteCarefulWrite(int row, uint8_t old, uint8_t v) {
    const ScreenRows& s = screenRows;
    AdoptOutsideMarks();
    if (!MarksAgree(row)) {
        if (decoder.doubleHeightRow[row - 1] && s.lowerHalf[row]) return;
        MarkRowStale(row);
        if (RowHoldsDoubleHeight(row)) NoteLowerHalfPainted(row);
    } else if (s.textPastLength[row] && !s.lowerHalf[row] && old != v && (old > 0x7F || v > 0x7F)) {
        MarkRowStale(row);
    }
}

bool RowShowsItsBand(int row) {
    const ScreenRows& s = screenRows;
    return !s.lowerHalf[row] && !s.showsLowerHalf[row] && s.lowerHalf[row + 1] && s.showsLowerHalf[row + 1] &&
           MarksAgree(row);
}

void NoteLowerHalfPainted(int row) {
    screenRows.paintedFromAbove |= 1u << (row + 1);
    screenRows.checkDue = true;
}

void BringScreenUpToDate() {
    ScreenRows& s = screenRows;
    s.checkDue    = false;
    AdoptOutsideMarks();
    uint32_t stale = s.staleRows;
    for (int row = 1; row <= kPageRows + 1; ++row) {
        if (s.showsLowerHalf[row] != s.lowerHalf[row]) stale |= 1u << row;
        if ((s.paintedFromAbove & (1u << row)) && !s.lowerHalf[row]) stale |= 1u << row;
    }
    s.staleRows        = 0;
    s.paintedFromAbove = 0;
    if (stale == 0) return;
    // A lower half is drawn with the row above it.
    uint32_t tops = 0;
    for (int row = 1; row <= kPageRows + 1; ++row)
        if (stale & (1u << row)) tops |= 1u << (s.lowerHalf[row] ? row - 1 : row);
    for (int row = 1; row <= kPageRows; ++row)
        if (tops & (1u << row)) RepaintBand(row);
    if (tops & (1u << (kPageRows + 1))) BlankBelowLastRow();
}
