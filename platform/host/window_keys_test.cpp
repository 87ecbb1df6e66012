// The window's key presses as PC key names, and what the key table gives for them.
#include "platform/host/window_keys.h"

#include <gtest/gtest.h>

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
