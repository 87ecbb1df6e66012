// PLACEHOLDER until the drawing modes land: a drawing table that draws
// nothing and a cell height, so the decoder links. The drawing code's owner
// deletes this file when its own definitions of drawOps and cellHeight land.
#include "terminal/display/draw.h"

namespace {
void NoGlyph(uint8_t) {}
void Nothing() {}
void NoPaint(int16_t, int16_t) {}
void NoMove(int16_t) {}
}  // namespace

DrawOps drawOps   = {NoGlyph, Nothing, Nothing, NoPaint, Nothing, Nothing, NoMove, NoMove};
int16_t cellHeight = 14;
