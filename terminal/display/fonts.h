// The two glyph tables: 256 glyphs each in 28-byte slots, a glyph line a
// 16-bit value with its leftmost pixel in the top bit, stored high byte first.
// The text glyphs come from the pixel art in data/fonts; 0x80..0xFF are the
// mosaics, made by rule.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "terminal/display/display_tables.h"

constexpr int kFont14Lines = 14;  // HERC, EGA: 16 x 14 pixels
constexpr int kFont8Lines  = 8;   // CGAHR, CGA, PLAN: 8 x 8 pixels as bit pairs

// The finished tables, built on first use.
const uint8_t* Font14();
const uint8_t* Font8();

// Line k of mosaic glyph 0x80..0xFF in a font of fontLines lines. Bits 0..4 and 6
// of the code are the sixels (top left, top right, middle left, middle right,
// bottom left, bottom right); bit 5 set means contiguous, clear separated.
uint16_t MosaicGlyphLine(uint8_t glyph, int line, int fontLines);

// Reads pixel art ("glyph XX name", then fontLines lines of 16 '#' or '.'; lines
// starting with ';' and empty lines are skipped) into table (kFontBytes), marking
// each glyph read in present[256]. False, with the line number and reason, on the
// first malformed line, a glyph outside 0x01..0x7F or given twice.
bool ParseGlyphArt(std::string_view text, int fontLines, uint8_t* table, bool* present, std::string* error);
