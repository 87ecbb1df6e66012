// The serial attributes of a row: rebuilt from its stored bytes, and the
// redraws that follow a change of attribute.
#include <cstring>

#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/decoder_internal.h"

void ResetRowAttributes() {
    DecoderState& d   = decoder;
    d.foreground      = 7;
    d.background      = 0;
    d.mosaicMode      = false;
    d.separatedMosaic = false;
    d.doubleHeight    = false;
    d.holdCount       = 0;
}

// Black-and-white mode keeps every foreground white and the background black
// (a black background code changes nothing there). Codes not listed (flash,
// steady, mosaic black, release, ...) take their cell and show as a space.
void ApplyStoredAttribute(uint8_t b) {
    DecoderState& d = decoder;
    const bool bw   = settings.blackAndWhite;
    switch (b) {
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:  // ESC @ .. ESC G: alpha colour
    case 0xC4:
    case 0xC5:
    case 0xC6:
    case 0xC7:
        d.mosaicMode = false;
        d.foreground = bw ? 7 : b & 7;
        break;
    case 0xD1:
    case 0xD2:
    case 0xD3:
    case 0xD4:  // ESC Q .. ESC W: mosaic colour
    case 0xD5:
    case 0xD6:
    case 0xD7:
        d.mosaicMode = true;
        d.foreground = bw ? 7 : b & 7;
        break;
    case kNormalHeightCode: d.doubleHeight = false; break;  // ESC L
    case kDoubleHeightCode: d.doubleHeight = true; break;   // ESC M
    case 0xD8:
        if (d.concealActive) d.foreground = d.background;
        break;                                       // ESC X: conceal
    case 0xD9: d.separatedMosaic = false; break;     // ESC Y: contiguous
    case 0xDA: d.separatedMosaic = true; break;      // ESC Z: separated
    case kBlackBackground: d.background = 0; break;  // ESC backslash
    case kNewBackground:
        if (!bw) d.background = d.foreground;
        break;  // ESC ]
    case kHoldCode:
        if (d.mosaicMode) d.holdCount = 2;
        break;  // ESC ^: hold
    default: break;
    }
}

namespace {

// The last walk along a row's stored bytes, with the bytes it walked: a walk of
// the same row further along carries on from it while those bytes (and the
// settings the walk reads) are the same. A redraw of the rest of a row
// rebuilds the attributes after every attribute cell it feeds, and the held
// cells beside a drawn one ask for the hold cell by cell: each walk then
// steps over the new cells only.
struct AttributeWalk {
    int row = 0, column = 0;  // row 0: none yet
    bool blackAndWhite = false, concealActive = false;
    int16_t foreground = 7, background = 0, holdCount = 0;
    bool mosaicMode = false, separatedMosaic = false, doubleHeight = false;
    uint8_t cells[kPageColumns];
};
AttributeWalk attributeWalk;

struct HoldWalk {
    int row = 0, column = 0;
    bool mosaic = false;
    int hold    = 0;
    uint8_t cells[kPageColumns];
};
HoldWalk holdWalk;

// True when the walk stopped at or before `column` of `row` and the row still
// holds the bytes it walked (compared eight at a time).
template <typename Walk>
bool WalkCarriesOn(const Walk& walk, int row, int column, const uint8_t* cells) {
    if (walk.row != row || walk.column > column) return false;
    int at = 0;
    for (; at + 8 <= walk.column; at += 8) {
        uint64_t kept, now;
        std::memcpy(&kept, walk.cells + at, 8);
        std::memcpy(&now, cells + at, 8);
        if (kept != now) return false;
    }
    for (; at < walk.column; ++at)
        if (walk.cells[at] != cells[at]) return false;
    return true;
}

template <typename Walk>
void KeepWalk(Walk& walk, int row, int column, const uint8_t* cells) {
    walk.row    = row;
    walk.column = column;
    std::memcpy(walk.cells, cells, kPageColumns);  // the whole row: one fixed copy
}

}  // namespace

void RecomputeAttributes() {
    DecoderState& d      = decoder;
    const int row        = d.cursorRow;
    const int column     = d.cursorColumn;
    const uint8_t* cells = RowCells(row);
    AttributeWalk& walk  = attributeWalk;
    int from             = 1;
    if (WalkCarriesOn(walk, row, column, cells) && walk.blackAndWhite == settings.blackAndWhite &&
        walk.concealActive == d.concealActive) {
        d.foreground      = walk.foreground;
        d.background      = walk.background;
        d.mosaicMode      = walk.mosaicMode;
        d.separatedMosaic = walk.separatedMosaic;
        d.doubleHeight    = walk.doubleHeight;
        d.holdCount       = walk.holdCount;
        from              = walk.column + 1;
    } else {
        ResetRowAttributes();
    }
    for (int c = from; c <= column; ++c) {
        if (d.holdCount > 0) --d.holdCount;
        const uint8_t b = cells[c - 1];
        if (b > 0x9F) ApplyStoredAttribute(b);
    }
    d.attributesStale = false;
    KeepWalk(walk, row, column, cells);
    walk.blackAndWhite   = settings.blackAndWhite;
    walk.concealActive   = d.concealActive;
    walk.foreground      = d.foreground;
    walk.background      = d.background;
    walk.mosaicMode      = d.mosaicMode;
    walk.separatedMosaic = d.separatedMosaic;
    walk.doubleHeight    = d.doubleHeight;
    walk.holdCount       = d.holdCount;
}

bool PageHoldsMosaicAt(int row, int column) {
    const uint8_t* cells = RowCells(row);
    HoldWalk& walk       = holdWalk;
    int from             = 1;
    if (WalkCarriesOn(walk, row, column, cells)) {
        from = walk.column + 1;
    } else {
        walk.mosaic = false;
        walk.hold   = 0;
    }
    for (int c = from; c <= column; ++c) {
        if (walk.hold > 0) --walk.hold;
        const uint8_t b = cells[c - 1];
        if (b >= 0xC0 && b <= 0xC7) walk.mosaic = false;
        if (b >= 0xD1 && b <= 0xD7) walk.mosaic = true;
        if (b == kHoldCode && walk.mosaic) walk.hold = 2;
    }
    KeepWalk(walk, row, column, cells);
    return walk.hold > 0;
}

void RedrawHeldCellsBeside() {
    DecoderState& d  = decoder;
    const int row    = d.cursorRow;
    const int column = d.cursorColumn;
    if (column == kPageColumns || Cell(row, column + 1) != kHoldCode) return;
    int c = column + 1;
    while (c <= kPageColumns && Cell(row, c) > 0x9F && PageHoldsMosaicAt(row, c)) {
        PlaceCursor(row, c);
        DrawHeldMosaic();
        ++c;
    }
    PlaceCursor(row, column);
}

void FeedStoredByte(uint8_t b) {
    if (IsStorable(b)) {
        PutChar(b);
        return;
    }
    // Drawn as the space that a fresh drawing of the page shows there, and
    // kept in its cell as it was.
    const int row    = decoder.cursorRow;
    const int column = decoder.cursorColumn;
    PutChar(kSpace);
    Cell(row, column) = b;
}

namespace {

// The bytes fed back store what the cells already hold, so they must not
// start redraws of their own (a background code would otherwise set the
// request again for every later one). The row's length is read as the feed
// goes: a background code fed back may extend it to column 40.
void FeedRestOfRow() {
    DecoderState& d       = decoder;
    const bool wasVisible = d.cursorVisible;
    const bool wasFeeding = d.redrawFeeding;
    d.cursorVisible       = false;
    if (d.attributesStale) RecomputeAttributes();
    const int row    = d.cursorRow;
    const int column = d.cursorColumn;
    d.redrawFeeding  = true;
    for (int c = column; c <= d.rowLength[row]; ++c) FeedStoredByte(Cell(row, c));
    d.redrawFeeding = wasFeeding;
    PlaceCursor(row, column);
    d.attributesStale = true;
    d.cursorVisible   = wasVisible;
    d.redrawRequested = false;
}

}  // namespace

// The lower half under the row's normal-height cells shows their background,
// which the change may have moved: the whole band is drawn again.
void RedrawRestOfRow() {
    if (decoder.doubleHeightRow[decoder.cursorRow]) MarkRowStale(decoder.cursorRow);
    FeedRestOfRow();
}

void RedrawAfterAttributeChange() {
    DecoderState& d  = decoder;
    const int row    = d.cursorRow;
    const int column = d.cursorColumn;
    if (!d.doubleHeightRow[row]) {
        RedrawRestOfRow();
        return;
    }
    // Written to column 40 and shown with its lower half as the page has it,
    // the band needs only its rest fed again and the lower half under its
    // normal-height cells painted in their backgrounds.
    if (d.rowLength[row] == kPageColumns && RowShowsItsBand(row)) {
        FeedRestOfRow();
        PaintLowerHalfUnderNormalCells(column - 1);  // from the attribute cell, which the cursor just left
        return;
    }
    MarkRowStale(row);
    const bool lowerHalf = d.doubleHeightRow[row - 1];
    for (int c = column; c <= d.rowLength[row]; ++c) {
        const uint8_t b = Cell(row, c);
        if (lowerHalf) screenRows.textPastLength[row] = true;
        if (b == kBlackBackground || b == kNewBackground) d.rowLength[row] = kPageColumns;
        if (b == kHoldCode) SetRowCare(row, kMayHoldCodes, true);
    }
    d.attributesStale = true;
    d.redrawRequested = false;
}

// After ESC backslash or ESC ]: the new background reaches column 40, past
// the last written character.
void BackgroundExtension() {
    DecoderState& d = decoder;
    if (d.attributesStale) RecomputeAttributes();
    d.redrawRequested = false;
    const int row     = d.cursorRow;
    if (d.cursorColumn >= kPageColumns) return;
    if (d.rowLength[row] > d.cursorColumn) {
        d.rowLength[row]  = kPageColumns;
        d.redrawRequested = true;
    } else {
        FillRowBackground();
    }
}
