// Turns the 40-byte rows of a page file into lines of code page 437 text with
// ANSI colour sequences: mosaics as box-drawing characters, as one block
// character, or (expanded) as half-block pictures at full sixel resolution.
#pragma once
#include <cstdint>
#include <string>

enum class ConversionMode { kBox, kBlock, kExpanded };

struct ConversionSettings {
    ConversionMode mode    = ConversionMode::kBox;
    uint8_t blockCharacter = 0xDB;  // block mode: every non-blank mosaic cell
    bool colourOutput      = true;  // ANSI sequences
    bool noEndOfLine       = false; // end lines with ESC [K instead of CR LF where possible
};

constexpr int kRowBytes = 40;
constexpr size_t kMaxLineLength = 255;

// Expanded mode's state across rows: a pair of page rows gives three lines.
struct ExpandedState {
    int phase = 0;                      // 0, 1, 2: the line within the pair
    uint8_t savedSixels[kRowBytes] = {}; // packed sixels of the pair's first row
};

// Converts one row and appends the finished line (with its CR LF, or ESC [K) to out.
// In expanded mode the caller passes the pair's second row again for phase 2.
void ConvertRow(const uint8_t row[kRowBytes], const ConversionSettings& settings,
                ExpandedState& expanded, std::string& out);

// The two characters that show a 2x2 block of sixels (bits 0,1 upper, 2,3 lower).
extern const uint8_t HalfBlockPairs[16][2];
