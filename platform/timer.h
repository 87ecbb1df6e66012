// Time on the stand-in PC. The stand-in's clock is the host's monotonic
// clock plus an offset that the headless runner may advance, so tests of
// clock displays need not wait. Waits sleep in the loop's host wait and
// service the machine meanwhile (a received byte comes in during a wait).
#pragma once
#include <cstdint>

void WaitMilliseconds(uint32_t milliseconds);
// Waits until the machine clock reaches deadline (µs): sleeps to shortly before
// it, then spins the last fraction of a millisecond, so an edge timed by it
// comes within a few microseconds of its deadline.
void WaitUntilMicroseconds(uint64_t deadline);
// Microseconds since the machine started, on the stand-in's clock.
uint64_t MachineMicroseconds();
// Moves the stand-in's clock forward (the BIOS tick count and the time of day follow).
void AdvanceMachineClock(uint64_t milliseconds);
// The BIOS tick count (18.2 a second since midnight), as kept at 0040:006C.
uint32_t BiosTickCount();
// Time of day as DOS gives it (INT 21h function 2Ch).
struct DosTime {
    uint8_t hour, minute, second, hundredths;
};
DosTime DosTimeOfDay();
struct DosDate {
    uint16_t year;
    uint8_t month, day;
};
DosDate DosDateToday();
