// Internal to the platform: an end asked from outside the program (a signal
// from the host), handed to the program's handler (dos.h) at a service point.
#pragma once

// From a signal handler (async-signal-safe): true when the program's handler
// takes the request; false when there is none, or a request is already being
// carried out: then the caller ends the program at once.
bool RequestOutsideEnd(int signalNumber);
// At the service points of the program's thread (key polls, waits): runs the
// handler once a request has come. Anywhere else it does nothing.
void ServiceOutsideEnd();
// MachineStart (after the loop's reset): no handler, no request; the loop wakes for one.
// A request kept from the start-up stays.
void ResetOutsideEnd();
// From the entry of a program until its machine is up, a request is kept
// instead of ending the process at once, so that it ends as soon as the
// machine is up, with its report (exit code 128 + the signal's number).
void KeepOutsideEndsDuringStartUp();
// The end of MachineStart: a request kept from the start-up ends the run now.
void EndStartUpOfOutsideEnds();
