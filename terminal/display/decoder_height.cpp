// Double height: a row with ESC M makes the row below its lower half. The
// lower half shows the bottom of the double-height characters, and only
// background under normal-height ones.
#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/decoder_internal.h"

namespace {

// Follows the colours along a row for painting the lower half. The
// background is not followed in black-and-white mode.
struct ColourWalk {
    int16_t foreground;
    int16_t background;
    void Step(uint8_t b) {
        if ((b >= 0xC0 && b <= 0xC7) || (b >= 0xD1 && b <= 0xD7)) foreground = static_cast<int16_t>(b & 7);
        if (settings.blackAndWhite) return;
        if (b == kBlackBackground) background = 0;
        if (b == kNewBackground) background = foreground;
    }
};

bool RowHolds(int row, uint8_t code) {
    const uint8_t* cells = RowCells(row);
    for (int i = 0; i < kPageColumns; ++i)
        if (cells[i] == code) return true;
    return false;
}

// The row below an undone double-height row shows its own stored bytes again.
void ShowRowAgain(int row) {
    DecoderState& d         = decoder;
    const int keptRow       = d.cursorRow;
    const int keptColumn    = d.cursorColumn;
    const bool keptRequest  = d.redrawRequested;
    const bool keptVisible  = d.cursorVisible;
    const bool keptFeeding  = d.redrawFeeding;
    d.cursorVisible         = false;
    uint8_t bytes[kPageColumns];
    for (int i = 0; i < kPageColumns; ++i) bytes[i] = RowCells(row)[i];
    PutNewLine();
    d.redrawFeeding = true;
    for (uint8_t b : bytes) FeedStoredByte(b);
    d.redrawFeeding   = keptFeeding;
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
        d.doubleHeightRow[row] = true;
    }
}

// Only a double-height row has a lower half to repaint: below any other row
// lies a row of its own, which must keep showing what it holds.
void NormalHeightRepaint() {
    const DecoderState& d = decoder;
    const int row         = d.cursorRow;
    if (!d.doubleHeightRow[row]) return;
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

// A stored ESC M has just been overwritten.
void DoubleHeightCheck() {
    DecoderState& d = decoder;
    const int row   = d.cursorRow;
    if (RowHolds(row, kDoubleHeightCode)) {
        NormalHeightRepaint();
        return;
    }
    d.doubleHeightRow[row] = false;
    if (row < kPageRows) ShowRowAgain(row + 1);
}
