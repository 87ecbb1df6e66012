// The host's display: the SDL2 window (or none when headless), screenshots.
#pragma once
#include <cstdint>
#include <string>

#include "platform/host/host.h"  // what the stand-in PC asks of the display
// Types a key into the open window as the keyboard would (its key press and text
// go through the window's own event handling at once), so that a key script
// drives a window as a person does. False when no window is open or no single
// key press gives that key: then the caller puts it into the BIOS buffer itself.
bool HostWindowTypeKey(uint8_t ascii, uint8_t scanCode);
// Writes what the monitor shows to a PNG; false with a message on failure.
bool WriteScreenshotPng(const std::string& path, std::string* error);
// The same under a name nobody has yet (path, else path with "-2", "-3", ...);
// fourByThree: stretched to a 4:3 picture as the monitor shows it.
bool WriteNewScreenshotPng(const std::string& path, bool fourByThree, std::string* written, std::string* error);
void HostDisplayStop();
