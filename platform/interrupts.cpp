// Interrupt delivery on the stand-in PC: the vector table, the interrupt
// flag, and the turns that the program's thread and device threads take on
// the one CPU (see cpu_turn.h). A device thread that raises an IRQ waits for
// its turn, so its handler never runs beside program code: the program's
// ring buffer indices need no atomics, as on the real machine.
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "platform/cpu_turn.h"
#include "platform/interrupts.h"
#include "platform/pic8259.h"

namespace {

enum class Owner { kNobody, kProgram, kHandler };

struct CpuTurn {
    std::mutex lock;
    std::condition_variable changed;
    Owner owner             = Owner::kNobody;
    bool interruptsEnabled  = true;  // IF
    int devicesWaiting      = 0;     // device threads waiting for a handler turn
    uint64_t handlersDone   = 0;
    int waitDepth           = 0;     // nested host waits of the program's thread
    bool releasedForWait    = false;
};
CpuTurn turn;

std::atomic<int> devicesWaitingHint{0};   // read without the lock on the fast path
std::atomic<uint8_t> pendingLines{0};     // raised on the CPU holder's thread during CLI
std::array<std::atomic<InterruptHandler>, 256> vectors{};

thread_local bool isProgramThread = false;
thread_local bool holdsCpu        = false;  // program thread, or a thread inside CLI
thread_local bool cliTookCpu      = false;  // CLI on a thread that did not hold the CPU
thread_local bool inHandler       = false;

void BeginHandlerTurn() {
    std::unique_lock<std::mutex> hold(turn.lock);
    ++turn.devicesWaiting;
    devicesWaitingHint.fetch_add(1);
    turn.changed.wait(hold, [] { return turn.owner == Owner::kNobody; });
    --turn.devicesWaiting;
    devicesWaitingHint.fetch_sub(1);
    turn.owner = Owner::kHandler;
}

void EndHandlerTurn() {
    std::lock_guard<std::mutex> hold(turn.lock);
    turn.owner = Owner::kNobody;
    ++turn.handlersDone;
    turn.changed.notify_all();
}

// The 8259 and the CPU acknowledge the request and the handler runs on this thread.
bool RunHandler(int line) {
    const int vector = PicAcceptRequest(line);
    if (vector < 0) return false;
    const InterruptHandler handler = vectors[static_cast<size_t>(vector)].load();
    if (!handler) {
        PicEndOfInterrupt(line);
        return false;
    }
    const bool wasInHandler = inHandler;
    inHandler               = true;
    handler();
    inHandler = wasInHandler;
    return true;
}

bool InterruptsEnabledNow() {
    std::lock_guard<std::mutex> hold(turn.lock);
    return turn.interruptsEnabled;
}

// Requests raised on the holder's own thread while it could not take them.
void DeliverPendingLines() {
    uint8_t lines = pendingLines.exchange(0);
    for (int line = 0; lines != 0; ++line, lines = static_cast<uint8_t>(lines >> 1))
        if (lines & 1) RunHandler(line);
}

}  // namespace

void SetInterruptVector(uint8_t vector, InterruptHandler handler) { vectors[vector].store(handler); }
InterruptHandler GetInterruptVector(uint8_t vector) { return vectors[vector].load(); }

void ClearInterruptVectors() {
    for (auto& vector : vectors) vector.store(nullptr);
}

void DisableInterrupts() {
    if (inHandler) return;
    std::unique_lock<std::mutex> hold(turn.lock);
    if (!holdsCpu) {  // no machine started on this thread: CLI takes the CPU itself
        turn.changed.wait(hold, [] { return turn.owner == Owner::kNobody; });
        turn.owner = Owner::kProgram;
        holdsCpu   = true;
        cliTookCpu = true;
    }
    turn.interruptsEnabled = false;
}

void EnableInterrupts() {
    if (inHandler) return;
    {
        std::lock_guard<std::mutex> hold(turn.lock);
        turn.interruptsEnabled = true;
        if (cliTookCpu) {
            cliTookCpu = false;
            holdsCpu   = false;
            turn.owner = Owner::kNobody;
            turn.changed.notify_all();
        }
    }
    if (holdsCpu) {
        DeliverPendingLines();
    } else {
        uint8_t lines = pendingLines.exchange(0);
        for (int line = 0; lines != 0; ++line, lines = static_cast<uint8_t>(lines >> 1))
            if (lines & 1) RaiseIrq(line);
    }
    ServicePendingInterrupts();
}

bool RaiseIrq(int line) {
    if (line < 0 || line > 7) return false;
    if (inHandler) {  // a handler's own port write: comes in after it, as after IRET
        PicLatchRequest(line);
        pendingLines.fetch_or(static_cast<uint8_t>(1u << line));
        return false;
    }
    if (holdsCpu) {
        if (!InterruptsEnabledNow()) {
            PicLatchRequest(line);
            pendingLines.fetch_or(static_cast<uint8_t>(1u << line));
            return false;
        }
        return RunHandler(line);
    }
    BeginHandlerTurn();
    const bool ran = RunHandler(line);
    DeliverPendingLines();
    EndHandlerTurn();
    return ran;
}

void LowerIrq(int line) {
    if (line < 0 || line > 7) return;
    PicDropRequest(line);
    pendingLines.fetch_and(static_cast<uint8_t>(~(1u << line)));
}

void ServicePendingInterrupts() {
    if (!holdsCpu || inHandler) return;
    if (pendingLines.load(std::memory_order_relaxed) != 0 && InterruptsEnabledNow())
        DeliverPendingLines();
    if (devicesWaitingHint.load(std::memory_order_relaxed) == 0) return;
    std::unique_lock<std::mutex> hold(turn.lock);
    if (!turn.interruptsEnabled || turn.owner != Owner::kProgram || turn.devicesWaiting == 0)
        return;
    // Let in the handlers that are waiting now, not those that come meanwhile,
    // so a flood of received bytes cannot starve the program.
    const uint64_t target = turn.handlersDone + static_cast<uint64_t>(turn.devicesWaiting);
    turn.owner            = Owner::kNobody;
    turn.changed.notify_all();
    turn.changed.wait(hold, [target] {
        return turn.owner == Owner::kNobody &&
               (turn.handlersDone >= target || turn.devicesWaiting == 0);
    });
    turn.owner = Owner::kProgram;
}

void ProgramThreadStart() {
    std::unique_lock<std::mutex> hold(turn.lock);
    if (!holdsCpu) {
        turn.changed.wait(hold, [] { return turn.owner == Owner::kNobody; });
        turn.owner = Owner::kProgram;
    }
    isProgramThread        = true;
    holdsCpu               = true;
    cliTookCpu             = false;
    turn.interruptsEnabled = true;
    turn.waitDepth         = 0;
    turn.releasedForWait   = false;
    pendingLines.store(0);
}

void ProgramThreadStop() {
    std::lock_guard<std::mutex> hold(turn.lock);
    if (turn.owner == Owner::kProgram) turn.owner = Owner::kNobody;
    turn.interruptsEnabled = true;
    turn.waitDepth         = 0;
    turn.releasedForWait   = false;
    isProgramThread        = false;
    holdsCpu               = false;
    cliTookCpu             = false;
    turn.changed.notify_all();
}

void ReleaseCpuForWait() {
    if (!isProgramThread || inHandler) return;
    std::lock_guard<std::mutex> hold(turn.lock);
    if (turn.waitDepth++ > 0) return;
    if (!turn.interruptsEnabled || turn.owner != Owner::kProgram) return;
    turn.owner           = Owner::kNobody;
    turn.releasedForWait = true;
    holdsCpu             = false;
    turn.changed.notify_all();
}

void ReclaimCpuAfterWait() {
    if (!isProgramThread || inHandler) return;
    std::unique_lock<std::mutex> hold(turn.lock);
    if (turn.waitDepth == 0 || --turn.waitDepth > 0) return;
    if (!turn.releasedForWait) return;
    turn.changed.wait(hold, [] { return turn.owner == Owner::kNobody; });
    turn.owner           = Owner::kProgram;
    turn.releasedForWait = false;
    holdsCpu             = true;
}
