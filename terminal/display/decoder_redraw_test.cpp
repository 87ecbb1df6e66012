// Redraws end: the bytes a redraw feeds back store what the cells already
// hold, so they start no redraw of their own. Pages whose background codes
// used to set off a chain of redraws are decoded at once, and come out as
// they went in.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "terminal/display/decoder_test_support.h"

namespace {

#define ESC "\x1b"

// A redraw chain would draw without end; stop it as a failure instead of a hang.
constexpr size_t kRunaway = 2'000'000;

void InstallCountingRecorder() {
    InstallRecorder();
    drawOps.drawGlyph = [](uint8_t glyph) {
        if (recorder.calls.size() > kRunaway) {
            std::fprintf(stderr, "drawing does not end: a redraw chain\n");
            std::abort();
        }
        Record(Op::Glyph, glyph);
    };
}

std::string EveryRow(const std::string& row, int rows = kPageRows) {
    std::string page;
    for (int r = 0; r < rows; ++r) page += row;
    return page;
}

struct Chain {
    const char* name;
    bool blackAndWhite;
    std::string page;  // written once after FF, then again over itself from home
};

// 39 cells of text and a background code in column 40, on every row; or a
// row of 20 background codes; or double-height rows whose lower halves end
// in a background code.
const Chain kChains[] = {
    {"new background in column 40, black and white", true,
     EveryRow(ESC "Arow of text that ends in a code......" ESC "]")},
    {"black background in column 40, black and white", true,
     EveryRow(ESC "Brow of text that ends in a code......" ESC "\\")},
    {"new background in column 40, colour", false,
     EveryRow(ESC "Crow of text that ends in a code......" ESC "]")},
    {"twenty background codes in a row", false,
     EveryRow(ESC "]" ESC "A" ESC "]" ESC "B" ESC "]" ESC "C" ESC "]" ESC "D" ESC "]" ESC "E" ESC "]" ESC
                  "F" ESC "]" ESC "G" ESC "]" ESC "A" ESC "]" ESC "B" ESC "]" ESC "C" ESC "]" ESC "D" ESC
                  "]" ESC "E" ESC "]" ESC "F" ESC "]" ESC "G" ESC "]" ESC "A" ESC "]" ESC "B" ESC "]" ESC
                  "C" ESC "]" ESC "D" ESC "]" ESC "E" ESC "]" ESC "F")},
    {"lower halves of double-height rows", false,
     EveryRow(ESC "M" ESC "Adouble height row ending in a code.." ESC "]" ESC
                  "Bthe lower half row ending in a code..." ESC "]",
              kPageRows / 2)},
};

TEST(DecoderRedraw, PagesWrittenOverThemselvesAreDecodedAtOnce) {
    for (const Chain& chain : kChains) {
        SCOPED_TRACE(chain.name);
        StartDecoder();
        settings.blackAndWhite = chain.blackAndWhite;
        InstallCountingRecorder();
        Push("\x0c");
        Push(chain.page);
        PageImage first   = pageImage;
        DecoderState kept = decoder;
        recorder.calls.clear();

        Push("\x1e");
        Push(chain.page);
        EXPECT_EQ(std::memcmp(pageImage.cells, first.cells, kPageBytes), 0);
        EXPECT_EQ(decoder.cursorRow, kept.cursorRow);
        EXPECT_EQ(decoder.cursorColumn, kept.cursorColumn);
        for (int r = 0; r <= kPageRows; ++r) EXPECT_EQ(decoder.doubleHeightRow[r], kept.doubleHeightRow[r]);
        EXPECT_FALSE(decoder.redrawFeeding);
        // Each byte written redraws at most the rest of one row.
        EXPECT_LE(CallsOf(Op::Glyph).size(), size_t{kPageBytes} * (kPageColumns + 1));
    }
}

TEST(DecoderRedraw, RedrawAfterABackgroundCodeReachesColumn40) {
    // The second band takes its colour from the first code of the row and
    // was painted out to column 40 when it was written. Changing that code
    // redraws through the background codes that follow, out to column 40.
    StartDecoder();
    Push("\x0c" ESC "A" ESC "]"
         "abc" ESC "\\" ESC "]"
         "de");
    ASSERT_EQ(decoder.rowLength[1], 9);
    ASSERT_EQ(ScreenAt(1, 40).background, 1);
    Push("\x1e" ESC "C");
    for (int c = 2; c <= 5; ++c) EXPECT_EQ(ScreenAt(1, c).background, 3) << c;
    EXPECT_EQ(ScreenAt(1, 6).background, 0);
    for (int c = 7; c <= 40; ++c) EXPECT_EQ(ScreenAt(1, c).background, 3) << c;
    EXPECT_EQ(ScreenAt(1, 9).glyph, 'e');
    EXPECT_EQ(ScreenAt(1, 9).foreground, 3);
    EXPECT_EQ(decoder.rowLength[1], 40);
    EXPECT_EQ(decoder.cursorColumn, 2);
}

TEST(DecoderRedraw, RemovedBackgroundCodeRepaintsToColumn40) {
    // Writing over a background code at the end of the text: the row length
    // becomes 40 and the background it gave is taken back out to column 40.
    StartDecoder();
    Push("\x0c" ESC "Ahello" ESC "]");
    for (int c = 7; c <= 40; ++c) ASSERT_EQ(ScreenAt(1, c).background, 1) << c;
    SetCursor(7, 1);
    Push("!");
    EXPECT_EQ(decoder.rowLength[1], 40);
    for (int c = 7; c <= 40; ++c) EXPECT_EQ(ScreenAt(1, c).background, 0) << c;
}

}  // namespace
