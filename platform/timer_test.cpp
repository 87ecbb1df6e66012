#include <gtest/gtest.h>

#include "platform/machine_test_support.h"
#include "platform/memory.h"
#include "platform/timer.h"

namespace {

class Clock : public StartedMachine {};

uint32_t SecondsOfDay(DosTime t) { return t.hour * 3600u + t.minute * 60u + t.second; }

TEST_F(Clock, AdvancingMovesTimeOfDayTicksAndMicroseconds) {
    const DosTime before  = DosTimeOfDay();
    const uint32_t ticks  = BiosTickCount();
    const uint64_t micros = MachineMicroseconds();
    AdvanceMachineClock(5000);
    const DosTime after = DosTimeOfDay();
    EXPECT_GE(MachineMicroseconds() - micros, 5000000u);
    const uint32_t seconds = (SecondsOfDay(after) + 86400 - SecondsOfDay(before)) % 86400;
    EXPECT_TRUE(seconds == 5 || seconds == 6) << seconds;
    const uint32_t tickDelta = BiosTickCount() - ticks;
    if (BiosTickCount() > ticks) {  // not across midnight
        EXPECT_GE(tickDelta, 90u);  // 5 s at 18.2 ticks a second
        EXPECT_LE(tickDelta, 93u);
    }
}

TEST_F(Clock, TickCountIsLiveInTheDataArea) {
    const uint16_t first = PeekWord(kBiosDataSegment, kBdaTickCount);
    EXPECT_EQ(first, static_cast<uint16_t>(BiosTickCount() & 0xFFFF));
    WaitMilliseconds(120);  // more than two ticks of 55 ms
    const uint16_t later = PeekWord(kBiosDataSegment, kBdaTickCount);
    EXPECT_NE(first, later);
    EXPECT_EQ(PeekDword(kBiosDataSegment, kBdaTickCount) >> 16, BiosTickCount() >> 16);
}

TEST_F(Clock, DataAreaAroundTheTickCountIsPlainMemory) {
    PokeByte(kBiosDataSegment, 0x0049, 0x12);
    PokeWord(0x0000, 0x0030, 0xBEEF);  // an interrupt vector
    EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0049), 0x12);
    EXPECT_EQ(PeekWord(0x0000, 0x0030), 0xBEEF);
    EXPECT_EQ(PeekWord(kBiosDataSegment, 0x0013), 640);
}

TEST_F(Clock, DateIsPlausible) {
    const DosDate today = DosDateToday();
    EXPECT_GE(today.year, 2020);
    EXPECT_GE(today.month, 1);
    EXPECT_LE(today.month, 12);
    EXPECT_GE(today.day, 1);
    EXPECT_LE(today.day, 31);
}

TEST_F(Clock, WaitSleepsOnTheHost) {
    const uint64_t start = MachineMicroseconds();
    WaitMilliseconds(20);
    EXPECT_GE(MachineMicroseconds() - start, 20000u);
}

}  // namespace
