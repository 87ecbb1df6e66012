// The line speed menu and SetLineSpeed: the speed each entry programs, the
// one split-speed flag it leaves on, and refused keys.
#include <gtest/gtest.h>

#include "terminal/line/line_menu_test_support.h"
#include "terminal/line/speed_menu.h"

namespace {

using SpeedMenuTest = LineMenuTest;

struct EntryCase {
    const char* key;
    uint16_t divisor;  // 115200 / speed
    bool splitSpeed, extPause, waitForCts;
};

TEST_F(SpeedMenuTest, EachChoiceSetsTheDivisorAndExactlyItsSplitSpeedFlag) {
    const EntryCase cases[] = {
        {"1", 384, false, false, false}, {"2", 96, false, false, false}, {"3", 48, false, false, false},
        {"4", 24, false, false, false},  {"5", 12, false, false, false}, {"6", 96, true, false, false},
        {"7", 96, false, true, false},   {"8", 96, false, false, true},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Every flag on before, as the options "75", "EXT" and "CTS" together leave them.
        settings.splitSpeed = settings.extPause = settings.waitForCts = true;
        settings.lineSpeed                                            = 1200;
        serialPort.BitDelayCount                                      = 0;
        uart.divisor                                                  = 0;
        Press(c.key);
        SpeedMenu();
        EXPECT_EQ(uart.divisor, c.divisor);
        EXPECT_EQ(settings.splitSpeed, c.splitSpeed);
        EXPECT_EQ(settings.extPause, c.extPause);
        EXPECT_EQ(settings.waitForCts, c.waitForCts);
        EXPECT_EQ(settings.lineSpeed, 1200);                    // the start-up speed is not changed
        EXPECT_EQ(serialPort.BitDelayCount > 0, c.splitSpeed);  // calibrated only for Soft
        EXPECT_TRUE(serialPort.open);
    }
}

TEST_F(SpeedMenuTest, ShowsTheEightChoicesAndRestoresThePage) {
    PutText("\014Host page\r\n\033Ared text");
    const std::string before = PageText();
    const int16_t column = decoder.cursorColumn, row = decoder.cursorRow;
    recorder.calls.clear();
    Press("4");
    SpeedMenu();
    const std::string drawn = DrawnText();
    EXPECT_NE(drawn.find("Baudrate veranderen"), std::string::npos);
    // Each attribute takes a cell of its own, drawn as a space.
    for (const char* line : {" 1 300", " 2 1200", " 3 2400", " 4 4800", " 5 9600", " 6 1200/75 Soft",
                             " 7 1200/75 Ext", " 8 1200/75 CTS", " Te kiezen Baudrate: "})
        EXPECT_NE(drawn.find(line), std::string::npos) << line;
    EXPECT_EQ(PageText(), before);
    EXPECT_EQ(decoder.cursorColumn, column);
    EXPECT_EQ(decoder.cursorRow, row);
}

TEST_F(SpeedMenuTest, RefusedKeyBeepsAndChangesNothing) {
    for (const char* key : {"9", "0", "UP", "F1", "A", "ESC", "ENTER"}) {
        SCOPED_TRACE(key);
        settings.waitForCts = true;
        settings.splitSpeed = settings.extPause = false;
        PutText("\014Host page");
        const std::string before = PageText();
        uart.divisor             = 0;
        const uint32_t tones     = SpeakerToneCount();
        Press(key);
        SpeedMenu();
        EXPECT_EQ(SpeakerToneCount(), tones + 1);
        EXPECT_EQ(uart.divisor, 0);  // not reopened
        EXPECT_TRUE(settings.waitForCts);
        EXPECT_FALSE(settings.splitSpeed || settings.extPause);
        EXPECT_EQ(PageText(), before);
    }
}

TEST_F(SpeedMenuTest, SoftChosenAgainRecalibratesEachTime) {
    for (int time = 0; time < 2; ++time) {
        serialPort.BitDelayCount = 0;
        SetLineSpeed(6);
        EXPECT_GT(serialPort.BitDelayCount, 0u) << time;
    }
}

TEST_F(SpeedMenuTest, PlainSpeedAfterCtsNoLongerWaitsForCts) {
    SetLineSpeed(8);
    ASSERT_TRUE(settings.waitForCts);
    SetLineSpeed(3);
    EXPECT_FALSE(settings.waitForCts);
    uart.ctsAfterPolls = -1;  // CTS never comes, and the byte still goes out
    SendChar('x');
    EXPECT_EQ(uart.SentText(), "x");
}

TEST_F(SpeedMenuTest, EntryZeroDoesNothing) {
    settings.extPause = true;
    uart.divisor      = 0;
    SetLineSpeed(0);
    EXPECT_TRUE(settings.extPause);
    EXPECT_EQ(uart.divisor, 0);
}

TEST_F(SpeedMenuTest, UartThatStoppedAnsweringEndsTheProgramInOrder) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ConsoleUseStandardError(true);
            DetachPorts(uart.base, static_cast<uint16_t>(uart.base + 7));  // reads FFh now
            SetLineSpeed(2);
        },
        testing::ExitedWithCode(0), "COM1: is defect geraakt!\r?\n$");
}

}  // namespace
