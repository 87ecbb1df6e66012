// The real SDL window: it needs a display, so without one (as in plain CI)
// these tests skip; tests/e2e/window_xvfb.sh runs them under Xvfb.
#include <SDL.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/bios.h"
#include "platform/host/display.h"
#include "platform/host/window.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/video.h"

namespace {
class Window : public testing::Test {
protected:
    void SetUp() override {
        MachineProfile profile;
        profile.keyScript = script;
        profile.com[0] = "";
        profile.printer = "";
        profile.output = DisplayOutput::kWindow;
        profile.video = VideoAdapter::kEga;
        MachineStart(profile);
        if (!HostDisplayUsable()) GTEST_SKIP() << "no display";
    }
    void TearDown() override { MachineStop(); }
    const char* script = "";

    static void SetMode(uint16_t mode) {
        Registers registers;
        registers.ax = mode;
        CallBios(kBiosVideo, registers);
    }
    // Lets the window's event pump run (it pumps at most every few milliseconds).
    static void Pump() {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            HostDisplayPoll();
        }
    }
    static uint16_t NextKey() {
        return BiosKeyWaiting() ? BiosReadKey() : 0;
    }
};

TEST_F(Window, OpensInGraphicsAndClosesInText) {
    EXPECT_FALSE(HostWindowOpen());
    SetMode(0x0010);
    EXPECT_TRUE(HostWindowOpen());
    SetMode(0x0003);
    EXPECT_FALSE(HostWindowOpen());
}

TEST_F(Window, KeysAndTextReachTheBiosBuffer) {
    SetMode(0x0010);
    ASSERT_TRUE(HostWindowOpen());
    ClearBiosKeyBuffer();
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "a\xC3\xA9", sizeof text.text.text);  // 'a' and e-acute
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F1;
    key.key.keysym.scancode = SDL_SCANCODE_F1;
    SDL_PushEvent(&key);
    Pump();
    EXPECT_EQ(NextKey(), 0x1E61);
    EXPECT_EQ(NextKey(), 0x0082);  // code page 437 e-acute, no scan code
    EXPECT_EQ(NextKey(), 0x3B00);
}

TEST_F(Window, AltWithKeypadDigitsGivesTheCodeWhenAltIsLetGo) {
    SetMode(0x0010);
    ASSERT_TRUE(HostWindowOpen());
    ClearBiosKeyBuffer();
    auto push = [](Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = modifiers;
        SDL_PushEvent(&event);
    };
    // ALT 1 3 0: e-acute; ALT 3 2 1 is 321 modulo 256: 'A'.
    const struct {
        const char* digits;
        uint16_t biosWord;
    } codes[] = {{"130", 0x0082}, {"321", 0x0041}};
    for (const auto& code : codes) {
        const char* digits = code.digits;
        push(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT);
        for (const char* at = digits; *at; ++at) {
            const auto scancode = *at == '0' ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (*at - '1'));
            push(SDL_KEYDOWN, SDL_SCANCODE_TO_KEYCODE(scancode), scancode, KMOD_LALT | KMOD_NUM);
        }
        Pump();
        EXPECT_EQ(NextKey(), 0) << "a key before ALT was let go";
        push(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE);
        Pump();
        EXPECT_EQ(NextKey(), code.biosWord) << digits;
        EXPECT_EQ(NextKey(), 0) << digits;
    }
}

TEST_F(Window, CloseButtonPressesAltXOnce) {
    SetMode(0x0010);
    ASSERT_TRUE(HostWindowOpen());
    ClearBiosKeyBuffer();
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Pump();
    EXPECT_EQ(NextKey(), 0x2D00);
    EXPECT_EQ(NextKey(), 0);
}

int CountKeyPresses(void* count, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN) ++*static_cast<int*>(count);
    return 0;
}

class ScriptedWindow : public Window {
protected:
    ScriptedWindow() { script = "aB{F1}{KP7}{ALT-KP130}{ALT-KP65}"; }
};

TEST_F(ScriptedWindow, ScriptTypesThroughTheWindowsKeyPresses) {
    SetMode(0x0010);
    ASSERT_TRUE(HostWindowOpen());
    int presses = 0;
    SDL_AddEventWatch(CountKeyPresses, &presses);
    struct Typed {
        uint16_t biosWord;
        int presses;  // key presses the window has seen by then
    };
    const Typed typed[] = {
        {0x1E61, 1}, {0x3042, 2}, {0x3B00, 3}, {0x4737, 4}, {0x0082, 5},
        {0x0041, 8},  // ALT held, keypad 6 and 5
        {0x2D00, 9},  // the script has ended: ALT-X, through the window as well
    };
    for (const Typed& t : typed) {
        EXPECT_EQ(BiosReadKey(), t.biosWord);
        EXPECT_EQ(presses, t.presses) << std::hex << t.biosWord;
    }
    SDL_DelEventWatch(CountKeyPresses, &presses);
}
}  // namespace
