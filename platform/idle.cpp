// Idle handling. The programs poll in a loop that never waits; after a run
// of empty polls with no activity for a while, the poll sleeps on a condition
// variable until a device notes activity or a few milliseconds pass. A byte
// from the line wakes the program at once; an idle program costs the host a
// wake-up every few milliseconds.
#include "platform/idle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/cpu_turn.h"
#include "platform/timer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr uint32_t kEmptyPollsBeforeSleep = 64;
constexpr auto kQuietBeforeSleep          = std::chrono::milliseconds(10);
constexpr auto kLongestSleep              = std::chrono::milliseconds(10);

struct Idle {
    std::mutex lock;
    std::condition_variable woken;
    std::atomic<uint64_t> activity{0};  // bumped by every note of activity
    std::atomic<uint64_t> lastSerialReceiveMicros{0};
    // The program's thread only:
    uint64_t activitySeen = 0;
    uint32_t emptyPolls   = 0;
    SteadyClock::time_point lastActive{};
};
Idle idle;

}  // namespace

void NoteMachineActivity() {
    idle.activity.fetch_add(1);
    std::lock_guard<std::mutex> hold(idle.lock);
    idle.woken.notify_all();
}

void IdleAfterEmptyPoll() {
    const uint64_t activity = idle.activity.load();
    const auto now          = SteadyClock::now();
    if (activity != idle.activitySeen) {
        idle.activitySeen = activity;
        idle.emptyPolls   = 0;
        idle.lastActive   = now;
        return;
    }
    if (++idle.emptyPolls < kEmptyPollsBeforeSleep) return;
    if (now - idle.lastActive < kQuietBeforeSleep) return;
    CpuReleasedDuringWait letInterruptsIn;
    std::unique_lock<std::mutex> hold(idle.lock);
    idle.woken.wait_for(hold, kLongestSleep,
                        [activity] { return idle.activity.load() != activity; });
}

uint64_t LastSerialReceiveMicroseconds() { return idle.lastSerialReceiveMicros.load(); }

void NoteSerialReceive() {
    idle.lastSerialReceiveMicros.store(MachineMicroseconds());
    NoteMachineActivity();
}

void ResetIdleState() {
    idle.lastSerialReceiveMicros.store(0);
    idle.emptyPolls = 0;
    idle.lastActive = SteadyClock::now();
}
