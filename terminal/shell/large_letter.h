// F10: the next key typed as a large letter of 4 x 5 mosaic cells, made from
// its glyph in the 14-line font and queued in PendingKeys for the line (or
// the decoder in LOCAL mode).
#pragma once
#include <cstdint>
#include <string>

constexpr int kGlyphLines14 = 14;

// The 44 characters that draw a glyph (14 lines, leftmost pixel in bit 15):
// 5 rows of 4 mosaic codes with BS BS BS BS LF after each of the first 4, then
// VT VT VT VT, which leaves the cursor right of the letter's top row.
std::string LargeLetterKeys(const uint16_t (&glyphLines)[kGlyphLines14]);
// Waits for a key (an extended key or one outside 0x20..0x7E counts as "?") and
// queues its large letter.
void QueueLargeLetter();
