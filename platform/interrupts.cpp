// Interrupt delivery on the stand-in PC: the vector table, the interrupt
// flag and the requests that wait for it. One thread: a handler never runs
// beside program code, so the program's ring buffer indices need no atomics,
// as on the real machine.
#include "platform/interrupts.h"

#include <array>

#include "platform/machine_loop.h"
#include "platform/pic8259.h"

namespace {

struct Cpu {
    bool interruptsEnabled = true;  // IF
    bool inHandler         = false;
    uint8_t pendingLines   = 0;  // raised while they could not come in
    std::array<InterruptHandler, 256> vectors{};
};
Cpu cpu;

// The 8259 and the CPU acknowledge the request and the handler runs.
bool RunHandler(int line) {
    const int vector = PicAcceptRequest(line);
    if (vector < 0) return false;
    const InterruptHandler handler = cpu.vectors[static_cast<size_t>(vector)];
    if (!handler) {
        PicEndOfInterrupt(line);
        return false;
    }
    cpu.inHandler = true;
    handler();
    cpu.inHandler = false;
    return true;
}

}  // namespace

void SetInterruptVector(uint8_t vector, InterruptHandler handler) { cpu.vectors[vector] = handler; }
InterruptHandler GetInterruptVector(uint8_t vector) { return cpu.vectors[vector]; }

void ClearInterruptVectors() {
    cpu.vectors.fill(nullptr);
    cpu.interruptsEnabled = true;
    cpu.inHandler         = false;
    cpu.pendingLines      = 0;
}

void DisableInterrupts() {
    if (cpu.inHandler) return;
    cpu.interruptsEnabled = false;
}

void EnableInterrupts() {
    if (cpu.inHandler) return;
    cpu.interruptsEnabled = true;
    ServicePoint();
}

bool InterruptsEnabled() { return cpu.interruptsEnabled; }
bool InterruptHandlerRunning() { return cpu.inHandler; }

bool RaiseIrq(int line) {
    if (line < 0 || line > 7) return false;
    const uint8_t bit = static_cast<uint8_t>(1u << line);
    if (cpu.inHandler || !cpu.interruptsEnabled) {
        // A handler's own port write comes in after it, as after IRET; under CLI at STI.
        PicLatchRequest(line);
        cpu.pendingLines |= bit;
        return false;
    }
    if (RunHandler(line)) {
        cpu.pendingLines = static_cast<uint8_t>(cpu.pendingLines & ~bit);
        return true;
    }
    cpu.pendingLines |= bit;  // masked or a higher one in service: it waits, latched
    return false;
}

void LowerIrq(int line) {
    if (line < 0 || line > 7) return;
    PicDropRequest(line);
    cpu.pendingLines = static_cast<uint8_t>(cpu.pendingLines & ~(1u << line));
}

void DeliverPendingInterrupts() {
    if (cpu.inHandler || !cpu.interruptsEnabled || cpu.pendingLines == 0) return;
    for (int line = 0; line < 8; ++line) {
        const uint8_t bit = static_cast<uint8_t>(1u << line);
        if (!(cpu.pendingLines & bit)) continue;
        if (RunHandler(line)) cpu.pendingLines = static_cast<uint8_t>(cpu.pendingLines & ~bit);
    }
}

void ServicePendingInterrupts() { ServicePoint(); }
