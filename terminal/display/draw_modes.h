// The drawing operations of each mode, gathered into the rows of the mode
// table by SetUpDisplayTables. HERC, CGAHR and CGA share the pattern
// operations (one 16-bit store per scan line); PLAN writes two planes; EGA
// goes through the graphics controller.
#pragma once
#include <cstdint>

#include "terminal/display/decoder_state.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/draw.h"

void PatternDrawGlyph(uint8_t glyph);
void PatternDrawHeldMosaic();
void PatternFillRowBackground();
void PatternPaintLowerCell(int16_t x, int16_t colour);
void PatternToggleCursor();
void PatternMoveRowsUp(int16_t limitRow);
void PatternMoveRowsDown(int16_t limitRow);
void HerculesClearGraphicsScreen();
void CgaClearGraphicsScreen();

void PlantronicsDrawGlyph(uint8_t glyph);
void PlantronicsDrawHeldMosaic();
void PlantronicsFillRowBackground();
void PlantronicsPaintLowerCell(int16_t x, int16_t colour);
void PlantronicsToggleCursor();
void PlantronicsClearGraphicsScreen();
void PlantronicsMoveRowsUp(int16_t limitRow);
void PlantronicsMoveRowsDown(int16_t limitRow);

// Works out from the active font how each glyph's foreground goes out (SetUpDisplayTables).
void PrepareEgaGlyphs();
void EgaDrawGlyph(uint8_t glyph);
void EgaDrawHeldMosaic();
void EgaFillRowBackground();
void EgaPaintLowerCell(int16_t x, int16_t colour);
void EgaToggleCursor();
void EgaClearGraphicsScreen();
void EgaMoveRowsUp(int16_t limitRow);
void EgaMoveRowsDown(int16_t limitRow);

// Shared by the modes: the scan lines a cell operation covers, clipped to the table.
struct LineSpan {
    int first, end;  // scan lines first .. end - 1
};
inline LineSpan ClipLines(int first, int count) {
    int end = first + count;
    if (first < 0) first = 0;
    if (end > displayTables.scanLines) end = displayTables.scanLines;
    if (end < first) end = first;
    return {first, end};
}
// The cursor cell's row: cellHeight lines, or twice that when doubled.
inline LineSpan CellLines(bool doubled) {
    return ClipLines(decoder.drawY, doubled ? 2 * cellHeight : cellHeight);
}
// The lines of character row `row` (1-based; row 25 is the lower half of a double-height row 24).
LineSpan RowLines(int row);
// The lines of the cell below the cursor cell (the lower half of a double-height row).
LineSpan LowerCellLines();
// True when the cursor row is marked as a double-height row.
bool CursorRowIsDoubleHeight();
// The page bytes of scan lines set to 0, and of `count` scan lines copied from
// line `from` on to line `to` on: in rising order when moving up, falling order
// when moving down, so no line is overwritten before it is copied; lines
// outside the table are skipped. In one segment; the EGA sets its graphics
// controller up first.
void BlankScanLines(uint16_t segment, LineSpan lines);
void CopyScanLines(uint16_t segment, int to, int from, int count);

// One plane in the CGA or Hercules layout at `segment`. `word` picks the pattern
// word of each colour: 0 or 1 for a Plantronics plane, kWordByParity for the
// even/odd dither of the pattern modes.
constexpr int kWordByParity = -1;
void GlyphOnPlane(uint16_t segment, uint8_t glyph, int word);
void HeldMosaicOnPlane(uint16_t segment, int word);
void FillRowOnPlane(uint16_t segment, int word);
void PaintCellOnPlane(uint16_t segment, int16_t x, int colour, LineSpan lines, int word);
void ToggleCellOnPlane(uint16_t segment);
void MoveRowsUpOnPlane(uint16_t segment, int16_t limitRow);
void MoveRowsDownOnPlane(uint16_t segment, int16_t limitRow);
