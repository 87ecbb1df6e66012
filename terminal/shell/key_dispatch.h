// The keyboard side of the terminal. DispatchKey is polled by the main loop
// and by every command that waits for the host; on each call it either hands
// out one character for the line (or the decoder in LOCAL mode), or runs a
// command key to its end and hands out nothing. Keys typed as characters are
// translated to the viewdata keyboard; the numeric keypad edits mosaics.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t kPendingKeysLength = 80;

struct KeyDispatchState {
    // Characters still to hand out, one a call, before the keyboard is read again.
    std::string pendingKeys;
};

extern KeyDispatchState keyDispatch;

// Key and control codes the dispatcher hands out.
constexpr uint8_t kBackspace   = 0x08;
constexpr uint8_t kTab         = 0x09;
constexpr uint8_t kLineFeed    = 0x0A;
constexpr uint8_t kVerticalTab = 0x0B;
constexpr uint8_t kFormFeed    = 0x0C;
constexpr uint8_t kReturn      = 0x0D;
constexpr uint8_t kCursorOn    = 0x11;  // DC1
constexpr uint8_t kCursorOff   = 0x14;  // DC4
constexpr uint8_t kEscape      = 0x1B;
constexpr uint8_t kHome        = 0x1E;  // RS
constexpr uint8_t kViewdataHash = 0x5F;  // the "#" key of a viewdata keyboard

// PendingKeys empty, as at start.
void ResetKeyDispatch();
// Replaces what is pending (cut to 80 characters).
void SetPendingKeys(std::string_view keys);

// True with *out set when a character is handed out. Never waits for a key.
bool DispatchKey(uint8_t* out);
