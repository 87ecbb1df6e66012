// Idle handling: the programs poll (the main loop never waits), so an empty
// poll must cost the host next to nothing. After a run of empty polls with
// nothing noted, the keyboard poll sleeps in the loop's one host wait until a
// descriptor is ready or the next deadline comes.
#pragma once
#include <cstdint>

void NoteMachineActivity();                // a byte arrived, a key, a window event
void IdleAfterEmptyPoll();                 // a poll found nothing
uint64_t LastSerialReceiveMicroseconds();  // machine time of the last byte any UART received
void NoteSerialReceive();                  // called by the UARTs for each received byte
// MachineStart: no byte received yet, the idle count starts again.
void ResetIdleState();
