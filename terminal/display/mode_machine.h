// A headless stand-in PC with nothing attached and the adapter that fits a
// video mode, brought into that mode's graphics: for the tests, benchmarks
// and tools that draw pages where no person looks.
#pragma once
#include "platform/machine.h"
#include "terminal/common/settings.h"
#include "terminal/common/video_mode.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/graphics.h"

// The card that the machine profile's `video = auto` gives Zandloop started
// with the mode's option word, so that pictures drawn here match its screen.
inline VideoAdapter AdapterFor(VideoMode mode) {
    VideoAdapter adapter = VideoAdapter::kVga;
    VideoAdapterForModeWord(ModeName(mode), &adapter);
    return adapter;
}

// No serial ports, no printer, headless; stop it with MachineStop.
inline void StartMachineWith(VideoAdapter adapter, bool monochromeMonitor = false) {
    MachineProfile profile;
    profile.com[0]               = "";
    profile.printer              = "";
    profile.output               = DisplayOutput::kHeadless;
    profile.video                = adapter;
    profile.egaMonochromeMonitor = monochromeMonitor;
    MachineStart(profile);
}

// The machine for the mode, default settings in that mode, its graphics and
// display tables set up, and the decoder as after start-up.
inline void StartMachineInMode(VideoMode mode) {
    StartMachineWith(AdapterFor(mode));
    ResetSettings();
    settings.videoMode       = mode;
    settings.autoDetectVideo = false;
    SwitchToGraphicsMode();
    SetUpDisplayTables();
    ResetDecoder();
}
