// Drawing in the pattern modes, HERC, CGAHR and CGA: display memory is one
// plane in segment displayTables.segment, and every colour is a pair of
// 16-bit pattern words, word 0 on even scan lines and word 1 on odd ones.
// A cell line is one 16-bit store, high byte at the lower address. The
// Plantronics planes use the same per-plane operations with a fixed word.
#include <cstring>

#include "platform/memory.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/draw.h"
#include "terminal/display/draw_modes.h"

namespace {

// A plane's bytes: stored straight into the host bytes behind them when the
// page map allows (as it does on every adapter of these modes), else byte by
// byte through the page map. Only a cell inside the page row goes straight:
// every offset it reaches then lies within the plane's bytes.
struct Plane {
    uint16_t segment;
    uint8_t* direct;  // byte 0 of the segment, or null
};

Plane PlaneForCell(uint16_t segment, int x) {
    const bool inRow = x >= 0 && x <= kPageRowBytes - 2;
    return {segment, inRow ? DirectSpan(LinearAddress(segment, 0), displayTables.planeBytes) : nullptr};
}

uint16_t LineAddress(int y, int x) {
    return static_cast<uint16_t>(displayTables.lineOffset[y] + x);
}

void StoreLine(const Plane& plane, uint16_t offset, uint16_t value) {
    if (plane.direct) {
        plane.direct[offset]     = LeftByte(value);
        plane.direct[offset + 1] = RightByte(value);
    } else {
        PokeByte(plane.segment, offset, LeftByte(value));
        PokeByte(plane.segment, static_cast<uint16_t>(offset + 1), RightByte(value));
    }
}

// The bytes stored straight count as display writes, as the page map counts its own.
void CountLines(const Plane& plane, LineSpan lines) {
    if (plane.direct && lines.end > lines.first) NoteDisplayWrites(2 * static_cast<uint64_t>(lines.end - lines.first));
}

uint16_t PatternWord(int colour, int word, int y) {
    return displayTables.colours[colour & 7][word == kWordByParity ? (y & 1) : word];
}

}  // namespace

// The pattern words for both parities and the glyph's slot are looked up once;
// each line is then one word made and stored.
void GlyphOnPlane(uint16_t segment, uint8_t glyph, int word) {
    const DecoderState& d = decoder;
    const bool doubled    = d.doubleHeight;
    const LineSpan lines  = CellLines(doubled);
    const Plane plane     = PlaneForCell(segment, d.drawX);
    uint16_t background[2], difference[2];  // B, and F XOR B, by line parity
    for (int parity = 0; parity < 2; ++parity) {
        background[parity] = PatternWord(d.background, word, parity);
        difference[parity] = static_cast<uint16_t>(PatternWord(d.foreground, word, parity) ^ background[parity]);
    }
    // Kept apart from the decoder: the stores below may alias anything.
    const uint8_t* const slot    = &displayTables.font[glyph * kGlyphSlotBytes];
    const uint16_t* const offset = displayTables.lineOffset;
    const int drawX              = d.drawX;
    const int drawY              = d.drawY;
    const int perLine            = doubled ? 1 : 0;  // double height: every glyph line on two scan lines
    const auto lineValue         = [&](int y) {
        const int k              = y - drawY;
        const uint8_t* line      = slot + 2 * (k >> perLine);
        const uint16_t glyphLine = static_cast<uint16_t>(line[0] << 8 | line[1]);
        return static_cast<uint16_t>((difference[k & 1] & glyphLine) ^ background[k & 1]);
    };
    if (uint8_t* const bytes = plane.direct) {
        for (int y = lines.first; y < lines.end; ++y) {
            const uint16_t value = lineValue(y);
            uint8_t* const at    = bytes + offset[y] + drawX;
            at[0]                = LeftByte(value);
            at[1]                = RightByte(value);
        }
        CountLines(plane, lines);
        return;
    }
    for (int y = lines.first; y < lines.end; ++y) StoreLine(plane, LineAddress(y, drawX), lineValue(y));
}

void HeldMosaicOnPlane(uint16_t segment, int word) {
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    const int x          = decoder.drawX;
    if (x < 2) {  // no cell to the left: show the background
        PaintCellOnPlane(segment, static_cast<int16_t>(x), decoder.background, lines, word);
        return;
    }
    const Plane plane = PlaneForCell(segment, x);
    for (int y = lines.first; y < lines.end; ++y) {
        const uint16_t at = LineAddress(y, x);
        if (plane.direct) {
            plane.direct[at]     = plane.direct[at - 2];
            plane.direct[at + 1] = plane.direct[at - 1];
        } else {
            CopyBytes(segment, at, segment, static_cast<uint16_t>(at - 2), 2);
        }
    }
    CountLines(plane, lines);
}

void FillRowOnPlane(uint16_t segment, int word) {
    const int x = decoder.drawX;
    if (x < 0 || x >= kPageRowBytes) return;
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    const Plane plane    = PlaneForCell(segment, x & ~1);
    const size_t count   = static_cast<size_t>(kPageRowBytes - x);
    for (int y = lines.first; y < lines.end; ++y) {  // pattern words have two equal bytes
        const uint8_t value = RightByte(PatternWord(decoder.background, word, y));
        if (plane.direct) std::memset(plane.direct + LineAddress(y, x), value, count);
        else FillBytes(segment, LineAddress(y, x), value, count);
    }
    if (plane.direct && lines.end > lines.first) NoteDisplayWrites(count * static_cast<uint64_t>(lines.end - lines.first));
}

void PaintCellOnPlane(uint16_t segment, int16_t x, int colour, LineSpan lines, int word) {
    const Plane plane = PlaneForCell(segment, x);
    for (int y = lines.first; y < lines.end; ++y) StoreLine(plane, LineAddress(y, x), PatternWord(colour, word, y));
    CountLines(plane, lines);
}

void ToggleCellOnPlane(uint16_t segment) {
    const LineSpan lines = CellLines(decoder.doubleHeight && !decoder.attributesStale);
    const Plane plane    = PlaneForCell(segment, decoder.drawX);
    for (int y = lines.first; y < lines.end; ++y) {
        const uint16_t at = LineAddress(y, decoder.drawX);
        if (plane.direct) {
            plane.direct[at]     = static_cast<uint8_t>(~plane.direct[at]);
            plane.direct[at + 1] = static_cast<uint8_t>(~plane.direct[at + 1]);
        } else {
            for (uint16_t i = 0; i < 2; ++i)
                PokeByte(segment, static_cast<uint16_t>(at + i), static_cast<uint8_t>(~PeekByte(segment, static_cast<uint16_t>(at + i))));
        }
    }
    CountLines(plane, lines);
}

void MoveRowsUpOnPlane(uint16_t segment, int16_t limitRow) {
    const int n = (limitRow - decoder.cursorRow) * cellHeight;
    CopyScanLines(segment, decoder.drawY, decoder.drawY + cellHeight, n);
    BlankScanLines(segment, RowLines(limitRow));
}

void MoveRowsDownOnPlane(uint16_t segment, int16_t limitRow) {
    const int n = (limitRow - decoder.cursorRow) * cellHeight;
    CopyScanLines(segment, decoder.drawY + cellHeight, decoder.drawY, n);
    BlankScanLines(segment, RowLines(decoder.cursorRow));
}

void PatternDrawGlyph(uint8_t glyph) {
    GlyphOnPlane(displayTables.segment, glyph, kWordByParity);
}
void PatternDrawHeldMosaic() {
    HeldMosaicOnPlane(displayTables.segment, kWordByParity);
}
void PatternFillRowBackground() {
    FillRowOnPlane(displayTables.segment, kWordByParity);
}
void PatternPaintLowerCell(int16_t x, int16_t colour) {
    PaintCellOnPlane(displayTables.segment, x, colour, LowerCellLines(), kWordByParity);
}
void PatternToggleCursor() {
    ToggleCellOnPlane(displayTables.segment);
}
void PatternMoveRowsUp(int16_t limitRow) {
    MoveRowsUpOnPlane(displayTables.segment, limitRow);
}
void PatternMoveRowsDown(int16_t limitRow) {
    MoveRowsDownOnPlane(displayTables.segment, limitRow);
}

// 32767 bytes, not 32768: the last byte of the 32 KB stays as it was.
void HerculesClearGraphicsScreen() {
    FillBytes(0xB000, 0, 0, 32767);
}
void CgaClearGraphicsScreen() {
    FillBytes(0xB800, 0, 0, 16384);
}
