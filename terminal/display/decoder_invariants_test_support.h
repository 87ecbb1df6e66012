// What must hold after any bytes have gone through the decoder, shared by the
// fuzz target and the tests that replay its corpus.
#pragma once
#include <cstdint>
#include <string>

#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"

// Empty when the decoder state is sound, else what is wrong.
inline std::string DecoderStateFault() {
    const DecoderState& d = decoder;
    if (d.cursorRow < 1 || d.cursorRow > kPageRows) return "cursor row outside 1..24";
    if (d.cursorColumn < 1 || d.cursorColumn > kPageColumns) return "cursor column outside 1..40";
    if (d.drawX != (d.cursorColumn - 1) * 2) return "drawX does not match the cursor column";
    if (d.drawY != (d.cursorRow - 1) * cellHeight) return "drawY does not match the cursor row";
    if (d.foreground < 0 || d.foreground > 7 || d.background < 0 || d.background > 7)
        return "colour outside 0..7";
    if (d.holdCount < 0 || d.holdCount > 2) return "holdCount outside 0..2";
    if (d.shiftLimitRow < 1 || d.shiftLimitRow > kPageRows) return "shiftLimitRow outside 1..24";
    if (d.doubleHeightRow[0]) return "row 0 marked double height";
    if (d.redrawFeeding) return "redraw feeding left on";
    for (int row = 1; row <= kPageRows; ++row)
        if (d.rowLength[row] < 0 || d.rowLength[row] > kPageColumns) return "rowLength outside 0..40";
    return {};
}

// Empty when the page holds only characters and attribute codes.
inline std::string PageFault() {
    for (int i = 0; i < kPageBytes; ++i) {
        const uint8_t b = pageImage.cells[i];
        if (b < 0x20 || (b >= 0x80 && b <= 0x9F))
            return "byte " + std::to_string(b) + " stored at row " + std::to_string(i / kPageColumns + 1) +
                   " column " + std::to_string(i % kPageColumns + 1);
    }
    return {};
}

inline std::string DecoderFault() {
    std::string fault = DecoderStateFault();
    return fault.empty() ? PageFault() : fault;
}

// A drawing table that draws nothing and notes the first call made outside
// the page (the row below row 24 holds the lower half of a double-height row 24).
inline std::string drawFault;

inline void CheckDrawCell() {
    if (!drawFault.empty()) return;
    const DecoderState& d = decoder;
    if (d.drawX < 0 || d.drawX > (kPageColumns - 1) * 2 || d.drawX % 2 != 0)
        drawFault = "drawing at drawX " + std::to_string(d.drawX);
    else if (d.drawY < 0 || d.drawY > (kPageRows - 1) * cellHeight || d.drawY % cellHeight != 0)
        drawFault = "drawing at drawY " + std::to_string(d.drawY);
}

inline void InstallCheckingDrawOps() {
    drawFault.clear();
    drawOps = DrawOps{
        [](uint8_t) { CheckDrawCell(); },
        [] { CheckDrawCell(); },
        [] { CheckDrawCell(); },
        [](int16_t x, int16_t colour) {
            CheckDrawCell();
            if (drawFault.empty() && (x < 0 || x > (kPageColumns - 1) * 2 || colour < 0 || colour > 7))
                drawFault = "lower cell at x " + std::to_string(x) + " colour " + std::to_string(colour);
        },
        [] { CheckDrawCell(); },
        [] {},
        [](int16_t limit) {
            CheckDrawCell();
            if (drawFault.empty() && (limit < decoder.cursorRow || limit > kPageRows))
                drawFault = "rows moved up to limit " + std::to_string(limit);
        },
        [](int16_t limit) {
            CheckDrawCell();
            if (drawFault.empty() && (limit < decoder.cursorRow || limit > kPageRows))
                drawFault = "rows moved down to limit " + std::to_string(limit);
        },
    };
}
