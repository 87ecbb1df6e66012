#include "terminal/shell/key_dispatch.h"

#include "terminal/shell/edit_keys.h"
#include "terminal/shell/shell_test_support.h"

namespace {

using KeyDispatchTest = ShellTest;

struct KeyCase {
    const char* key;
    bool enterSendsCrLf;
    std::string handedOut;
};

// Keys that hand out characters, each on its own from an empty cell on row 1.
const KeyCase kKeyCases[] = {
    {"ENTER", true, "\r\n"},   {"ENTER", false, "\x5F"},
    {"KPENTER", true, "\r\n"}, {"SHIFT-3", true, "\x5F"},  // "#"
    {"SHIFT--", true, "\x60"},                             // "_"
    {"`", true, "#"},          {"5", true, "5"},           // the top row's digits are plain digits
    {"-", true, "-"},          {"SHIFT-=", true, "+"},
    {"A", true, "a"},          {"CTRL-Q", true, "\x11"},  // cursor on, for the host or the decoder
    {"CTRL-T", true, "\x14"},  {"ALT-KP35", true, "#"},   // typed as a number with ALT: unchanged
    {"KP*", true, "*"},        {"HOME", true, "\x1E"},
    {"UP", true, "\x0B"},      {"LEFT", true, "\x08"},
    {"RIGHT", true, "\x09"},   {"DOWN", true, "\x0A"},
    {"INS", true, "\x1B\x09"},  // insert a space
    {"DEL", true, "\x1B\x08"},  // delete the character
    {"CTRL-LEFT", true, "\r"}, {"CTRL-HOME", true, "\x0C"},
    {"F2", true, ""},          {"F5", true, ""},
    {"F9", true, ""},
};

TEST_F(KeyDispatchTest, KeysHandOutTheirTranslations) {
    for (const KeyCase& c : kKeyCases) {
        ResetKeyDispatch();
        settings.enterSendsCrLf = c.enterSendsCrLf;
        Press(c.key);
        EXPECT_EQ(c.handedOut, HandedOut()) << c.key;
    }
}

TEST_F(KeyDispatchTest, EnterHandsOutCrThenLfOnTheNextCall) {
    Press("ENTER");
    uint8_t c = 0;
    ASSERT_TRUE(DispatchKey(&c));
    EXPECT_EQ(0x0D, c);
    ASSERT_TRUE(DispatchKey(&c));
    EXPECT_EQ(0x0A, c);
    EXPECT_FALSE(DispatchKey(&c));
}

TEST_F(KeyDispatchTest, F2TurnsEnterIntoTheViewdataHashAndBack) {
    Press("F2");
    Press("ENTER");
    EXPECT_EQ("\x5F", HandedOut());
    EXPECT_FALSE(settings.enterSendsCrLf);
    Press("F2");
    Press("ENTER");
    EXPECT_EQ("\r\n", HandedOut());
}

TEST_F(KeyDispatchTest, NothingWaitingHandsOutNothing) {
    uint8_t c = 0x55;
    EXPECT_FALSE(DispatchKey(&c));
    EXPECT_EQ(0x55, c);
}

struct KeypadCase {
    uint8_t cell;  // what the page holds under the cursor
    const char* key;
    std::string handedOut;
};

const KeypadCase kKeypadCases[] = {
    {0x20, "KP7", "\x21\b"},   {0x21, "KP7", "\x20\b"}, {0x20, "KP8", "\x22\b"}, {0x20, "KP9", "\x22\b"},
    {0x20, "KP4", "\x24\b"},   {0x20, "KP5", "\x28\b"}, {0x20, "KP6", "\x28\b"}, {0x20, "KP1", "\x30\b"},
    {0x20, "KP2", "\x60\b"},   {0x20, "KP3", "\x60\b"}, {0x7F, "KP3", "\x3F\b"}, {0x35, "KP0", "\x35\b"},
    {0x20, "KP-", "\x2C"},      // the bar; the cursor moves on
    {0x20, "KP+", "\x6A\b\n"},  // the right column; on to the cell below
    {'A', "KP7", "\x21\b"},     // a letter is not a mosaic: edited as an empty cell
    {0xD7, "KP8", "\x22\b"},    // nor is an attribute
};

TEST_F(KeyDispatchTest, KeypadEditsTheMosaicUnderTheCursor) {
    for (const KeypadCase& c : kKeypadCases) {
        ResetKeyDispatch();
        pageImage.cells[PageIndex(3, 5)] = c.cell;
        SetCursor(5, 3);
        Press(c.key);
        EXPECT_EQ(c.handedOut, HandedOut()) << c.key << " over 0x" << std::hex << int{c.cell};
    }
}

TEST_F(KeyDispatchTest, KeypadSevenTwiceInLocalModeTurnsTheSixelOnAndOff) {
    settings.localMode = true;
    PutText("\x1BW");  // mosaic white, then the cell at column 2
    Press("KP7");
    EXPECT_EQ("\x21\b", HandOutToDecoder());
    EXPECT_EQ(0x21, pageImage.cells[PageIndex(1, 2)]);
    Press("KP7");
    EXPECT_EQ("\x20\b", HandOutToDecoder());
    EXPECT_EQ(0x20, pageImage.cells[PageIndex(1, 2)]);
    EXPECT_EQ(2, decoder.cursorColumn);
}

TEST_F(KeyDispatchTest, KeypadPlusTwiceDrawsAColumnDownwards) {
    PutText("\x1BW");
    Press("KP+");
    Press("KP+");
    EXPECT_EQ("\x6A\b\n\x6A\b\n", HandOutToDecoder());
    EXPECT_EQ(0x6A, pageImage.cells[PageIndex(1, 2)]);
    EXPECT_EQ(0x6A, pageImage.cells[PageIndex(2, 2)]);
    EXPECT_EQ(3, decoder.cursorRow);
    EXPECT_EQ(2, decoder.cursorColumn);
}

TEST_F(KeyDispatchTest, KeypadOnRow24IsPlainDigits) {
    SetCursor(1, 24);
    Press("KP5");
    Press("KP+");
    Press("KP-");
    EXPECT_EQ("5+-", HandedOut());
}

TEST_F(KeyDispatchTest, ShiftFunctionKeysQueueTheirTexts) {
    FunctionKeyTexts[1]  = "abc";
    FunctionKeyTexts[10] = "ten\r";
    Press("SHIFT-F3");  // empty text
    EXPECT_EQ("", HandedOut());

    Press("SHIFT-F1");
    uint8_t c = 0;
    EXPECT_FALSE(DispatchKey(&c));  // the key itself hands out nothing
    EXPECT_EQ("abc", HandedOut());

    Press("SHIFT-F10");
    EXPECT_EQ(0x5D00, PeekBiosKey());
    EXPECT_EQ("ten\r", HandedOut());
}

TEST_F(KeyDispatchTest, ShiftFunctionKeyReplacesWhatIsPending) {
    FunctionKeyTexts[2] = "xy";
    Press("ENTER");
    Press("SHIFT-F2");
    uint8_t c = 0;
    ASSERT_TRUE(DispatchKey(&c));
    EXPECT_EQ('\r', c);
    ASSERT_TRUE(DispatchKey(&c));  // what is pending comes before the next key
    EXPECT_EQ('\n', c);
    EXPECT_FALSE(DispatchKey(&c));
    EXPECT_EQ("xy", HandedOut());
}

TEST_F(KeyDispatchTest, RefusedExtendedKeysBeep) {
    const char* const refused[] = {"ALT-A", "ALT-Z", "F6", "F11", "PGUP", "END", "SHIFT-TAB"};
    for (const char* key : refused) {
        const uint32_t before = SpeakerToneCount();
        Press(key);
        EXPECT_EQ("", HandedOut()) << key;
        EXPECT_EQ(before + 1, SpeakerToneCount()) << key;
    }
    const uint32_t before = SpeakerToneCount();
    Press("F9");
    EXPECT_EQ("", HandedOut());
    EXPECT_EQ(before, SpeakerToneCount()) << "F9 is silent";
}

TEST_F(KeyDispatchTest, F1TogglesLocalModeAndSwitchesTheCursorOn) {
    Press("F1");
    EXPECT_EQ("", HandedOut());
    EXPECT_TRUE(settings.localMode);
    EXPECT_TRUE(decoder.cursorVisible);
    Press("F1");
    HandedOut();
    EXPECT_FALSE(settings.localMode);
}

TEST_F(KeyDispatchTest, AltXAsksTheMainLoopToEnd) {
    Press("ALT-X");
    EXPECT_EQ("", HandedOut());
    EXPECT_TRUE(mainBlock.quitRequested);
}

// Zandloop beeps at ALT-T; a program that adds the key (Kribbel) has it run.
int programKeyRuns = 0;
TEST_F(KeyDispatchTest, AltTRunsOnlyTheKeyAProgramAdds) {
    const uint32_t before = SpeakerToneCount();
    Press("ALT-T");
    EXPECT_EQ("", HandedOut());
    EXPECT_EQ(before + 1, SpeakerToneCount());

    programKey     = {0x14, [] { ++programKeyRuns; }};
    programKeyRuns = 0;
    Press("ALT-T");
    Press("ALT-X");
    EXPECT_EQ("", HandedOut());
    programKey = {};
    EXPECT_EQ(1, programKeyRuns);
    EXPECT_EQ(before + 1, SpeakerToneCount());
    EXPECT_TRUE(mainBlock.quitRequested) << "the other command keys are as they were";
}

TEST_F(KeyDispatchTest, F10OnRow24Beeps) {
    SetCursor(3, 24);
    const uint32_t before = SpeakerToneCount();
    Press("F10");
    Press("A");
    EXPECT_EQ("a", HandedOut()) << "the next key is an ordinary key again";
    EXPECT_EQ(before + 1, SpeakerToneCount());
}

TEST_F(KeyDispatchTest, AltHSendsTheHangUpStringOrDropsDtr) {
    OpenTestPort();
    ModemStrings[kModemHangOp] = "ATH\r";
    Press("ALT-H");
    EXPECT_EQ("", HandedOut());
    EXPECT_EQ("ATH\r", uart.sent);

    ModemStrings[kModemHangOp].clear();
    uart.modemControlWrites.clear();
    Press("ALT-H");
    HandedOut();
    ASSERT_FALSE(uart.modemControlWrites.empty());
    EXPECT_EQ(0, uart.modemControlWrites.back()) << "DTR and RTS dropped";
}

TEST_F(KeyDispatchTest, AltEAfterAClearDoesNothingUntilF5) {
    OpenTestPort();
    SetCursor(1, 5);
    PutChar(0x0C);  // a clear screen drops the mark
    SetCursor(1, 5);
    Press("ALT-E");
    EXPECT_EQ("", HandedOut());
    EXPECT_EQ("", uart.sent);

    SetCursor(7, 4);
    Press("F5");
    HandedOut();
    SetCursor(1, 5);
    settings.localMode = true;  // the deletes go to the line all the same
    Press("ALT-E");
    EXPECT_EQ("", HandedOut());
    // Row 5, then up one to row 4, the mark.
    EXPECT_EQ("\x1B\x0B\x0B\x1B\x0B", uart.sent);
}

TEST_F(KeyDispatchTest, AltEAboveTheMarkDoesNothing) {
    OpenTestPort();
    SetCursor(1, 6);
    Press("F5");
    HandedOut();
    SetCursor(1, 5);
    Press("ALT-E");
    HandedOut();
    EXPECT_EQ("", uart.sent);
}

TEST_F(KeyDispatchTest, F3RevealsAndHidesConcealedText) {
    PutText("ab\x1BXsecret\x1BGok");
    SetCursor(10, 7);
    PutChar(0x11);
    // Concealed text is drawn in the background colour.
    auto shownText = [] {
        std::string text;
        for (int column = 4; column <= 9; ++column) {
            const ScreenCell& cell = ScreenAt(1, column);
            text += cell.foreground == cell.background ? ' ' : static_cast<char>(cell.glyph);
        }
        return text;
    };
    EXPECT_EQ("      ", shownText());

    Press("F3");
    EXPECT_EQ("", HandedOut());
    EXPECT_FALSE(decoder.concealActive);
    EXPECT_EQ("secret", shownText());
    EXPECT_EQ(10, decoder.cursorColumn);
    EXPECT_EQ(7, decoder.cursorRow);
    EXPECT_TRUE(decoder.cursorVisible);
    EXPECT_EQ("ab\x1BXsecret\x1BGok", RowText(1)) << "the page is the same";

    Press("F3");
    HandedOut();
    EXPECT_TRUE(decoder.concealActive);
    EXPECT_EQ("      ", shownText());
}

TEST_F(KeyDispatchTest, F3LeavesAHiddenCursorHidden) {
    PutText("\x1BXx");
    SetCursor(3, 2);
    Press("F3");
    HandedOut();
    EXPECT_FALSE(decoder.cursorVisible);
    EXPECT_EQ(3, decoder.cursorColumn);
    EXPECT_EQ(2, decoder.cursorRow);
}

TEST_F(KeyDispatchTest, CtrlFunctionKeysEndWithTheirNumber) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int n = 1; n <= 10; ++n) {
        const std::string key = "CTRL-F" + std::to_string(n);
        EXPECT_EXIT(
            {
                Press(key);
                HandedOut();
            },
            testing::ExitedWithCode(n), "")
            << key;
    }
}

TEST_F(KeyDispatchTest, CloseDownLeavesTheLineConnected) {
    OpenTestPort();
    uart.modemControlWrites.clear();
    CloseDown();
    EXPECT_TRUE(uart.modemControlWrites.empty()) << "DTR untouched";
    EXPECT_EQ(0, uart.ier) << "the UART's interrupts off";
    EXPECT_FALSE(serialPort.open);
}

}  // namespace
