#include "pageconv/page_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds a 40-byte row from a text; the rest of the row is spaces.
struct Row {
    uint8_t bytes[kRowBytes];
    explicit Row(std::string_view text) {
        for (int i = 0; i < kRowBytes; ++i)
            bytes[i] = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : 0x20;
    }
};

std::string Convert(std::string_view text, ConversionSettings settings = {}) {
    Row row(text);
    ExpandedState expanded;
    std::string out;
    ConvertRow(row.bytes, settings, expanded, out);
    return out;
}

ConversionSettings Box() { return {}; }
ConversionSettings NoColour() {
    ConversionSettings s;
    s.mode           = ConversionMode::kBlock;
    s.blockCharacter = ' ';
    s.colourOutput   = false;
    return s;
}
ConversionSettings Block(uint8_t c) {
    ConversionSettings s;
    s.mode           = ConversionMode::kBlock;
    s.blockCharacter = c;
    return s;
}
ConversionSettings NoEol() {
    ConversionSettings s;
    s.noEndOfLine = true;
    return s;
}

struct RowCase {
    const char* name;
    std::string row;
    ConversionSettings settings;
    std::string expected;
};

class RowConversion : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowConversion, GivesTheLine) {
    const RowCase& c = GetParam();
    EXPECT_EQ(Convert(c.row, c.settings), c.expected);
}

const std::string kRedMosaic   = "\xD1";
const std::string kNewBg       = "\xDD";
const std::string kAlphaYellow = "\xC3";

INSTANTIATE_TEST_SUITE_P(
    Cases, RowConversion,
    ::testing::Values(
        RowCase{"SpacesGiveEmptyLine", "", Box(), "\r\n"},
        RowCase{"SpacesWithNoEolStillEndWithCrLf", "", NoEol(), "\r\n"},
        RowCase{"LinkRowIsEmpty", "\x01" "ABCDEF", Box(), "\r\n"},
        RowCase{"SixBlanksOnBlackBecomeCursorForward", "      X", Box(), "\x1b[6CX\r\n"},
        RowCase{"FourBlanksStaySpaces", "    X", Box(), "    X\r\n"},
        RowCase{"NationalCharacters", "#[\\]_`{|}~\x7f^", Box(),
                "\x9c<-\xab->#_\xac||3/4\xf6\xfe^\r\n"},
        // Blanks before the new background are black (cursor forward); the cell itself
        // and the blanks after it are painted spaces up to column 40.
        RowCase{"NewBackgroundPaintsToRowEnd", "      " + kAlphaYellow + kNewBg + "AB", Box(),
                "\x1b[6C\x1b[33m \x1b[43m AB" + std::string(30, ' ') + "\x1b[m\r\n"},
        RowCase{"CapitalLetterInMosaicModeIsText", kRedMosaic + "A", Box(), "\x1b[31m A\x1b[m\r\n"},
        // An attribute cell is a blank of its own, written before the next character.
        RowCase{"BoxCharacters", kRedMosaic + "#5n=%'+*\x7f!", Box(),
                "\x1b[31m \xcd\xba\xb9\xcc\xbc\xc9\xbb\xc8\xdb\xb1\x1b[m\r\n"},
        RowCase{"BlockAsterisk", kRedMosaic + "\x7f!", Block('*'), "\x1b[31m **\x1b[m\r\n"},
        RowCase{"BlockDefault", kRedMosaic + "\x7f", Block(0xDB), "\x1b[31m \xdb\x1b[m\r\n"},
        RowCase{"AsciiDropsMosaicsAndEscapesButMapsPound", kRedMosaic + "\x7f#" + "\xC1#", NoColour(),
                "    \x9c\r\n"},
        RowCase{"TrailingBlanksOnBlackDropped", "AB   ", Box(), "AB\r\n"},
        RowCase{"NoEolEndsWithEraseWhenNothingPending", std::string(40, 'x'), NoEol(),
                std::string(40, 'x') + "\x1b[K"}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

TEST(HalfBlockPairs, ShowTheFourSixelsOfAPair) {
    EXPECT_EQ(HalfBlockPairs[0][0], 0x20);
    EXPECT_EQ(HalfBlockPairs[0][1], 0x20);
    EXPECT_EQ(HalfBlockPairs[5][0], 0xDB);
    EXPECT_EQ(HalfBlockPairs[5][1], 0x20);
    EXPECT_EQ(HalfBlockPairs[6][0], 0xDC);
    EXPECT_EQ(HalfBlockPairs[6][1], 0xDF);
    EXPECT_EQ(HalfBlockPairs[15][0], 0xDB);
    EXPECT_EQ(HalfBlockPairs[15][1], 0xDB);
}

TEST(ExpandedMode, PairOfRowsGivesThreeLinesAtSixelResolution) {
    ConversionSettings settings;
    settings.mode        = ConversionMode::kExpanded;
    settings.colourOutput = false;
    // Row A: a full mosaic block; row B: a blank mosaic cell under it, then text.
    Row a("\xD1\x7f");
    Row b("\xD1 Z");
    ExpandedState expanded;
    std::string line1, line2, line3;
    ConvertRow(a.bytes, settings, expanded, line1);
    expanded.phase = 1;
    ConvertRow(b.bytes, settings, expanded, line2);
    expanded.phase = 2;
    ConvertRow(b.bytes, settings, expanded, line3);
    // The attribute cell takes two columns; the block's top and middle sixels fill line 1.
    EXPECT_EQ(line1, "  \xdb\xdb\r\n");
    // Row A's bottom sixels show above row B's blank mosaic cell; text is hidden on line 2.
    EXPECT_EQ(line2, "  \xdf\xdf\r\n");
    EXPECT_EQ(line3, "    Z\r\n");
}

TEST(ExpandedMode, LongLineIsCutAt255) {
    ConversionSettings settings;
    settings.mode = ConversionMode::kExpanded;
    std::string text;
    for (int i = 0; i < 40; ++i) text += static_cast<char>(0xC1 + i % 7);  // 40 colour changes
    Row row(text);
    ExpandedState expanded;
    std::string out;
    ConvertRow(row.bytes, settings, expanded, out);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out.size() - 2, kMaxLineLength);
    EXPECT_EQ(out.substr(out.size() - 2), "\r\n");
}

}  // namespace
