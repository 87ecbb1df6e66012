#include "portaddr/port_table.h"

#include <cctype>

#include "platform/console.h"
#include "platform/memory.h"

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";

uint16_t TableOffset(int comNumber) { return static_cast<uint16_t>(kBdaComTable + 2 * (comNumber - 1)); }

// A decimal integer as the run-time library's Val reads it: optional sign, digits only.
bool ParseInteger(std::string_view text, long* value) {
    size_t i      = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    long v = 0;
    for (; i < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
        v = v * 10 + (text[i] - '0');
        if (v > 100000) v = 100000;  // far outside 1..4 already; keeps it from overflowing
    }
    *value = negative ? -v : v;
    return true;
}
}  // namespace

uint16_t ReadPortAddress(int comNumber) { return PeekWord(kBiosDataSegment, TableOffset(comNumber)); }

void WritePortAddress(int comNumber, uint16_t address) {
    PokeWord(kBiosDataSegment, TableOffset(comNumber), address);
}

int PortIrq(uint16_t address) { return (address & 0x0700) == 0x0300 ? 4 : 3; }

std::string HexWord(uint16_t value) {
    std::string text(4, '0');
    for (int i = 3; i >= 0; --i, value = static_cast<uint16_t>(value >> 4))
        text[static_cast<size_t>(i)] = kHexDigits[value & 0xF];
    return text;
}

StoreResult StorePortAddress(std::string_view comParameter, const std::string_view* addressParameter) {
    long comNumber = 0;
    if (!ParseInteger(comParameter, &comNumber) || comNumber < 1 || comNumber > 4) {
        ConsoleWriteLine("Fout in COMpoort nummer (1..4).");
        return StoreResult::kBadComNumber;
    }
    uint16_t address = 0;
    if (addressParameter) {
        const std::string_view text = addressParameter->substr(0, 5);
        for (char c : text) {
            const char upper  = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const char* digit = upper ? std::char_traits<char>::find(kHexDigits, 16, upper) : nullptr;
            if (!digit || text.size() > 4) {
                ConsoleWriteLine("Fout in het adres.");
                return StoreResult::kBadAddress;
            }
            address = static_cast<uint16_t>(address * 16 + (digit - kHexDigits));
        }
    }
    const int port = static_cast<int>(comNumber);
    ConsoleWriteLine("Poort " + std::to_string(port) + " ingesteld op adres " + HexWord(address) +
                     "h interrupt " + std::to_string(PortIrq(address)));
    WritePortAddress(port, address);
    return StoreResult::kStored;
}
