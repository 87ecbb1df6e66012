#include "pageconv/page_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/console.h"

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
        RowCase{"LinkRowIsEmpty", "\001ABCDEF", Box(), "\r\n"},
        RowCase{"SixBlanksOnBlackBecomeCursorForward", "      X", Box(), "\x1b[6CX\r\n"},
        RowCase{"FourBlanksStaySpaces", "    X", Box(), "    X\r\n"},
        RowCase{"NationalCharacters", "#[\\]_`{|}~\x7f^", Box(), "\x9c<-\xab->#_\xac||3/4\xf6\xfe^\r\n"},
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
    settings.mode         = ConversionMode::kExpanded;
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

// UTF-8 output (-U): the sextants cover every pattern of six sixels once,
// in the order of the sixel value, beside the space and the three block elements.
TEST(SextantCharacter, GivesEachPatternItsOwnCharacter) {
    EXPECT_EQ(SextantCharacter(0x00), 0x0020u);
    EXPECT_EQ(SextantCharacter(0x15), 0x258Cu);  // left half: sixels 1, 3, 5
    EXPECT_EQ(SextantCharacter(0x2A), 0x2590u);  // right half
    EXPECT_EQ(SextantCharacter(0x3F), 0x2588u);
    EXPECT_EQ(SextantCharacter(0x01), 0x1FB00u);  // BLOCK SEXTANT-1
    EXPECT_EQ(SextantCharacter(0x02), 0x1FB01u);  // BLOCK SEXTANT-2
    EXPECT_EQ(SextantCharacter(0x14), 0x1FB13u);  // BLOCK SEXTANT-35
    EXPECT_EQ(SextantCharacter(0x16), 0x1FB14u);  // BLOCK SEXTANT-235
    EXPECT_EQ(SextantCharacter(0x2B), 0x1FB28u);  // BLOCK SEXTANT-1246
    EXPECT_EQ(SextantCharacter(0x3E), 0x1FB3Bu);  // BLOCK SEXTANT-23456
    std::set<uint32_t> sextants;
    uint32_t previous = 0;
    for (uint8_t sixels = 1; sixels < 0x3F; ++sixels) {
        const uint32_t c = SextantCharacter(sixels);
        if (sixels == 0x15 || sixels == 0x2A) continue;
        EXPECT_GT(c, previous) << int(sixels);
        previous = c;
        sextants.insert(c);
    }
    EXPECT_EQ(sextants.size(), 60u);
    EXPECT_EQ(*sextants.begin(), 0x1FB00u);
    EXPECT_EQ(*sextants.rbegin(), 0x1FB3Bu);
}

std::string Utf8(std::initializer_list<uint32_t> codePoints) {
    std::string out;
    for (const uint32_t c : codePoints) AppendCodePointAsUtf8(c, out);
    return out;
}

ConversionSettings InUtf8(ConversionSettings settings) {
    settings.utf8 = true;
    return settings;
}

ConversionSettings Expanded(bool colour) {
    ConversionSettings s;
    s.mode         = ConversionMode::kExpanded;
    s.colourOutput = colour;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, RowConversion,
    ::testing::Values(
        // Each mosaic as its sextant, the ones the box table drew as lines too.
        RowCase{"MosaicsAsSextants", kRedMosaic + "!#5j\x7f  p", InUtf8(Box()),
                "\x1b[31m " + Utf8({0x1FB00, 0x1FB02, 0x258C, 0x2590, 0x2588}) + "  " + Utf8({0x1FB2D}) +
                    "\x1b[m\r\n"},
        RowCase{"TextCharactersInTheirUnicodeForms", "#\\{~\x7f[A", InUtf8(Box()),
                Utf8({0xA3, 0xBD, 0xBC, 0xF7, 0x25A0}) + "<-A\r\n"},
        RowCase{"BlockCharacter", kRedMosaic + "\x7f!", InUtf8(Block(0xDB)),
                "\x1b[31m " + Utf8({0x2588, 0x2588}) + "\x1b[m\r\n"},
        RowCase{"ChosenBlockCharacterOfCodePage437", kRedMosaic + "!", InUtf8(Block(0xB1)),
                "\x1b[31m " + Utf8({0x2592}) + "\x1b[m\r\n"},
        RowCase{"HalfBlocksOfTheExpandedMode", kRedMosaic + "\x7f%", InUtf8(Expanded(false)),
                "  " + Utf8({0x2588, 0x2588, 0x2588}) + " \r\n"}),
    [](const ::testing::TestParamInfo<RowCase>& param) { return std::string(param.param.name); });

std::vector<uint8_t> RandomPageFile(uint32_t seed, size_t rows) {
    std::mt19937 random(seed);
    std::vector<uint8_t> file(rows * kRowBytes);
    for (uint8_t& b : file) b = static_cast<uint8_t>(random());
    return file;
}

// Without mosaics shown as sextants (block and expanded mode, or box mode on
// pages without mosaics) the UTF-8 text is the code page 437 text, character
// for character, with the escape sequences as they are.
TEST(Utf8Output, IsTheSameTextInUnicode) {
    std::vector<ConversionSettings> all = {Block(0xDB), Block('*'), NoColour(), Expanded(true),
                                           Expanded(false)};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        const std::vector<uint8_t> file = RandomPageFile(seed, 48);
        for (const ConversionSettings& settings : all) {
            std::string expected;
            AppendCp437AsUtf8(ConvertPageText(file, settings), false, expected);
            EXPECT_EQ(ConvertPageText(file, InUtf8(settings)), expected) << seed;
        }
        std::vector<uint8_t> text = file;
        for (uint8_t& b : text)
            if (b >= 0xD0 && b <= 0xDF) b = 0xC3;  // no mosaic colour: no mosaics
        std::string expected;
        AppendCp437AsUtf8(ConvertPageText(text, Box()), false, expected);
        EXPECT_EQ(ConvertPageText(text, InUtf8(Box())), expected) << seed;
    }
}

// A file given in pieces of whole rows converts as the whole file, also where
// a piece ends inside a pair of the expanded mode; a trailing part row is ignored.
TEST(ConvertRows, PiecesOfWholeRowsGiveTheTextOfTheWholeFile) {
    std::vector<uint8_t> file                 = RandomPageFile(7, 29);
    const std::vector<ConversionSettings> all = {Box(), Expanded(true), InUtf8(Box())};
    for (const ConversionSettings& settings : all) {
        const std::string whole = ConvertPageText(file, settings);
        for (size_t piece : {1u, 2u, 3u, 5u, 24u}) {
            ExpandedState expanded;
            std::string out;
            for (size_t at = 0; at < file.size(); at += piece * kRowBytes) {
                const size_t size = std::min(piece * kRowBytes, file.size() - at);
                ConvertRows(file.data() + at, size, settings, expanded, out);
            }
            EXPECT_EQ(out, whole) << piece;
        }
        std::vector<uint8_t> longer = file;
        longer.insert(longer.end(), {0xC1, 'A', 'B'});
        EXPECT_EQ(ConvertPageText(longer, settings), whole);
    }
    // 29 rows in expanded mode: 14 pairs of three lines and the last row's first line.
    const std::vector<uint8_t> text(29 * kRowBytes, 'A');
    const std::string lines = ConvertPageText(text, Expanded(false));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 14 * 3 + 1);
}

}  // namespace
