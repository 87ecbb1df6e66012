// The download of a telesoftware file (Kribbel's ALT-T): the header frame on
// the screen gives the name, each following frame is asked for with # (0 after
// frame z, for the continuation page), read from the page as it arrived and
// checked, and asked for again with *00 when it is bad. The file is written
// whole under its DOS name in the current directory, or not at all.
#pragma once
#include <string>
#include <string_view>

#include "terminal/telesoftware/telesoftware_frame.h"

// The end of line the profile's [telesoftware] end_of_line gives.
EndOfLine TelesoftwareEndOfLine();

// True when name is a DOS file name (8.3, the characters DOS allows, not a device).
bool IsDosFileName(std::string_view name);

void DownloadTelesoftware();
