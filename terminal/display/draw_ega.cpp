// Drawing in EGA mode 10h: four planes at A000h behind the graphics
// controller. A pixel holds the viewdata colour number; the palette maps it
// to the EGA's colour. Colours are written through set/reset; glyph pixels
// through the bit mask, after a read that loads the latches so the other
// pixels of the byte keep their background. Every operation leaves the bit
// mask at FFh and sets the other registers it needs before it writes.
#include <algorithm>

#include "platform/memory.h"
#include "platform/ports.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/draw.h"
#include "terminal/display/draw_modes.h"

namespace {

constexpr uint16_t kEgaMemory = 0xA000;
constexpr uint16_t kGcIndex   = 0x3CE;
constexpr uint16_t kGcData    = 0x3CF;

// Graphics controller registers.
constexpr uint8_t kSetReset       = 0;
constexpr uint8_t kEnableSetReset = 1;
constexpr uint8_t kFunctionSelect = 3;  // bits 3..4: 00 replace, 01 AND, 10 OR, 11 XOR
constexpr uint8_t kModeRegister   = 5;  // bits 0..1: write mode
constexpr uint8_t kBitMask        = 8;

constexpr uint8_t kReplace = 0x00;
constexpr uint8_t kAnd     = 0x08;
constexpr uint8_t kXor     = 0x18;

void Gc(uint8_t index, uint8_t value) {
    PortOut(kGcIndex, index);
    PortOut(kGcData, value);
}

// Every plane from set/reset in `colour`, combined with the latches by `function`.
void SetUpColourWrites(uint8_t colour, uint8_t function) {
    Gc(kSetReset, colour);
    Gc(kEnableSetReset, 0x0F);
    Gc(kFunctionSelect, function);
    Gc(kModeRegister, 0x00);
    Gc(kBitMask, 0xFF);
}

uint16_t CellAddress(int y) {
    return static_cast<uint16_t>(displayTables.lineOffset[y] + decoder.drawX);
}

// Mode 10h lays its scan lines 80 bytes apart, so the bytes of a cell column
// (or the rest of a row) on every line go out in one strided fill.
void FillColumn(int16_t x, LineSpan lines, size_t width) {
    if (lines.first >= lines.end) return;
    FillBytesStrided(kEgaMemory, static_cast<uint16_t>(displayTables.lineOffset[lines.first] + x), 0xFF,
                     width, kPageRowBytes, static_cast<size_t>(lines.end - lines.first));
}

// Reads then writes each byte: the read loads the latches of all four planes.
void LatchedWrite(uint16_t offset) {
    static_cast<void>(PeekByte(kEgaMemory, offset));
    PokeByte(kEgaMemory, offset, 0xFF);
}

void PaintCell(int16_t x, int colour, LineSpan lines) {
    SetUpColourWrites(static_cast<uint8_t>(colour & 0x0F), kReplace);
    FillColumn(x, lines, 2);
}

void BlankLines(LineSpan lines) {
    SetUpColourWrites(0, kReplace);
    BlankScanLines(kEgaMemory, lines);
}

// All four planes copied through the latches: set/reset 15 ANDed with the
// latches gives the latches back, whatever the data written.
void CopyLines(int to, int from, int count) {
    SetUpColourWrites(0x0F, kAnd);
    CopyScanLines(kEgaMemory, to, from, count);
    Gc(kFunctionSelect, kReplace);
}

// A glyph's foreground as runs of lines that have the same pixels in one byte
// column of the cell (half 0 the left byte, 1 the right), or in both when both
// halves have that run (width 2), runs of the same pixels next to each other
// so that they share one bit-mask write.
struct GlyphRun {
    uint8_t first, length, half, width, pixels;
};
struct GlyphRuns {
    uint8_t count;
    GlyphRun run[2 * kMaxCellHeight];
};
GlyphRuns glyphRuns[256];

}  // namespace

void PrepareEgaGlyphs() {
    for (int glyph = 0; glyph < 256; ++glyph) {
        GlyphRuns& runs = glyphRuns[glyph];
        runs.count      = 0;
        for (uint8_t half = 0; half < 2; ++half) {
            for (int line = 0; line < kMaxCellHeight;) {
                const auto pixelsAt = [&](int k) {
                    const uint16_t glyphLine = GlyphLine(static_cast<uint8_t>(glyph), k);
                    return half ? RightByte(glyphLine) : LeftByte(glyphLine);
                };
                const uint8_t pixels = pixelsAt(line);
                int end              = line + 1;
                while (end < kMaxCellHeight && pixelsAt(end) == pixels) ++end;
                const GlyphRun run = {static_cast<uint8_t>(line), static_cast<uint8_t>(end - line), half, 1, pixels};
                line               = end;
                if (!pixels) continue;
                GlyphRun* left = std::find_if(runs.run, runs.run + runs.count, [&](const GlyphRun& r) {
                    return r.first == run.first && r.length == run.length && r.pixels == run.pixels;
                });
                if (half == 1 && left != runs.run + runs.count) left->width = 2;
                else runs.run[runs.count++] = run;
            }
        }
        std::stable_sort(runs.run, runs.run + runs.count,
                         [](const GlyphRun& a, const GlyphRun& b) { return a.pixels < b.pixels; });
    }
}

// The cell is painted in the background first. Its bytes then all hold the same
// planes, so one read loads the latches for every masked write of the cell, and
// each byte with glyph pixels takes the foreground there: a run of lines with
// the same pixels in one strided fill, under one bit mask.
void EgaDrawGlyph(uint8_t glyph) {
    const bool doubled   = decoder.doubleHeight;
    const LineSpan lines = CellLines(doubled);
    if (lines.first >= lines.end) return;
    SetUpColourWrites(static_cast<uint8_t>(decoder.background & 0x0F), kReplace);
    FillColumn(decoder.drawX, lines, 2);
    const GlyphRuns& runs = glyphRuns[glyph];
    if (runs.count == 0) return;
    // Kept apart from the decoder and the tables: the writes below may alias them.
    const int drawY     = decoder.drawY;
    const uint16_t cell = static_cast<uint16_t>(displayTables.lineOffset[lines.first] + decoder.drawX);
    const int scale     = doubled ? 2 : 1;
    static_cast<void>(PeekByte(kEgaMemory, cell));  // latches: the background
    Gc(kSetReset, static_cast<uint8_t>(decoder.foreground & 0x0F));
    PortOut(kGcIndex, kBitMask);  // from here on only the bit mask changes
    uint8_t mask = 0xFF;
    for (const GlyphRun* run = runs.run; run != runs.run + runs.count; ++run) {
        const int first = std::max(drawY + run->first * scale, lines.first);
        const int end   = std::min(drawY + (run->first + run->length) * scale, lines.end);
        if (first >= end) continue;
        if (run->pixels != mask) PortOut(kGcData, mask = run->pixels);
        // Mode 10h lays its scan lines 80 bytes apart.
        const auto at = static_cast<uint16_t>(cell + (first - lines.first) * kPageRowBytes + run->half);
        const int bytes = (end - first) * run->width;
        if (bytes == 1) PokeByte(kEgaMemory, at, 0xFF);  // costs less than a fill of one
        else FillBytesStrided(kEgaMemory, at, 0xFF, run->width, kPageRowBytes, static_cast<size_t>(end - first));
    }
    if (mask != 0xFF) PortOut(kGcData, 0xFF);
}

void EgaDrawHeldMosaic() {
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    if (decoder.drawX < 2) {  // no cell to the left: show the background
        PaintCell(decoder.drawX, decoder.background, lines);
        return;
    }
    SetUpColourWrites(0x0F, kAnd);
    for (int y = lines.first; y < lines.end; ++y)
        CopyBytes(kEgaMemory, CellAddress(y), kEgaMemory, static_cast<uint16_t>(CellAddress(y) - 2),
                  2);
    Gc(kFunctionSelect, kReplace);
}

void EgaFillRowBackground() {
    if (decoder.drawX < 0 || decoder.drawX >= kPageRowBytes) return;
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    SetUpColourWrites(static_cast<uint8_t>(decoder.background & 0x0F), kReplace);
    FillColumn(decoder.drawX, lines, static_cast<size_t>(kPageRowBytes - decoder.drawX));
}

void EgaPaintLowerCell(int16_t x, int16_t colour) {
    PaintCell(x, colour, LowerCellLines());
}

// XOR with set/reset 15 in every plane: colour c becomes 15 - c.
void EgaToggleCursor() {
    const LineSpan lines = CellLines(decoder.doubleHeight && !decoder.attributesStale);
    SetUpColourWrites(0x0F, kXor);
    for (int y = lines.first; y < lines.end; ++y) {
        LatchedWrite(CellAddress(y));
        LatchedWrite(static_cast<uint16_t>(CellAddress(y) + 1));
    }
    Gc(kFunctionSelect, kReplace);
}

// 80 x 350 bytes in colour 0.
void EgaClearGraphicsScreen() {
    SetUpColourWrites(0, kReplace);
    FillBytes(kEgaMemory, 0, 0, 28000);
}

void EgaMoveRowsUp(int16_t limitRow) {
    CopyLines(decoder.drawY, decoder.drawY + cellHeight,
              (limitRow - decoder.cursorRow) * cellHeight);
    BlankLines(RowLines(limitRow));
}

void EgaMoveRowsDown(int16_t limitRow) {
    CopyLines(decoder.drawY + cellHeight, decoder.drawY,
              (limitRow - decoder.cursorRow) * cellHeight);
    BlankLines(RowLines(decoder.cursorRow));
}
