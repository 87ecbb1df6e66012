// Reading "Zandloop.CFG" into the configuration tables, line by line.
#pragma once
#include <string>
#include <string_view>

#include "terminal/common/config.h"

// Sets the defaults, then reads the file when it opens. Bad lines are written on
// the console with their messages; after the whole file the program ends with
// exit code 0 when any line was bad.
void ReadConfig(std::string_view fileName);
// ReadConfig without its ending: reads and reports, and returns true when a line was bad.
bool ReadConfigFile(std::string_view fileName);
// Applies one line as read (at most 80 characters) to the tables; returns its
// message, empty when the line is good.
std::string_view ApplyConfigLine(const std::string& line);
// The caret notation for control characters, in place: "^M" is CR, "^[" ESC,
// "^^" a caret; a caret at the end becomes a space.
void ExpandCarets(std::string& text);
