// The command line of BLADCONV: switches anywhere before, between or after
// the two names, applied in the order given.
#pragma once
#include <string>
#include <vector>

#include "pageconv/page_text.h"

struct ConverterCommandLine {
    std::vector<std::string> parameters;  // without the program name
    size_t position = 0;                  // next parameter to look at (0-based)
    ConversionSettings settings;
};

enum class ScanResult {
    kName,           // *name holds the next name (empty when none is left)
    kUnknownSwitch,  // the message has been written
    kTooManyNames,   // the message has been written
};

// Applies switches until a name is found or the parameters run out. With
// namesComplete set, any further name is an error.
ScanResult NextName(ConverterCommandLine& commandLine, bool namesComplete, std::string* name);

// Appends ".ZLP" when the name has no full stop anywhere (a directory part counts).
std::string WithDefaultExtension(const std::string& name);
