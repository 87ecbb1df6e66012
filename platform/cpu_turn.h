// Whose turn it is on the stand-in PC's one CPU: the program's thread, or an
// interrupt handler run by a device thread. The program's thread holds the
// CPU from MachineStart to MachineStop and hands it over at the points where
// an ISR could have preempted it: key polls, waits, clock reads, STI. During
// a host wait (a sleep, an idle pause, a blocking key read) it lets device
// threads in for the whole wait, unless interrupts are disabled.
#pragma once

// MachineStart: the calling thread becomes the program's thread and takes the CPU.
void ProgramThreadStart();
// MachineStop: the program's thread gives the CPU up for good (device threads still
// waiting to raise an interrupt may run, so they can be stopped and joined).
void ProgramThreadStop();

// Around a host wait on the program's thread (no-ops elsewhere, and while interrupts
// are disabled, so a CLI section stays uninterrupted even across a wait).
void ReleaseCpuForWait();
void ReclaimCpuAfterWait();

struct CpuReleasedDuringWait {
    CpuReleasedDuringWait() { ReleaseCpuForWait(); }
    ~CpuReleasedDuringWait() { ReclaimCpuAfterWait(); }
    CpuReleasedDuringWait(const CpuReleasedDuringWait&) = delete;
    CpuReleasedDuringWait& operator=(const CpuReleasedDuringWait&) = delete;
};
