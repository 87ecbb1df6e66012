// Double height: a row with ESC M makes the row below its lower half. The
// lower half shows the bottom of the double-height characters, and only
// background under normal-height ones.
#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/decoder_internal.h"

namespace {

// Follows the colours along a row for painting the lower half. The
// background is not followed in black-and-white mode. Conceal counts as it
// does for the cells above, or a new background after it would paint the
// lower half in a colour that its cells do not have.
struct ColourWalk {
    int16_t foreground;
    int16_t background;
    void Step(uint8_t b) {
        if ((b >= 0xC0 && b <= 0xC7) || (b >= 0xD1 && b <= 0xD7)) foreground = static_cast<int16_t>(b & 7);
        if (b == 0xD8 && decoder.concealActive) foreground = background;
        if (settings.blackAndWhite) return;
        if (b == kBlackBackground) background = 0;
        if (b == kNewBackground) background = foreground;
    }
};

// The row below an undone double-height row shows its own stored bytes again.
void ShowRowAgain(int row) {
    DecoderState& d         = decoder;
    const int keptRow       = d.cursorRow;
    const int keptColumn    = d.cursorColumn;
    const bool keptRequest  = d.redrawRequested;
    const bool keptVisible  = d.cursorVisible;
    const bool keptFeeding  = d.redrawFeeding;
    const bool keptDeferred = screenRows.deferred;
    d.cursorVisible         = false;
    screenRows.deferred     = true;
    uint8_t bytes[kPageColumns];
    for (int i = 0; i < kPageColumns; ++i) bytes[i] = RowCells(row)[i];
    // Marked already, the row does not paint its own lower half as it is fed.
    if (d.doubleHeightRow[row]) MarkRowStale(row);
    PutNewLine();
    d.redrawFeeding = true;
    for (uint8_t b : bytes) FeedStoredByte(b);
    screenRows.showsLowerHalf[row] = false;
    RowTextWithinLength(row);  // fed in full, the row's length is 40
    if (RowHoldsDoubleHeight(row)) NoteLowerHalfPainted(row);
    d.redrawFeeding     = keptFeeding;
    screenRows.deferred = keptDeferred;
    PlaceCursor(keptRow, keptColumn);
    d.redrawRequested = keptRequest;
    d.cursorVisible   = keptVisible;
    RecomputeAttributes();
}

}  // namespace

// ESC M (doubleHeight is set with the other attributes): the first one in a
// row marks it and paints the row below as its lower half.
void DoubleHeightStart() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    if (!d.doubleHeightRow[row]) {
        ColourWalk walk{7, 0};
        const uint8_t* cells = RowCells(row);
        for (int column = 1; column <= kPageColumns; ++column) {
            walk.Step(cells[column - 1]);
            PaintLowerCell(static_cast<int16_t>((column - 1) * 2), walk.background);
        }
        MarkDoubleHeightRow(row, true);
        screenRows.showsLowerHalf[row + 1] = true;
    }
}

// Only a double-height row has a lower half to repaint: below any other row
// lies a row of its own, which must keep showing what it holds.
void NormalHeightRepaint() {
    const DecoderState& d = decoder;
    const int row         = d.cursorRow;
    if (!d.doubleHeightRow[row]) return;
    NoteLowerHalfPainted(row);
    // The walk starts from the colours in force at the cursor: after a move
    // they may still be those of another row.
    if (d.attributesStale) RecomputeAttributes();
    ColourWalk walk{d.foreground, d.background};
    bool normal          = true;
    const uint8_t* cells = RowCells(row);
    for (int column = d.cursorColumn; column <= kPageColumns; ++column) {
        const uint8_t b = cells[column - 1];
        walk.Step(b);
        if (b == kNormalHeightCode) normal = true;
        if (b == kDoubleHeightCode) normal = false;
        if (normal) PaintLowerCell(static_cast<int16_t>((column - 1) * 2), walk.background);
    }
}

void PaintLowerHalfUnderNormalCells(int fromColumn) {
    const int row = decoder.cursorRow;
    ColourWalk walk{7, 0};
    bool normal          = true;
    const uint8_t* cells = RowCells(row);
    for (int c = 1; c <= kPageColumns; ++c) {
        const uint8_t b = cells[c - 1];
        if (b >= 0xC0) {  // only codes from ESC @ on change colours or height
            walk.Step(b);
            if (b == kNormalHeightCode) normal = true;
            if (b == kDoubleHeightCode) normal = false;
        }
        if (normal && c >= fromColumn) PaintLowerCell(static_cast<int16_t>((c - 1) * 2), walk.background);
    }
}

// A stored ESC M has just been overwritten.
void DoubleHeightCheck() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    if (RowHoldsDoubleHeight(row)) {
        NormalHeightRepaint();
        return;
    }
    MarkDoubleHeightRow(row, false);
    if (row < kPageRows) ShowRowAgain(row + 1);
}
