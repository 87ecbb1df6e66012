// Idle handling. The programs poll in a loop that never waits, taking at most
// one received byte a pass; after a run of empty polls, the poll sleeps in
// the loop's host wait. Every note of activity (each received byte among
// them) first buys one more pass without sleeping, so a burst that has filled
// the program's receive buffer is taken in at full speed, while a slow line
// costs only a few passes a byte.
#include "platform/idle.h"

#include "platform/machine_clock.h"
#include "platform/machine_loop.h"

namespace {

constexpr uint32_t kEmptyPollsBeforeSleep = 64;
// The longest sleep: every source of work names its own deadline or descriptor,
// so this only bounds what a source that forgot to would cost.
constexpr uint64_t kLongestSleepMicros = 100000;

struct Idle {
    uint64_t lastSerialReceive = 0;
    uint64_t passesOwed        = 0;  // passes that may still have a byte to take
    uint32_t emptyPolls        = 0;
};
Idle idle;

}  // namespace

void NoteMachineActivity() {
    if (idle.passesOwed < 1000000) ++idle.passesOwed;
    idle.emptyPolls = 0;
}

void IdleAfterEmptyPoll() {
    if (idle.passesOwed > 0) {
        --idle.passesOwed;
        return;
    }
    if (idle.emptyPolls < kEmptyPollsBeforeSleep) {
        ++idle.emptyPolls;
        return;
    }
    LoopHostWait(kLongestSleepMicros);
}

uint64_t LastSerialReceiveMicroseconds() { return idle.lastSerialReceive; }

void NoteSerialReceive() {
    idle.lastSerialReceive = MachineClockNow();
    NoteMachineActivity();
}

void ResetIdleState() { idle = Idle{}; }
