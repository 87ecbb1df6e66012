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

uint16_t CellAddress(int y) {
    return static_cast<uint16_t>(displayTables.lineOffset[y] + decoder.drawX);
}

void StoreLine(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, LeftByte(value));
    PokeByte(segment, static_cast<uint16_t>(offset + 1), RightByte(value));
}

uint16_t PatternWord(int colour, int word, int y) {
    return displayTables.colours[colour & 7][word == kWordByParity ? (y & 1) : word];
}

}  // namespace

void GlyphOnPlane(uint16_t segment, uint8_t glyph, int word) {
    const bool doubled   = decoder.doubleHeight;
    const LineSpan lines = CellLines(doubled);
    for (int y = lines.first; y < lines.end; ++y) {
        const int k              = y - decoder.drawY;
        const uint16_t glyphLine = GlyphLine(glyph, doubled ? k / 2 : k);
        const uint16_t f         = PatternWord(decoder.foreground, word, k);
        const uint16_t b         = PatternWord(decoder.background, word, k);
        StoreLine(segment, CellAddress(y), static_cast<uint16_t>(((f ^ b) & glyphLine) ^ b));
    }
}

void HeldMosaicOnPlane(uint16_t segment, int word) {
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    if (decoder.drawX < 2) {  // no cell to the left: show the background
        PaintCellOnPlane(segment, decoder.drawX, decoder.background, lines, word);
        return;
    }
    for (int y = lines.first; y < lines.end; ++y)
        CopyBytes(segment, CellAddress(y), segment, static_cast<uint16_t>(CellAddress(y) - 2), 2);
}

void FillRowOnPlane(uint16_t segment, int word) {
    if (decoder.drawX < 0 || decoder.drawX >= kPageRowBytes) return;
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    for (int y = lines.first; y < lines.end; ++y)  // pattern words have two equal bytes
        FillBytes(segment, CellAddress(y), RightByte(PatternWord(decoder.background, word, y)),
                  static_cast<size_t>(kPageRowBytes - decoder.drawX));
}

void PaintCellOnPlane(uint16_t segment, int16_t x, int colour, LineSpan lines, int word) {
    for (int y = lines.first; y < lines.end; ++y)
        StoreLine(segment, static_cast<uint16_t>(displayTables.lineOffset[y] + x),
                  PatternWord(colour, word, y));
}

void ToggleCellOnPlane(uint16_t segment) {
    const LineSpan lines = CellLines(decoder.doubleHeight && !decoder.attributesStale);
    for (int y = lines.first; y < lines.end; ++y)
        for (uint16_t i = 0; i < 2; ++i) {
            const uint16_t at = static_cast<uint16_t>(CellAddress(y) + i);
            PokeByte(segment, at, static_cast<uint8_t>(~PeekByte(segment, at)));
        }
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
