// "Bekijk een logfile": the recorded stream through the decoder again, each
// page on a cleared screen, with a key between the pages and at the end.
#include <vector>

#include "platform/idle.h"
#include "terminal/automation/logfile.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"

namespace {

constexpr uint8_t kCtrlC    = 0x03;
constexpr size_t kReadChunk = 512;
// After this many bytes without a page break (a file without any, /dev/zero) the keys are
// looked at while the page is shown; a page of a host is far shorter, so its keys
// still come at its page break.
constexpr size_t kLookForKeysAfter = 8192;

bool EndsReplay(uint8_t key) { return key == kEscape || key == kCtrlC; }

// The next key the dispatcher yields (command keys run meanwhile), or the one
// typed while the page was shown; false for ESC and CTRL-C.
bool KeyToGoOn(bool* typedAhead) {
    if (*typedAhead) {
        *typedAhead = false;
        return true;
    }
    uint8_t key = 0;
    while (!DispatchKey(&key)) {
    }
    return !EndsReplay(key);
}

// Between two chunks of a long page: ESC or CTRL-C ends the replay at once,
// also in a file without page breaks; another key goes on at the next page break.
bool GoesOnWhileShowing(size_t* shown, bool* typedAhead) {
    if (*shown < kLookForKeysAfter) return true;
    *shown = 0;
    NoteMachineActivity();  // busy drawing: this look at the keys is no idle poll to sleep in
    uint8_t key = 0;
    if (!DispatchKey(&key)) return true;
    if (EndsReplay(key)) return false;
    *typedAhead = true;
    return true;
}

}  // namespace

ReplayStep NextReplayStep(uint8_t byte, bool* fresh) {
    if (byte == kFormFeed) {
        if (*fresh) return ReplayStep::kSkip;
        *fresh = true;
        return ReplayStep::kPageBreak;
    }
    if (!*fresh) return ReplayStep::kShow;
    *fresh = false;
    return ReplayStep::kNewPage;
}

std::vector<std::string> SplitLogfilePages(std::string_view stream) {
    std::vector<std::string> pages;
    bool fresh = true;
    for (char c : stream) {
        if (static_cast<uint8_t>(c) == kLogEndOfFile) break;
        const auto byte = static_cast<uint8_t>(c & 0x7F);
        switch (NextReplayStep(byte, &fresh)) {
        case ReplayStep::kSkip:
        case ReplayStep::kPageBreak: break;
        case ReplayStep::kNewPage: pages.emplace_back(1, static_cast<char>(kFormFeed)); [[fallthrough]];
        case ReplayStep::kShow: pages.back() += static_cast<char>(byte); break;
        }
    }
    return pages;
}

void ReplayLogfile(std::string_view name) {
    DosHandle handle = -1;
    if (DosOpen(name, DosOpenMode::kRead, &handle) != kDosOk) {
        Beep();
        PutChar(kCursorOff);
        return;
    }
    bool more = true, fresh = true, atEnd = false, typedAhead = false;
    size_t shown = 0;  // bytes read since the keys were last looked at
    char chunk[kReadChunk];
    while (more && !atEnd && (more = GoesOnWhileShowing(&shown, &typedAhead))) {
        size_t got = 0;
        if (DosRead(handle, chunk, sizeof chunk, &got) != kDosOk || got == 0) break;
        shown += got;
        for (size_t i = 0; i < got && more; ++i) {
            if (static_cast<uint8_t>(chunk[i]) == kLogEndOfFile) {
                atEnd = true;
                break;
            }
            // A logfile holds 7-bit characters, as the line delivers them.
            const auto byte = static_cast<uint8_t>(chunk[i] & 0x7F);
            switch (NextReplayStep(byte, &fresh)) {
            case ReplayStep::kSkip: break;
            case ReplayStep::kPageBreak:
                more  = KeyToGoOn(&typedAhead);
                shown = 0;
                break;
            case ReplayStep::kNewPage:
                PutChar(kFormFeed);
                PutChar(byte);
                break;
            case ReplayStep::kShow: PutChar(byte); break;
            }
        }
    }
    DosClose(handle);
    if (more) KeyToGoOn(&typedAhead);
    PutChar(kCursorOff);
}
