// The stand-in's clock: the host's monotonic clock since the machine started,
// plus what AdvanceMachineClock added (or, for tests, a clock that moves only
// when told to). The time of day is the host's local time when the machine
// started, moved on by that clock, so the BIOS tick count, the DOS time and
// an advanced clock always agree. Every read of the clock is a service point.
#include <chrono>
#include <ctime>

#include "platform/host/host.h"
#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/timer.h"

namespace {

constexpr uint64_t kMicrosecondsPerDay = 86400ull * 1000000ull;
// The 8253's input clock, 1 193 182 Hz, divided by 65536: 18.2065 ticks a second.
constexpr uint64_t kTimerInputHz = 1193182;
// The last stretch before a deadline of WaitUntilMicroseconds is spun, not slept:
// a host sleep may overshoot by about this much (with the host's prompt
// wake-ups asked for; a wake-up later than this is the scheduler's, which no
// spinning makes up for).
constexpr uint64_t kSpinMicros = 150;

int64_t WallMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct MachineClock {
    uint64_t hostAtStart = HostMonotonicMicroseconds();
    int64_t wallAtStart  = WallMicroseconds();  // microseconds since 1970, UTC
    uint64_t advance     = 0;
    bool manual          = false;
    uint64_t manualNow   = 0;
};
MachineClock machineClock;

// The local broken-down time at a moment on the stand-in's clock.
std::tm LocalTimeAt(uint64_t machineMicros, uint32_t* microsInSecond) {
    const int64_t wall = machineClock.wallAtStart + static_cast<int64_t>(machineMicros);
    *microsInSecond    = static_cast<uint32_t>(wall % 1000000);
    return HostLocalTime(wall / 1000000);
}

}  // namespace

void RestartMachineClock() {
    machineClock.hostAtStart = HostMonotonicMicroseconds();
    machineClock.wallAtStart = WallMicroseconds();
    machineClock.advance     = 0;
    machineClock.manualNow   = 0;
}

uint64_t MachineClockNow() {
    if (machineClock.manual) return machineClock.manualNow + machineClock.advance;
    const uint64_t host    = HostMonotonicMicroseconds();
    const uint64_t elapsed = host > machineClock.hostAtStart ? host - machineClock.hostAtStart : 0;
    return elapsed + machineClock.advance;
}

void UseManualMachineClock(bool manual) {
    if (manual == machineClock.manual) return;
    const uint64_t now     = MachineClockNow();
    machineClock.manual    = manual;
    machineClock.advance   = 0;
    machineClock.manualNow = 0;
    const uint64_t base    = MachineClockNow();  // manual: 0; following the host: its time
    if (manual) machineClock.manualNow = now;
    else machineClock.advance = now > base ? now - base : 0;
}

bool MachineClockIsManual() { return machineClock.manual; }

void SetManualMachineClock(uint64_t at) {
    const uint64_t now = MachineClockNow();
    if (machineClock.manual && at > now) machineClock.manualNow += at - now;
}

void SkipMachineClockTo(uint64_t at) {
    const uint64_t now = MachineClockNow();
    if (!machineClock.manual && at > now) machineClock.advance += at - now;
}

void WaitMilliseconds(uint32_t milliseconds) {
    LoopWaitUntil(MachineClockNow() + static_cast<uint64_t>(milliseconds) * 1000);
}

void WaitUntilMicroseconds(uint64_t deadline) {
    if (!machineClock.manual && deadline > kSpinMicros) LoopWaitUntil(deadline - kSpinMicros);
    else LoopWaitUntil(deadline);
    while (MachineClockNow() < deadline) {
    }
}

uint64_t MachineMicroseconds() {
    ServicePoint();
    // A program that polls the clock until it moves (a calibration loop) must see
    // it move on a manual clock too: each read takes a microsecond, as code takes time.
    if (machineClock.manual) ++machineClock.manualNow;
    return MachineClockNow();
}

void AdvanceMachineClock(uint64_t milliseconds) { machineClock.advance += milliseconds * 1000; }

uint32_t BiosTickCount() {
    uint32_t micros   = 0;
    const std::tm now = LocalTimeAt(MachineMicroseconds(), &micros);
    const uint64_t sinceMidnight =
        (static_cast<uint64_t>(now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec) * 1000000 + micros) %
        kMicrosecondsPerDay;
    return static_cast<uint32_t>(sinceMidnight * kTimerInputHz / (65536ull * 1000000ull));
}

DosTime DosTimeOfDay() {
    uint32_t micros   = 0;
    const std::tm now = LocalTimeAt(MachineMicroseconds(), &micros);
    return DosTime{static_cast<uint8_t>(now.tm_hour), static_cast<uint8_t>(now.tm_min),
                   static_cast<uint8_t>(now.tm_sec), static_cast<uint8_t>(micros / 10000)};
}

DosDate DosDateToday() {
    uint32_t micros   = 0;
    const std::tm now = LocalTimeAt(MachineMicroseconds(), &micros);
    return DosDate{static_cast<uint16_t>(now.tm_year + 1900), static_cast<uint8_t>(now.tm_mon + 1),
                   static_cast<uint8_t>(now.tm_mday)};
}
