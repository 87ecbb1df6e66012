// The mapping from SDL key presses to PC key names. The modifiers go as the
// BIOS ranks them: ALT before CTRL before SHIFT. The left ALT is ALT; the
// right one is left to the layout (AltGr). The keypad follows NumLock, and
// SHIFT inverts it, as on the PC.
#include "platform/host/window/window_keys.h"

#include "platform/console.h"

namespace {
constexpr uint8_t kF12ScanCode = 0x86;

struct NamedKey {
    SDL_Keycode key;
    const char* name;
};

constexpr NamedKey kNamedKeys[] = {
    {SDLK_RETURN, "ENTER"},  {SDLK_ESCAPE, "ESC"},
    {SDLK_BACKSPACE, "BS"},  {SDLK_TAB, "TAB"},
    {SDLK_F1, "F1"},         {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},         {SDLK_F4, "F4"},
    {SDLK_F5, "F5"},         {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},         {SDLK_F8, "F8"},
    {SDLK_F9, "F9"},         {SDLK_F10, "F10"},
    {SDLK_F11, "F11"},       {SDLK_UP, "UP"},
    {SDLK_DOWN, "DOWN"},     {SDLK_LEFT, "LEFT"},
    {SDLK_RIGHT, "RIGHT"},   {SDLK_HOME, "HOME"},
    {SDLK_END, "END"},       {SDLK_PAGEUP, "PGUP"},
    {SDLK_PAGEDOWN, "PGDN"}, {SDLK_INSERT, "INS"},
    {SDLK_DELETE, "DEL"},    {SDLK_PRINTSCREEN, "PRTSC"},
};

struct KeypadKey {
    SDL_Scancode scancode;
    const char* name;
    bool followsNumLock;  // digits and the point; the operators do not
};

constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_0, "KP0", true},       {SDL_SCANCODE_KP_1, "KP1", true},
    {SDL_SCANCODE_KP_2, "KP2", true},       {SDL_SCANCODE_KP_3, "KP3", true},
    {SDL_SCANCODE_KP_4, "KP4", true},       {SDL_SCANCODE_KP_5, "KP5", true},
    {SDL_SCANCODE_KP_6, "KP6", true},       {SDL_SCANCODE_KP_7, "KP7", true},
    {SDL_SCANCODE_KP_8, "KP8", true},       {SDL_SCANCODE_KP_9, "KP9", true},
    {SDL_SCANCODE_KP_PERIOD, "KP.", true},  {SDL_SCANCODE_KP_PLUS, "KP+", false},
    {SDL_SCANCODE_KP_MINUS, "KP-", false},  {SDL_SCANCODE_KP_MULTIPLY, "KP*", false},
    {SDL_SCANCODE_KP_DIVIDE, "KP/", false}, {SDL_SCANCODE_KP_ENTER, "KPENTER", false},
};

// Keys of the main block whose PC name is their own character.
bool MainBlockName(SDL_Keycode key, std::string* name) {
    if (key >= SDLK_a && key <= SDLK_z) {
        *name = static_cast<char>('A' + (key - SDLK_a));
        return true;
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        *name = static_cast<char>(key);
        return true;
    }
    switch (key) {
    case SDLK_MINUS:
    case SDLK_EQUALS:
    case SDLK_LEFTBRACKET:
    case SDLK_RIGHTBRACKET:
    case SDLK_SEMICOLON:
    case SDLK_QUOTE:
    case SDLK_BACKQUOTE:
    case SDLK_BACKSLASH:
    case SDLK_COMMA:
    case SDLK_PERIOD:
    case SDLK_SLASH: *name = static_cast<char>(key); return true;
    case SDLK_SPACE: *name = "SPACE"; return true;
    default: return false;
    }
}
}  // namespace

bool PcKeyNameForSdlKey(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, std::string* name) {
    const bool alt     = modifiers & KMOD_LALT;
    const bool ctrl    = modifiers & KMOD_CTRL;
    const bool shift   = modifiers & KMOD_SHIFT;
    const char* prefix = alt ? "ALT-" : ctrl ? "CTRL-" : shift ? "SHIFT-" : "";

    for (const KeypadKey& pad : kKeypad) {
        if (pad.scancode != scancode) continue;
        if (pad.followsNumLock && !alt && !ctrl) {
            const bool numeric = ((modifiers & KMOD_NUM) != 0) != shift;
            *name              = std::string(numeric ? "" : "SHIFT-") + pad.name;
        } else {
            *name = std::string(prefix) + pad.name;
        }
        return true;
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key != key) continue;
        *name = std::string(prefix) + named.name;
        return true;
    }
    // The rest of the main block: plain and shifted come as text.
    if (!alt && !ctrl) return false;
    std::string own;
    if (!MainBlockName(key, &own)) return false;
    *name = std::string(prefix) + own;
    return true;
}

namespace {
bool Same(PcKey a, PcKey b) { return a.ascii == b.ascii && a.scanCode == b.scanCode; }

// Does this press give the key, as the window turns presses into PC keys?
bool Gives(SDL_Keycode sdlKey, SDL_Scancode scancode, Uint16 modifiers, PcKey wanted) {
    std::string name;
    PcKey key{};
    return PcKeyNameForSdlKey(sdlKey, scancode, modifiers, &name) && LookUpKeyName(name, &key) &&
           Same(key, wanted);
}
}  // namespace

bool WindowKeyPressForPcKey(PcKey key, WindowKeyPress* press) {
    *press = WindowKeyPress{};
    // Characters come as text after their key press, as the layout gives them.
    const bool character = key.ascii >= 0x20 && key.ascii != 0x7F;
    if (character && Same(KeyForCharacter(key.ascii), key)) {
        const bool upper = key.ascii >= 'A' && key.ascii <= 'Z';
        press->key = key.ascii < 0x80 ? static_cast<SDL_Keycode>(upper ? key.ascii + ('a' - 'A') : key.ascii)
                                      : SDLK_UNKNOWN;
        if (upper) press->modifiers |= KMOD_LSHIFT;
        const char byte = static_cast<char>(key.ascii);
        AppendCp437AsUtf8(std::string_view(&byte, 1), false, press->text);
        return true;
    }
    // F12 is the window's own screenshot key: a script's {F12} presses it, as a person does.
    if (key.ascii == 0 && key.scanCode == kF12ScanCode) {
        press->key = SDLK_F12;
        return true;
    }
    // A code with no key of its own: typed as its digits with ALT held.
    if (key.scanCode == 0) {
        press->altKeypadCode = key.ascii;
        return true;
    }
    // Keys taken whole: the first press that gives the key, modifiers as the BIOS ranks them.
    constexpr Uint16 kModifiers[] = {KMOD_NUM, KMOD_NUM | KMOD_LSHIFT, KMOD_NUM | KMOD_LCTRL,
                                     KMOD_NUM | KMOD_LALT};
    for (const Uint16 modifiers : kModifiers) {
        press->modifiers = modifiers;
        press->scancode  = SDL_SCANCODE_UNKNOWN;
        for (const NamedKey& named : kNamedKeys) {
            press->key = named.key;
            if (Gives(press->key, press->scancode, modifiers, key)) return true;
        }
        for (const KeypadKey& pad : kKeypad) {
            press->scancode = pad.scancode;
            press->key      = SDL_SCANCODE_TO_KEYCODE(pad.scancode);
            if (Gives(press->key, press->scancode, modifiers, key)) return true;
        }
        press->scancode = SDL_SCANCODE_UNKNOWN;
        for (SDL_Keycode main = ' '; main < 0x7F; ++main) {
            press->key = main;
            if (Gives(press->key, press->scancode, modifiers, key)) return true;
        }
    }
    *press = WindowKeyPress{};
    return false;
}

bool AltKeypadDigit(SDL_Scancode scancode, int* digit) {
    if (scancode == SDL_SCANCODE_KP_0) {
        *digit = 0;
        return true;
    }
    if (scancode < SDL_SCANCODE_KP_1 || scancode > SDL_SCANCODE_KP_9) return false;
    *digit = 1 + (scancode - SDL_SCANCODE_KP_1);
    return true;
}
