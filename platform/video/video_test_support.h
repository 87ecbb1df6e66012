// Test support: a machine with just memory and one video card, and the BIOS
// video call as the programs make it.
#pragma once
#include <vector>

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

// The card's display memory in the window first .. first + 32 KB moved behind a
// plain device of single reads and writes (no fill, nothing reached at once),
// which holds `bufferSize` bytes mirrored across the window as the card does:
// drawing then goes byte by byte through the page map.
inline void PutDisplayMemoryBehindADevice(uint32_t first, uint32_t bufferSize) {
    static std::vector<uint8_t> shadow;
    static uint32_t shadowBase;
    shadow.assign(bufferSize, 0);
    shadowBase = first;
    MemoryDevice device;
    device.read  = [](void*, uint32_t linear) { return shadow[(linear - shadowBase) % shadow.size()]; };
    device.write = [](void*, uint32_t linear, uint8_t value) {
        shadow[(linear - shadowBase) % shadow.size()] = value;
    };
    MapDeviceMemory(first, 0x8000, device, true);
}
