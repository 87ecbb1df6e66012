// The start-up settings of Zandloop: filled by the options, changed at run
// time by F1, F2 and the line speed menu.
#pragma once
#include <cstdint>

#include "terminal/common/video_mode.h"

struct Settings {
    int16_t comPort      = 1;      // 1..4
    int16_t lineSpeed    = 1200;   // bits per second
    bool splitSpeed      = false;  // send by the software 75 bit/s transmitter
    bool blackAndWhite   = false;  // every foreground white, no background codes
    bool waitForCts      = false;
    bool localMode       = false;  // typed characters go to the decoder
    bool enterSendsCrLf  = true;   // false: ENTER sends the viewdata "#" 0x5F
    bool extPause        = false;  // 150 ms before each character sent
    VideoMode videoMode  = HERC;
    bool autoDetectVideo = true;
};

extern Settings settings;

void ResetSettings();
