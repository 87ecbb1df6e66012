// libFuzzer target: any bytes as the lines of Zandloop.CFG (each cut to its
// first 80 characters, as read), applied to the tables. Aborts when a table
// outgrows its size or an entry its maximum length.
#include <cstdlib>
#include <string>

#include "terminal/automation/read_config.h"

namespace {

void CheckLength(const std::string& text, size_t most) {
    if (text.size() > most) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetConfigTables();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) end = bytes.size();
        std::string line(bytes.substr(at, end - at));
        at = end + 1;
        if (line.size() > kConfigLineLength) line.resize(kConfigLineLength);
        ApplyConfigLine(line);
    }
    if (PhoneBook.count < 0 || PhoneBook.count > static_cast<int>(kPhoneBookSize)) std::abort();
    for (const PhoneBookEntry& entry : PhoneBook.entry) {
        CheckLength(entry.name, kPhoneNameLength);
        CheckLength(entry.number, kPhoneNumberLength);
    }
    for (const std::string& text : ModemStrings) CheckLength(text, kModemStringLength);
    for (const std::string& reply : ModemResponses.reply) CheckLength(reply, kModemStringLength);
    if (ModemResponses.busyCount > kLastBusyResponse) std::abort();
    for (const std::string& text : FunctionKeyTexts) CheckLength(text, kFunctionKeyLength);
    CheckLength(PrinterCodes.graphicsCommand, kPrinterCodeLength);
    CheckLength(PrinterCodes.lineFeed, kPrinterCodeLength);
    return 0;
}
