#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

struct NamedKey {
    const char* name;
    uint16_t word;  // scan code high, ASCII low, as INT 16h returns it
};

// What a PC BIOS gives for each key (US layout, NumLock on).
constexpr NamedKey kExpected[] = {
    {"A", 0x1E61},          {"SHIFT-A", 0x1E41},   {"CTRL-A", 0x1E01},     {"ALT-A", 0x1E00},
    {"Z", 0x2C7A},          {"CTRL-Z", 0x2C1A},    {"ALT-K", 0x2500},      {"ALT-X", 0x2D00},
    {"alt-x", 0x2D00},      {"ALT-E", 0x1200},     {"ALT-P", 0x1900},      {"ALT-M", 0x3200},
    {"1", 0x0231},          {"SHIFT-1", 0x0221},   {"0", 0x0B30},          {"ALT-1", 0x7800},
    {"ALT-0", 0x8100},      {"ALT-9", 0x8000},     {"ALT--", 0x8200},      {"ALT-=", 0x8300},
    {"-", 0x0C2D},          {"=", 0x0D3D},         {"SHIFT-=", 0x0D2B},    {"[", 0x1A5B},
    {"]", 0x1B5D},          {";", 0x273B},         {"'", 0x2827},          {"`", 0x2960},
    {"\\", 0x2B5C},         {",", 0x332C},         {".", 0x342E},          {"/", 0x352F},
    {"SPACE", 0x3920},      {"ENTER", 0x1C0D},     {"ESC", 0x011B},        {"BS", 0x0E08},
    {"TAB", 0x0F09},        {"SHIFT-TAB", 0x0F00}, {"CTRL-ENTER", 0x1C0A}, {"RETURN", 0x1C0D},
    {"F1", 0x3B00},         {"F10", 0x4400},       {"SHIFT-F1", 0x5400},   {"SHIFT-F3", 0x5600},
    {"SHIFT-F10", 0x5D00},  {"CTRL-F1", 0x5E00},   {"CTRL-F4", 0x6100},    {"CTRL-F10", 0x6700},
    {"ALT-F1", 0x6800},     {"ALT-F10", 0x7100},   {"F11", 0x8500},        {"F12", 0x8600},
    {"CTRL-PRTSC", 0x7200}, {"CTRL-LEFT", 0x7300}, {"CTRL-RIGHT", 0x7400}, {"CTRL-END", 0x7500},
    {"CTRL-PGDN", 0x7600},  {"CTRL-HOME", 0x7700}, {"CTRL-PGUP", 0x8400},  {"HOME", 0x4700},
    {"UP", 0x4800},         {"PGUP", 0x4900},      {"LEFT", 0x4B00},       {"RIGHT", 0x4D00},
    {"END", 0x4F00},        {"DOWN", 0x5000},      {"PGDN", 0x5100},       {"INS", 0x5200},
    {"DEL", 0x5300},        {"KP7", 0x4737},       {"KP8", 0x4838},        {"KP9", 0x4939},
    {"KP4", 0x4B34},        {"KP5", 0x4C35},       {"KP6", 0x4D36},        {"KP1", 0x4F31},
    {"KP2", 0x5032},        {"KP3", 0x5133},       {"KP0", 0x5230},        {"KP.", 0x532E},
    {"KP+", 0x4E2B},        {"KP-", 0x4A2D},       {"KP*", 0x372A},        {"SHIFT-KP7", 0x4700},
    {"ALT-KP65", 0x0041},   {"ALT-KP130", 0x0082}, {"ALT-KP7", 0x0007},    {"ALT-KP255", 0x00FF},
    {"ALT-KP300", 0x002C},
};

TEST(KeyTable, EveryNamedKeyGivesTheBiosCode) {
    for (const NamedKey& expected : kExpected) {
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(expected.name, &key)) << expected.name;
        EXPECT_EQ(key.scanCode << 8 | key.ascii, expected.word) << expected.name;
    }
}

TEST(KeyTable, UnknownNamesAndMissingCombinationsAreRefused) {
    for (const char* name : {"", "F13", "CTRL-", "ALT-", "SHIFT-CTRL-A", "PRTSC", "CTRL-1", "ALT-KP",
                             "ALT-KP1234", "KP", "HYPER-A", "AA"}) {
        PcKey key{};
        EXPECT_FALSE(LookUpKeyName(name, &key)) << name;
    }
}

TEST(KeyTable, CharactersTypeTheirKeys) {
    struct Typed {
        uint8_t character;
        uint16_t word;
    };
    constexpr Typed kTyped[] = {
        {'a', 0x1E61},  {'A', 0x1E41},  {'7', 0x0837},  {'+', 0x0D2B},  {'*', 0x092A},  {'-', 0x0C2D},
        {' ', 0x3920},  {'~', 0x297E},  {'{', 0x1A7B},  {'|', 0x2B7C},  {0x0D, 0x1C0D}, {0x1B, 0x011B},
        {0x08, 0x0E08}, {0x09, 0x0F09}, {0x01, 0x1E01}, {0x1A, 0x2C1A}, {0x7F, 0x0E7F}, {0x82, 0x0082},
    };
    for (const Typed& typed : kTyped) {
        const PcKey key = KeyForCharacter(typed.character);
        EXPECT_EQ(key.scanCode << 8 | key.ascii, typed.word) << static_cast<int>(typed.character);
    }
}

}  // namespace
