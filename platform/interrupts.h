// Hardware interrupts of the stand-in PC: the interrupt flag, the vector
// table and the master 8259 at ports 20h (command) and 21h (mask).
//
// Everything runs on the program's thread. A device raises an IRQ line at a
// service point (or in answer to a port write); when the line is unmasked, no
// interrupt of that line or a higher one is in service, interrupts are enabled
// and no handler is running, the installed handler runs at once, as an ISR
// comes in between two instructions of a DOS program. Otherwise the request
// waits and comes in at the next STI, end of interrupt or service point that
// allows it. Inside a handler, CLI and STI are accepted and change nothing,
// since the handler already runs alone.
#pragma once
#include <cstdint>

using InterruptHandler = void (*)();

void SetInterruptVector(uint8_t vector, InterruptHandler handler);
InterruptHandler GetInterruptVector(uint8_t vector);
void DisableInterrupts();  // CLI
void EnableInterrupts();   // STI: waiting requests come in, and it is a service point
bool InterruptsEnabled();

// A device's interrupt request. Returns true when the handler ran at once.
bool RaiseIrq(int line);
// A device's request went away before it was served (the UART's condition was
// cleared): the 8259 forgets the latched request, as edge-triggered mode does.
void LowerIrq(int line);
// Runs the handlers of waiting requests that may come in now.
void DeliverPendingInterrupts();
// True while an interrupt handler runs (service points do nothing then).
bool InterruptHandlerRunning();

// Kept for the program's polling chips: a service point (see machine_loop.h).
void ServicePendingInterrupts();

// Empties the vector table (MachineStart: a fresh PC has no handlers of the program's).
void ClearInterruptVectors();

// Resets the 8259 (all lines masked as the BIOS leaves them: only the timer
// and keyboard open) and attaches it at ports 20h/21h; called by MachineStart.
void ResetInterruptController();
