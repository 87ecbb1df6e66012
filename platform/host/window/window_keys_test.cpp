// The window's key presses as PC key names, and what the key table gives for them.
#include "platform/host/window/window_keys.h"

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace {
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    const char* name;   // nullptr: left to text input
    uint16_t biosWord;  // scan code and ASCII the BIOS gives (0: not checked)
};

const KeyCase kCases[] = {
    {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "ENTER", 0x1C0D},
    {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "ESC", 0x011B},
    {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, "BS", 0x0E08},
    {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, "SHIFT-TAB", 0x0F00},
    {SDLK_x, SDL_SCANCODE_X, KMOD_LALT, "ALT-X", 0x2D00},
    {SDLK_a, SDL_SCANCODE_Q, KMOD_LALT, "ALT-A", 0x1E00},  // an AZERTY 'A' is ALT-A
    {SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, "F1", 0x3B00},
    {SDLK_F3, SDL_SCANCODE_F3, KMOD_RSHIFT, "SHIFT-F3", 0x5600},
    {SDLK_F4, SDL_SCANCODE_F4, KMOD_LCTRL, "CTRL-F4", 0x6100},
    {SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT | KMOD_LCTRL, "ALT-F10", 0x7100},
    {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL, "CTRL-C", 0x2E03},
    {SDLK_UP, SDL_SCANCODE_UP, KMOD_NONE, "UP", 0x4800},
    {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, "PGDN", 0x5100},
    {SDLK_DELETE, SDL_SCANCODE_DELETE, KMOD_NONE, "DEL", 0x5300},
    {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, KMOD_LCTRL, "CTRL-PRTSC", 0x7200},
    {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, "KP7", 0x4737},
    {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, "SHIFT-KP7", 0x4700},  // NumLock off: cursor codes
    {SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM | KMOD_LSHIFT, "SHIFT-KP7", 0x4700},
    {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, "KP+", 0x4E2B},
    {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, "KPENTER", 0x1C0D},
    {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, nullptr, 0},
    {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, nullptr, 0},
    {SDLK_3, SDL_SCANCODE_3, KMOD_RALT, nullptr, 0},  // AltGr: the layout's character
    {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, nullptr, 0},
    {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, nullptr, 0},  // the host's screenshot key
};

TEST(WindowKeys, SdlKeysAsPcKeys) {
    for (const KeyCase& c : kCases) {
        std::string name;
        const bool named = PcKeyNameForSdlKey(c.key, c.scancode, c.modifiers, &name);
        if (c.name == nullptr) {
            EXPECT_FALSE(named) << SDL_GetKeyName(c.key) << " gave " << name;
            continue;
        }
        ASSERT_TRUE(named) << c.name;
        EXPECT_EQ(name, c.name);
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(name, &key)) << name;
        EXPECT_EQ(key.scanCode << 8 | key.ascii, c.biosWord) << name;
    }
}
}  // namespace

namespace {
// What the window makes of a key press: a code typed with ALT on the keypad,
// the key taken whole, or else its text as typed characters (the first one is
// enough here).
bool WindowReading(const WindowKeyPress& press, PcKey* key) {
    if (press.altKeypadCode >= 0) {
        *key = PcKey{static_cast<uint8_t>(press.altKeypadCode), 0};
        return true;
    }
    std::string name;
    if (PcKeyNameForSdlKey(press.key, press.scancode, press.modifiers, &name))
        return LookUpKeyName(name, key);
    if (press.text.empty()) return false;
    const auto* at     = reinterpret_cast<const unsigned char*>(press.text.c_str());
    uint32_t codePoint = at[0];
    if (codePoint >= 0xC0) codePoint = (codePoint & 0x1F) << 6 | (at[1] & 0x3F);  // two bytes at most here
    uint8_t cp437 = 0;
    if (!Cp437FromUnicode(codePoint, &cp437)) return false;
    *key = KeyForCharacter(cp437);
    return true;
}

// Keys of a key script: each must come out of the window as the same PC key.
const char* const kScriptKeys[] = {
    "A",         "SHIFT-A", "Z",       "1",         "SHIFT-1", "SPACE",     "SHIFT-=",    "`",
    "SHIFT-\\",  "ENTER",   "ESC",     "BS",        "TAB",     "SHIFT-TAB", "F1",         "SHIFT-F3",
    "CTRL-F4",   "ALT-F10", "ALT-X",   "ALT-K",     "ALT-1",   "CTRL-C",    "CTRL-PRTSC", "CTRL-LEFT",
    "CTRL-HOME", "HOME",    "UP",      "LEFT",      "RIGHT",   "DOWN",      "PGUP",       "PGDN",
    "END",       "INS",     "DEL",     "KP0",       "KP7",     "KP.",       "KP+",        "KP-",
    "KP*",       "KP/",     "KPENTER", "SHIFT-KP7", "ALT-KP7", "ALT-KP130", "ALT-KP225",  "ALT-KP65",
    "ALT-KP13",  "F11",
};

TEST(WindowKeys, ScriptKeysComeOutOfTheWindowAsThemselves) {
    for (const char* name : kScriptKeys) {
        PcKey wanted{};
        ASSERT_TRUE(LookUpKeyName(name, &wanted)) << name;
        WindowKeyPress press;
        ASSERT_TRUE(WindowKeyPressForPcKey(wanted, &press)) << name;
        PcKey got{};
        ASSERT_TRUE(WindowReading(press, &got)) << name;
        EXPECT_EQ(got.scanCode << 8 | got.ascii, wanted.scanCode << 8 | wanted.ascii) << name;
    }
}

TEST(WindowKeys, CharactersComeAsTextAfterTheirKeyPress) {
    struct TextCase {
        const char* name;
        const char* text;
    };
    const TextCase cases[] = {
        {"A", "a"}, {"SHIFT-A", "A"}, {"SHIFT-3", "#"}, {"SPACE", " "}, {"ALT-KP130", "\xC3\xA9"}};
    for (const TextCase& c : cases) {
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(c.name, &key)) << c.name;
        WindowKeyPress press;
        ASSERT_TRUE(WindowKeyPressForPcKey(key, &press)) << c.name;
        EXPECT_EQ(press.text, c.text) << c.name;
        std::string name;
        EXPECT_FALSE(PcKeyNameForSdlKey(press.key, press.scancode, press.modifiers, &name))
            << c.name << ": " << name;
    }
}

TEST(WindowKeys, CodesWithoutAKeyAreTypedWithAltOnTheKeypad) {
    // Below 128 a code typed with ALT has no key of its own (above, its character is text).
    struct CodeCase {
        const char* name;
        int code;
    };
    const CodeCase cases[] = {{"ALT-KP65", 65}, {"ALT-KP13", 13}, {"ALT-KP7", 7}, {"ALT-KP256", 0}};
    for (const CodeCase& c : cases) {
        PcKey key{};
        ASSERT_TRUE(LookUpKeyName(c.name, &key)) << c.name;
        WindowKeyPress press;
        ASSERT_TRUE(WindowKeyPressForPcKey(key, &press)) << c.name;
        EXPECT_EQ(press.altKeypadCode, c.code) << c.name;
    }
}

TEST(WindowKeys, KeypadDigitsForAltCodes) {
    const struct {
        SDL_Scancode scancode;
        int digit;  // -1: not a digit key of the keypad
    } cases[] = {{SDL_SCANCODE_KP_0, 0},       {SDL_SCANCODE_KP_1, 1},     {SDL_SCANCODE_KP_9, 9},
                 {SDL_SCANCODE_KP_PERIOD, -1}, {SDL_SCANCODE_KP_PLUS, -1}, {SDL_SCANCODE_1, -1}};
    for (const auto& c : cases) {
        int digit          = -1;
        const bool isDigit = AltKeypadDigit(c.scancode, &digit);
        EXPECT_EQ(isDigit, c.digit >= 0) << SDL_GetScancodeName(c.scancode);
        if (isDigit) {
            EXPECT_EQ(digit, c.digit);
        }
    }
}
}  // namespace
