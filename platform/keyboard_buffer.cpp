// The BIOS keyboard buffer and INT 16h's key-waiting and read-key calls. The
// buffer is shared: the window, the terminal reader and the headless runner
// push, the program pops; a mutex keeps it whole.
#include <array>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/cpu_turn.h"
#include "platform/host/display.h"
#include "platform/host/key_sources.h"
#include "platform/idle.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr size_t kBufferKeys       = 16;
constexpr uint32_t kFullBeepHz     = 880;
constexpr auto kFullBeepLength     = std::chrono::milliseconds(60);
constexpr auto kWindowWaitSlice    = std::chrono::milliseconds(5);
constexpr int kTerminalWaitSliceMs = 50;
constexpr uint16_t kEnterKey       = 0x1C0D;

struct KeyBuffer {
    std::mutex lock;
    std::array<uint16_t, kBufferKeys> words{};  // scan code high, ASCII low
    size_t head  = 0;
    size_t count = 0;
    bool beeping = false;
    SteadyClock::time_point beepEnds{};
};
KeyBuffer keys;

bool PeekKey(uint16_t* word) {
    std::lock_guard<std::mutex> hold(keys.lock);
    if (keys.count == 0) return false;
    *word = keys.words[keys.head];
    return true;
}

bool PopKey(uint16_t* word) {
    std::lock_guard<std::mutex> hold(keys.lock);
    if (keys.count == 0) return false;
    *word     = keys.words[keys.head];
    keys.head = (keys.head + 1) % kBufferKeys;
    --keys.count;
    return true;
}

void EndFullBufferBeep() {
    bool stop = false;
    {
        std::lock_guard<std::mutex> hold(keys.lock);
        if (keys.beeping && SteadyClock::now() >= keys.beepEnds) {
            keys.beeping = false;
            stop         = true;
        }
    }
    if (stop) SpeakerOff();
}

// Asks the key sources other than the window once; wait only matters headless.
void AskKeySources(bool wait) {
    if (HeadlessRunnerActive()) {
        HeadlessKeyWanted(wait);
    } else if (TerminalGivesKeys()) {
        TerminalPollKeys(0);
    }
}

bool WindowGivesKeys() {
    return VideoInGraphicsMode() && Profile().output == DisplayOutput::kWindow;
}

}  // namespace

void PushBiosKey(uint8_t ascii, uint8_t scanCode) {
    bool full = false;
    {
        std::lock_guard<std::mutex> hold(keys.lock);
        if (keys.count == kBufferKeys) {
            full          = true;
            keys.beeping  = true;
            keys.beepEnds = SteadyClock::now() + kFullBeepLength;
        } else {
            keys.words[(keys.head + keys.count) % kBufferKeys] = static_cast<uint16_t>(scanCode << 8 | ascii);
            ++keys.count;
        }
    }
    if (full) SpeakerOn(kFullBeepHz);
    NoteMachineActivity();
}

void ClearBiosKeyBuffer() {
    std::lock_guard<std::mutex> hold(keys.lock);
    keys.head  = 0;
    keys.count = 0;
}

bool BiosKeyWaiting() {
    ServicePendingInterrupts();
    EndFullBufferBeep();
    HostDisplayPoll();
    uint16_t word = 0;
    if (PeekKey(&word)) return true;
    AskKeySources(false);
    if (PeekKey(&word)) return true;
    IdleAfterEmptyPoll();
    return false;
}

uint16_t BiosReadKey() {
    for (;;) {
        ServicePendingInterrupts();
        EndFullBufferBeep();
        uint16_t word = 0;
        if (PopKey(&word)) return word;
        HostDisplayPoll();
        if (PopKey(&word)) return word;
        if (HeadlessRunnerActive()) {
            HeadlessKeyWanted(true);
            continue;
        }
        const bool window = WindowGivesKeys();
        if (TerminalGivesKeys()) {
            CpuReleasedDuringWait letInterruptsIn;
            TerminalPollKeys(window ? static_cast<int>(kWindowWaitSlice.count()) : kTerminalWaitSliceMs);
            continue;
        }
        if (!window) return kEnterKey;  // nobody there to press a key
        CpuReleasedDuringWait letInterruptsIn;
        std::this_thread::sleep_for(kWindowWaitSlice);
    }
}

uint16_t PeekBiosKey() {
    uint16_t word = 0;
    PeekKey(&word);
    return word;
}
