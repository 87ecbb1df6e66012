// Idle handling. The programs poll in a loop that never waits, taking at most
// one received byte a pass; after a run of empty polls, the poll sleeps on a
// condition variable until a device notes activity or a few milliseconds pass.
// Every note of activity (each received byte among them) first buys one more
// pass without sleeping, so a burst that has filled the program's receive
// buffer is taken in at full speed, while a slow line costs only a few passes
// a byte. A byte from the line wakes the program at once; an idle program
// costs the host a wake-up every few milliseconds.
#include "platform/idle.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/cpu_turn.h"
#include "platform/timer.h"

namespace {


constexpr uint32_t kEmptyPollsBeforeSleep = 64;
constexpr auto kLongestSleep              = std::chrono::milliseconds(10);

struct Idle {
    std::mutex lock;
    std::condition_variable woken;
    std::atomic<uint64_t> activity{0};  // bumped by every note of activity
    std::atomic<uint64_t> lastSerialReceiveMicros{0};
    // The program's thread only:
    uint64_t activitySeen  = 0;
    uint64_t passesOwed    = 0;  // passes that may still have a byte to take
    uint32_t emptyPolls    = 0;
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
    if (activity != idle.activitySeen) {
        idle.passesOwed += activity - idle.activitySeen;
        idle.activitySeen = activity;
        idle.emptyPolls   = 0;
    }
    if (idle.passesOwed > 0) {
        --idle.passesOwed;
        return;
    }
    if (idle.emptyPolls < kEmptyPollsBeforeSleep) {
        ++idle.emptyPolls;
        return;
    }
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
    idle.passesOwed = 0;
    idle.activitySeen = idle.activity.load();
}
