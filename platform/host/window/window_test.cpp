// The real SDL window: it needs a display, so without one (as in plain CI)
// these tests skip; tests/e2e/window_xvfb.sh runs them under Xvfb.
#include <SDL.h>

#include <gtest/gtest.h>

#include <thread>

#include "platform/bios.h"
#include "platform/host/display/display.h"
#include "platform/host/display/window_picture.h"
#include "platform/host/window/window.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/video.h"
#include "platform/video/video_state.h"

namespace {
class Window : public testing::Test {
  protected:
    void SetUp() override {
        MachineProfile profile;
        profile.keyScript = script;
        profile.com[0]    = "";
        profile.printer   = "";
        profile.output    = DisplayOutput::kWindow;
        profile.video     = VideoAdapter::kEga;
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
    static uint16_t NextKey() { return BiosKeyWaiting() ? BiosReadKey() : 0; }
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
    key.type                = SDL_KEYDOWN;
    key.key.keysym.sym      = SDLK_F1;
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
        event.type                = type;
        event.key.keysym.sym      = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod      = modifiers;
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
            const auto scancode =
                *at == '0' ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (*at - '1'));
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
    close.type         = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Pump();
    EXPECT_EQ(NextKey(), 0x2D00);
    EXPECT_EQ(NextKey(), 0);
}

// What the window's surface holds, as 0x00RRGGBB.
std::vector<uint32_t> SurfacePixels(SDL_Surface* surface) {
    std::vector<uint32_t> pixels(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_RGB888, pixels.data(), surface->w * 4);
    for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    return pixels;
}

// After every change and at every size, the window holds what a fresh redraw
// of display memory at that size would give (the changed rows alone are drawn
// between resizes, everything after one).
TEST_F(Window, ShowsDisplayMemoryAtAnySizeAfterEachChange) {
    SetMode(0x0010);
    ASSERT_TRUE(HostWindowOpen());
    SDL_Window* window = HostSdlWindow();
    ASSERT_NE(window, nullptr);
    const struct {
        int width, height;
        uint16_t offsets[2];  // bytes of all four planes set: eight white pixels each
    } steps[] = {{640, 480, {0, 80 * 349 + 79}},
                 {640, 480, {80 * 100 + 7, 80 * 250 + 3}},
                 {800, 600, {80 * 349 + 78, 80 * 1 + 1}},
                 {1000, 500, {80 * 200, 80 * 201}},
                 {1000, 500, {80 * 13 + 40, 80 * 300 + 9}},
                 {640, 480, {80 * 300 + 1, 80 * 5 + 5}}};
    for (const auto& step : steps) {
        SDL_SetWindowSize(window, step.width, step.height);
        for (const uint16_t offset : step.offsets) PokeByte(0xA000, offset, 0xFF);
        SDL_Surface* surface = nullptr;
        for (int tries = 0; tries < 200; ++tries) {  // the X server's answer to the resize
            Pump();
            surface = SDL_GetWindowSurface(window);
            if (surface && surface->w == step.width && surface->h == step.height && !VideoFrameChanged())
                break;
        }
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, step.width);
        ASSERT_EQ(surface->h, step.height);
        VideoFrame frame;
        DrawVideoFrame(&frame);
        WindowPicture fresh;
        LayOutWindowPicture(&fresh, step.width, step.height, frame.width, frame.height);
        int top = 0, bottom = 0;
        ScaleFrameRows(&fresh, frame, 0, static_cast<int>(frame.height) - 1, &top, &bottom);
        const std::vector<uint32_t> shown = SurfacePixels(surface);
        size_t differing                  = 0;
        for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != fresh.pixels[i];
        EXPECT_EQ(differing, 0u) << step.width << "x" << step.height << " at " << step.offsets[0];
    }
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
        {0x1E61, 1}, {0x3042, 2}, {0x3B00, 3},
        {0x4737, 4}, {0x0082, 5}, {0x0041, 8},  // ALT held, keypad 6 and 5
        {0x2D00, 9},                            // the script has ended: ALT-X, through the window as well
    };
    for (const Typed& t : typed) {
        EXPECT_EQ(BiosReadKey(), t.biosWord);
        EXPECT_EQ(presses, t.presses) << std::hex << t.biosWord;
    }
    SDL_DelEventWatch(CountKeyPresses, &presses);
}
}  // namespace
