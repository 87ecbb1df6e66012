// One run of the page menu fuzz target, shared with the test that replays its
// seeds. The input is a page file and the keys typed over it:
//   2 bytes   how many of the following bytes are the page file (modulo)
//   the file  loaded with L (any length: short ends and odd bytes included)
//   the rest  keys, two bytes each (ASCII, scan code) as the BIOS gives them
// The commands that read keys of their own get them from the input too: E
// and T the next few bytes as typed, always ended by ESC J or ESC K; S, L and
// M one of two names. Z (20 ms a character) and CTRL-PrtSc are left out.
// After every key the store and the decoder must be sound.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/keyboard.h"
#include "terminal/display/decoder_invariants_test_support.h"
#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"

namespace page_menu_fuzz {

inline void Require(bool sound, const std::string& what) {
    if (sound) return;
    std::fprintf(stderr, "page menu fuzz: %s\n", what.c_str());
    std::abort();
}

inline void CheckStore() {
    Require(PageStore.count >= 0 && PageStore.count <= kPageStoreSize,
            "count " + std::to_string(PageStore.count));
    for (int i = 1; i <= kPageStoreSize; ++i)
        Require((PageStore.pages[i] != nullptr) == (i <= PageStore.count), "slot " + std::to_string(i));
    Require(PageStore.current >= 0 && PageStore.current <= PageStore.count + 1,
            "current " + std::to_string(PageStore.current));
    Require(PendingRequest.size() <= 12, "pending request of " + std::to_string(PendingRequest.size()));
    const std::string fault = DecoderStateFault();
    Require(fault.empty(), fault);
    Require(drawFault.empty(), drawFault);
}

inline void PushTyped(const std::string& keys) {
    ClearBiosKeyBuffer();
    for (char c : keys) PushBiosKey(static_cast<uint8_t>(c), 0);
}

inline void Run(const uint8_t* data, size_t size) {
    if (size < 2) return;
    ResetDecoder();
    InstallCheckingDrawOps();
    ResetPageStore();
    ClearBiosKeyBuffer();
    const size_t fileBytes = (static_cast<size_t>(data[0]) << 8 | data[1]) % (size - 1);
    const uint8_t* keys    = data + 2 + fileBytes;
    const size_t keyBytes  = size - 2 - fileBytes;

    DosHandle file = -1;
    if (DosOpen("FUZZ.ZLP", DosOpenMode::kCreate, &file) != kDosOk) std::abort();
    DosWrite(file, data + 2, fileBytes);
    DosClose(file);

    OpenPageMenu();
    PushTyped("FUZZ\r");
    PageMenuKey('L');
    CheckStore();
    for (size_t i = 0; i + 1 < keyBytes && !pageMenu.quit; i += 2) {
        const uint8_t ascii = keys[i], scan = keys[i + 1];
        const uint8_t upper = ascii >= 'a' && ascii <= 'z' ? static_cast<uint8_t>(ascii - 32) : ascii;
        if ((ascii == 0 && scan == 114) || upper == 'Z') continue;
        if (upper == 'E' || upper == 'T') {
            // What is typed while editing: printable bytes only, so no command key runs.
            std::string typed;
            for (size_t j = i + 2; j < keyBytes && typed.size() < 6; ++j)
                if (keys[j] >= 0x20 && keys[j] < 0x7F) typed += static_cast<char>(keys[j]);
            PushTyped(typed + (scan & 1 ? "\x1BJ" : "\x1BK"));
        } else if (upper == 'S' || upper == 'L' || upper == 'M') {
            PushTyped(scan & 1 ? "FUZZ\r" : "OTHER\r");
        }
        PageMenuKey(static_cast<uint16_t>(scan << 8 | ascii));
        ClearBiosKeyBuffer();
        CheckStore();
    }
    ClosePageMenu();
    CheckStore();
    ResetPageStore();
}

}  // namespace page_menu_fuzz
