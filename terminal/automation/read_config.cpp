// Reading "Zandloop.CFG": one setting a line, "KEYWORD key=value".
//   NUMMER name=number        a phone book entry (at most 9)
//   MODEM item=string         INIT, VOOR, STREEP, NA, HANGOP, RESET, the connect
//                             replies 300..9600, 75S, 75E, 75C, and BEZET (at most 4)
//   SHIFT Fn=text             the text SHIFT-F1..SHIFT-F10 types
//   PRINTER code=bytes        GRAFCMD, 1/3LF, 2/3LF, LF
// Lines that are empty or start with "*" are comments. Everything up to the
// first "=" is upper-cased; the value keeps its case and goes through
// ExpandCarets. Bad lines are all reported, then the program ends.
#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/dos.h"
#include "terminal/automation/read_config.h"

namespace {

enum class Keyword { kNone, kNummer, kModem, kShiftF, kPrinter };

struct KeywordSpelling {
    std::string_view text;  // the trailing space of three of them must be there
    Keyword keyword;
};
constexpr KeywordSpelling kKeywords[] = {
    {"NUMMER ", Keyword::kNummer},
    {"MODEM ", Keyword::kModem},
    {"SHIFT F", Keyword::kShiftF},
    {"PRINTER ", Keyword::kPrinter},
};

// MODEM items in file order: six strings, eight connect replies, then BEZET.
constexpr std::string_view kModemItems[] = {
    "INIT", "VOOR", "STREEP", "NA",   "HANGOP", "RESET", "300",
    "1200", "2400", "4800",   "9600", "75S",    "75E",   "75C",
};
constexpr int kModemStringItems = 6;

struct PrinterItem {
    std::string_view name;
    std::string PrinterCodeTable::*entry;
};
constexpr PrinterItem kPrinterItems[] = {
    {"GRAFCMD", &PrinterCodeTable::graphicsCommand},
    {"1/3LF", &PrinterCodeTable::thirdLineFeed},
    {"2/3LF", &PrinterCodeTable::twoThirdsLineFeed},
    {"LF", &PrinterCodeTable::lineFeed},
};

constexpr std::string_view kUnknownCommand = "onbekend CONFIG commando";
constexpr std::string_view kNoKey          = "Geen \"=\" of niets voor de \"=\"";
constexpr std::string_view kPhoneBookFull  = "Sorry, maximaal 9 telefoonnummers";
constexpr std::string_view kUnknownModem   = "Onbekend \"MODEM=\" commando";
constexpr std::string_view kBusyFull       = "Sorry, maximaal 4 BEZET strings mogelijk";
constexpr std::string_view kBadFunctionKey = "Fout in funktietoets nummer (1..10)";
constexpr std::string_view kUnknownPrinter = "Onbekend PRINTER config commando";

void RemoveLeadingSpaces(std::string& text) { text.erase(0, text.find_first_not_of(' ')); }

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

Keyword RecogniseKeyword(std::string& text) {
    for (const KeywordSpelling& spelling : kKeywords) {
        if (text.starts_with(spelling.text)) {
            text.erase(0, spelling.text.size());
            return spelling.keyword;
        }
    }
    return Keyword::kNone;
}

// "1".."10" written in decimal digits and nothing else; 0 for anything else.
int FunctionKeyNumber(std::string_view key) {
    if (key.empty()) return 0;
    int number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9') return 0;
        number = std::min(number * 10 + (c - '0'), 100);  // no overflow on long digit runs
    }
    return number >= 1 && number <= kFunctionKeyCount ? number : 0;
}

std::string_view StoreModemItem(const std::string& key, const std::string& value) {
    if (key == "BEZET") {
        if (ModemResponses.busyCount >= kLastBusyResponse) return kBusyFull;
        ++ModemResponses.busyCount;
        AssignCut(ModemResponses.reply[static_cast<size_t>(ModemResponses.busyCount)], value,
                  kModemStringLength);
        return {};
    }
    for (int item = 0; item < static_cast<int>(std::size(kModemItems)); ++item) {
        if (key != kModemItems[item]) continue;
        std::string& target = item < kModemStringItems
                                  ? ModemStrings[static_cast<size_t>(item + 1)]
                                  : ModemResponses.reply[static_cast<size_t>(item - kModemStringItems + 1)];
        AssignCut(target, value, kModemStringLength);
        return {};
    }
    return kUnknownModem;
}

}  // namespace

std::string_view ApplyConfigLine(const std::string& line) {
    std::string text = line;
    RemoveLeadingSpaces(text);
    const size_t equals = text.find('=');
    if (equals != std::string::npos) {
        for (size_t i = 0; i <= equals; ++i) text[i] = UpperCase(text[i]);
    }

    const Keyword keyword = RecogniseKeyword(text);
    if (keyword == Keyword::kNone) {
        if (text.empty() || text.front() == '*') return {};
        return kUnknownCommand;
    }
    RemoveLeadingSpaces(text);
    const size_t keyEnd = text.find('=');
    if (keyEnd == std::string::npos || keyEnd == 0) return kNoKey;
    const std::string key = text.substr(0, keyEnd);
    std::string value     = text.substr(keyEnd + 1);
    ExpandCarets(value);

    switch (keyword) {
    case Keyword::kNummer: {
        if (PhoneBook.count >= static_cast<int>(kPhoneBookSize)) return kPhoneBookFull;
        PhoneBookEntry& entry = PhoneBook.entry[static_cast<size_t>(++PhoneBook.count)];
        AssignCut(entry.name, key, kPhoneNameLength);
        AssignCut(entry.number, value, kPhoneNumberLength);
        return {};
    }
    case Keyword::kModem: return StoreModemItem(key, value);
    case Keyword::kShiftF: {
        const int number = FunctionKeyNumber(key);
        if (number == 0) return kBadFunctionKey;
        AssignCut(FunctionKeyTexts[static_cast<size_t>(number)], value, kFunctionKeyLength);
        return {};
    }
    case Keyword::kPrinter:
        for (const PrinterItem& item : kPrinterItems) {
            if (key == item.name) {
                AssignCut(PrinterCodes.*item.entry, value, kPrinterCodeLength);
                return {};
            }
        }
        return kUnknownPrinter;
    case Keyword::kNone: break;
    }
    return kUnknownCommand;
}

bool ReadConfigFile(std::string_view fileName) {
    ResetConfigTables();
    DosHandle file   = -1;
    const int opened = DosOpen(fileName, DosOpenMode::kRead, &file);
    // Only a file that is not there leaves the defaults without a word: one that
    // is there but cannot be read would otherwise lose the user's settings silently.
    if (opened == kDosFileNotFound || opened == kDosPathNotFound) return false;
    if (opened != kDosOk) {
        ConsoleWriteLine(
            "Kan " + std::string(fileName) + " niet lezen: " +
            (opened == kDosAccessDenied ? std::string("geen toegang") : "fout " + std::to_string(opened)));
        return true;
    }

    bool anyError = false;
    bool endless  = false;
    std::string line;
    // Each line keeps its first 80 characters. A read that fails part-way ends the
    // file there: what was read stands. A line that does not end at all (no line
    // end within far more than any line holds) is a bad line, and the last one read.
    while (DosReadLine(file, &line, kConfigLineLength, &endless) == kDosOk) {
        std::string_view message = ApplyConfigLine(line);
        if (endless && message.empty()) message = kUnknownCommand;
        if (message.empty()) continue;
        ConsoleWriteLine(line);
        ConsoleWriteLine(message);
        anyError = true;
    }
    DosClose(file);
    return anyError;
}

void ReadConfig(std::string_view fileName) {
    if (!ReadConfigFile(fileName)) return;
    ConsoleWriteLine("Corrigeer de fouten in " + std::string(fileName) + " en start opnieuw");
    ExitProgram(0);
}
