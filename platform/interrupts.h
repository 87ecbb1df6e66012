// Hardware interrupts of the stand-in PC: the interrupt flag, the vector
// table and the master 8259 at ports 20h (command) and 21h (mask).
//
// A device thread (a serial endpoint's reader) raises an IRQ line; when the
// line is unmasked, no interrupt of that line is in service and interrupts
// are enabled, the installed handler runs on the raising thread while the
// program's thread is held off, exactly as an ISR preempts a DOS program.
// DisableInterrupts() in the program's thread holds device threads off until
// EnableInterrupts(); inside a handler both calls are accepted and change
// nothing, since the handler already runs alone.
#pragma once
#include <cstdint>

using InterruptHandler = void (*)();

void SetInterruptVector(uint8_t vector, InterruptHandler handler);
InterruptHandler GetInterruptVector(uint8_t vector);
void DisableInterrupts();  // CLI
void EnableInterrupts();   // STI

// Called by a device on any thread. Returns true when the handler ran.
bool RaiseIrq(int line);

// Resets the 8259 (all lines masked as the BIOS leaves them: only the timer
// and keyboard open) and attaches it at ports 20h/21h; called by MachineStart.
void ResetInterruptController();
