// Internal to the platform: DOS names on the host's file system.
#pragma once
#include <string>
#include <string_view>

enum class DosDevice { kNone, kCon, kNul, kPrn, kAbsent };  // kAbsent: AUX, COM1..COM4
// The device a name opens, whatever its directory and extension ("prn", "C:\LPT1.TXT").
DosDevice DosDeviceNamed(std::string_view dosName);
// Splits a DOS name into its directory part (with the separator) and its last part.
void SplitDosName(std::string_view dosName, std::string_view* directory, std::string_view* last);
