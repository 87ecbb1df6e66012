// The screen shows the page: after any bytes through PutChar, display memory
// (cursor left out) equals display memory after the page those bytes leave is
// drawn afresh with ShowPageImage on a cleared screen. Shared by the tests and
// the decoder's fuzz target; the machine must be in the mode already
// (StartMachineInMode).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/video/video_state.h"
#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/draw.h"

// Every byte of the adapter's memory: the CGA and Hercules buffer, the EGA's planes.
struct DisplayMemory {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> planes;
    bool operator==(const DisplayMemory&) const = default;
};

inline DisplayMemory TakeDisplayMemory() { return {video.memory, video.planes}; }

// The character row (1..25) that a display offset belongs to in the current mode.
inline int RowOfOffset(uint32_t offset) {
    for (int y = 0; y < displayTables.scanLines; ++y) {
        const uint32_t start = displayTables.lineOffset[y];
        if (offset >= start && offset < start + kPageRowBytes) return y / cellHeight + 1;
    }
    return 0;
}

// Empty when equal, else the first row that differs.
inline std::string DisplayDifference(const DisplayMemory& shown, const DisplayMemory& fresh) {
    for (size_t i = 0; i < shown.planes.size() && i < fresh.planes.size(); ++i)
        if (shown.planes[i] != fresh.planes[i])
            return "row " + std::to_string(RowOfOffset(static_cast<uint32_t>(i))) +
                   " differs (plane offset " + std::to_string(i) + ")";
    // Plantronics plane 1 lies 16 KB above plane 0 in the same layout.
    for (size_t i = 0; i < shown.bytes.size() && i < fresh.bytes.size(); ++i)
        if (shown.bytes[i] != fresh.bytes[i])
            return "row " + std::to_string(RowOfOffset(static_cast<uint32_t>(i % 0x4000))) +
                   " differs (offset " + std::to_string(i) + ")";
    return shown == fresh ? std::string{} : std::string{"display memory sizes differ"};
}

// Runs bytes from a cleared screen, takes the cursor off, and compares with a
// fresh redraw of the resulting page. Empty when the screen shows the page.
inline std::string ScreenFault(std::string_view bytes, bool blackAndWhite) {
    settings.blackAndWhite = blackAndWhite;
    ResetDecoder();
    PutChar(0x0C);
    for (char c : bytes) PutChar(static_cast<uint8_t>(c));
    if (decoder.cursorVisible) ToggleCursor();
    const DisplayMemory shown = TakeDisplayMemory();
    const PageImage page      = pageImage;
    ResetDecoder();
    ShowPageImage(page);
    return DisplayDifference(shown, TakeDisplayMemory());
}

inline std::string Hex(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x ", static_cast<uint8_t>(c));
        out += hex;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// The shortest stream found by dropping pieces of a failing one while it still fails.
inline std::string ShrinkFailingStream(std::string bytes, bool blackAndWhite) {
    for (size_t before = bytes.size() + 1; bytes.size() < before;) {
        before = bytes.size();
        for (size_t chunk = std::max<size_t>(bytes.size() / 2, 1); chunk >= 1; chunk /= 2) {
            for (size_t at = 0; at + chunk <= bytes.size();) {
                std::string shorter = bytes;
                shorter.erase(at, chunk);
                if (!ScreenFault(shorter, blackAndWhite).empty()) bytes = std::move(shorter);
                else at += chunk;
            }
        }
    }
    return bytes;
}

// A seeded stream of what moves the screen away from a plain left-to-right
// drawing: escape pairs, double and normal height, background codes, hold,
// clear row, the row and character commands, cursor moves and some text.
inline std::string RandomScreenStream(uint32_t seed) {
    // clang-format off
    static const std::vector<std::string> kPieces = {
        "\033M", "\033M", "\033M", "\033L", "\033L",                   // height
        "\033]", "\033]", "\033\\", "\033\\",                              // background
        "\033^", "\033^", "\033_",                                            // hold, release
        "\033A", "\033B", "\033C", "\033D", "\033F", "\033G",        // alpha colours
        "\033Q", "\033S", "\033U", "\033W",                                // mosaic colours
        "\033Y", "\033Z", "\033X", "\033H", "\033@", "\x1b\x1b",
        "\x18", "\x18",                                                                // CAN
        "\x1b\x0a", "\x1b\x0a", "\x1b\x0b", "\x1b\x0b", "\x1b\x1e",                    // rows, shift limit
        "\x1b\x08", "\x1b\x09",                                                        // characters
        "\x08", "\x09", "\x09", "\x0a", "\x0a", "\x0b", "\x0d", "\x1e", "\x0d\x0a",    // cursor
        "\x11", "\x14",                                                                // cursor on, off
    };
    // clang-format on
    std::mt19937 random(seed);
    std::string bytes;
    // Mostly short streams, which shrink well; every fourth fills much of a page.
    const int pieces = 5 + static_cast<int>(random() % (seed % 4 == 0 ? 700 : 120));
    for (int i = 0; i < pieces; ++i) {
        const uint32_t pick = static_cast<uint32_t>(random());
        switch (pick % 8) {
        case 0:
        case 1: bytes += static_cast<char>(0x20 + (pick >> 8) % 0x60); break;  // text, mosaics
        case 2: bytes.append(1 + (pick >> 8) % 6, static_cast<char>(0x21 + (pick >> 16) % 0x5E)); break;
        case 3:
            if ((pick >> 8) % 16 == 0) bytes += '\x0c';
            else bytes += static_cast<char>(pick >> 16);
            break;
        default: bytes += kPieces[(pick >> 8) % kPieces.size()]; break;
        }
    }
    return bytes;
}
