// Test support: a machine with just memory and one video card, and the BIOS
// video call as the programs make it.
#pragma once
#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video/video_state.h"

inline void StartCard(VideoAdapter adapter, bool monochromeMonitor = false, uint32_t egaMemoryKb = 256) {
    ResetConventionalMemory();
    MachineProfile profile;
    profile.video                = adapter;
    profile.egaMonochromeMonitor = monochromeMonitor;
    profile.egaMemoryKb          = egaMemoryKb;
    StartVideoAdapterFor(profile);
}

inline Registers VideoCall(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = dx;
    VideoBiosService(registers);
    return registers;
}
