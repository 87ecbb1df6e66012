// The configuration tables and their defaults.
#include "terminal/common/config.h"

using namespace std::string_literals;

PhoneBookTable PhoneBook                                        = {};
std::array<std::string, kModemStringCount> ModemStrings         = {};
ModemResponseTable ModemResponses                               = {};
std::array<std::string, kFunctionKeyCount + 1> FunctionKeyTexts = {};
PrinterCodeTable PrinterCodes                                   = {};

void ResetConfigTables() {
    PhoneBook        = PhoneBookTable{};
    ModemStrings     = {};
    ModemResponses   = ModemResponseTable{};
    FunctionKeyTexts = {};
    // An Epson ESC/P dot-matrix printer: ESC K n1 n2 starts a single-density bit
    // image (n1 stands here as "*LEN*", n2 the high byte 0); ESC J n feeds n/216 inch.
    PrinterCodes = PrinterCodeTable{
        .graphicsCommand   = "\x1B"
                             "K*LEN*\0"s,
        .thirdLineFeed     = "\x1B"
                             "J\x0C\x0D"s,
        .twoThirdsLineFeed = "\x1B"
                             "J\x18\x0D"s,
        .lineFeed          = "\x0A\x0D"s,
    };
}
