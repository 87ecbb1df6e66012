// The drawing operations of every mode, checked on the emulated adapters:
// in display memory where the layout is binding, and in the monitor's
// pixels where what matters is what a person sees.
#include <gtest/gtest.h>

#include <vector>

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video/video_test_support.h"
#include "terminal/display/display_test_support.h"
#include "terminal/display/fonts.h"

namespace {

using DrawInMode = InMode;

// Every pixel of a character row across the page, row 25 being the lines below row 24.
std::vector<uint32_t> RowPixels(const VideoFrame& frame, VideoMode mode, int row) {
    std::vector<uint32_t> pixels;
    for (int y = (row - 1) * cellHeight; y < row * cellHeight && y < int(frame.height); ++y)
        for (int column = 1; column <= 40; ++column)
            for (int px = 0; px < 16; ++px) pixels.push_back(CellPixel(frame, mode, column, y, px));
    return pixels;
}

void DrawRow(int row, uint8_t glyph) {
    for (int column = 1; column <= 40; ++column) {
        AtCell(row, column);
        DrawGlyph(glyph);
    }
}

// Distinct rows: each row r holds letters in colour r.
void DrawDistinctRows(int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row) {
        decoder.foreground = static_cast<int16_t>(row % 7 + 1);
        DrawRow(row, static_cast<uint8_t>('A' + row));
    }
    decoder.foreground = 7;
}

TEST_P(DrawInMode, GlyphShowsItsPixelsInForegroundOverBackground) {
    const uint8_t* font = TallCells() ? Font14() : Font8();
    const int step      = Mode() == CGA || Mode() == PLAN ? 2 : 1;  // one pixel per bit pair
    AtCell(3, 5);
    DrawGlyph('R');
    const VideoFrame frame = Frame();
    uint32_t lit           = 0;  // the colour of the R's pixels
    for (int k = 0; k < cellHeight; ++k)
        for (int px = 0; px < 16; ++px) lit = std::max(lit, Pixel(frame, 5, decoder.drawY + k, px));
    ASSERT_NE(lit, 0u);
    for (int k = 0; k < cellHeight; ++k) {
        const uint16_t line = static_cast<uint16_t>(font['R' * 28 + 2 * k] << 8 | font['R' * 28 + 2 * k + 1]);
        for (int px = 0; px < 16; px += step) {
            const bool set = line & (0x8000 >> px);
            EXPECT_EQ(Pixel(frame, 5, decoder.drawY + k, px), set ? lit : 0u)
                << "line " << k << " pixel " << px;
        }
        EXPECT_TRUE(LineIsColour(frame, 4, decoder.drawY + k, 0)) << "left neighbour, line " << k;
        EXPECT_TRUE(LineIsColour(frame, 6, decoder.drawY + k, 0)) << "right neighbour, line " << k;
    }
    EXPECT_TRUE(LineIsColour(frame, 5, decoder.drawY + cellHeight, 0)) << "row below";
}

TEST_P(DrawInMode, DoubleHeightGlyphInRow24FillsTheLastLines) {
    const int first = TallCells() ? 322 : 184;
    const int last  = TallCells() ? 349 : 199;
    AtCell(24, 10);
    decoder.doubleHeight = true;
    DrawGlyph(0xFF);  // contiguous mosaic, every sixel
    const VideoFrame frame = Frame();
    ASSERT_EQ(int(frame.height), last + 1);
    const uint32_t white = Pixel(frame, 10, first, 0);
    EXPECT_NE(white, 0u);
    for (int y = first; y <= last; ++y) EXPECT_TRUE(LineIsColour(frame, 10, y, white)) << "line " << y;
    EXPECT_TRUE(LineIsColour(frame, 10, first - 1, 0)) << "row 23 is left alone";
}

TEST_P(DrawInMode, DoubleHeightDoublesEveryGlyphLine) {
    const uint8_t* font = TallCells() ? Font14() : Font8();
    AtCell(5, 1);
    decoder.doubleHeight = true;
    DrawGlyph('E');
    const VideoFrame frame = Frame();
    for (int k = 0; k < 2 * cellHeight; ++k) {
        const int line    = k / 2;
        const bool barSet = font['E' * 28 + 2 * line] & 0x08;  // pixel 4: the bars of the E
        EXPECT_EQ(Pixel(frame, 1, decoder.drawY + k, 4) != 0, barSet) << "line " << k;
    }
}

TEST_P(DrawInMode, MoveRowsUpOnTheLimitRowOnlyBlanksIt) {
    DrawDistinctRows(4, 6);
    const VideoFrame before = Frame();
    AtCell(5, 1);
    MoveRowsUp(5);
    const VideoFrame after = Frame();
    EXPECT_EQ(RowPixels(after, Mode(), 4), RowPixels(before, Mode(), 4));
    EXPECT_EQ(RowPixels(after, Mode(), 6), RowPixels(before, Mode(), 6));
    const std::vector<uint32_t> row5 = RowPixels(after, Mode(), 5);
    EXPECT_TRUE(std::all_of(row5.begin(), row5.end(), [](uint32_t p) { return p == 0; }));
}

TEST_P(DrawInMode, MoveRowsUpShiftsRowsBelowTheCursorUpToTheLimit) {
    DrawDistinctRows(2, 9);
    const VideoFrame before = Frame();
    AtCell(3, 17);  // the column does not matter: whole rows move
    MoveRowsUp(7);
    const VideoFrame after = Frame();
    for (int row = 3; row < 7; ++row)
        EXPECT_EQ(RowPixels(after, Mode(), row), RowPixels(before, Mode(), row + 1)) << row;
    const std::vector<uint32_t> limit = RowPixels(after, Mode(), 7);
    EXPECT_TRUE(std::all_of(limit.begin(), limit.end(), [](uint32_t p) { return p == 0; }));
    for (int row : {2, 8, 9}) EXPECT_EQ(RowPixels(after, Mode(), row), RowPixels(before, Mode(), row)) << row;
}

TEST_P(DrawInMode, MoveRowsDownShiftsRowsFromTheCursorDownToTheLimit) {
    DrawDistinctRows(2, 9);
    const VideoFrame before = Frame();
    AtCell(3, 1);
    MoveRowsDown(7);
    const VideoFrame after = Frame();
    for (int row = 4; row <= 7; ++row)
        EXPECT_EQ(RowPixels(after, Mode(), row), RowPixels(before, Mode(), row - 1)) << row;
    const std::vector<uint32_t> cursorRow = RowPixels(after, Mode(), 3);
    EXPECT_TRUE(std::all_of(cursorRow.begin(), cursorRow.end(), [](uint32_t p) { return p == 0; }));
    for (int row : {2, 8, 9}) EXPECT_EQ(RowPixels(after, Mode(), row), RowPixels(before, Mode(), row)) << row;
}

TEST_P(DrawInMode, MovingRowsDownFromRow24MovesNothingAndBlanksIt) {
    DrawDistinctRows(23, 24);
    const VideoFrame before = Frame();
    AtCell(24, 1);
    MoveRowsDown(24);
    const VideoFrame after = Frame();
    EXPECT_EQ(RowPixels(after, Mode(), 23), RowPixels(before, Mode(), 23));
    const std::vector<uint32_t> row24 = RowPixels(after, Mode(), 24);
    EXPECT_TRUE(std::all_of(row24.begin(), row24.end(), [](uint32_t p) { return p == 0; }));
}

TEST_P(DrawInMode, HeldMosaicRepeatsTheCellToItsLeft) {
    decoder.foreground = 1;
    decoder.background = 4;
    AtCell(8, 5);
    DrawGlyph(0xB5);  // contiguous: top left, middle left, bottom left, bottom right
    decoder.background = 0;
    AtCell(8, 6);
    DrawHeldMosaic();
    const VideoFrame frame = Frame();
    for (int y = decoder.drawY; y < decoder.drawY + cellHeight; ++y)
        for (int px = 0; px < 16; ++px)
            EXPECT_EQ(Pixel(frame, 6, y, px), Pixel(frame, 5, y, px)) << "line " << y << " pixel " << px;
}

TEST_P(DrawInMode, HeldMosaicInADoubleHeightRowCoversTheRowBelow) {
    decoder.doubleHeight = true;
    AtCell(8, 5);
    DrawGlyph(0xFF);
    decoder.doubleHeightRow[8] = true;
    AtCell(8, 6);
    DrawHeldMosaic();
    const VideoFrame frame = Frame();
    const uint32_t white   = Pixel(frame, 5, decoder.drawY, 0);
    for (int y = decoder.drawY; y < decoder.drawY + 2 * cellHeight; ++y)
        EXPECT_TRUE(LineIsColour(frame, 6, y, white)) << "line " << y;
}

TEST_P(DrawInMode, FillRowBackgroundPaintsFromTheCellToTheEnd) {
    decoder.background = 4;
    DrawRow(12, ' ');  // reference: a row of blue cells
    decoder.background = 0;
    DrawRow(3, 0x7F);
    decoder.background = 4;
    AtCell(3, 10);
    FillRowBackground();
    const VideoFrame frame           = Frame();
    const std::vector<uint32_t> blue = RowPixels(frame, Mode(), 12);
    const std::vector<uint32_t> row3 = RowPixels(frame, Mode(), 3);
    const size_t perLine             = 40 * 16;
    for (int k = 0; k < cellHeight; ++k)
        for (size_t x = 0; x < perLine; ++x) {
            const size_t at = k * perLine + x;
            if (x >= 9 * 16) {
                EXPECT_EQ(row3[at], blue[at]) << "line " << k << " x " << x;
            }
        }
    AtCell(3, 9);  // the cell before keeps its block
    EXPECT_NE(Pixel(frame, 9, decoder.drawY + 3, 4), Pixel(frame, 10, decoder.drawY + 3, 4));
    EXPECT_EQ(RowPixels(frame, Mode(), 4), std::vector<uint32_t>(perLine * cellHeight, 0));
}

TEST_P(DrawInMode, FillRowBackgroundOfADoubleHeightRowCoversTheRowBelow) {
    decoder.background         = 7;
    decoder.doubleHeightRow[3] = true;
    AtCell(3, 1);
    FillRowBackground();
    const VideoFrame frame = Frame();
    const uint32_t white   = Pixel(frame, 1, 0, 0);
    ASSERT_EQ(white, 0u) << "row 1 is untouched";
    for (int y = 2 * cellHeight; y < 4 * cellHeight; ++y)
        for (int column = 1; column <= 40; ++column)
            ASSERT_NE(Pixel(frame, column, y, 0), 0u) << "line " << y << " column " << column;
    EXPECT_TRUE(LineIsColour(frame, 1, 4 * cellHeight, 0));
}

TEST_P(DrawInMode, PaintLowerCellPaintsTheCellOfTheRowBelow) {
    decoder.background = 2;
    AtCell(15, 10);
    DrawGlyph(' ');  // reference: a green cell in row 15
    decoder.background = 0;
    AtCell(5, 1);
    PaintLowerCell(18, 2);  // column 10
    const VideoFrame frame = Frame();
    for (int k = 0; k < cellHeight; ++k)
        for (int px = 0; px < 16; ++px)
            EXPECT_EQ(Pixel(frame, 10, 5 * cellHeight + k, px), Pixel(frame, 10, 14 * cellHeight + k, px))
                << "line " << k;
    for (int k = 0; k < cellHeight; ++k) {
        EXPECT_TRUE(LineIsColour(frame, 10, 4 * cellHeight + k, 0)) << "row 5 itself";
        EXPECT_TRUE(LineIsColour(frame, 9, 5 * cellHeight + k, 0)) << "the cell beside";
    }
}

TEST_P(DrawInMode, ToggleCursorInvertsTheCellAndTogglingAgainRestoresIt) {
    decoder.foreground = 1;
    decoder.background = 4;
    AtCell(6, 20);
    DrawGlyph('W');
    const VideoFrame before = Frame();
    ToggleCursor();
    const VideoFrame shown = Frame();
    for (int y = decoder.drawY; y < decoder.drawY + cellHeight; ++y)
        for (int px = 0; px < 16; ++px)
            EXPECT_NE(Pixel(shown, 20, y, px), Pixel(before, 20, y, px)) << "line " << y << " pixel " << px;
    EXPECT_EQ(RowPixels(shown, Mode(), 7), RowPixels(before, Mode(), 7));
    ToggleCursor();
    EXPECT_EQ(Frame().pixels, before.pixels);
}

TEST_P(DrawInMode, CursorOverDoubleHeightCoversTwoRowsUnlessAttributesAreStale) {
    AtCell(6, 20);
    decoder.doubleHeight    = true;
    const VideoFrame before = Frame();
    ToggleCursor();
    EXPECT_NE(Pixel(Frame(), 20, 7 * cellHeight - 1, 0), Pixel(before, 20, 7 * cellHeight - 1, 0));
    ToggleCursor();
    decoder.attributesStale = true;
    ToggleCursor();
    const VideoFrame stale = Frame();
    EXPECT_NE(Pixel(stale, 20, 6 * cellHeight - 1, 0), 0u);
    EXPECT_EQ(Pixel(stale, 20, 6 * cellHeight, 0), 0u);
}

TEST_P(DrawInMode, ClearGraphicsScreenLeavesEveryPixelBlack) {
    decoder.background = 5;
    for (int row = 1; row <= 25; ++row) DrawRow(row, 0x7F);
    ClearGraphicsScreen();
    const VideoFrame frame = Frame();
    for (uint32_t y = 0; y < frame.height; ++y)
        for (int column = 1; column <= 40; ++column)
            ASSERT_TRUE(LineIsColour(frame, column, int(y), 0)) << "line " << y << " column " << column;
}

// The colours as a person sees them: each viewdata colour shows with its own hue.
// (HERC and CGAHR are monochrome and CGA has four colours: their pattern words are checked below.)
class ColourModes : public InMode {};

TEST_P(ColourModes, ColourCellsShowTheirColour) {
    struct Hue {
        int colour;
        bool red, green, blue;
    };
    const Hue hues[] = {{1, true, false, false}, {2, false, true, false}, {3, true, true, false},
                        {4, false, false, true}, {5, true, false, true},  {6, false, true, true},
                        {7, true, true, true}};
    for (const Hue& hue : hues) {
        decoder.background = static_cast<int16_t>(hue.colour);
        AtCell(hue.colour, 1);
        DrawGlyph(' ');
        const uint32_t rgb = Pixel(Frame(), 1, decoder.drawY, 0);
        const int r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
        EXPECT_EQ(r > 0x80, hue.red) << "colour " << hue.colour << " shows " << std::hex << rgb;
        EXPECT_EQ(g > 0x80, hue.green) << "colour " << hue.colour << " shows " << std::hex << rgb;
        EXPECT_EQ(b > 0x80, hue.blue) << "colour " << hue.colour << " shows " << std::hex << rgb;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawInMode, ALL_MODES);
INSTANTIATE_TEST_SUITE_P(Modes, ColourModes, ::testing::Values(PLAN, EGA), ModeParamName);

// The pattern words in display memory, high byte at the lower address.
class PatternWords : public InMode {};

uint16_t DisplayWord(uint16_t segment, uint16_t offset) {
    return static_cast<uint16_t>(PeekByte(segment, offset) << 8 | PeekByte(segment, offset + 1));
}

TEST_P(PatternWords, EveryColourShowsItsWordsOnEvenAndOddLines) {
    struct Words {
        uint16_t even, odd;
    };
    const Words monochrome[8] = {{0x0000, 0x0000}, {0x1111, 0x4444}, {0xBBBB, 0x6666}, {0xDFDF, 0xFDFD},
                                 {0x1010, 0x0101}, {0x5555, 0xAAAA}, {0xEEEE, 0xBBBB}, {0xFFFF, 0xFFFF}};
    const Words cga[8]        = {{0x0000, 0x0000}, {0x5555, 0x5555}, {0xAAAA, 0xAAAA}, {0xBBBB, 0xEEEE},
                                 {0x1111, 0x4444}, {0x6666, 0x9999}, {0x7777, 0xDDDD}, {0xFFFF, 0xFFFF}};
    // PLAN: plane 0 word, plane 1 word, on every line.
    const Words plan[8]    = {{0x0000, 0x0000}, {0xAAAA, 0x0000}, {0x5555, 0x5555}, {0xFFFF, 0x5555},
                              {0x0000, 0xAAAA}, {0xAAAA, 0xAAAA}, {0x5555, 0xFFFF}, {0xFFFF, 0xFFFF}};
    const Words* table     = Mode() == CGA ? cga : Mode() == PLAN ? plan : monochrome;
    const uint16_t segment = Mode() == HERC ? 0xB000 : 0xB800;
    for (int colour = 0; colour < 8; ++colour) {
        decoder.background = static_cast<int16_t>(colour);
        decoder.foreground = static_cast<int16_t>(7 - colour);
        const int column   = 3 + colour;
        AtCell(2, column);
        DrawGlyph(' ');
        AtCell(3, column);
        decoder.foreground = static_cast<int16_t>(colour);
        DrawGlyph(0xFF);
        for (int row = 2; row <= 3; ++row)
            for (int k = 0; k < cellHeight; ++k) {
                const int y     = (row - 1) * cellHeight + k;
                uint16_t offset = static_cast<uint16_t>((y % 2) * 8192 + (y / 2) * 80 + (column - 1) * 2);
                if (Mode() == HERC)
                    offset = static_cast<uint16_t>((y / 4) * 90 + (y % 4) * 8192 + 2 + (column - 1) * 2);
                const Words& w = table[colour];
                if (Mode() == PLAN) {
                    EXPECT_EQ(DisplayWord(0xB800, offset), w.even)
                        << "plane 0, colour " << colour << " line " << y;
                    EXPECT_EQ(DisplayWord(0xBC00, offset), w.odd)
                        << "plane 1, colour " << colour << " line " << y;
                } else {
                    EXPECT_EQ(DisplayWord(segment, offset), y % 2 ? w.odd : w.even)
                        << "colour " << colour << " line " << y;
                }
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PatternWords, ::testing::Values(HERC, CGAHR, CGA, PLAN), ModeParamName);

TEST_P(PatternWords, GlyphLineGoesHighByteFirst) {
    AtCell(1, 1);
    DrawGlyph(0xA1);  // contiguous top left: 0xFF00 on its lines
    const uint16_t segment = Mode() == HERC ? 0xB000 : 0xB800;
    const uint16_t first   = Mode() == HERC ? 2 : 0;
    EXPECT_EQ(PeekByte(segment, first), 0xFF);
    EXPECT_EQ(PeekByte(segment, static_cast<uint16_t>(first + 1)), 0x00);
}

// The drawing stores straight into the adapter's bytes when the page map
// allows it; through a page map that does not, every byte comes out the same.
TEST_P(PatternWords, StoresThroughAnyPageMapGiveTheSameBytes) {
    const uint32_t window = Mode() == HERC ? 0xB0000 : 0xB8000;
    const auto draw       = [] {
        for (int i = 0; i < 60; ++i) {
            decoder.foreground   = static_cast<int16_t>(i % 8);
            decoder.background   = static_cast<int16_t>(i * 3 % 8);
            decoder.doubleHeight = i % 5 == 0;
            AtCell(1 + i % 23, 1 + i * 7 % 40);
            DrawGlyph(static_cast<uint8_t>(0x21 + i * 37 % 0xDE));
            if (i % 4 == 1) DrawHeldMosaic();
            if (i % 6 == 2) PaintLowerCell(decoder.drawX, decoder.foreground);
            if (i % 9 == 3) FillRowBackground();
            if (i % 7 == 4) ToggleCursor();
        }
    };
    const auto windowBytes = [window] {
        std::vector<uint8_t> bytes(0x8000);
        for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = PeekLinear(window + i);
        return bytes;
    };
    draw();
    const std::vector<uint8_t> straight = windowBytes();
    ASSERT_GE(OpenSegment(static_cast<uint16_t>(window >> 4)).run.bytesSize, displayTables.planeBytes)
        << "the adapter's bytes lie in order";

    PutDisplayMemoryBehindADevice(window,
                                  Mode() == CGA || Mode() == CGAHR ? 0x4000 : 0x8000);  // CGA: 16 KB mirrored
    decoder = DecoderState{};
    draw();
    EXPECT_TRUE(windowBytes() == straight);
}

// Clearing sets the mode's display memory to black, with the byte counts that
// the modes have always used: 32767, not 32768, in HERC and PLAN.
TEST(ClearGraphicsScreen, ClearsTheModesBytesAndNoMore) {
    struct Case {
        VideoMode mode;
        uint16_t segment;
        uint16_t lastCleared;  // offset in segment
        bool lastByteStays;    // the byte after it is left as it was
    };
    const Case cases[] = {
        {HERC, 0xB000, 0x7FFE, true},
        {PLAN, 0xB800, 0x7FFE, true},  // B800:7FFF is plane 1's last byte, BC00:3FFF
        {CGA, 0xB800, 0x3FFF, false},
        {CGAHR, 0xB800, 0x3FFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ModeName(c.mode));
        StartMachineWith(AdapterFor(c.mode));
        settings.videoMode = c.mode;
        EnterGraphics();
        SetUpDisplayTables();
        FillBytes(c.segment, 0, 0xA5, 0x8000);
        ClearGraphicsScreen();
        for (uint32_t offset = 0; offset <= c.lastCleared; ++offset)
            ASSERT_EQ(PeekByte(c.segment, static_cast<uint16_t>(offset)), 0) << "offset " << offset;
        if (c.lastByteStays) {
            EXPECT_EQ(PeekByte(c.segment, static_cast<uint16_t>(c.lastCleared + 1)), 0xA5);
        }
        MachineStop();
    }
}

}  // namespace
