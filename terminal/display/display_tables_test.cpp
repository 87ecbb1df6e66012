// The scan-line address table and the mode tables that SetUpDisplayTables fills.
#include "terminal/display/display_tables.h"

#include <gtest/gtest.h>

#include "terminal/display/display_test_support.h"

namespace {

TEST(ScanLineOffsets, FollowEachModesLayout) {
    struct Case {
        VideoMode mode;
        int y;
        uint16_t offset;
    };
    const Case cases[] = {
        {HERC, 0, 2},       {HERC, 1, 8194},  {HERC, 3, 24578},  {HERC, 4, 92},       {HERC, 349, 16024},
        {CGAHR, 0, 0},      {CGAHR, 1, 8192}, {CGAHR, 2, 80},    {CGAHR, 199, 16112}, {CGA, 198, 7920},
        {PLAN, 199, 16112}, {EGA, 1, 80},     {EGA, 349, 27920},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanLineOffset(c.mode, c.y), c.offset) << ModeName(c.mode) << " line " << c.y;
}

// Every line's 80 page bytes lie in the mode's memory and no two lines share a byte.
TEST(ScanLineOffsets, LinesFitTheMemoryAndNeverOverlap) {
    struct Case {
        VideoMode mode;
        uint32_t memory;
    };
    for (const Case& c :
         {Case{HERC, 32768}, Case{CGAHR, 16384}, Case{CGA, 16384}, Case{PLAN, 16384}, Case{EGA, 28000}}) {
        std::vector<bool> used(c.memory);
        for (int y = 0; y < ScanLineCount(c.mode); ++y)
            for (uint32_t i = 0; i < 80; ++i) {
                const uint32_t at = ScanLineOffset(c.mode, y) + i;
                ASSERT_LT(at, c.memory) << ModeName(c.mode) << " line " << y;
                ASSERT_FALSE(used[at]) << ModeName(c.mode) << " line " << y;
                used[at] = true;
            }
    }
}

class Tables : public InMode {};

TEST_P(Tables, HoldTheModesGeometry) {
    const int lines = TallCells() ? 350 : 200;
    EXPECT_EQ(cellHeight, TallCells() ? 14 : 8);
    EXPECT_EQ(displayTables.scanLines, lines);
    for (int y = 0; y < lines; ++y) ASSERT_EQ(displayTables.lineOffset[y], ScanLineOffset(Mode(), y));
    const VideoFrame frame  = Frame();
    const uint32_t widths[] = {720, 640, 320, 320, 640};
    EXPECT_EQ(frame.width, widths[Mode()]);
    EXPECT_EQ(int(frame.height), lines);
}

TEST_P(Tables, LeavingGraphicsGoesBackToText) {
    EXPECT_TRUE(VideoInGraphicsMode());
    LeaveGraphics();
    EXPECT_FALSE(VideoInGraphicsMode());
}

INSTANTIATE_TEST_SUITE_P(Modes, Tables, ALL_MODES);

}  // namespace
