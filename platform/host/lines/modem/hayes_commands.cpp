#include "platform/host/lines/modem/hayes_commands.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/host/lines/net/tcp_connection.h"

uint32_t GuardTimeMicroseconds(const ModemSettings& settings) {
    return settings.registers[kRegisterGuardTime] * 20000u;
}

namespace {

const char* ResultWords(ModemResult result) {
    switch (result) {
    case ModemResult::kOk: return "OK";
    case ModemResult::kConnect: return "CONNECT";
    case ModemResult::kRing: return "RING";
    case ModemResult::kNoCarrier: return "NO CARRIER";
    case ModemResult::kError: return "ERROR";
    case ModemResult::kNoDialtone: return "NO DIALTONE";
    case ModemResult::kBusy: return "BUSY";
    }
    return "ERROR";
}

int ResultNumber(ModemResult result, const std::string& speed) {
    switch (result) {
    case ModemResult::kOk: return 0;
    case ModemResult::kConnect: {
        // The classic numbers for CONNECT at a speed: 1200 (also 1200/75) is 5.
        const unsigned long bps = std::strtoul(speed.c_str(), nullptr, 10);
        if (bps == 1200) return 5;
        if (bps == 2400) return 10;
        if (bps == 4800) return 11;
        if (bps == 9600) return 12;
        return 1;
    }
    case ModemResult::kRing: return 2;
    case ModemResult::kNoCarrier: return 3;
    case ModemResult::kError: return 4;
    case ModemResult::kNoDialtone: return 6;
    case ModemResult::kBusy: return 7;
    }
    return 4;
}

}  // namespace

std::string FormatModemResult(const ModemSettings& settings, ModemResult result, const std::string& speed) {
    if (settings.quiet) return "";
    const char cr = static_cast<char>(settings.registers[kRegisterCr]);
    const char lf = static_cast<char>(settings.registers[kRegisterLf]);
    if (!settings.verbose) return std::to_string(ResultNumber(result, speed)) + cr;
    std::string words = ResultWords(result);
    if (result == ModemResult::kConnect && !speed.empty()) words += " " + speed;
    return std::string{cr, lf} + words + std::string{cr, lf};
}

bool ModemLineFeed(ModemLineEditor* editor, const ModemSettings& settings, uint8_t byte, std::string* echo,
                   std::string* line) {
    const char c = static_cast<char>(byte & 0x7F);  // command mode reads 7-bit characters
    if (settings.echo) echo->push_back(c);
    if (c == static_cast<char>(settings.registers[kRegisterCr])) {
        *line = editor->text;
        editor->text.clear();
        // Leading line feeds and spaces (of a CR LF before) do not count.
        const size_t start = line->find_first_not_of("\n ");
        *line              = start == std::string::npos ? "" : line->substr(start);
        return true;
    }
    if (c == static_cast<char>(settings.registers[kRegisterBackspace])) {
        if (!editor->text.empty()) {
            editor->text.pop_back();
            if (settings.echo) *echo += " \b";  // the echoed BS moved back: rub the character out
        }
        return false;
    }
    if (c == '/' && editor->text.size() == 1 && std::toupper(editor->text[0]) == 'A') {
        editor->text.clear();
        if (settings.echo) echo->push_back(static_cast<char>(settings.registers[kRegisterCr]));
        *line = editor->previous;
        return true;
    }
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\n') {
        if (editor->text.size() < 255) editor->text.push_back(c);
    }
    return false;
}

namespace {

// Reads a decimal parameter; none is 0.
int Parameter(const std::string& s, size_t* i) {
    int value = 0;
    while (*i < s.size() && std::isdigit(static_cast<unsigned char>(s[*i]))) {
        value = value * 10 + (s[*i] - '0');
        if (value > 999) value = 999;
        ++*i;
    }
    return value;
}

bool Flag(int value, bool* flag) {
    if (value > 1) return false;
    *flag = value == 1;
    return true;
}

}  // namespace

CommandOutcome RunCommandLine(ModemSettings* settings, const std::string& line, std::string* lastDial) {
    CommandOutcome outcome;
    if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'A' ||
        std::toupper(static_cast<unsigned char>(line[1])) != 'T') {
        outcome.ignored = true;
        return outcome;
    }
    const char cr = static_cast<char>(settings->registers[kRegisterCr]);
    const char lf = static_cast<char>(settings->registers[kRegisterLf]);
    auto fail     = [&outcome] {
        outcome.last = ModemEvent::kLineError;
        return outcome;
    };
    size_t i = 2;
    while (i < line.size()) {
        const char command = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i++])));
        if (command == ' ') continue;
        if (command == 'D') {
            std::string dial   = line.substr(i);
            const size_t first = dial.find_first_not_of(' ');
            dial               = first == std::string::npos ? "" : dial.substr(first);
            if (dial.size() == 1 && std::toupper(static_cast<unsigned char>(dial[0])) == 'L')
                dial = *lastDial;  // ATDL: the number dialled last
            if (dial.empty()) return fail();
            *lastDial    = dial;
            outcome.dial = dial;
            outcome.last = ModemEvent::kDialCommand;
            return outcome;  // D takes the rest of the line
        }
        if (command == '&') {
            if (i >= line.size()) return fail();
            const char extended = static_cast<char>(std::toupper(static_cast<unsigned char>(line[i++])));
            Parameter(line, &i);
            if (extended == 'F') {
                *settings = ModemSettings{};
            } else if (extended != 'C' && extended != 'D' && extended != 'K' && extended != 'W') {
                return fail();
            }
            continue;  // &C, &D, &K, &W: accepted and without effect on a TCP line
        }
        if (command == 'S') {
            const int reg = Parameter(line, &i);
            if (reg >= kRegisterCount || i >= line.size()) return fail();
            if (line[i] == '?') {
                ++i;
                char value[8];
                std::snprintf(value, sizeof value, "%03u", settings->registers[reg]);
                outcome.text += std::string{cr, lf} + value + std::string{cr, lf};
            } else if (line[i] == '=') {
                ++i;
                const int value = Parameter(line, &i);
                if (value > 255) return fail();
                settings->registers[reg] = static_cast<uint8_t>(value);
            } else {
                return fail();
            }
            continue;
        }
        const int value = Parameter(line, &i);
        switch (command) {
        case 'E':
            if (!Flag(value, &settings->echo)) return fail();
            break;
        case 'V':
            if (!Flag(value, &settings->verbose)) return fail();
            break;
        case 'Q':
            if (!Flag(value, &settings->quiet)) return fail();
            break;
        case 'H':
            if (value > 1) return fail();
            if (value == 0) outcome.hangUp = true;  // H1 (off hook) changes nothing here
            break;
        case 'Z':
            if (value > 0) return fail();
            *settings      = ModemSettings{};
            outcome.hangUp = true;
            break;
        case 'O':
            if (value > 0) return fail();
            outcome.last = ModemEvent::kOnlineCommand;
            return outcome;
        case 'I': outcome.text += std::string{cr, lf} + "Zandloop modem" + std::string{cr, lf}; break;
        case 'B':
        case 'L':
        case 'M':
        case 'N':
        case 'X': break;  // line standard, speaker, result set: no meaning on a TCP line
        default: return fail();
        }
    }
    return outcome;
}

const std::vector<ModemDirectoryEntry>& BuiltInModemDirectory() {
    static const std::vector<ModemDirectoryEntry> directory = {
        {kDemoNumber, "demo", "", false},
    };
    return directory;
}

std::string NormaliseNumber(const std::string& number) {
    std::string digits;
    for (char c : number)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#') digits += c;
    return digits;
}

namespace {

DialTarget TargetOf(const std::string& address, bool telnet, const std::string& speed) {
    DialTarget target;
    target.speed  = speed;
    target.telnet = telnet;
    if (address == "demo") {
        target.kind = DialTarget::Kind::kDemo;
    } else if (ParseHostAndPort(address, &target.host, &target.port)) {
        target.kind = DialTarget::Kind::kHost;
    }
    return target;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t n = 0;
    for (; prefix[n]; ++n)
        if (n >= text.size() || std::tolower(static_cast<unsigned char>(text[n])) != prefix[n]) return false;
    return true;
}

}  // namespace

DialTarget ResolveDialString(const std::string& dial,
                             const std::vector<ModemDirectoryEntry>& profileDirectory) {
    std::string text = dial;
    if (!text.empty() && (std::toupper(static_cast<unsigned char>(text[0])) == 'T' ||
                          std::toupper(static_cast<unsigned char>(text[0])) == 'P'))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == ';' || text.back() == ' ')) text.pop_back();
    if (text.find(':') != std::string::npos) {
        std::string address;
        for (char c : text)
            if (c != ' ') address += c;
        bool telnet = false;
        if (StartsWithNoCase(address, "telnet:")) {
            telnet = true;
            address.erase(0, 7);
        } else if (StartsWithNoCase(address, "tcp:")) {
            address.erase(0, 4);
        }
        return TargetOf(address, telnet, "");
    }
    const std::string number = NormaliseNumber(text);
    if (number.empty()) return {};
    for (const auto* directory : {&profileDirectory, &BuiltInModemDirectory()})
        for (const ModemDirectoryEntry& entry : *directory)
            if (NormaliseNumber(entry.number) == number)
                return TargetOf(entry.address, entry.telnet, entry.speed);
    return {};
}
