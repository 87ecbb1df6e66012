// Drawing in the pattern modes, HERC, CGAHR and CGA: display memory is one
// plane in segment displayTables.segment, and every colour is a pair of
// 16-bit pattern words, word 0 on even scan lines and word 1 on odd ones.
// A cell line is one 16-bit store, high byte at the lower address. The
// Plantronics planes use the same per-plane operations with a fixed word.
#include "platform/memory.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/draw.h"
#include "terminal/display/draw_modes.h"

namespace {

uint16_t LineAddress(int y, int x) { return static_cast<uint16_t>(displayTables.lineOffset[y] + x); }

// A cell line as a word stored: its high byte goes to the lower address.
constexpr uint16_t InMemoryOrder(uint16_t line) { return static_cast<uint16_t>(line << 8 | line >> 8); }

void StoreLine(OpenedSegment& plane, uint16_t offset, uint16_t line) {
    PokeWordAt(plane, offset, InMemoryOrder(line));
}

uint16_t PatternWord(int colour, int word, int y) {
    return displayTables.colours[colour & 7][word == kWordByParity ? (y & 1) : word];
}

}  // namespace

// The pattern words for both parities and the glyph's slot are looked up once;
// each line is then one word made and stored. The words are made in the order
// of their bytes in display memory (the glyph line's high byte first), so
// that each goes out as it is.
void GlyphOnPlane(uint16_t segment, uint8_t glyph, int word) {
    const DecoderState& d = decoder;
    const bool doubled    = d.doubleHeight;
    const LineSpan lines  = CellLines(doubled);
    OpenedSegment plane   = OpenSegment(segment);
    uint16_t background[2], difference[2];  // B, and F XOR B, by line parity, in memory order
    const uint16_t(&inMemory)[8][2] = displayTables.coloursInMemory;
    for (int parity = 0; parity < 2; ++parity) {
        const int at       = word == kWordByParity ? parity : word;
        background[parity] = inMemory[d.background & 7][at];
        difference[parity] = static_cast<uint16_t>(inMemory[d.foreground & 7][at] ^ background[parity]);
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
        const uint16_t glyphLine = static_cast<uint16_t>(line[0] | line[1] << 8);  // as it lies in memory
        return static_cast<uint16_t>((difference[k & 1] & glyphLine) ^ background[k & 1]);
    };
    // A cell inside the page row reaches no further than the plane's bytes.
    if (drawX >= 0 && drawX <= kPageRowBytes - 2 && SegmentHoldsBytes(plane, displayTables.planeBytes)) {
        for (int y = lines.first; y < lines.end; ++y)
            PokeWordWithin(plane, static_cast<uint32_t>(offset[y] + drawX), lineValue(y));
    } else {
        for (int y = lines.first; y < lines.end; ++y)
            PokeWordAt(plane, static_cast<uint32_t>(offset[y] + drawX), lineValue(y));
    }
    CloseSegment(plane);
}

void HeldMosaicOnPlane(uint16_t segment, int word) {
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    const int x          = decoder.drawX;
    if (x < 2) {  // no cell to the left: show the background
        PaintCellOnPlane(segment, static_cast<int16_t>(x), decoder.background, lines, word);
        return;
    }
    OpenedSegment plane = OpenSegment(segment);
    for (int y = lines.first; y < lines.end; ++y) {
        const uint16_t at = LineAddress(y, x);
        PokeWordAt(plane, at,
                   static_cast<uint16_t>(PeekByteAt(plane, static_cast<uint16_t>(at - 2)) |
                                         PeekByteAt(plane, static_cast<uint16_t>(at - 1)) << 8));
    }
    CloseSegment(plane);
}

void FillRowOnPlane(uint16_t segment, int word) {
    const int x = decoder.drawX;
    if (x < 0 || x >= kPageRowBytes) return;
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    const size_t count   = static_cast<size_t>(kPageRowBytes - x);
    OpenedSegment plane  = OpenSegment(segment);
    for (int y = lines.first; y < lines.end; ++y)  // pattern words have two equal bytes
        FillBytesAt(plane, LineAddress(y, x), RightByte(PatternWord(decoder.background, word, y)), count);
    CloseSegment(plane);
}

void PaintCellOnPlane(uint16_t segment, int16_t x, int colour, LineSpan lines, int word) {
    OpenedSegment plane = OpenSegment(segment);
    for (int y = lines.first; y < lines.end; ++y)
        StoreLine(plane, LineAddress(y, x), PatternWord(colour, word, y));
    CloseSegment(plane);
}

void ToggleCellOnPlane(uint16_t segment) {
    const LineSpan lines = CellLines(decoder.doubleHeight && !decoder.attributesStale);
    OpenedSegment plane  = OpenSegment(segment);
    for (int y = lines.first; y < lines.end; ++y) {
        const uint16_t at = LineAddress(y, decoder.drawX);
        const auto word   = static_cast<uint16_t>(PeekByteAt(plane, at) |
                                                PeekByteAt(plane, static_cast<uint16_t>(at + 1)) << 8);
        PokeWordAt(plane, at, static_cast<uint16_t>(~word));
    }
    CloseSegment(plane);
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

void PatternDrawGlyph(uint8_t glyph) { GlyphOnPlane(displayTables.segment, glyph, kWordByParity); }
void PatternDrawHeldMosaic() { HeldMosaicOnPlane(displayTables.segment, kWordByParity); }
void PatternFillRowBackground() { FillRowOnPlane(displayTables.segment, kWordByParity); }
void PatternPaintLowerCell(int16_t x, int16_t colour) {
    PaintCellOnPlane(displayTables.segment, x, colour, LowerCellLines(), kWordByParity);
}
void PatternToggleCursor() { ToggleCellOnPlane(displayTables.segment); }
void PatternMoveRowsUp(int16_t limitRow) { MoveRowsUpOnPlane(displayTables.segment, limitRow); }
void PatternMoveRowsDown(int16_t limitRow) { MoveRowsDownOnPlane(displayTables.segment, limitRow); }

// 32767 bytes, not 32768: the last byte of the 32 KB stays as it was.
void HerculesClearGraphicsScreen() { FillBytes(0xB000, 0, 0, 32767); }
void CgaClearGraphicsScreen() { FillBytes(0xB800, 0, 0, 16384); }
