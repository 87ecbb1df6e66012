#include "terminal/shell/large_letter.h"

#include "terminal/display/fonts.h"
#include "terminal/shell/shell_test_support.h"

namespace {

using LargeLetterTest = ShellTest;

struct GlyphCase {
    const char* what;
    uint16_t lines[kGlyphLines14];
    std::string cells;  // the 20 mosaic codes, row by row
};

std::string Cells(std::string_view keys) {
    std::string cells;
    for (char c : keys) {
        if (c >= 0x20) cells += c;
    }
    return cells;
}

const GlyphCase kGlyphCases[] = {
    {"blank", {}, std::string(20, '\x20')},
    // Pixel column 1 of line 0: the top left sixel of the first cell.
    {"top left", {0x4000}, "\x21" + std::string(19, '\x20')},
    // Pixel column 3 of line 2: bottom right of the first cell, a code from 0x60 up.
    {"bottom right", {0, 0, 0x1000}, "\x60" + std::string(19, '\x20')},
    // Pixel column 15 of line 13: middle right (line 13 = 3 x 4 + 1) of the last cell.
    {"last", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0001}, std::string(19, '\x20') + "\x28"},
    // Even pixel columns are not sampled.
    {"even columns", {0xAAAA, 0xAAAA, 0xAAAA}, std::string(20, '\x20')},
    {"odd columns, full",
     {0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555, 0x5555,
      0x5555},
     std::string(16, '\x7F') + std::string(4, '\x2F')},  // line 14 lies below the glyph
};

TEST(LargeLetterKeys, GlyphPixelsBecomeSixels) {
    for (const GlyphCase& c : kGlyphCases) {
        const std::string keys = LargeLetterKeys(c.lines);
        EXPECT_EQ(c.cells, Cells(keys)) << c.what;
    }
}

TEST(LargeLetterKeys, RowsAreJoinedByCursorMoves) {
    const uint16_t blank[kGlyphLines14] = {};
    const std::string keys              = LargeLetterKeys(blank);
    const std::string row(4, ' ');
    const std::string next = "\b\b\b\b\n";
    EXPECT_EQ(row + next + row + next + row + next + row + next + row + "\v\v\v\v", keys);
    EXPECT_EQ(44u, keys.size());
}

TEST_F(LargeLetterTest, F10ThenADrawsTheLetterAndLeavesTheCursorBesideItsTopRow) {
    settings.localMode = true;
    for (int row = 1; row <= 6; ++row) {
        SetCursor(1, row);
        PutText("\x1BW");  // mosaic white from column 2
    }
    SetCursor(3, 1);
    Press("F10");
    Press("SHIFT-A");
    const std::string out = HandOutToDecoder();
    ASSERT_EQ(44u, out.size());

    const uint8_t* slot = Font14() + 'A' * kGlyphSlotBytes;
    uint16_t lines[kGlyphLines14];
    for (int k = 0; k < kGlyphLines14; ++k)
        lines[k] = static_cast<uint16_t>(slot[2 * k] << 8 | slot[2 * k + 1]);
    EXPECT_EQ(LargeLetterKeys(lines), out);

    const std::string cells = Cells(out);
    EXPECT_NE(std::string(20, ' '), cells) << "the letter has pixels";
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(static_cast<uint8_t>(cells[static_cast<size_t>(4 * i + j)]),
                      pageImage.cells[PageIndex(1 + i, 3 + j)])
                << "cell row " << i << " column " << j;
        }
    }
    EXPECT_EQ(1, decoder.cursorRow);
    EXPECT_EQ(7, decoder.cursorColumn);
}

TEST_F(LargeLetterTest, AnExtendedKeyOrAControlCharacterDrawsAQuestionMark) {
    const uint8_t* slot = Font14() + '?' * kGlyphSlotBytes;
    uint16_t lines[kGlyphLines14];
    for (int k = 0; k < kGlyphLines14; ++k)
        lines[k] = static_cast<uint16_t>(slot[2 * k] << 8 | slot[2 * k + 1]);
    const std::string question = LargeLetterKeys(lines);
    for (const char* key : {"F1", "CTRL-A", "ESC"}) {
        Press("F10");
        Press(key);
        EXPECT_EQ(question, HandedOut()) << key;
        EXPECT_FALSE(settings.localMode) << key << " is used up";
    }
}

}  // namespace
