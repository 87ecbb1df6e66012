// The serial attributes of a row: rebuilt from its stored bytes, and the
// redraws that follow a change of attribute.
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
    case 0xC0: case 0xC1: case 0xC2: case 0xC3:                       // ESC @ .. ESC G: alpha colour
    case 0xC4: case 0xC5: case 0xC6: case 0xC7: d.mosaicMode = false; d.foreground = bw ? 7 : b & 7; break;
    case 0xD1: case 0xD2: case 0xD3: case 0xD4:                       // ESC Q .. ESC W: mosaic colour
    case 0xD5: case 0xD6: case 0xD7:            d.mosaicMode = true;  d.foreground = bw ? 7 : b & 7; break;
    case kNormalHeightCode: d.doubleHeight = false; break;                         // ESC L
    case kDoubleHeightCode: d.doubleHeight = true; break;                          // ESC M
    case 0xD8: if (d.concealActive) d.foreground = d.background; break;            // ESC X: conceal
    case 0xD9: d.separatedMosaic = false; break;                                   // ESC Y: contiguous
    case 0xDA: d.separatedMosaic = true; break;                                    // ESC Z: separated
    case kBlackBackground: d.background = 0; break;                                // ESC backslash
    case kNewBackground: if (!bw) d.background = d.foreground; break;              // ESC ]
    case kHoldCode: if (d.mosaicMode) d.holdCount = 2; break;                      // ESC ^: hold
    default: break;
    }
}

void RecomputeAttributes() {
    ResetRowAttributes();
    const uint8_t* cells = RowCells(decoder.cursorRow);
    for (int column = 1; column <= decoder.cursorColumn; ++column) {
        if (decoder.holdCount > 0) --decoder.holdCount;
        const uint8_t b = cells[column - 1];
        if (b > 0x9F) ApplyStoredAttribute(b);
    }
    decoder.attributesStale = false;
}

bool PageHoldsMosaicAt(int row, int column) {
    const uint8_t* cells = RowCells(row);
    bool mosaic          = false;
    int hold             = 0;
    for (int c = 1; c <= column; ++c) {
        if (hold > 0) --hold;
        const uint8_t b = cells[c - 1];
        if (b >= 0xC0 && b <= 0xC7) mosaic = false;
        if (b >= 0xD1 && b <= 0xD7) mosaic = true;
        if (b == kHoldCode && mosaic) hold = 2;
    }
    return hold > 0;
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

// The bytes fed back store what the cells already hold, so they must not
// start redraws of their own (a background code would otherwise set the
// request again for every later one). The row's length is read as the feed
// goes: a background code fed back may extend it to column 40.
void RedrawRestOfRow() {
    DecoderState& d       = decoder;
    const bool wasVisible = d.cursorVisible;
    const bool wasFeeding = d.redrawFeeding;
    d.cursorVisible       = false;
    if (d.attributesStale) RecomputeAttributes();
    const int row    = d.cursorRow;
    const int column = d.cursorColumn;
    // The lower half under the row's normal-height cells shows their
    // background, which the change may have moved: the whole band is drawn again.
    if (d.doubleHeightRow[row]) MarkRowStale(row);
    d.redrawFeeding  = true;
    for (int c = column; c <= d.rowLength[row]; ++c) FeedStoredByte(Cell(row, c));
    d.redrawFeeding = wasFeeding;
    PlaceCursor(row, column);
    d.attributesStale = true;
    d.cursorVisible   = wasVisible;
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
