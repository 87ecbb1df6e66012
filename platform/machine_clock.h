// Internal to the platform: the machine clock behind timer.h.
#pragma once
#include <cstdint>

// Zero on the stand-in's clock is now; the advance offset is dropped. Also fixes the
// wall-clock moment that the BIOS tick count and the DOS time of day count from.
void RestartMachineClock();
// The machine clock without a service point (for the loop itself and the chips).
uint64_t MachineClockNow();
// Tests: the clock stands still but for AdvanceMachineClock, the program's own
// waits, which move it straight to their deadlines, and a microsecond for each
// read, so no test waits in real time for a timeout of the program. Off: the
// clock follows the host's.
void UseManualMachineClock(bool manual);
bool MachineClockIsManual();
// Manual clock only: moves it forward to at (never back).
void SetManualMachineClock(uint64_t at);
// A clock that follows the host's: moves it forward to at (never back), as a wait
// that was not slept.
void SkipMachineClockTo(uint64_t at);
