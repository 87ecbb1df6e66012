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

constexpr uint16_t kEgaMemory   = 0xA000;
constexpr uint32_t kScreenBytes = 28000;  // 80 x 350
constexpr uint16_t kGcIndex     = 0x3CE;
constexpr uint16_t kGcData      = 0x3CF;

// Graphics controller registers.
constexpr uint8_t kSetReset       = 0;
constexpr uint8_t kEnableSetReset = 1;
constexpr uint8_t kFunctionSelect = 3;  // bits 3..4: 00 replace, 01 AND, 10 OR, 11 XOR
constexpr uint8_t kModeRegister   = 5;  // bits 0..1: write mode
constexpr uint8_t kBitMask        = 8;

constexpr uint8_t kReplace = 0x00;
constexpr uint8_t kAnd     = 0x08;
constexpr uint8_t kXor     = 0x18;

// One 16-bit OUT: the index to 3CEh, the value to 3CFh.
void Gc(uint8_t index, uint8_t value) { PortOutWord(kGcIndex, static_cast<uint16_t>(index | value << 8)); }

// Every plane from set/reset in `colour`, combined with the latches by `function`.
void SetUpColourWrites(uint8_t colour, uint8_t function) {
    Gc(kSetReset, colour);
    Gc(kEnableSetReset, 0x0F);
    Gc(kFunctionSelect, function);
    Gc(kModeRegister, 0x00);
    Gc(kBitMask, 0xFF);
}

uint16_t CellAddress(int y) { return static_cast<uint16_t>(displayTables.lineOffset[y] + decoder.drawX); }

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
// so that they share one bit-mask write. Lines count from the top of the cell
// in single height. The runs of glyph g are glyphRun[glyphRunStart[g]] up to
// glyphRun[glyphRunStart[g + 1]], packed so that the drawing touches little
// memory.
struct GlyphRun {
    uint8_t first, end, half, width, pixels;
};
GlyphRun glyphRun[256 * 2 * kMaxCellHeight];
uint16_t glyphRunStart[257];

// 0FFh into `width` bytes at `offset` on `lines` scan lines, 80 bytes apart:
// checked against what the planes hold, or, for the fills of a cell that the
// planes are known to hold whole, not checked again.
struct CheckedFill {
    static void Fill(OpenedSegment& planes, uint32_t offset, size_t width, size_t lines) {
        FillBytesStridedAt(planes, offset, 0xFF, width, kPageRowBytes, lines);
    }
};
struct FillWithin {
    static void Fill(OpenedSegment& planes, uint32_t offset, size_t width, size_t lines) {
        FillBytesStridedWithin(planes, offset, 0xFF, width, kPageRowBytes, lines);
    }
};

}  // namespace

void PrepareEgaGlyphs() {
    uint16_t count = 0;
    for (int glyph = 0; glyph < 256; ++glyph) {
        glyphRunStart[glyph] = count;
        GlyphRun* const runs = glyphRun + count;
        for (uint8_t half = 0; half < 2; ++half) {
            for (int line = 0; line < kMaxCellHeight;) {
                const auto pixelsAt = [&](int k) {
                    const uint16_t glyphLine = GlyphLine(static_cast<uint8_t>(glyph), k);
                    return half ? RightByte(glyphLine) : LeftByte(glyphLine);
                };
                const uint8_t pixels = pixelsAt(line);
                int end              = line + 1;
                while (end < kMaxCellHeight && pixelsAt(end) == pixels) ++end;
                const GlyphRun run = {static_cast<uint8_t>(line), static_cast<uint8_t>(end), half, 1, pixels};
                line               = end;
                if (!pixels) continue;
                GlyphRun* left = std::find_if(runs, glyphRun + count, [&](const GlyphRun& r) {
                    return r.first == run.first && r.end == run.end && r.pixels == run.pixels;
                });
                if (half == 1 && left != glyphRun + count) left->width = 2;
                else glyphRun[count++] = run;
            }
        }
        std::stable_sort(runs, glyphRun + count,
                         [](const GlyphRun& a, const GlyphRun& b) { return a.pixels < b.pixels; });
    }
    glyphRunStart[256] = count;
}

// The cell is painted in the background first. Its bytes then all hold the same
// planes, so one read loads the latches for every masked write of the cell, and
// each byte with glyph pixels takes the foreground there: a run of lines with
// the same pixels in one strided fill, under one bit mask.
template <typename Filler>
void GlyphIntoPlanes(uint8_t glyph, LineSpan lines, OpenedSegment& planes, uint32_t cellTop) {
    const bool doubled = decoder.doubleHeight;
    // Kept apart from the decoder and the tables: the writes below may alias them.
    const int top              = lines.first - decoder.drawY;  // the cell's lines on the screen
    const int bottom           = lines.end - decoder.drawY;
    const auto foreground      = static_cast<uint8_t>(decoder.foreground & 0x0F);
    const int lineShift        = doubled ? 1 : 0;  // double height: each glyph line on two scan lines
    const GlyphRun* const runs = glyphRun + glyphRunStart[glyph];
    const GlyphRun* const last = glyphRun + glyphRunStart[glyph + 1];
    SetUpColourWrites(static_cast<uint8_t>(decoder.background & 0x0F), kReplace);
    Filler::Fill(planes, cellTop, 2, static_cast<size_t>(bottom - top));
    if (runs == last) return;
    static_cast<void>(PeekByteAt(planes, cellTop));  // latches: the background
    Gc(kSetReset, foreground);
    PortOut(kGcIndex, kBitMask);  // from here on only the bit mask changes
    uint8_t mask = 0xFF;
    for (const GlyphRun* run = runs; run != last; ++run) {
        const int first = std::max(run->first << lineShift, top);
        const int end   = std::min(run->end << lineShift, bottom);
        if (first >= end) continue;
        if (run->pixels != mask) PortOut(kGcData, mask = run->pixels);
        Filler::Fill(planes, cellTop + static_cast<uint32_t>((first - top) * kPageRowBytes + run->half),
                     run->width, static_cast<size_t>(end - first));
    }
    if (mask != 0xFF) PortOut(kGcData, 0xFF);
}

void EgaDrawGlyph(uint8_t glyph) {
    const LineSpan lines = CellLines(decoder.doubleHeight);
    if (lines.first >= lines.end) return;
    const auto cellTop   = static_cast<uint32_t>(displayTables.lineOffset[lines.first] + decoder.drawX);
    OpenedSegment planes = OpenSegment(kEgaMemory);
    const auto reach     = cellTop + static_cast<uint32_t>((lines.end - lines.first - 1) * kPageRowBytes + 2);
    if (cellTop <= 0xFFFF && SegmentHoldsDevice(planes, reach))
        GlyphIntoPlanes<FillWithin>(glyph, lines, planes, cellTop);
    else GlyphIntoPlanes<CheckedFill>(glyph, lines, planes, cellTop);
    CloseSegment(planes);
}

void EgaDrawHeldMosaic() {
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    if (decoder.drawX < 2) {  // no cell to the left: show the background
        PaintCell(decoder.drawX, decoder.background, lines);
        return;
    }
    SetUpColourWrites(0x0F, kAnd);
    for (int y = lines.first; y < lines.end; ++y)
        CopyBytes(kEgaMemory, CellAddress(y), kEgaMemory, static_cast<uint16_t>(CellAddress(y) - 2), 2);
    Gc(kFunctionSelect, kReplace);
}

void EgaFillRowBackground() {
    if (decoder.drawX < 0 || decoder.drawX >= kPageRowBytes) return;
    const LineSpan lines = CellLines(CursorRowIsDoubleHeight());
    SetUpColourWrites(static_cast<uint8_t>(decoder.background & 0x0F), kReplace);
    FillColumn(decoder.drawX, lines, static_cast<size_t>(kPageRowBytes - decoder.drawX));
}

void EgaPaintLowerCell(int16_t x, int16_t colour) { PaintCell(x, colour, LowerCellLines()); }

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
    FillBytes(kEgaMemory, 0, 0, kScreenBytes);
}

void EgaMoveRowsUp(int16_t limitRow) {
    CopyLines(decoder.drawY, decoder.drawY + cellHeight, (limitRow - decoder.cursorRow) * cellHeight);
    BlankLines(RowLines(limitRow));
}

void EgaMoveRowsDown(int16_t limitRow) {
    CopyLines(decoder.drawY + cellHeight, decoder.drawY, (limitRow - decoder.cursorRow) * cellHeight);
    BlankLines(RowLines(decoder.cursorRow));
}
