#include "pageconv/command_line.h"

#include <cctype>

#include "platform/console.h"

namespace {

// "/" starts a switch only when one letter follows (or "B" and its block
// character): any longer "/..." is a name, an absolute path on this system.
bool IsSwitch(const std::string& parameter) {
    if (parameter.empty()) return false;
    if (parameter[0] == '-') return true;
    if (parameter[0] != '/') return false;
    return parameter.size() <= 2 ||
           (parameter.size() == 3 && std::toupper(static_cast<unsigned char>(parameter[1])) == 'B');
}

// Returns false for an unrecognised switch (a lone "-" or "/" included).
bool ApplySwitch(const std::string& parameter, ConversionSettings& settings) {
    if (parameter.size() < 2) return false;
    switch (std::toupper(static_cast<unsigned char>(parameter[1]))) {
    case 'X': settings.mode = ConversionMode::kExpanded; return true;
    case 'B':
        settings.mode           = ConversionMode::kBlock;
        settings.blockCharacter = parameter.size() == 2 ? 0xDB : static_cast<uint8_t>(parameter[2]);
        return true;
    case 'A':
        settings.mode           = ConversionMode::kBlock;
        settings.blockCharacter = ' ';
        settings.colourOutput   = false;  // and no later switch turns it on again
        return true;
    case 'E': settings.noEndOfLine = true; return true;
    case 'U': settings.utf8 = true; return true;
    default: return false;
    }
}

}  // namespace

ScanResult NextName(ConverterCommandLine& commandLine, bool namesComplete, std::string* name) {
    for (;;) {
        if (commandLine.position >= commandLine.parameters.size()) {
            name->clear();
            return ScanResult::kName;
        }
        const std::string& parameter = commandLine.parameters[commandLine.position++];
        if (IsSwitch(parameter)) {
            if (!ApplySwitch(parameter, commandLine.settings)) {
                ConsoleWriteLine(std::to_string(commandLine.position) +
                                 "e parameter is een onbekende switch \"" + parameter + "\"");
                return ScanResult::kUnknownSwitch;
            }
            continue;
        }
        if (namesComplete) {
            ConsoleWriteLine("U moet 2 namen opgeven en eventueel de switches -B, -X of -A.");
            return ScanResult::kTooManyNames;
        }
        *name = parameter;
        return ScanResult::kName;
    }
}

std::string WithDefaultExtension(const std::string& name) {
    return name.find('.') == std::string::npos ? name + ".ZLP" : name;
}
