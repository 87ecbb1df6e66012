// The F4 clock: minutes and seconds since the reference time, double height
// white on black in the top right corner, until a key is pressed. The key "0"
// sets the reference time to now and the clock goes on.
#pragma once
#include <array>
#include <cstdint>

struct ClockState {
    int16_t clockStart = 0;  // reference time: seconds within the hour, 0..3599
};

extern ClockState clockState;

constexpr int kClockFirstColumn = 36;  // columns 36..40 of rows 1 and 2

void ResetClock();
// The five cells the clock shows for d seconds since the reference: " m:ss",
// the tens of minutes a space below 10.
std::array<uint8_t, 5> ClockCells(int elapsedSeconds);
void RunClock();
