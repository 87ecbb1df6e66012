#include "terminal/display/fonts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

extern const unsigned char font14Text[];
extern const unsigned long font14Text_size;
extern const unsigned char font8Text[];
extern const unsigned long font8Text_size;

namespace {

struct FontUnderTest {
    const char* name;
    const unsigned char* text;
    const unsigned long* size;
    int lines;
    const uint8_t* (*table)();
};
const FontUnderTest kFonts[] = {
    {"14-line", font14Text, &font14Text_size, kFont14Lines, Font14},
    {"8-line", font8Text, &font8Text_size, kFont8Lines, Font8},
};

uint16_t Line(const uint8_t* table, int glyph, int line) {
    return static_cast<uint16_t>(table[glyph * 28 + 2 * line] << 8 | table[glyph * 28 + 2 * line + 1]);
}

// The glyphs drawn as pixel art: all but the empty glyph 0 and the mosaics.
bool IsArtGlyph(int glyph) { return glyph >= 0x01 && glyph <= 0x7F; }

TEST(Fonts, ArtHoldsEveryGlyphBelowTheMosaicsAndNothingElse) {
    for (const FontUnderTest& font : kFonts) {
        SCOPED_TRACE(font.name);
        std::vector<uint8_t> table(kFontBytes);
        bool present[256] = {};
        std::string error;
        ASSERT_TRUE(ParseGlyphArt({reinterpret_cast<const char*>(font.text), *font.size}, font.lines,
                                  table.data(), present, &error))
            << error;
        for (int glyph = 0; glyph < 256; ++glyph)
            EXPECT_EQ(present[glyph], IsArtGlyph(glyph)) << "glyph " << std::hex << glyph;
    }
}

// The 8-line font is shown as 8 x 8 pixels in the 2-bit modes: each pixel a pair of equal bits,
// and nothing below line 8 of the slot.
TEST(Fonts, EightLineGlyphsAreBitPairsInEightLines) {
    const uint8_t* table = Font8();
    for (int glyph = 0; glyph < 256; ++glyph) {
        for (int line = 0; line < 8; ++line) {
            const uint16_t value = Line(table, glyph, line);
            EXPECT_EQ((value & 0xAAAA) >> 1, value & 0x5555)
                << "glyph " << std::hex << glyph << " line " << std::dec << line;
        }
        for (int byte = 16; byte < 28; ++byte) EXPECT_EQ(table[glyph * 28 + byte], 0) << glyph;
    }
}

// Text strokes in the 14-line font are at least 2 pixels wide: no lone pixel in a line.
TEST(Fonts, FourteenLineStrokesAreTwoPixelsWide) {
    const uint8_t* table = Font14();
    for (int glyph = 0; glyph < 0x80; ++glyph)
        for (int line = 0; line < 14; ++line) {
            const uint32_t value = Line(table, glyph, line);
            const uint32_t lone  = value & ~(value << 1) & ~(value >> 1);
            EXPECT_EQ(lone, 0u) << "glyph " << std::hex << glyph << " line " << std::dec << line;
        }
}

// Every glyph but the space shows something, and no two are drawn alike.
TEST(Fonts, GlyphsAreVisibleAndDistinct) {
    for (const FontUnderTest& font : kFonts) {
        SCOPED_TRACE(font.name);
        const uint8_t* table = font.table();
        std::set<std::vector<uint8_t>> seen;
        for (int glyph = 0; glyph < 0x80; ++glyph) {
            if (!IsArtGlyph(glyph)) continue;
            std::vector<uint8_t> slot(table + glyph * 28, table + glyph * 28 + 28);
            const bool empty = std::all_of(slot.begin(), slot.end(), [](uint8_t b) { return b == 0; });
            EXPECT_EQ(empty, glyph == 0x20) << "glyph " << std::hex << glyph;
            EXPECT_TRUE(seen.insert(slot).second) << "glyph " << std::hex << glyph << " repeats another";
        }
        for (int byte = 0; byte < 28; ++byte) EXPECT_EQ(table[byte], 0) << "glyph 0 is empty";
    }
}

// Glyph 0x7F is a solid block a little smaller than the cell.
TEST(Fonts, BlockIsSolidAndInsideTheCell) {
    for (const FontUnderTest& font : kFonts) {
        SCOPED_TRACE(font.name);
        const uint8_t* table = font.table();
        int firstLine = -1, lastLine = -1;
        uint16_t shape = 0;
        for (int line = 0; line < font.lines; ++line) {
            const uint16_t value = Line(table, 0x7F, line);
            if (!value) continue;
            if (firstLine < 0) shape = value, firstLine = line;
            EXPECT_EQ(value, shape) << "line " << line;
            lastLine = line;
        }
        ASSERT_GE(firstLine, 0);
        const int height = lastLine - firstLine + 1;
        EXPECT_GE(height, font.lines - 2);
        EXPECT_LT(height * 16, font.lines * 16 + 16 - 2);  // not the whole cell
        EXPECT_GE(std::popcount(shape), 12);               // contiguous and nearly full width
        EXPECT_EQ(std::popcount(static_cast<uint16_t>(shape >> std::countr_zero(shape))),
                  std::popcount(shape));
    }
}

// The sixel layout, line by line, for both fonts and styles.
TEST(Fonts, MosaicsFollowTheSixelLayout) {
    struct Case {
        uint8_t glyph;
        int fontLines;
        std::vector<uint16_t> lines;
    };
    const Case cases[] = {
        // contiguous top left only
        {0xA1, 14, {0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // contiguous, all six
        {0xFF, 14, std::vector<uint16_t>(14, 0xFFFF)},
        // contiguous middle right and bottom right
        {0xE8, 14, {0, 0, 0, 0, 0, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF, 0x00FF}},
        // separated, all six: gaps after each band and at the right of each sixel
        {0xDF,
         14,
         {0xFEFE, 0xFEFE, 0xFEFE, 0xFEFE, 0, 0xFEFE, 0xFEFE, 0xFEFE, 0, 0xFEFE, 0xFEFE, 0xFEFE, 0xFEFE, 0}},
        // separated top right and bottom left
        {0x92, 14, {0x00FE, 0x00FE, 0x00FE, 0x00FE, 0, 0, 0, 0, 0, 0xFE00, 0xFE00, 0xFE00, 0xFE00, 0}},
        {0xA1, 8, {0xFF00, 0xFF00, 0xFF00, 0, 0, 0, 0, 0}},
        {0xFF, 8, std::vector<uint16_t>(8, 0xFFFF)},
        {0x8C, 8, {0, 0, 0, 0xFCFC, 0, 0, 0, 0}},  // separated middle pair
        {0xDF, 8, {0xFCFC, 0xFCFC, 0, 0xFCFC, 0, 0xFCFC, 0xFCFC, 0}},
        {0xC0, 8, {0, 0, 0, 0, 0, 0x00FC, 0x00FC, 0}},  // separated bottom right (bit 6)
        {0x80, 14, std::vector<uint16_t>(14, 0)},
    };
    for (const Case& c : cases)
        for (int line = 0; line < c.fontLines; ++line)
            EXPECT_EQ(MosaicGlyphLine(c.glyph, line, c.fontLines), c.lines[line])
                << "glyph " << std::hex << int(c.glyph) << " in " << std::dec << c.fontLines
                << "-line font, line " << line;
}

TEST(Fonts, TablesHoldTheMosaicsByRule) {
    for (const FontUnderTest& font : kFonts)
        for (int glyph = 0x80; glyph < 0x100; ++glyph)
            for (int line = 0; line < font.lines; ++line)
                ASSERT_EQ(Line(font.table(), glyph, line),
                          MosaicGlyphLine(static_cast<uint8_t>(glyph), line, font.lines))
                    << font.name << " glyph " << std::hex << glyph;
}

TEST(Fonts, GlyphLinesAreStoredHighByteFirst) {
    const std::string art = "glyph 41\n##..............\n" + std::string(7, '\n') +
                            std::string("................\n") +
                            "................\n"
                            "................\n................\n................\n"
                            "................\n..............##\n";
    std::vector<uint8_t> table(kFontBytes);
    bool present[256] = {};
    std::string error;
    ASSERT_TRUE(ParseGlyphArt(art, 8, table.data(), present, &error)) << error;
    EXPECT_EQ(table[0x41 * 28 + 0], 0xC0);
    EXPECT_EQ(table[0x41 * 28 + 1], 0x00);
    EXPECT_EQ(table[0x41 * 28 + 14], 0x00);
    EXPECT_EQ(table[0x41 * 28 + 15], 0x03);
}

TEST(Fonts, MalformedArtIsRefusedWithItsLine) {
    const std::string blank = "................\n";
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += blank;
    struct Case {
        const char* what;
        std::string art;
        const char* error;
    };
    const Case cases[] = {
        {"pixel neither # nor .", "glyph 41\n" + blank.substr(0, 15) + "x\n" + eight, "line 2:"},
        {"short line", "glyph 41\n...............\n" + eight, "line 2:"},
        {"too many lines", "glyph 41\n" + eight + blank, "line 10:"},
        {"too few lines", "glyph 41\n" + blank + "glyph 42\n" + eight, "line 3:"},
        {"last glyph short", "glyph 41\n" + blank, "too few"},
        {"mosaic code", "glyph 80\n" + eight, "line 1:"},
        {"code zero", "glyph 00\n" + eight, "line 1:"},
        {"given twice", "glyph 41\n" + eight + "glyph 41\n" + eight, "line 10:"},
        {"pixels first", blank, "line 1:"},
        {"no hex code", "glyph 4G\n" + eight, "line 1:"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> table(kFontBytes);
        bool present[256] = {};
        std::string error;
        EXPECT_FALSE(ParseGlyphArt(c.art, 8, table.data(), present, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Fonts, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
    std::string art = "; a comment\r\n\r\nglyph 7F block\r\n";
    for (int i = 0; i < 8; ++i) art += "################\r\n";
    std::vector<uint8_t> table(kFontBytes);
    bool present[256] = {};
    std::string error;
    ASSERT_TRUE(ParseGlyphArt(art, 8, table.data(), present, &error)) << error;
    EXPECT_TRUE(present[0x7F]);
    EXPECT_EQ(table[0x7F * 28 + 15], 0xFF);
}

}  // namespace
