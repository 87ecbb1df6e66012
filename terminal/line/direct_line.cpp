// A line without a modem (a direct tcp, telnet, pty or demo line of the
// stand-in PC) passes every modem string to the host as text. When the
// configuration holds Hayes commands for such a line, say so once before
// graphics mode, and go on: the host may well want the strings.
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/machine.h"
#include "terminal/common/config.h"
#include "terminal/common/settings.h"
#include "terminal/line/dialer.h"

bool HoldsModemCommand(std::string_view text) {
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            lineStart = true;
        } else if (lineStart && (c == '-' || c == '+' || c == ' ')) {
            continue;
        } else if (lineStart && (c == 'A' || c == 'a') && i + 1 < text.size() &&
                   (text[i + 1] == 'T' || text[i + 1] == 't')) {
            return true;
        } else {
            lineStart = false;
        }
    }
    return false;
}

void WarnOfModemCommandsOnDirectLine() {
    if (!ComPortIsDirectLine(settings.comPort)) return;
    struct Named {
        ModemStringIndex index;
        const char* name;
    };
    static constexpr Named kSentByItself[] = {
        {kModemInit, "INIT"}, {kModemHangOp, "HANGOP"}, {kModemReset, "RESET"}};
    std::vector<const char*> holding;
    for (const Named& string : kSentByItself)
        if (HoldsModemCommand(ModemStrings[string.index])) holding.push_back(string.name);
    if (holding.empty()) return;
    std::string names = holding[0];
    for (size_t i = 1; i < holding.size(); ++i)
        names += (i + 1 == holding.size() ? " en " : ", ") + std::string(holding[i]);
    const std::string port = std::to_string(settings.comPort);
    // The sample for a direct line: installed beside the program, or in the source tree.
    std::string sample = InstalledSampleFile("direct/Zandloop.CFG");
    if (sample.empty()) sample = "data/direct/Zandloop.CFG";
    ConsoleWriteLine("Let op: COM" + port + " is een directe lijn zonder modem (" +
                     Profile().com[settings.comPort - 1] + "): " + names +
                     " uit Zandloop.CFG gaan als tekst naar de host; zie " + sample);
}
