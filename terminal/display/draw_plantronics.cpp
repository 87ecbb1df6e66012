// Drawing in PLAN: two planes in the CGA layout, plane 0 at B800h and plane 1
// at BC00h. Word 0 of a colour's pattern goes to plane 0 and word 1 to plane 1
// on every line, which gives the sixteen colours of the ColorPlus.
#include "platform/memory.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/draw_modes.h"

namespace {
constexpr uint16_t kPlane0 = 0xB800;
constexpr uint16_t kPlane1 = 0xBC00;
}  // namespace

void PlantronicsDrawGlyph(uint8_t glyph) {
    GlyphOnPlane(kPlane0, glyph, 0);
    GlyphOnPlane(kPlane1, glyph, 1);
}

void PlantronicsDrawHeldMosaic() {
    HeldMosaicOnPlane(kPlane0, 0);
    HeldMosaicOnPlane(kPlane1, 1);
}

void PlantronicsFillRowBackground() {
    FillRowOnPlane(kPlane0, 0);
    FillRowOnPlane(kPlane1, 1);
}

void PlantronicsPaintLowerCell(int16_t x, int16_t colour) {
    PaintCellOnPlane(kPlane0, x, colour, LowerCellLines(), 0);
    PaintCellOnPlane(kPlane1, x, colour, LowerCellLines(), 1);
}

void PlantronicsToggleCursor() {
    ToggleCellOnPlane(kPlane0);
    ToggleCellOnPlane(kPlane1);
}

// 32767 bytes from B800:0000 reach through both planes; the last byte of plane 1 stays.
void PlantronicsClearGraphicsScreen() { FillBytes(kPlane0, 0, 0, 32767); }

void PlantronicsMoveRowsUp(int16_t limitRow) {
    MoveRowsUpOnPlane(kPlane0, limitRow);
    MoveRowsUpOnPlane(kPlane1, limitRow);
}

void PlantronicsMoveRowsDown(int16_t limitRow) {
    MoveRowsDownOnPlane(kPlane0, limitRow);
    MoveRowsDownOnPlane(kPlane1, limitRow);
}
