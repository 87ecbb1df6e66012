// EGA specifics: the palette, colour numbers in the planes, the byte count of
// a clear and the registers left behind.
#include <gtest/gtest.h>

#include "platform/memory.h"
#include "platform/ports.h"
#include "terminal/display/display_test_support.h"

namespace {

class EgaDrawing : public InMode {};

void Gc(uint8_t index, uint8_t value) {
    PortOut(0x3CE, index);
    PortOut(0x3CF, value);
}

uint8_t PlaneByte(int plane, uint16_t offset) {
    Gc(4, static_cast<uint8_t>(plane));  // read map select
    return PeekByte(0xA000, offset);
}

// The colour number of pixel px (0..7) of the byte at offset.
int PixelColour(uint16_t offset, int px) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (PlaneByte(plane, offset) & (0x80 >> px)) colour |= 1 << plane;
    return colour;
}

TEST_P(EgaDrawing, ColourOneShowsEgaRed) {
    decoder.background = 1;
    AtCell(1, 1);
    DrawGlyph(' ');
    EXPECT_EQ(PixelColour(0, 0), 1);
    EXPECT_EQ(Pixel(Frame(), 1, 0, 0), 0xAA0000u);
}

TEST_P(EgaDrawing, PixelsHoldTheViewdataColourNumbers) {
    for (int colour = 0; colour < 8; ++colour) {
        decoder.foreground = static_cast<int16_t>(colour);
        decoder.background = static_cast<int16_t>(7 - colour);
        AtCell(4, colour + 1);
        DrawGlyph(0xB5);  // contiguous left column and bottom right
        const uint16_t top = static_cast<uint16_t>(3 * 14 * 80 + colour * 2);
        EXPECT_EQ(PixelColour(top, 0), colour) << "glyph pixel";
        EXPECT_EQ(PixelColour(static_cast<uint16_t>(top + 1), 0), 7 - colour) << "background pixel";
    }
}

TEST_P(EgaDrawing, PaletteMapsViewdataColoursToTheEgasOwn) {
    const uint32_t expected[8] = {0x000000, 0xAA0000, 0x00AA00, 0xAAAA00,
                                  0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA};
    for (int colour = 0; colour < 8; ++colour) {
        decoder.background = static_cast<int16_t>(colour);
        AtCell(colour + 1, 1);
        DrawGlyph(' ');
        EXPECT_EQ(Pixel(Frame(), 1, decoder.drawY, 0), expected[colour]) << "colour " << colour;
    }
}

TEST_P(EgaDrawing, CursorTurnsColourIntoFifteenMinusIt) {
    decoder.foreground = 1;
    decoder.background = 6;
    AtCell(2, 2);
    DrawGlyph(0xA1);  // contiguous top left
    ToggleCursor();
    const uint16_t at = static_cast<uint16_t>(14 * 80 + 2);
    EXPECT_EQ(PixelColour(at, 0), 14);
    EXPECT_EQ(PixelColour(static_cast<uint16_t>(at + 1), 0), 9);
}

TEST_P(EgaDrawing, EveryOperationLeavesTheBitMaskOpen) {
    // A plain write after each operation must reach all eight pixels of a byte.
    const auto check = [](const char* what) {
        Gc(0, 0x0F);
        Gc(1, 0x0F);
        Gc(3, 0x00);
        PokeByte(0xA000, 27000, 0);
        for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(PlaneByte(plane, 27000), 0xFF) << what;
    };
    AtCell(3, 3);
    DrawGlyph('X');
    check("DrawGlyph");
    AtCell(3, 4);
    DrawHeldMosaic();
    check("DrawHeldMosaic");
    ToggleCursor();
    check("ToggleCursor");
    MoveRowsUp(5);
    check("MoveRowsUp");
    MoveRowsDown(5);
    check("MoveRowsDown");
}

TEST_P(EgaDrawing, ClearWritesColourZeroOverTheFirst28000Bytes) {
    Gc(0, 0x0F);
    Gc(1, 0x0F);
    Gc(3, 0x00);
    Gc(8, 0xFF);
    FillBytes(0xA000, 0, 0, 28008);
    ClearGraphicsScreen();
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(PlaneByte(plane, 0), 0);
        EXPECT_EQ(PlaneByte(plane, 27999), 0);
        EXPECT_EQ(PlaneByte(plane, 28000), 0xFF) << "beyond the 350 lines";
    }
}

INSTANTIATE_TEST_SUITE_P(Ega, EgaDrawing, ::testing::Values(EGA), ModeParamName);

}  // namespace
