#include "terminal/display/display_tables.h"

#include "platform/memory.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/draw.h"
#include "terminal/display/draw_modes.h"

DisplayTables displayTables;

uint16_t ScanLineOffset(VideoMode mode, int y) {
    switch (mode) {
    case HERC: return static_cast<uint16_t>((y / 4) * 90 + (y % 4) * 8192 + 2);
    case EGA: return static_cast<uint16_t>(y * 80);
    default: return static_cast<uint16_t>((y % 2) * 8192 + (y / 2) * 80);
    }
}

int ScanLineCount(VideoMode mode) { return mode == HERC || mode == EGA ? 350 : 200; }

int CellHeightOf(VideoMode mode) { return mode == HERC || mode == EGA ? 14 : 8; }

LineSpan RowLines(int row) { return ClipLines((row - 1) * cellHeight, cellHeight); }

LineSpan LowerCellLines() { return ClipLines(decoder.drawY + cellHeight, cellHeight); }

bool CursorRowIsDoubleHeight() {
    const int row = decoder.cursorRow;
    return row >= 0 && row <= kPageRows && decoder.doubleHeightRow[row];
}

void BlankScanLines(uint16_t segment, LineSpan lines) {
    for (int y = lines.first; y < lines.end; ++y)
        FillBytes(segment, displayTables.lineOffset[y], 0, kPageRowBytes);
}

void CopyScanLines(uint16_t segment, int to, int from, int count) {
    const bool rising = to < from;
    for (int i = 0; i < count; ++i) {
        const int k = rising ? i : count - 1 - i;
        if (to + k < 0 || from + k < 0 || to + k >= displayTables.scanLines ||
            from + k >= displayTables.scanLines)
            continue;
        CopyBytes(segment, displayTables.lineOffset[to + k], segment, displayTables.lineOffset[from + k],
                  kPageRowBytes);
    }
}
