// The host's display: the SDL2 window, or none when headless (the screenshots
// are pictures/png.h's). What every display output shares lives beside this.
#pragma once
#include <cstdint>

#include "platform/host/host.h"  // what the stand-in PC asks of the display
// Types a key into the open window as the keyboard would (its key press and text
// go through the window's own event handling at once), so that a key script
// drives a window as a person does. False when no window is open or no single
// key press gives that key: then the caller puts it into the BIOS buffer itself.
bool HostWindowTypeKey(uint8_t ascii, uint8_t scanCode);
void HostDisplayStop();
