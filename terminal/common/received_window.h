// The last characters received from the host, up to a length: what a wait
// for a text compares with (the dial's modem replies, a script's WACHTOP and
// KIES).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ReceivedWindow {
    explicit ReceivedWindow(size_t mostKept) : length(mostKept) {}
    size_t length;     // the most characters kept
    std::string text;  // the last characters received, the oldest first
};

// c appended; when the window is full, its oldest character goes first. A
// window of length 0 keeps nothing.
inline void TakeIntoWindow(ReceivedWindow& window, uint8_t c) {
    if (window.length == 0) return;
    if (window.text.size() == window.length) window.text.erase(0, 1);
    window.text.push_back(static_cast<char>(c));
}

// True when text stands somewhere in the window.
inline bool WindowHolds(const ReceivedWindow& window, std::string_view text) {
    return window.text.find(text) != std::string::npos;
}
