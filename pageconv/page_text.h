// Turns the 40-byte rows of a page file into lines of code page 437 text with
// ANSI colour sequences: mosaics as box-drawing characters, as one block
// character, or (expanded) as half-block pictures at full sixel resolution.
// The same text can be had in UTF-8, where each mosaic of the box mode is its
// own sextant character.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

enum class ConversionMode { kBox, kBlock, kExpanded };

struct ConversionSettings {
    ConversionMode mode    = ConversionMode::kBox;
    uint8_t blockCharacter = 0xDB;   // block mode: every non-blank mosaic cell
    bool colourOutput      = true;   // ANSI sequences
    bool noEndOfLine       = false;  // end lines with ESC [K instead of CR LF where possible
    // UTF-8 instead of code page 437: every character as its Unicode form, and
    // in box mode each mosaic as the sextant character of its six sixels.
    bool utf8 = false;
};

constexpr int kRowBytes         = 40;
constexpr size_t kMaxLineLength = 255;

// Expanded mode's state across rows: a pair of page rows gives three lines.
struct ExpandedState {
    int phase                      = 0;   // 0, 1, 2: the line within the pair
    uint8_t savedSixels[kRowBytes] = {};  // packed sixels of the pair's first row
};

// Converts one row and appends the finished line (with its CR LF, or ESC [K) to out.
// In expanded mode the caller passes the pair's second row again for phase 2.
void ConvertRow(const uint8_t row[kRowBytes], const ConversionSettings& settings, ExpandedState& expanded,
                std::string& out);

// Converts every whole row of data (a trailing piece shorter than a row is
// ignored) and appends the lines to out; in expanded mode each pair of rows
// gives its three lines, the state carrying across calls, so a file can be
// given in pieces of whole rows. Start with a fresh ExpandedState.
void ConvertRows(const uint8_t* data, size_t size, const ConversionSettings& settings,
                 ExpandedState& expanded, std::string& out);
// A whole page file's text.
std::string ConvertPageText(std::span<const uint8_t> pageFile, const ConversionSettings& settings);

// The Unicode character that shows a mosaic's six sixels (bit 0 top left,
// bit 1 top right, ... bit 5 bottom right): a sextant of U+1FB00..U+1FB3B, or
// the block element for the left half, the right half and the full cell, or a
// space for none.
uint32_t SextantCharacter(uint8_t sixels);

// The two characters that show a 2x2 block of sixels (bits 0,1 upper, 2,3 lower).
extern const uint8_t HalfBlockPairs[16][2];
