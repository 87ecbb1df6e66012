// Drawing operations of the display, at the cursor cell (decoder.drawX,
// decoder.drawY) with the decoder's foreground, background, doubleHeight and
// doubleHeightRow. The active mode's row of the table below is installed by
// SetUpDisplayTables; tests may install a recorder of their own.
#pragma once
#include <cstdint>

struct DrawOps {
    void (*drawGlyph)(uint8_t glyph);
    void (*drawHeldMosaic)();
    void (*fillRowBackground)();
    void (*paintLowerCell)(int16_t x, int16_t colour);
    void (*toggleCursor)();
    void (*clearGraphicsScreen)();
    void (*moveRowsUp)(int16_t limitRow);
    void (*moveRowsDown)(int16_t limitRow);
};

extern DrawOps drawOps;
extern int16_t cellHeight;  // 14 (HERC, EGA) or 8 (CGAHR, CGA, PLAN)

inline void DrawGlyph(uint8_t glyph) { drawOps.drawGlyph(glyph); }
inline void DrawHeldMosaic() { drawOps.drawHeldMosaic(); }
inline void FillRowBackground() { drawOps.fillRowBackground(); }
inline void PaintLowerCell(int16_t x, int16_t colour) { drawOps.paintLowerCell(x, colour); }
inline void ToggleCursor() { drawOps.toggleCursor(); }
inline void ClearGraphicsScreen() { drawOps.clearGraphicsScreen(); }
inline void MoveRowsUp(int16_t limitRow) { drawOps.moveRowsUp(limitRow); }
inline void MoveRowsDown(int16_t limitRow) { drawOps.moveRowsDown(limitRow); }
