// The tables that "Zandloop.CFG" fills at start-up (ReadConfig, in
// terminal/automation/read_config.h) and that the dialer, the modem set-up,
// the function keys and printing only read after.
// Every string has a fixed maximum length; a longer value is cut silently.
#pragma once
#include <array>
#include <string>
#include <string_view>

constexpr size_t kPhoneBookSize     = 9;
constexpr size_t kPhoneNameLength   = 8;
constexpr size_t kPhoneNumberLength = 30;
constexpr size_t kModemStringLength = 40;
constexpr size_t kFunctionKeyLength = 80;
constexpr size_t kPrinterCodeLength = 20;
constexpr size_t kConfigLineLength  = 80;

struct PhoneBookEntry {
    std::string name;    // upper case, up to 8 characters
    std::string number;  // up to 30 characters, dashes kept
};
struct PhoneBookTable {
    int count = 0;                                         // 0..9
    std::array<PhoneBookEntry, kPhoneBookSize + 1> entry;  // 1..count; 0 unused
};

// ModemStrings entries; 0 is the dial string that the dialer builds.
enum ModemStringIndex : int {
    kModemDial   = 0,
    kModemInit   = 1,
    kModemVoor   = 2,  // sent before the phone number
    kModemStreep = 3,  // put in place of each "-" of a phone number
    kModemNa     = 4,  // sent after the phone number
    kModemHangOp = 5,  // hang up
    kModemReset  = 6,  // sent when the program ends
};
constexpr int kModemStringCount = 7;

// ModemResponses: 1..8 the connect replies of the line speed menu's entries
// 1..8 (300, 1200, 2400, 4800, 9600, 75S, 75E, 75C), 9..12 busy replies.
constexpr int kFirstBusyResponse = 9;
constexpr int kLastBusyResponse  = 12;
struct ModemResponseTable {
    std::array<std::string, kLastBusyResponse + 1> reply;  // 1..12; 0 unused; empty never matches
    int busyCount = kFirstBusyResponse - 1;                // 8..12: the last busy entry filled
};

constexpr int kFunctionKeyCount = 10;

// Printer control strings (bytes); "*LEN*" in graphicsCommand stands for the
// count of graphics bytes that follow.
struct PrinterCodeTable {
    std::string graphicsCommand;    // GRAFCMD
    std::string thirdLineFeed;      // 1/3LF
    std::string twoThirdsLineFeed;  // 2/3LF
    std::string lineFeed;           // LF
};

extern PhoneBookTable PhoneBook;
extern std::array<std::string, kModemStringCount> ModemStrings;
extern ModemResponseTable ModemResponses;
extern std::array<std::string, kFunctionKeyCount + 1> FunctionKeyTexts;  // 1..10; 0 unused
extern PrinterCodeTable PrinterCodes;

// Every table to its default.
void ResetConfigTables();

// Assigns text cut to maxLength characters.
inline void AssignCut(std::string& target, std::string_view text, size_t maxLength) {
    target.assign(text.substr(0, maxLength));
}
