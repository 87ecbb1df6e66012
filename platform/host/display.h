// The host's display: the SDL2 window (or none when headless), screenshots.
#pragma once
#include <string>

// True when a window can be opened (a display is there) or the profile asks for headless.
bool HostDisplayUsable();
// Called by the video BIOS when the program enters and leaves a graphics mode.
void HostDisplayGraphicsEntered();
void HostDisplayGraphicsLeft();
// Pumps window events into the BIOS keyboard buffer and redraws when display memory
// changed; called from the keyboard poll, so an idle program costs next to nothing.
void HostDisplayPoll();
// Writes what the monitor shows to a PNG; false with a message on failure.
bool WriteScreenshotPng(const std::string& path, std::string* error);
void HostDisplayStop();
