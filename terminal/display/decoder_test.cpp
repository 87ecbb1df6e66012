// Golden cases: bytes pushed into the decoder, and what the page, the cursor
// and the attributes hold afterwards. Each case is also delivered in two
// writes split at every point.
#include <gtest/gtest.h>

#include "platform/speaker.h"
#include "terminal/display/decoder_test_support.h"

namespace {

#define ESC "\x1b"

struct Golden {
    const char* name;
    std::string input;
    std::vector<std::pair<int, std::string>> rows;  // row, stored text (others blank)
    int cursorRow, cursorColumn;
    std::string attributes;  // AttributeSummary() at the end; empty: not checked
};

const std::vector<Golden> kGolden = {
    {"plain text", "\x0cHello", {{1, "Hello"}}, 1, 6, "fg=7 bg=0 alpha hold=0"},
    {"attribute stored as 0x80 + x", "\x0c" ESC "AX", {{1, ESC "AX"}}, 1, 3, "fg=1 bg=0 alpha hold=0"},
    {"mosaic colour", "\x0c" ESC "Qab", {{1, ESC "Qab"}}, 1, 4, "fg=1 bg=0 mosaic hold=0"},
    {"separated then contiguous",
     "\x0c" ESC "R" ESC "Za" ESC "Yb",
     {{1, ESC "R" ESC "Za" ESC "Yb"}},
     1,
     6,
     ""},
    {"escape escape does nothing", "\x0c" ESC ESC "A", {{1, "A"}}, 1, 2, "fg=7 bg=0 alpha hold=0"},
    {"new background takes the foreground",
     "\x0c" ESC "C" ESC "]x",
     {{1, ESC "C" ESC "]x"}},
     1,
     4,
     "fg=3 bg=3 alpha hold=0"},
    {"black background",
     "\x0c" ESC "C" ESC "]" ESC "\\x",
     {{1, ESC "C" ESC "]" ESC "\\x"}},
     1,
     5,
     "fg=3 bg=0 alpha hold=0"},
    {"conceal hides in the background",
     "\x0c" ESC "D" ESC "]" ESC "Gz" ESC "Xs",
     {{1, ESC "D" ESC "]" ESC "Gz" ESC "Xs"}},
     1,
     7,
     "fg=4 bg=4 alpha hold=0"},
    {"flash is stored and ignored", "\x0c" ESC "Hx", {{1, ESC "Hx"}}, 1, 3, "fg=7 bg=0 alpha hold=0"},
    {"CR goes to column 1 and marks stale", "\014abc\r", {{1, "abc"}}, 1, 1, "fg=7 bg=0 alpha hold=0 stale"},
    {"CR LF", "\014ab\r\ncd", {{1, "ab"}, {2, "cd"}}, 2, 3, ""},
    {"LF keeps the column", "\014abc\n", {{1, "abc"}}, 2, 4, ""},
    {"LF on row 24 goes to row 1", "\x0c\013ab\n", {{24, "ab"}}, 1, 3, ""},
    {"VT on row 1 goes to row 24", "\x0c\x0b", {}, 24, 1, ""},
    {"BS from home goes to row 24 column 40", "\x0c\x08", {}, 24, 40, ""},
    {"HT moves without storing", "\x0c\x09\x09x", {{1, "  x"}}, 1, 4, ""},
    {"RS goes home", "\014abc\x1ez", {{1, "zbc"}}, 1, 2, ""},
    {"40 characters wrap to the next row",
     "\0140123456789012345678901234567890123456789A",
     {{1, "0123456789012345678901234567890123456789"}, {2, "A"}},
     2,
     2,
     ""},
    {"column 40 of row 24 wraps to home",
     "\x0c\0130123456789012345678901234567890123456789",
     {{24, "0123456789012345678901234567890123456789"}},
     1,
     1,
     ""},
    {"unknown controls do nothing", std::string("\014a\x00\x07\x0e\x0f\005b", 9), {{1, "ab"}}, 1, 3, ""},
    {"FF clears the page", "\014abc\r\ndef\x0c", {}, 1, 1, "fg=7 bg=0 alpha hold=0"},
    {"ESC with a control gives a local command: ESC BS deletes",
     "\014abcd\x1e\x09" ESC "\x08",
     {{1, "acd"}},
     1,
     2,
     ""},
    {"ESC HT inserts a space", "\014abcd\x1e\x09" ESC "\x09", {{1, "a bcd"}}, 1, 2, ""},
    {"CAN clears the row and keeps the column",
     "\014abc\r\ndefgh\x08\x08\x18",
     {{1, "abc"}},
     2,
     4,
     "fg=7 bg=0 alpha hold=0"},
    {"CAN after new background and ERV is refused",
     "\x0c" ESC "A" ESC "]ERV\x18",
     {{1, ESC "A" ESC "]ERV"}},
     1,
     6,
     ""},
    {"CAN after new background and ERVX clears", "\x0c" ESC "A" ESC "]ERVX\x18", {}, 1, 7, ""},
    {"CAN after ERV without new background clears", "\x0c" ESC "A" ESC "BERV\x18", {}, 1, 6, ""},
    {"double height hides the row below",
     "\x0c" ESC "Mbig\r\nsmall",
     {{1, ESC "Mbig"}, {2, "small"}},
     2,
     6,
     ""},
    {"hold in mosaic mode",
     "\x0c" ESC "Q"
     "a" ESC "^" ESC "C",
     {{1, ESC "Qa" ESC "^" ESC "C"}},
     1,
     5,
     "fg=3 bg=0 alpha hold=0 stale"},
};

void CheckGolden(const Golden& g, const std::string& how) {
    SCOPED_TRACE(std::string(g.name) + how);
    for (int row = 1; row <= kPageRows; ++row) {
        std::string want;
        for (const auto& [r, text] : g.rows)
            if (r == row) want = text;
        EXPECT_EQ(RowText(row), want) << "row " << row;
    }
    EXPECT_EQ(decoder.cursorRow, g.cursorRow);
    EXPECT_EQ(decoder.cursorColumn, g.cursorColumn);
    EXPECT_EQ(decoder.drawX, (g.cursorColumn - 1) * 2);
    EXPECT_EQ(decoder.drawY, (g.cursorRow - 1) * cellHeight);
    if (!g.attributes.empty()) {
        EXPECT_EQ(AttributeSummary(), g.attributes);
    }
}

TEST(DecoderGolden, WholeAndSplitInTwoWrites) {
    for (const Golden& g : kGolden) {
        StartDecoder();
        Push(g.input);
        CheckGolden(g, " (one write)");
        for (size_t split = 1; split < g.input.size(); ++split) {
            StartDecoder(8);
            Push(std::string_view(g.input).substr(0, split));
            Push(std::string_view(g.input).substr(split));
            CheckGolden(g, " (split at " + std::to_string(split) + ")");
        }
    }
}

class Decoder : public ::testing::Test {
  protected:
    void SetUp() override {
        StartDecoder();
        Push("\x0c");
        recorder.calls.clear();
    }
};

TEST_F(Decoder, AlphaRedDrawsSpaceThenRedX) {
    Push(ESC "AX");
    EXPECT_EQ(pageImage.cells[0], 0xC1);
    EXPECT_EQ(pageImage.cells[1], 0x58);
    const auto glyphs = CallsOf(Op::Glyph);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].glyph, 0x20);
    EXPECT_EQ(glyphs[0].column, 1);
    EXPECT_EQ(glyphs[1].glyph, 0x58);
    EXPECT_EQ(glyphs[1].foreground, 1);
    EXPECT_EQ(glyphs[1].column, 2);
}

TEST_F(Decoder, MosaicGlyphsAndBlastThrough) {
    struct Case {
        const char* style;
        std::string input;
        std::vector<int> glyphs;  // after the attribute cells
    } cases[] = {
        {"contiguous",
         ESC "Q"
             "\x41\x21\x61\x7f\x20",
         {0x41, 0xA1, 0xE1, 0xFF, 0xA0}},
        {"separated",
         ESC "Q" ESC "Z"
             "\x41\x21\x61\x5f",
         {0x41, 0x81, 0xC1, 0x5F}},
        {"alpha",
         ESC "A"
             "\x41\x21\x61",
         {0x41, 0x21, 0x61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Push("\x0c");
        recorder.calls.clear();
        Push(c.input);
        std::vector<int> drawn;
        for (const DrawCall& call : CallsOf(Op::Glyph))
            if (pageImage.cells[PageIndex(call.row, call.column)] < 0x80) drawn.push_back(call.glyph);
        EXPECT_EQ(drawn, c.glyphs);
    }
}

TEST_F(Decoder, EscapeBeforeAHighByteDrawsWhatIsStored) {
    // ESC 0xE1 gives 0x61, which is what the cell keeps and what is shown.
    Push(ESC "Q");
    recorder.calls.clear();
    Push(ESC "\xe1");
    EXPECT_EQ(pageImage.cells[1], 0x61);
    ASSERT_EQ(CallsOf(Op::Glyph).size(), 1u);
    EXPECT_EQ(CallsOf(Op::Glyph)[0].glyph, 0xE1);
}

TEST_F(Decoder, ChangedAttributeRedrawsTheRestOfTheRow) {
    Push("abcd" ESC "Aefghijklmnopqrstuvwxyz0123456789");  // written to column 37
    Push("\r\t\t\t\t");
    ASSERT_EQ(decoder.cursorColumn, 5);
    recorder.calls.clear();
    Push(ESC "B");
    EXPECT_EQ(pageImage.cells[4], 0xC2);
    std::vector<int> columns;
    for (const DrawCall& call : CallsOf(Op::Glyph)) {
        columns.push_back(call.column);
        EXPECT_EQ(call.foreground, 2) << "column " << call.column;
    }
    std::vector<int> want;
    for (int c = 5; c <= 37; ++c) want.push_back(c);
    EXPECT_EQ(columns, want);
    EXPECT_EQ(decoder.cursorColumn, 6);
    EXPECT_TRUE(decoder.attributesStale);
}

TEST_F(Decoder, SameAttributeAgainRedrawsNothing) {
    Push(ESC "Aabcdef\r");
    recorder.calls.clear();
    Push(ESC "A");
    EXPECT_EQ(CallsOf(Op::Glyph).size(), 1u);
}

TEST_F(Decoder, NewBackgroundPastTheTextFillsAtOnce) {
    Push(ESC "Cabcdef");  // text ends in column 7
    Push("\t\t");         // column 10
    recorder.calls.clear();
    Push(ESC "]");
    const auto fills = CallsOf(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].column, 10);
    EXPECT_EQ(fills[0].background, 3);
    for (int c = 10; c <= 40; ++c) EXPECT_EQ(ScreenAt(1, c).background, 3) << c;
    EXPECT_EQ(decoder.rowLength[1], 10);
}

TEST_F(Decoder, NewBackgroundInsideTheTextRedrawsToColumn40) {
    Push(ESC "Cabcdefghij\r\t\t\t");
    recorder.calls.clear();
    Push(ESC "]");
    EXPECT_EQ(decoder.rowLength[1], 40);
    EXPECT_TRUE(CallsOf(Op::Fill).empty());
    for (int c = 4; c <= 40; ++c) EXPECT_EQ(ScreenAt(1, c).background, 3) << c;
    EXPECT_EQ(ScreenAt(1, 2).background, 0);
}

TEST_F(Decoder, AttributeCellShowsItsOwnAttribute) {
    Push(ESC "E" ESC "]");
    EXPECT_EQ(ScreenAt(1, 2).background, 5);  // set-at: the code's own cell is already magenta
    EXPECT_EQ(ScreenAt(1, 1).background, 0);
}

TEST_F(Decoder, DoubleHeightRowHidesAndShowsTheRowBelow) {
    Push("\x1e\n\n\n\n" ESC "Mbig\r\nsmall");
    EXPECT_TRUE(decoder.doubleHeightRow[5]);
    EXPECT_EQ(RowText(6), "small");
    for (const DrawCall& call : CallsOf(Op::Glyph)) EXPECT_NE(call.row, 6);
    EXPECT_EQ(decoder.rowLength[6], 0);
    // The lower half was painted in the row's background under all 40 columns.
    EXPECT_EQ(CallsOf(Op::Lower).size(), 40u);
    EXPECT_TRUE(ScreenAt(6, 2).lowerHalf);

    recorder.calls.clear();
    Push("\x1e\n\n\n\nX");  // the ESC M goes
    EXPECT_FALSE(decoder.doubleHeightRow[5]);
    EXPECT_EQ(decoder.cursorRow, 5);
    EXPECT_EQ(decoder.cursorColumn, 2);
    std::string shown;
    for (int c = 1; c <= 5; ++c) shown += static_cast<char>(ScreenAt(6, c).glyph);
    EXPECT_EQ(shown, "small");
    EXPECT_FALSE(ScreenAt(6, 1).lowerHalf);
}

TEST_F(Decoder, DoubleHeightStaysWhileAnotherCodeRemains) {
    Push("\x1e" ESC "Ma" ESC "Mb\r\nhidden");
    Push("\x1eX");
    EXPECT_TRUE(decoder.doubleHeightRow[1]);
    for (const DrawCall& call : CallsOf(Op::Glyph)) EXPECT_NE(call.row, 2);
}

TEST_F(Decoder, DoubleHeightStartPaintsTheLowerHalfInTheTrackedBackground) {
    Push(ESC "A" ESC "]" ESC "D"
             "ab" ESC "\\"
             "cd" ESC "M");
    const auto lower = CallsOf(Op::Lower);
    ASSERT_EQ(lower.size(), 40u);
    std::vector<int> colours;
    for (const DrawCall& call : lower) colours.push_back(call.arg2);
    // columns 1: black, 2..5: red (ESC ] after red), 6: black (ESC \) onwards
    EXPECT_EQ(colours[0], 0);
    EXPECT_EQ(colours[1], 1);
    EXPECT_EQ(colours[4], 1);
    EXPECT_EQ(colours[5], 0);
    EXPECT_EQ(colours[39], 0);
    for (size_t i = 0; i < lower.size(); ++i) EXPECT_EQ(lower[i].arg1, static_cast<int>(i) * 2);
}

TEST_F(Decoder, NormalHeightRepaintsTheLowerHalfUnderNormalCharacters) {
    Push(ESC "MAB" ESC "Lcd");
    const auto glyphs = CallsOf(Op::Glyph);
    ASSERT_FALSE(glyphs.empty());
    EXPECT_TRUE(glyphs[1].doubleHeight);       // A
    EXPECT_FALSE(glyphs.back().doubleHeight);  // d
    EXPECT_FALSE(ScreenAt(2, 4).lowerHalf);
    EXPECT_FALSE(ScreenAt(2, 6).lowerHalf);
    EXPECT_TRUE(ScreenAt(2, 2).lowerHalf);
}

TEST_F(Decoder, NormalHeightCodeLeavesAnOrdinaryRowBelowAlone) {
    Push("\r\nline two");
    Push("\x1e" ESC "Lx");
    EXPECT_TRUE(CallsOf(Op::Lower).empty());
    EXPECT_EQ(ScreenAt(2, 1).glyph, 'l');
}

TEST_F(Decoder, DoubleHeightOnRow24UsesTheLinesBelowThePage) {
    Push("\x0b" ESC "MX");
    EXPECT_TRUE(decoder.doubleHeightRow[24]);
    EXPECT_TRUE(ScreenAt(25, 2).lowerHalf);
    for (const DrawCall& call : CallsOf(Op::Lower)) EXPECT_EQ(call.row, 24);
    EXPECT_EQ(decoder.cursorRow, 24);
    EXPECT_EQ(decoder.cursorColumn, 3);
}

TEST_F(Decoder, ConcealFollowsConcealActive) {
    Push(ESC "B" ESC "]" ESC "Asecret");
    Push("\x1e" ESC "B" ESC "]" ESC "A" ESC "X"
         "secret");
    const auto glyphs = CallsOf(Op::Glyph);
    EXPECT_EQ(glyphs.back().foreground, 2);  // drawn green on green
    decoder.concealActive = false;
    Push("\x1e");
    PutText(std::string_view(reinterpret_cast<const char*>(pageImage.cells), kPageColumns));
    EXPECT_EQ(ScreenAt(1, 5).glyph, 's');
    EXPECT_EQ(ScreenAt(1, 5).foreground, 1);
    EXPECT_EQ(ScreenAt(1, 5).background, 2);
}

TEST_F(Decoder, HoldRepeatsTheMosaicIntoTheAttributeCells) {
    Push(ESC "Q"
             "\x7f" ESC "^" ESC "C"
             "x");
    EXPECT_EQ(CallsOf(Op::Held).size(), 2u);
    EXPECT_EQ(ScreenAt(1, 3).glyph, 0xFF);
    EXPECT_EQ(ScreenAt(1, 4).glyph, 0xFF);
    EXPECT_EQ(ScreenAt(1, 5).glyph, 'x');
    EXPECT_EQ(decoder.holdCount, 0);
    // A third attribute cell is not held any more.
    Push("\x0c" ESC "Q"
         "\x7f" ESC "^" ESC "C" ESC "D");
    EXPECT_EQ(ScreenAt(1, 5).glyph, 0x20);

    Push("\x0c" ESC "A"
         "a" ESC "^");  // alpha mode: a space
    EXPECT_EQ(ScreenAt(1, 3).glyph, 0x20);
}

TEST_F(Decoder, BlackAndWhiteShowsWhiteOnBlack) {
    settings.blackAndWhite = true;
    Push(ESC "A" ESC "]red" ESC "Q"
             "\x7f" ESC "\\");
    for (const DrawCall& call : CallsOf(Op::Glyph)) {
        EXPECT_EQ(call.foreground, 7);
        EXPECT_EQ(call.background, 0);
    }
    EXPECT_TRUE(CallsOf(Op::Fill).empty());
}

TEST_F(Decoder, ClearScreenResetsTheStateItOwns) {
    Push(ESC "C" ESC "Mabc\x11" ESC "R");
    decoder.concealActive = false;
    decoder.shiftLimitRow = 7;
    decoder.editMarkRow   = 3;
    Push("\x0c" ESC);
    EXPECT_EQ(RowText(1), "");
    EXPECT_FALSE(decoder.doubleHeightRow[1]);
    EXPECT_EQ(decoder.rowLength[1], 0);
    EXPECT_TRUE(decoder.concealActive);
    EXPECT_EQ(decoder.shiftLimitRow, 24);
    EXPECT_EQ(decoder.editMarkRow, 0);
    EXPECT_TRUE(decoder.cursorVisible);  // left as it was
    EXPECT_TRUE(decoder.escPending);
    EXPECT_EQ(AttributeSummary(), "fg=7 bg=0 alpha hold=0");
    EXPECT_EQ(CallsOf(Op::Clear).size(), 1u);
}

TEST_F(Decoder, VisibleCursorComesOffAndGoesBackOnEachByte) {
    Push("\x11");
    recorder.calls.clear();
    Push("ab");
    ASSERT_EQ(recorder.calls.size(), 6u);
    EXPECT_EQ(recorder.calls[0].op, Op::Cursor);
    EXPECT_EQ(recorder.calls[0].column, 1);
    EXPECT_EQ(recorder.calls[2].op, Op::Cursor);
    EXPECT_EQ(recorder.calls[2].column, 2);
    Push("\x14");
    recorder.calls.clear();
    Push("cd");
    EXPECT_TRUE(CallsOf(Op::Cursor).empty());
}

TEST_F(Decoder, StaleRulesOfTheCursorMoves) {
    struct Case {
        const char* name;
        std::string setup;  // after FF; then the flag is cleared
        std::string move;
        bool stale;
    } cases[] = {
        {"HT leaving a character", "ab\r\x09", "\x09", false},
        {"HT leaving an attribute", ESC "Ab\r", "\x09", true},
        {"BS onto a character", "ab", "\x08", false},
        {"BS onto an attribute", "a" ESC "A", "\x08", true},
        {"BS wrapping", "\r", "\x08", true},
        {"HT wrapping", "\x08", "\x09", true},
        {"LF", "", "\n", true},
        {"VT", "", "\x0b", true},
        {"CR", "a", "\r", true},
        {"RS", "a", "\x1e", true},
        {"drawn character", "", "a", false},
        {"drawn attribute", "", ESC "A", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push("\x0c");
        Push(c.setup);
        decoder.attributesStale = false;
        Push(c.move);
        EXPECT_EQ(decoder.attributesStale, c.stale);
    }
}

TEST_F(Decoder, SetCursorRebuildsTheAttributesOfTheCell) {
    Push(ESC "C" ESC "]" ESC "Q"
             "ab" ESC "Z"
             "c");
    SetCursor(6, 1);
    EXPECT_EQ(AttributeSummary(), "fg=1 bg=3 mosaic separated hold=0");
    SetCursor(3, 1);
    EXPECT_EQ(AttributeSummary(), "fg=1 bg=3 mosaic hold=0");
    EXPECT_EQ(decoder.drawX, 4);
    SetCursor(1, 12);
    EXPECT_EQ(decoder.drawY, 11 * 14);
    SetCursor(99, -3);  // kept inside the page
    EXPECT_EQ(decoder.cursorColumn, 40);
    EXPECT_EQ(decoder.cursorRow, 1);
}

TEST_F(Decoder, OverwrittenAttributeNoLongerPaints) {
    // Red text on a red background from column 3; then the new-background
    // code is replaced by a character after SetCursor onto it.
    Push(ESC "A" ESC "]abcdef");
    SetCursor(2, 1);
    recorder.calls.clear();
    Push("x");
    EXPECT_EQ(RowText(1), ESC "Axabcdef");
    for (int c = 2; c <= 40; ++c) EXPECT_EQ(ScreenAt(1, c).background, 0) << "column " << c;
    EXPECT_EQ(ScreenAt(1, 2).glyph, 'x');
    EXPECT_EQ(ScreenAt(1, 2).foreground, 1);
    for (const DrawCall& call : CallsOf(Op::Glyph)) EXPECT_EQ(call.background, 0);
}

TEST_F(Decoder, OverwrittenColourNoLongerColours) {
    Push(ESC "Aab" ESC "Bcd");
    SetCursor(4, 1);
    Push(ESC "C");
    EXPECT_EQ(ScreenAt(1, 5).foreground, 3);
    SetCursor(4, 1);
    Push("z");
    EXPECT_EQ(ScreenAt(1, 4).foreground, 1);
    EXPECT_EQ(ScreenAt(1, 5).foreground, 1);
    EXPECT_EQ(ScreenAt(1, 6).foreground, 1);
}

TEST_F(Decoder, PutAsciiCharShowsSignsWithoutStoring) {
    struct Case {
        uint8_t c;
        int glyph;
    } cases[] = {{'#', 0x5F}, {'[', 0x01}, {'\\', 0x02}, {']', 0x03}, {'^', 0x04}, {'_', 0x05},
                 {'`', 0x06}, {'{', 0x07}, {'|', 0x08},  {'}', 0x09}, {'~', 0x0A}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.c));
        Push("\x0c");
        recorder.calls.clear();
        PutAsciiChar(c.c);
        ASSERT_EQ(recorder.calls.size(), 3u);
        EXPECT_EQ(recorder.calls[0].op, Op::Cursor);
        EXPECT_EQ(recorder.calls[1].op, Op::Glyph);
        EXPECT_EQ(recorder.calls[1].glyph, c.glyph);
        EXPECT_EQ(recorder.calls[2].op, Op::Cursor);
        EXPECT_EQ(recorder.calls[2].column, 2);
        EXPECT_EQ(RowText(1), "");
    }
    Push("\x0c");
    PutAsciiChar('a');
    EXPECT_EQ(RowText(1), "a");
}

TEST_F(Decoder, TextHelpers) {
    PutTextLine("one");
    PutText("two");
    PutNewLine();
    EXPECT_EQ(RowText(1), "one");
    EXPECT_EQ(RowText(2), "two");
    EXPECT_EQ(decoder.cursorRow, 3);
    EXPECT_EQ(decoder.cursorColumn, 1);
}

TEST_F(Decoder, ClearRowPaintsBlackAndShowsTheRowBelowADoubleHeightRow) {
    Push(ESC "A" ESC "]" ESC "Mtitle\r\nbelow\x1e\x09\x09");
    recorder.calls.clear();
    Push("\x18");
    EXPECT_EQ(RowText(1), "");
    EXPECT_EQ(decoder.cursorColumn, 3);
    EXPECT_FALSE(decoder.doubleHeightRow[1]);
    EXPECT_EQ(AttributeSummary().substr(0, 20), "fg=7 bg=0 alpha hold");
    const auto fills = CallsOf(Op::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].column, 1);
    EXPECT_EQ(fills[0].background, 0);
    for (int c = 1; c <= 40; ++c) EXPECT_EQ(ScreenAt(1, c), ScreenCell{}) << c;
    EXPECT_EQ(ScreenAt(2, 1).glyph, 'b');
    EXPECT_FALSE(ScreenAt(2, 1).lowerHalf);
    EXPECT_FALSE(ScreenAt(2, 6).lowerHalf);
}

TEST_F(Decoder, RefusedClearRowBeepsAndDrawsNothing) {
    Push(ESC "D" ESC "]ERV");
    recorder.calls.clear();
    const uint32_t tones = SpeakerToneCount();
    Push("\x18");
    EXPECT_EQ(SpeakerToneCount(), tones + 1);
    EXPECT_EQ(RowText(1), ESC "D" ESC "]ERV");
    EXPECT_TRUE(CallsOf(Op::Fill).empty());
    EXPECT_TRUE(CallsOf(Op::Glyph).empty());
    Push("X\x18");  // no longer right after ERV
    EXPECT_EQ(SpeakerToneCount(), tones + 1);
    EXPECT_EQ(RowText(1), "");
}

TEST_F(Decoder, DeleteAndInsertCharacter) {
    struct Case {
        const char* name;
        std::string row;
        int column;
        uint8_t command;
        std::string want;
    } cases[] = {
        {"delete in the middle", "abcdef", 3, kDeleteCharacter, "abdef"},
        {"delete moves attributes too", "ab" ESC "Ccd", 2, kDeleteCharacter, "a" ESC "Ccd"},
        {"delete in column 40", "0123456789012345678901234567890123456789", 40, kDeleteCharacter,
         "012345678901234567890123456789012345678"},
        {"insert in the middle", "abcdef", 3, kInsertCharacter, "ab cdef"},
        {"insert loses column 40", "0123456789012345678901234567890123456789", 1, kInsertCharacter,
         " 012345678901234567890123456789012345678"},
        {"insert in column 40", "0123456789012345678901234567890123456789", 40, kInsertCharacter,
         "012345678901234567890123456789012345678"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push("\x0c\x11");
        Push(c.row);
        SetCursor(c.column, 1);
        PutChar(c.command);
        EXPECT_EQ(RowText(1), c.want);
        EXPECT_EQ(decoder.cursorColumn, c.column);
        EXPECT_EQ(decoder.cursorRow, 1);
        EXPECT_TRUE(decoder.cursorVisible);
        EXPECT_EQ(RowText(2), "");
    }
}

TEST_F(Decoder, RowMovedUpKeepsRedrawingAsFarAsItIsWritten) {
    Push("\r\n" ESC "Aa long red line of text");
    SetCursor(1, 1);
    PutChar(kDeleteRow);
    EXPECT_EQ(RowText(1), ESC "Aa long red line of text");
    Push(ESC "B");  // the whole moved line turns green
    for (int c = 2; c <= 24; ++c) EXPECT_EQ(ScreenAt(1, c).foreground, 2) << c;
}

TEST_F(Decoder, DoubleHeightMarkMovesWithItsRow) {
    Push("\r\n" ESC "Mtall\r\nhidden");
    SetCursor(1, 1);
    PutChar(kDeleteRow);
    EXPECT_TRUE(decoder.doubleHeightRow[1]);
    EXPECT_FALSE(decoder.doubleHeightRow[2]);
    PutChar(kInsertRow);
    EXPECT_FALSE(decoder.doubleHeightRow[1]);
    EXPECT_TRUE(decoder.doubleHeightRow[2]);
    EXPECT_EQ(RowText(3), "hidden");
}

TEST_F(Decoder, DeletedCharacterRedrawsTheRowInItsNewColours) {
    Push("ab" ESC "Ccd");
    SetCursor(2, 1);
    PutChar(kDeleteCharacter);
    EXPECT_EQ(ScreenAt(1, 3).glyph, 'c');
    EXPECT_EQ(ScreenAt(1, 3).foreground, 3);
    EXPECT_EQ(ScreenAt(1, 5).glyph, 0x20);
}

std::string Rows() {
    std::string out;
    for (int r = 1; r <= kPageRows; ++r) out += RowText(r).empty() ? "." : RowText(r).substr(0, 1);
    return out;
}

TEST_F(Decoder, InsertAndDeleteRowWithinTheShiftLimit) {
    struct Case {
        const char* name;
        int cursorRow, limit;
        uint8_t command;
        std::string want;  // first byte of each row, "." for an empty row
        bool moved;
    } cases[] = {
        {"insert, whole page", 3, 24, kInsertRow, "ab.cdefghijklmnopqrstuvw", true},
        {"insert within the band", 3, 6, kInsertRow, "ab.cdeghijklmnopqrstuvwx", true},
        {"insert on the limit row", 6, 6, kInsertRow, "abcde.ghijklmnopqrstuvwx", true},
        {"insert below the limit", 8, 6, kInsertRow, "abcdefghijklmnopqrstuvwx", false},
        {"delete, whole page", 3, 24, kDeleteRow, "abdefghijklmnopqrstuvwx.", true},
        {"delete within the band", 3, 6, kDeleteRow, "abdef.ghijklmnopqrstuvwx", true},
        {"delete on the limit row", 6, 6, kDeleteRow, "abcde.ghijklmnopqrstuvwx", true},
        {"delete below the limit", 8, 6, kDeleteRow, "abcdefghijklmnopqrstuvwx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push("\x0c");
        for (char r = 'a'; r <= 'x'; ++r) {
            PutChar(static_cast<uint8_t>(r));
            if (r != 'x') PutNewLine();
        }
        for (int r = 1; r <= kPageRows; ++r) decoder.rowLength[r] = static_cast<int16_t>(r);
        SetCursor(1, c.limit);
        PutChar(kSetShiftLimit);
        EXPECT_EQ(decoder.shiftLimitRow, c.limit);
        SetCursor(5, c.cursorRow);
        recorder.calls.clear();
        PutChar(c.command);
        EXPECT_EQ(Rows(), c.want);
        EXPECT_EQ(decoder.cursorRow, c.cursorRow);
        EXPECT_EQ(decoder.cursorColumn, 5);
        const size_t moves = CallsOf(Op::Up).size() + CallsOf(Op::Down).size();
        EXPECT_EQ(moves, c.moved ? 1u : 0u);
        if (c.moved) {
            // Row lengths travel with their rows (row 'a' + k was given length k + 1).
            std::string lengths;
            for (int r = 1; r <= kPageRows; ++r)
                lengths +=
                    decoder.rowLength[r] == 0 ? '.' : static_cast<char>('a' + decoder.rowLength[r] - 1);
            EXPECT_EQ(lengths, c.want);
            std::string screenRows;
            for (int r = 1; r <= kPageRows; ++r)
                screenRows += ScreenAt(r, 1).glyph == 0x20 ? '.' : static_cast<char>(ScreenAt(r, 1).glyph);
            EXPECT_EQ(screenRows, c.want);
        }
        if (!c.moved) {
            for (int r = 1; r <= kPageRows; ++r) EXPECT_EQ(decoder.rowLength[r], r);
        }
    }
}

}  // namespace
