// Idle handling: the programs poll (the main loop never waits), so an empty
// poll must cost the host next to nothing. Device threads note activity;
// the keyboard poll, after a run of empty polls with nothing noted, sleeps
// until the next activity or a few milliseconds have passed.
#pragma once
#include <cstdint>

void NoteMachineActivity();              // any thread: a byte arrived, a key, a window event
void IdleAfterEmptyPoll();               // the program's thread: a poll found nothing
uint64_t LastSerialReceiveMicroseconds(); // stand-in time of the last byte any UART received
void NoteSerialReceive();                // called by the UARTs for each received byte
// MachineStart: no byte received yet, the idle count starts again.
void ResetIdleState();
