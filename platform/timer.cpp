// The stand-in's clock: the host's steady clock since the machine started,
// plus what AdvanceMachineClock added. The time of day is the host's local
// time when the machine started, moved on by that clock, so the BIOS tick
// count, the DOS time and an advanced clock always agree.
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/cpu_turn.h"
#include "platform/interrupts.h"
#include "platform/machine_clock.h"
#include "platform/timer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint64_t kMicrosecondsPerDay = 86400ull * 1000000ull;
// The 8253's input clock, 1 193 182 Hz, divided by 65536: 18.2065 ticks a second.
constexpr uint64_t kTimerInputHz = 1193182;

int64_t SteadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               SteadyClock::now().time_since_epoch())
        .count();
}

int64_t WallMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

struct MachineClock {
    std::atomic<int64_t> steadyAtStart{SteadyMicroseconds()};
    std::atomic<int64_t> wallAtStart{WallMicroseconds()};  // microseconds since 1970, UTC
    std::atomic<uint64_t> advance{0};
};
MachineClock machineClock;

// The local broken-down time at a moment on the stand-in's clock.
std::tm LocalTimeAt(uint64_t machineMicros, uint32_t* microsInSecond) {
    const int64_t wall = machineClock.wallAtStart.load() + static_cast<int64_t>(machineMicros);
    const std::time_t seconds = static_cast<std::time_t>(wall / 1000000);
    *microsInSecond           = static_cast<uint32_t>(wall % 1000000);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

}  // namespace

void RestartMachineClock() {
    machineClock.steadyAtStart.store(SteadyMicroseconds());
    machineClock.wallAtStart.store(WallMicroseconds());
    machineClock.advance.store(0);
}

void WaitMilliseconds(uint32_t milliseconds) {
    CpuReleasedDuringWait letInterruptsIn;
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

uint64_t MachineMicroseconds() {
    ServicePendingInterrupts();
    const int64_t elapsed = SteadyMicroseconds() - machineClock.steadyAtStart.load();
    return static_cast<uint64_t>(elapsed < 0 ? 0 : elapsed) + machineClock.advance.load();
}

void AdvanceMachineClock(uint64_t milliseconds) {
    machineClock.advance.fetch_add(milliseconds * 1000);
}

uint32_t BiosTickCount() {
    uint32_t micros   = 0;
    const std::tm now = LocalTimeAt(MachineMicroseconds(), &micros);
    const uint64_t sinceMidnight =
        (static_cast<uint64_t>(now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec) * 1000000 +
         micros) %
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
