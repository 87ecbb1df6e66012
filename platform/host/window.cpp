// The host's display: the SDL2 window that shows the adapter while the
// program is in graphics. It opens at the first graphics mode and closes at
// the return to text; it keeps a 4:3 picture with sharp pixels and black
// bars at any window size, redraws only when the adapter's picture changed,
// and turns key presses into BIOS keys. The close button presses ALT-X, so
// the program's own orderly shutdown runs. F12 writes a screenshot.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/host/display.h"
#include "platform/host/sound.h"
#include "platform/host/window.h"
#include "platform/host/window_keys.h"
#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/video.h"

namespace {
using Clock = std::chrono::steady_clock;
// Events are pumped at most this often (service points come far more often).
constexpr auto kPumpInterval = std::chrono::milliseconds(4);
// A changing picture is presented at most this often (about 60 times a second).
constexpr auto kRedrawInterval = std::chrono::milliseconds(15);
// An idle program's host wait wakes this often for the window's events.
constexpr uint64_t kEventWaitMicros = 10000;

struct Window {
    bool probed = false;
    bool usable = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t textureWidth = 0, textureHeight = 0;
    VideoFrame frame;
    std::vector<uint32_t> shown;     // the pixels in the texture now
    bool exposed = false;            // the window needs its picture again
    bool swallowText = false;        // the last key press was taken whole: drop its text
    int altCode = -1;                // keypad digits typed with the left ALT held (-1: none)
    Clock::time_point lastPump{};
    Clock::time_point lastRedraw{};
} host = {};

bool Headless() { return Profile().output == DisplayOutput::kHeadless; }

void PushNamedKey(const std::string& name) {
    PcKey key{};
    if (LookUpKeyName(name, &key)) PushBiosKey(key.ascii, key.scanCode);
}

void PushText(const char* utf8) {
    // UTF-8 to code points, each to code page 437 and its PC key.
    const auto* at = reinterpret_cast<const unsigned char*>(utf8);
    while (*at) {
        uint32_t codePoint = *at++;
        int more = codePoint >= 0xF0 ? 3 : codePoint >= 0xE0 ? 2 : codePoint >= 0xC0 ? 1 : 0;
        if (more) codePoint &= 0x3Fu >> more;
        for (; more > 0 && (*at & 0xC0) == 0x80; --more) codePoint = codePoint << 6 | (*at++ & 0x3F);
        uint8_t cp437 = 0;
        if (!Cp437FromUnicode(codePoint, &cp437)) continue;
        const PcKey key = KeyForCharacter(cp437);
        PushBiosKey(key.ascii, key.scanCode);
    }
}

std::string ScreenshotName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "zandloop-%Y%m%d-%H%M%S.png", &local);
    return name;
}

void TakeScreenshot() {
    std::error_code ignored;
    const std::string path = (std::filesystem::current_path(ignored) / ScreenshotName()).string();
    // Several in one second each get a file of their own ("-2", "-3", ...).
    std::string error, written;
    if (WriteNewScreenshotPng(path, &written, &error))
        std::fprintf(stderr, "screenshot: %s\n", written.c_str());
    else
        std::fprintf(stderr, "screenshot not written: %s\n", error.c_str());
}

void OnKeyDown(const SDL_KeyboardEvent& event) {
    if (event.keysym.sym == SDLK_F12) {
        if (!event.repeat) TakeScreenshot();
        host.swallowText = true;
        return;
    }
    int digit = 0;
    if ((event.keysym.mod & KMOD_LALT) && !(event.keysym.mod & KMOD_CTRL) &&
        AltKeypadDigit(event.keysym.scancode, &digit)) {
        host.altCode = ((host.altCode < 0 ? 0 : host.altCode) * 10 + digit) % 256;  // a byte, as on the PC
        host.swallowText = true;
        return;
    }
    std::string name;
    host.swallowText = PcKeyNameForSdlKey(event.keysym.sym, event.keysym.scancode, event.keysym.mod, &name);
    if (host.swallowText) PushNamedKey(name);
}

// ALT let go after keypad digits: the code typed, modulo 256, with scan code 0.
void OnKeyUp(const SDL_KeyboardEvent& event) {
    if (event.keysym.scancode != SDL_SCANCODE_LALT && event.keysym.sym != SDLK_LALT) return;
    if (host.altCode >= 0) PushBiosKey(static_cast<uint8_t>(host.altCode), 0);
    host.altCode = -1;
}

// The largest 4:3 rectangle in the window's drawable area, centred.
SDL_Rect PictureRectangle() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(host.renderer, &width, &height);
    SDL_Rect picture{0, 0, width, height};
    if (width * 3 > height * 4) {
        picture.w = height * 4 / 3;
        picture.x = (width - picture.w) / 2;
    } else {
        picture.h = width * 3 / 4;
        picture.y = (height - picture.h) / 2;
    }
    return picture;
}

// The rows [first, last] in which the frame differs from what the texture holds.
bool ChangedRows(const VideoFrame& frame, int* first, int* last) {
    const size_t width = frame.width;
    if (host.shown.size() != frame.pixels.size()) {
        *first = 0;
        *last  = static_cast<int>(frame.height) - 1;
        return frame.height > 0;
    }
    *first = -1;
    for (size_t row = 0; row < frame.height; ++row) {
        const uint32_t* now  = frame.pixels.data() + row * width;
        const uint32_t* seen = host.shown.data() + row * width;
        if (std::memcmp(now, seen, width * sizeof(uint32_t)) == 0) continue;
        if (*first < 0) *first = static_cast<int>(row);
        *last = static_cast<int>(row);
    }
    return *first >= 0;
}

// Draws the adapter's picture; only the scan lines that changed go to the
// texture, and nothing is presented when nothing changed (unless exposed).
void Redraw() {
    if (VideoFrameChanged() || host.frame.pixels.empty()) PresentVideoFrame(&host.frame);
    host.lastRedraw = Clock::now();
    const VideoFrame& frame = host.frame;
    if (host.texture == nullptr || host.textureWidth != frame.width || host.textureHeight != frame.height) {
        if (host.texture) SDL_DestroyTexture(host.texture);
        host.texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         static_cast<int>(frame.width), static_cast<int>(frame.height));
        host.textureWidth = frame.width;
        host.textureHeight = frame.height;
        host.shown.clear();
    }
    if (host.texture == nullptr) return;
    int first = 0, last = 0;
    const bool changed = ChangedRows(frame, &first, &last);
    if (!changed && !host.exposed) return;
    if (changed) {
        const SDL_Rect rows{0, first, static_cast<int>(frame.width), last - first + 1};
        SDL_UpdateTexture(host.texture, &rows, frame.pixels.data() + static_cast<size_t>(first) * frame.width,
                          static_cast<int>(frame.width * 4));
        host.shown = frame.pixels;
    }
    SDL_SetRenderDrawColor(host.renderer, 0, 0, 0, 255);
    SDL_RenderClear(host.renderer);
    const SDL_Rect picture = PictureRectangle();
    SDL_RenderCopy(host.renderer, host.texture, nullptr, &picture);
    SDL_RenderPresent(host.renderer);
    host.exposed = false;
}

void ServiceWindow(void*, uint64_t) { HostDisplayPoll(); }

// The next wake-up: the next frame once the previous one is a refresh old, or the events.
void WatchWindow(void*, uint64_t now, LoopWaitSet* set) {
    if (host.window == nullptr) return;
    uint64_t wait = kEventWaitMicros;
    if (VideoFrameChanged() || host.exposed) {
        const auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - host.lastRedraw);
        const uint64_t refresh = std::chrono::duration_cast<std::chrono::microseconds>(kRedrawInterval).count();
        const uint64_t elapsed = static_cast<uint64_t>(since.count());
        wait = elapsed >= refresh ? 0 : std::min<uint64_t>(wait, refresh - elapsed);
    }
    WakeAt(set, now + wait);
}

void CloseWindow() {
    RemoveLoopClient(&host);
    HostSoundClose();
    if (host.texture) SDL_DestroyTexture(host.texture);
    if (host.renderer) SDL_DestroyRenderer(host.renderer);
    if (host.window) SDL_DestroyWindow(host.window);
    host.texture = nullptr;
    host.renderer = nullptr;
    host.window = nullptr;
    host.textureWidth = host.textureHeight = 0;
    host.frame = VideoFrame{};
    host.shown.clear();
}
}  // namespace

bool HostDisplayUsable() {
    if (Headless()) return true;
    if (!host.probed) {
        host.probed = true;
        // The terminal's signals stay the machine's: SDL must not turn them into quit events.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // Without a runtime directory no Wayland compositor can be reached, and its
        // client library says so on the terminal: leave that driver out.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR"))
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
        // A display server that is busy (or just started) can refuse a connection for a
        // moment, and SDL then falls back to its offscreen driver: try a few times.
        for (int attempt = 0; attempt < 10 && !host.usable; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
            const char* driver = SDL_GetCurrentVideoDriver();
            host.usable = driver != nullptr && std::strcmp(driver, "dummy") != 0 &&
                          std::strcmp(driver, "offscreen") != 0 && SDL_GetNumVideoDisplays() > 0;
            if (!host.usable) SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // Without a display server named there is nothing to wait for.
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) break;
        }
    }
    return host.usable;
}

void HostDisplayGraphicsEntered() {
    if (Headless() || host.window != nullptr || !HostDisplayUsable()) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: sharp pixels
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const int scale = static_cast<int>(Profile().windowScale);
    int width = 320 * 2 * scale, height = 240 * 2 * scale;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        while (width > usable.w || height > usable.h - 40) {
            if (width <= 640) break;
            width -= 320, height -= 240;
        }
    }
    host.window = SDL_CreateWindow("Zandloop", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (host.window == nullptr) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        return;
    }
    host.renderer = SDL_CreateRenderer(host.window, -1, 0);
    if (host.renderer == nullptr) {
        std::fprintf(stderr, "window: %s\n", SDL_GetError());
        CloseWindow();
        return;
    }
    SDL_StartTextInput();
    HostSoundOpen();
    host.exposed = true;
    host.swallowText = false;
    host.altCode = -1;
    LoopClient client;
    client.context = &host;
    client.service = ServiceWindow;
    client.watch   = WatchWindow;
    AddLoopClient(client);
    Redraw();
}

void HostDisplayGraphicsLeft() { CloseWindow(); }

bool HostWindowOpen() { return host.window != nullptr; }

void HostDisplayPoll() {
    if (host.window == nullptr) return;
    const Clock::time_point now = Clock::now();
    // A change is presented at the first service point once the last frame is a refresh old.
    if (now - host.lastPump < kPumpInterval) {
        if ((host.exposed || VideoFrameChanged()) && now - host.lastRedraw >= kRedrawInterval) Redraw();
        return;
    }
    host.lastPump = now;
    HostSoundIdle();
    SDL_Event event;
    bool activity = false, closeAsked = false;
    while (SDL_PollEvent(&event)) {
        activity = true;
        switch (event.type) {
            case SDL_QUIT: closeAsked = true; break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closeAsked = true;
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    host.exposed = true;
                }
                break;
            case SDL_KEYDOWN: OnKeyDown(event.key); break;
            case SDL_KEYUP: OnKeyUp(event.key); break;
            case SDL_TEXTINPUT:
                if (host.swallowText)
                    host.swallowText = false;
                else
                    PushText(event.text.text);
                break;
            default: break;
        }
    }
    // The close button (one press gives both a close and a quit event) is ALT-X,
    // the program's own quit key, so its orderly shutdown runs.
    if (closeAsked) PushBiosKey(0x00, 0x2D);
    if (activity) NoteMachineActivity();
    if (host.exposed || (VideoFrameChanged() && now - host.lastRedraw >= kRedrawInterval)) Redraw();
}

namespace {
bool PushKeyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = SDL_GetWindowID(host.window);
    event.key.keysym.sym = key;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = modifiers;
    return SDL_PushEvent(&event) >= 0;
}

// ALT held, the code's digits on the keypad, ALT let go.
bool PushAltKeypadCode(int code) {
    const std::string digits = std::to_string(code);
    const Uint16 held = KMOD_NUM | KMOD_LALT;
    if (!PushKeyEvent(SDL_KEYDOWN, SDLK_LALT, SDL_SCANCODE_LALT, held)) return false;
    for (const char digit : digits) {
        const SDL_Scancode scancode =
            digit == '0' ? SDL_SCANCODE_KP_0 : static_cast<SDL_Scancode>(SDL_SCANCODE_KP_1 + (digit - '1'));
        if (!PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_TO_KEYCODE(scancode), scancode, held)) return false;
    }
    return PushKeyEvent(SDL_KEYUP, SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NUM);
}
}  // namespace

bool HostWindowTypeKey(uint8_t ascii, uint8_t scanCode) {
    WindowKeyPress press;
    if (host.window == nullptr || !WindowKeyPressForPcKey(PcKey{ascii, scanCode}, &press)) return false;
    if (press.altKeypadCode >= 0) {
        if (!PushAltKeypadCode(press.altKeypadCode)) return false;
    } else {
        if (!PushKeyEvent(SDL_KEYDOWN, press.key, press.scancode, press.modifiers)) return false;
        if (!press.text.empty()) {
            SDL_Event text{};
            text.type = SDL_TEXTINPUT;
            text.text.windowID = SDL_GetWindowID(host.window);
            SDL_strlcpy(text.text.text, press.text.c_str(), sizeof text.text.text);
            SDL_PushEvent(&text);
        }
    }
    host.lastPump = {};  // pump now, so the key is in the BIOS buffer on return
    HostDisplayPoll();
    return true;
}

void HostDisplayStop() {
    CloseWindow();
    if (host.probed && host.usable) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    host.probed = host.usable = false;
}
