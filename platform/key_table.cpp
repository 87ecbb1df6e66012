// The PC keyboard: every key with the (scan code, ASCII) word that the BIOS
// keyboard service gives for it plain, with SHIFT, with CTRL and with ALT
// (NumLock on, as the BIOS leaves it at power-on). 0 marks a combination
// that gives no key. The SDL window, the terminal reader and the headless
// key script all name keys through this one table.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/keyboard.h"

namespace {

struct KeyRow {
    const char* name;
    uint16_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr KeyRow kKeys[] = {
    // name      plain   shift   ctrl    alt
    {"ESC",     0x011B, 0x011B, 0x011B, 0x0100},
    {"1",       0x0231, 0x0221, 0,      0x7800},
    {"2",       0x0332, 0x0340, 0x0300, 0x7900},
    {"3",       0x0433, 0x0423, 0,      0x7A00},
    {"4",       0x0534, 0x0524, 0,      0x7B00},
    {"5",       0x0635, 0x0625, 0,      0x7C00},
    {"6",       0x0736, 0x075E, 0x071E, 0x7D00},
    {"7",       0x0837, 0x0826, 0,      0x7E00},
    {"8",       0x0938, 0x092A, 0,      0x7F00},
    {"9",       0x0A39, 0x0A28, 0,      0x8000},
    {"0",       0x0B30, 0x0B29, 0,      0x8100},
    {"-",       0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {"=",       0x0D3D, 0x0D2B, 0,      0x8300},
    {"BS",      0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"TAB",     0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Q",       0x1071, 0x1051, 0x1011, 0x1000},
    {"W",       0x1177, 0x1157, 0x1117, 0x1100},
    {"E",       0x1265, 0x1245, 0x1205, 0x1200},
    {"R",       0x1372, 0x1352, 0x1312, 0x1300},
    {"T",       0x1474, 0x1454, 0x1414, 0x1400},
    {"Y",       0x1579, 0x1559, 0x1519, 0x1500},
    {"U",       0x1675, 0x1655, 0x1615, 0x1600},
    {"I",       0x1769, 0x1749, 0x1709, 0x1700},
    {"O",       0x186F, 0x184F, 0x180F, 0x1800},
    {"P",       0x1970, 0x1950, 0x1910, 0x1900},
    {"[",       0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {"]",       0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {"ENTER",   0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"A",       0x1E61, 0x1E41, 0x1E01, 0x1E00},
    {"S",       0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {"D",       0x2064, 0x2044, 0x2004, 0x2000},
    {"F",       0x2166, 0x2146, 0x2106, 0x2100},
    {"G",       0x2267, 0x2247, 0x2207, 0x2200},
    {"H",       0x2368, 0x2348, 0x2308, 0x2300},
    {"J",       0x246A, 0x244A, 0x240A, 0x2400},
    {"K",       0x256B, 0x254B, 0x250B, 0x2500},
    {"L",       0x266C, 0x264C, 0x260C, 0x2600},
    {";",       0x273B, 0x273A, 0,      0x2700},
    {"'",       0x2827, 0x2822, 0,      0x2800},
    {"`",       0x2960, 0x297E, 0,      0x2900},
    {"\\",      0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},
    {"Z",       0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {"X",       0x2D78, 0x2D58, 0x2D18, 0x2D00},
    {"C",       0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {"V",       0x2F76, 0x2F56, 0x2F16, 0x2F00},
    {"B",       0x3062, 0x3042, 0x3002, 0x3000},
    {"N",       0x316E, 0x314E, 0x310E, 0x3100},
    {"M",       0x326D, 0x324D, 0x320D, 0x3200},
    {",",       0x332C, 0x333C, 0,      0x3300},
    {".",       0x342E, 0x343E, 0,      0x3400},
    {"/",       0x352F, 0x353F, 0,      0x3500},
    {"SPACE",   0x3920, 0x3920, 0x3920, 0x3920},
    {"F1",      0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2",      0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3",      0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4",      0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5",      0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6",      0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7",      0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8",      0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9",      0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10",     0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11",     0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12",     0x8600, 0x8800, 0x8A00, 0x8C00},
    {"PRTSC",   0,      0,      0x7200, 0},
    // The grey cursor block (the same codes as the keypad with NumLock off).
    {"HOME",    0x4700, 0x4700, 0x7700, 0x9700},
    {"UP",      0x4800, 0x4800, 0x8D00, 0x9800},
    {"PGUP",    0x4900, 0x4900, 0x8400, 0x9900},
    {"LEFT",    0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"RIGHT",   0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"END",     0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"DOWN",    0x5000, 0x5000, 0x9100, 0xA000},
    {"PGDN",    0x5100, 0x5100, 0x7600, 0xA100},
    {"INS",     0x5200, 0x5200, 0x9200, 0xA200},
    {"DEL",     0x5300, 0x5300, 0x9300, 0xA300},
    // The numeric keypad with NumLock on: SHIFT gives the cursor codes.
    {"KP7",     0x4737, 0x4700, 0x7700, 0},
    {"KP8",     0x4838, 0x4800, 0x8D00, 0},
    {"KP9",     0x4939, 0x4900, 0x8400, 0},
    {"KP-",     0x4A2D, 0x4A2D, 0x8E00, 0x4A00},
    {"KP4",     0x4B34, 0x4B00, 0x7300, 0},
    {"KP5",     0x4C35, 0x4C00, 0x8F00, 0},
    {"KP6",     0x4D36, 0x4D00, 0x7400, 0},
    {"KP+",     0x4E2B, 0x4E2B, 0x9000, 0x4E00},
    {"KP1",     0x4F31, 0x4F00, 0x7500, 0},
    {"KP2",     0x5032, 0x5000, 0x9100, 0},
    {"KP3",     0x5133, 0x5100, 0x7600, 0},
    {"KP0",     0x5230, 0x5200, 0x9200, 0},
    {"KP.",     0x532E, 0x5300, 0x9300, 0},
    {"KP*",     0x372A, 0x372A, 0x9600, 0x3700},
    {"KP/",     0x352F, 0x352F, 0x9500, 0xA400},
    {"KPENTER", 0x1C0D, 0x1C0D, 0x1C0A, 0xA600},
};
// clang-format on

struct Alias {
    const char* alias;
    const char* name;
};
constexpr Alias kAliases[] = {
    {"ESCAPE", "ESC"},    {"BACKSPACE", "BS"}, {"RETURN", "ENTER"}, {"PAGEUP", "PGUP"},
    {"PAGEDOWN", "PGDN"}, {"INSERT", "INS"},   {"DELETE", "DEL"},   {"PRINTSCREEN", "PRTSC"},
    {"MINUS", "-"},       {"KPDEL", "KP."},    {"KPPLUS", "KP+"},   {"KPMINUS", "KP-"},
};

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

const KeyRow* FindRow(std::string_view name) {
    for (const Alias& alias : kAliases)
        if (SameLetters(name, alias.alias)) name = alias.name;
    for (const KeyRow& row : kKeys)
        if (SameLetters(name, row.name)) return &row;
    return nullptr;
}

bool TakePrefix(std::string_view* name, std::string_view prefix) {
    // "ALT--" is ALT with the minus key: the prefix needs something after it.
    if (name->size() <= prefix.size() || !SameLetters(name->substr(0, prefix.size()), prefix)) return false;
    name->remove_prefix(prefix.size());
    return true;
}

PcKey FromWord(uint16_t word) {
    return PcKey{static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
}

// "ALT-KP065": ALT held while digits are typed on the keypad.
bool AltKeypadCode(std::string_view digits, PcKey* key) {
    if (digits.size() < 3 || !SameLetters(digits.substr(0, 2), "KP")) return false;
    digits.remove_prefix(2);
    if (digits.size() > 3) return false;
    unsigned code = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        code = code * 10 + static_cast<unsigned>(c - '0');
    }
    *key = PcKey{static_cast<uint8_t>(code & 0xFF), 0};
    return true;
}

}  // namespace

bool LookUpKeyName(std::string_view name, PcKey* key) {
    enum { kPlain, kShift, kCtrl, kAlt } column = kPlain;
    if (TakePrefix(&name, "SHIFT-")) column = kShift;
    else if (TakePrefix(&name, "CTRL-")) column = kCtrl;
    else if (TakePrefix(&name, "ALT-")) column = kAlt;
    if (column == kAlt && AltKeypadCode(name, key)) return true;
    const KeyRow* row = FindRow(name);
    if (!row) return false;
    const uint16_t words[] = {row->plain, row->shift, row->ctrl, row->alt};
    if (words[column] == 0) return false;
    *key = FromWord(words[column]);
    return true;
}

PcKey KeyForCharacter(uint8_t cp437) {
    switch (cp437) {
    case 0x0D: return FromWord(0x1C0D);
    case 0x0A: return FromWord(0x1C0A);
    case 0x1B: return FromWord(0x011B);
    case 0x08: return FromWord(0x0E08);
    case 0x09: return FromWord(0x0F09);
    default: break;
    }
    if (cp437 >= 0x80) return PcKey{cp437, 0};
    // The main block first, so '7' is the top-row key and '+' the one beside BS.
    for (const KeyRow& row : kKeys) {
        for (uint16_t word : {row.plain, row.shift, row.ctrl}) {
            if (word != 0 && (word & 0xFF) == cp437 && (word >> 8) != 0) return FromWord(word);
        }
    }
    return PcKey{cp437, 0};
}
