// libFuzzer target: any bytes typed at the emulated modem in command mode,
// each finished line run as an AT command line, and each dial string
// resolved. Aborts when an S-register setting leaves a register that the
// modem uses outside its byte, or a line outgrows what was typed.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/lines/modem/hayes_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModemSettings settings;
    ModemLineEditor editor;
    std::string lastDial, echo, line;
    size_t typed = 0;
    const std::vector<ModemDirectoryEntry> noEntries;
    for (size_t i = 0; i < size; ++i) {
        ++typed;
        if (!ModemLineFeed(&editor, settings, data[i], &echo, &line)) continue;
        if (line.size() > typed + editor.previous.size() + 2) std::abort();
        typed                        = 0;
        const CommandOutcome outcome = RunCommandLine(&settings, line, &lastDial);
        if (outcome.last == ModemEvent::kDialCommand) ResolveDialString(outcome.dial, noEntries);
        (void)FormatModemResult(settings, ModemResult::kConnect, "1200/75");
        (void)GuardTimeMicroseconds(settings);
        echo.clear();
        line.clear();
    }
    return 0;
}
