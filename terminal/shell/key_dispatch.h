// The keyboard side of the terminal. DispatchKey is polled by the main loop
// and by every command that waits for the host; on each call it either hands
// out one character for the line (or the decoder in LOCAL mode), or runs a
// command key to its end and hands out nothing. Keys typed as characters are
// translated to the viewdata keyboard; the numeric keypad edits mosaics.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"

constexpr size_t kPendingKeysLength = 80;

struct KeyDispatchState {
    // Characters still to hand out, one a call, before the keyboard is read again.
    std::string pendingKeys;
};

extern KeyDispatchState keyDispatch;

// A command key that a program beside Zandloop adds to the terminal's (Kribbel's
// ALT-T): its scan code and what it runs. Zandloop has none.
struct ProgramKey {
    uint8_t scan  = 0;
    void (*run)() = nullptr;
};
extern ProgramKey programKey;

// PendingKeys empty, as at start.
void ResetKeyDispatch();
// Replaces what is pending (cut to 80 characters).
void SetPendingKeys(std::string_view keys);

// DispatchKey itself is declared in terminal/common/shell_calls.h: the lower
// floors poll it too.
