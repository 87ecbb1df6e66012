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
// On a device thread it waits for the program's thread to reach a point where it
// lets interrupts in (see ServicePendingInterrupts); a test that starts the
// machine and then waits for a device thread of its own must therefore wait
// through the platform (WaitMilliseconds, a key poll), not by joining alone.
// On the program's thread itself (a device answering a port write) the handler
// runs at once, or at the next STI when interrupts are disabled.
bool RaiseIrq(int line);

// The program's thread lets device threads that wait to raise an interrupt run
// their handlers now. Key polls, waits, clock reads and STI do this already; a
// chip whose status the program polls in a loop (a UART's line status) calls it
// from its port read, as the moment where a real ISR would have come in.
void ServicePendingInterrupts();

// A device's request went away before it was served (the UART's condition was
// cleared): the 8259 forgets the latched request, as edge-triggered mode does.
void LowerIrq(int line);

// Empties the vector table (MachineStart: a fresh PC has no handlers of the program's).
void ClearInterruptVectors();

// Resets the 8259 (all lines masked as the BIOS leaves them: only the timer
// and keyboard open) and attaches it at ports 20h/21h; called by MachineStart.
void ResetInterruptController();
