#include "platform/idle.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/machine_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

class IdlePolling : public StartedMachine {};

// How long `polls` empty polls take.
std::chrono::microseconds TimeOfEmptyPolls(int polls) {
    const auto start = Clock::now();
    for (int i = 0; i < polls; ++i) IdleAfterEmptyPoll();
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
}

TEST_F(IdlePolling, AnIdleProgramSleepsBetweenPolls) {
    TimeOfEmptyPolls(70);  // past the first run of empty polls
    EXPECT_GE(TimeOfEmptyPolls(20), std::chrono::milliseconds(100));
}

// A burst of received bytes sits in the program's buffer, one taken a pass:
// the passes that take them must not sleep, however long ago the burst came.
TEST_F(IdlePolling, EveryByteOfABurstGetsAPassWithoutSleeping) {
    TimeOfEmptyPolls(70);
    for (int i = 0; i < 2000; ++i) NoteSerialReceive();
    EXPECT_LT(TimeOfEmptyPolls(2000), std::chrono::milliseconds(50));
    EXPECT_GE(TimeOfEmptyPolls(80), std::chrono::milliseconds(100));  // then idle again
}

// A slow line brings a byte every few milliseconds: the program takes it and
// sleeps again after a few passes, instead of spinning until the line is quiet.
TEST_F(IdlePolling, ALoneByteCostsOnlyAFewPasses) {
    TimeOfEmptyPolls(70);
    NoteSerialReceive();
    EXPECT_GE(TimeOfEmptyPolls(100), std::chrono::milliseconds(200));
}

}  // namespace
