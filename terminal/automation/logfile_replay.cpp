// "Bekijk een logfile": the recorded stream through the decoder again, each
// page on a cleared screen, with a key between the pages and at the end.
#include <vector>

#include "terminal/automation/logfile.h"
#include "terminal/display/decoder.h"
#include "terminal/common/beep.h"
#include "terminal/shell/key_dispatch.h"

namespace {

constexpr uint8_t kCtrlC       = 0x03;
constexpr size_t kReadChunk    = 512;

// The next key the dispatcher yields (command keys run meanwhile); false for ESC and CTRL-C.
bool KeyToGoOn() {
    uint8_t key = 0;
    while (!DispatchKey(&key)) {
    }
    return key != kEscape && key != kCtrlC;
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
    bool more = true, fresh = true, atEnd = false;
    char chunk[kReadChunk];
    while (more && !atEnd) {
        size_t got = 0;
        if (DosRead(handle, chunk, sizeof chunk, &got) != kDosOk || got == 0) break;
        for (size_t i = 0; i < got && more; ++i) {
            if (static_cast<uint8_t>(chunk[i]) == kLogEndOfFile) {
                atEnd = true;
                break;
            }
            // A logfile holds 7-bit characters, as the line delivers them.
            const auto byte = static_cast<uint8_t>(chunk[i] & 0x7F);
            switch (NextReplayStep(byte, &fresh)) {
            case ReplayStep::kSkip: break;
            case ReplayStep::kPageBreak: more = KeyToGoOn(); break;
            case ReplayStep::kNewPage: PutChar(kFormFeed); PutChar(byte); break;
            case ReplayStep::kShow: PutChar(byte); break;
            }
        }
    }
    DosClose(handle);
    if (more) KeyToGoOn();
    PutChar(kCursorOff);
}
