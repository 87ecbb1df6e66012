#include "terminal/shell/clock.h"

#include <cstring>

#include "platform/timer.h"
#include "terminal/shell/shell_test_support.h"

namespace {

using ClockTest = ShellTest;

TEST(ClockCells, MinutesAndSeconds) {
    struct Case {
        int seconds;
        const char* shown;
    };
    const Case cases[] = {
        {0, " 0:00"}, {5, " 0:05"}, {59, " 0:59"}, {60, " 1:00"}, {605, "10:05"}, {3599, "59:59"},
    };
    for (const Case& c : cases) {
        const auto cells = ClockCells(c.seconds);
        EXPECT_EQ(c.shown, std::string(cells.begin(), cells.end())) << c.seconds;
    }
}

// The five cells at columns 36..40 of the last clock drawn.
std::string LastClockShown() {
    std::string shown(5, '?');
    for (const DrawCall& call : recorder.calls) {
        if (call.op == Op::Glyph && call.row == 1 && call.column >= kClockFirstColumn)
            shown[static_cast<size_t>(call.column - kClockFirstColumn)] = static_cast<char>(call.glyph);
    }
    return shown;
}

// The test's drawing stands for time passing: after the clock has drawn
// itself since "0", five seconds go by, and once the clock has drawn that,
// a key ends it.
int drawsAtColumn40 = 0;

TEST_F(ClockTest, ShowsFiveSecondsAfterZero) {
    // Start just after a second has begun, so the test's own time cannot carry over.
    AdvanceMachineClock(static_cast<uint64_t>(100 - DosTimeOfDay().hundredths) * 10);
    // The clock shows the seconds within the hour until "0" is pressed; in the
    // hour's first second that is already 0:00, and "0" would draw nothing new.
    if (DosTimeOfDay().minute == 0 && DosTimeOfDay().second == 0) AdvanceMachineClock(1000);

    PutText("\033Ahello");
    const PageImage before  = pageImage;
    const DecoderState kept = decoder;
    drawsAtColumn40         = 0;
    const DrawOps recording = drawOps;
    static DrawOps outer;
    outer             = recording;
    drawOps.drawGlyph = [](uint8_t glyph) {
        outer.drawGlyph(glyph);
        if (decoder.drawX / 2 + 1 != 40) return;
        ++drawsAtColumn40;
        if (drawsAtColumn40 == 2) AdvanceMachineClock(5000);  // drawn once after "0"
        if (drawsAtColumn40 == 3) PushBiosKey('x', 0x2D);
    };

    Press("F4");
    Press("0");
    EXPECT_EQ("", HandedOut());

    EXPECT_EQ(" 0:05", LastClockShown());
    for (const DrawCall& call : CallsOf(Op::Glyph)) {
        if (call.column < kClockFirstColumn) continue;
        EXPECT_TRUE(call.doubleHeight);
        EXPECT_EQ(7, call.foreground);
        EXPECT_EQ(0, call.background);
    }
    const auto fills = CallsOf(Op::Fill);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(kClockFirstColumn, fills.back().column) << "black over the clock at its end";
    EXPECT_EQ(1, fills.back().row);

    EXPECT_EQ(0, std::memcmp(before.cells, pageImage.cells, kPageBytes)) << "the clock is never stored";
    EXPECT_EQ(kept.foreground, decoder.foreground);
    EXPECT_EQ(kept.drawX, decoder.drawX);
    EXPECT_EQ(kept.drawY, decoder.drawY);
    EXPECT_EQ(kept.cursorRow, decoder.cursorRow);
    EXPECT_EQ(kept.doubleHeight, decoder.doubleHeight);
    EXPECT_EQ(kept.doubleHeightRow[1], decoder.doubleHeightRow[1]);
    EXPECT_FALSE(BiosKeyWaiting()) << "the closing key is used up";
}

TEST_F(ClockTest, CountsFromTheReferenceAcrossTheHour) {
    AdvanceMachineClock(static_cast<uint64_t>(100 - DosTimeOfDay().hundredths) * 10);
    const DosTime now = DosTimeOfDay();
    const int t       = now.minute * 60 + now.second;
    // A reference 10 seconds after now lies in the previous hour.
    clockState.clockStart = static_cast<int16_t>((t + 10) % 3600);
    Press("F4");
    PushBiosKey('x', 0x2D);  // read after the first drawing
    HandedOut();
    EXPECT_EQ("59:50", LastClockShown());
}

}  // namespace
