#include "terminal/shell/options.h"

#include <cstdint>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "terminal/common/settings.h"

namespace {

enum class OptionEffect : uint8_t {
    kSpeed,
    kSplitSpeed,
    kComPort,
    kBlackAndWhite,
    kWaitForCts,
    kLocal,
    kHashForEnter,
    kExtPause,
    kVideo,
};

struct OptionEntry {
    std::string_view word;  // at most 5 characters
    OptionEffect effect;
    int16_t value;  // index into kOptionSpeeds, the port, or the video mode
};

// The speeds of the four speed options, by their number in the table.
constexpr int16_t kOptionSpeeds[4] = {300, 2400, 4800, 9600};

// Matched in this order; the first equal entry decides. COM1 and 1200 are
// the defaults and are deliberately not options.
constexpr OptionEntry kOptionTable[] = {
    {"300", OptionEffect::kSpeed, 0},        {"2400", OptionEffect::kSpeed, 1},
    {"4800", OptionEffect::kSpeed, 2},       {"9600", OptionEffect::kSpeed, 3},
    {"75", OptionEffect::kSplitSpeed, 0},    {"COM2", OptionEffect::kComPort, 2},
    {"COM3", OptionEffect::kComPort, 3},     {"COM4", OptionEffect::kComPort, 4},
    {"BW", OptionEffect::kBlackAndWhite, 0}, {"CTS", OptionEffect::kWaitForCts, 0},
    {"LOCAL", OptionEffect::kLocal, 0},      {"CRLF", OptionEffect::kHashForEnter, 0},
    {"EXT", OptionEffect::kExtPause, 0},     {"HERC", OptionEffect::kVideo, HERC},
    {"CGAHR", OptionEffect::kVideo, CGAHR},  {"CGA", OptionEffect::kVideo, CGA},
    {"PLAN", OptionEffect::kVideo, PLAN},    {"EGA", OptionEffect::kVideo, EGA},
};

void ApplyEffect(const OptionEntry& entry) {
    switch (entry.effect) {
    case OptionEffect::kSpeed: settings.lineSpeed = kOptionSpeeds[entry.value]; break;
    case OptionEffect::kSplitSpeed: settings.splitSpeed = true; break;
    case OptionEffect::kComPort: settings.comPort = entry.value; break;
    case OptionEffect::kBlackAndWhite: settings.blackAndWhite = true; break;
    case OptionEffect::kWaitForCts: settings.waitForCts = true; break;
    case OptionEffect::kLocal: settings.localMode = true; break;
    case OptionEffect::kHashForEnter: settings.enterSendsCrLf = false; break;
    case OptionEffect::kExtPause: settings.extPause = true; break;
    case OptionEffect::kVideo:
        settings.videoMode       = static_cast<VideoMode>(entry.value);
        settings.autoDetectVideo = false;
        break;
    }
}

void ReportUnknownOption(const std::string& word) {
    ConsoleWriteLine("Onbekende optie: " + word + "\a");
    ConsoleWriteLine("Druk op een toets.");
    // An extended key comes as two codes from DOS; the BIOS gives both at once.
    BiosReadKey();
}

}  // namespace

std::string CutOptionArgument(std::string_view argument) {
    std::string word(argument.substr(0, kOptionArgumentLength));
    for (char& c : word) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return word;
}

bool ApplyOption(std::string_view word) {
    for (const OptionEntry& entry : kOptionTable) {
        if (entry.word == word) {
            ApplyEffect(entry);
            return true;
        }
    }
    return false;
}

void ReadOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        // DOS ends the command line at its CR; a batch file written on DOS and run
        // by a shell here leaves that CR on the last word, where it is the line end.
        if (i == argc - 1 && !argument.empty() && argument.back() == '\r') argument.remove_suffix(1);
        const std::string word = CutOptionArgument(argument);
        if (!ApplyOption(word)) ReportUnknownOption(word);
    }
}
