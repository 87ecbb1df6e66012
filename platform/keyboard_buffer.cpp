// The BIOS keyboard buffer and INT 16h's key-waiting and read-key calls. The
// window, the terminal reader and the headless runner push, the program pops,
// all on the program's thread. Each key poll is a service point, and a read
// that waits sleeps in the loop's host wait (on the terminal's input too).
#include <array>

#include "platform/host/host.h"
#include "platform/idle.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/machine_clock.h"
#include "platform/machine_loop.h"
#include "platform/speaker.h"
#include "platform/video.h"

namespace {

constexpr size_t kBufferKeys       = 16;
constexpr uint32_t kFullBeepHz     = 880;
constexpr uint64_t kFullBeepMicros = 60000;
// A read with a window open wakes this often for the window's events (they have
// no descriptor of their own here); with only a terminal it sleeps on its input.
constexpr uint64_t kWindowWaitMicros   = 5000;
constexpr uint64_t kTerminalWaitMicros = 100000;
constexpr uint16_t kEnterKey           = 0x1C0D;
constexpr uint16_t kEscapeKey          = 0x011B;
// With nobody at the keyboard, a program that ignores ENTER (a menu that waits
// for its digits) would ask for ever: after this many it is given ESC instead.
constexpr int kEntersForNobody = 100;

struct KeyBuffer {
    std::array<uint16_t, kBufferKeys> words{};  // scan code high, ASCII low
    size_t head           = 0;
    size_t count          = 0;
    bool beeping          = false;
    uint64_t beepEnds     = 0;
    int answeredForNobody = 0;
};
KeyBuffer keys;

bool PeekKey(uint16_t* word) {
    if (keys.count == 0) return false;
    *word = keys.words[keys.head];
    return true;
}

bool PopKey(uint16_t* word) {
    if (keys.count == 0) return false;
    *word     = keys.words[keys.head];
    keys.head = (keys.head + 1) % kBufferKeys;
    --keys.count;
    return true;
}

void EndFullBufferBeep() {
    if (keys.beeping && MachineClockNow() >= keys.beepEnds) {
        keys.beeping = false;
        SpeakerOff();
    }
}

// Asks the key sources other than the window once; wait only matters headless.
void AskKeySources(bool wait) {
    if (HeadlessRunnerActive()) {
        HeadlessKeyWanted(wait);
    } else if (TerminalGivesKeys()) {
        TerminalPollKeys(0);
    }
}

bool WindowGivesKeys() { return VideoInGraphicsMode() && Profile().output == DisplayOutput::kWindow; }

// The loop's host wait also wakes for a key typed at the terminal and for the end of the beep.
void WatchKeySources(void*, uint64_t, LoopWaitSet* set) {
    if (!HeadlessRunnerActive() && TerminalGivesKeys()) WakeOn(set, HostStandardInputFd(), true, false);
    if (keys.beeping) WakeAt(set, keys.beepEnds);
}

}  // namespace

void KeyboardJoinLoop() {
    LoopClient client;
    client.context = &keys;
    client.watch   = WatchKeySources;
    AddLoopClient(client);
}

void PushBiosKey(uint8_t ascii, uint8_t scanCode) {
    if (keys.count == kBufferKeys) {
        keys.beeping  = true;
        keys.beepEnds = MachineClockNow() + kFullBeepMicros;
        SpeakerOn(kFullBeepHz);
    } else {
        keys.words[(keys.head + keys.count) % kBufferKeys] = static_cast<uint16_t>(scanCode << 8 | ascii);
        ++keys.count;
    }
    NoteMachineActivity();
}

void ClearBiosKeyBuffer() {
    keys.head              = 0;
    keys.count             = 0;
    keys.answeredForNobody = 0;
}

bool BiosKeyWaiting() {
    ServicePoint();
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
        ServicePoint();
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
            TerminalPollKeys(0);
            if (PopKey(&word)) return word;
        } else if (!window) {  // nobody there to press a key
            return ++keys.answeredForNobody > kEntersForNobody ? kEscapeKey : kEnterKey;
        }
        LoopHostWait(window ? kWindowWaitMicros : kTerminalWaitMicros);
    }
}

uint16_t PeekBiosKey() {
    uint16_t word = 0;
    PeekKey(&word);
    return word;
}
