#include "terminal/shell/large_letter.h"

#include "platform/keyboard.h"
#include "terminal/display/display_tables.h"
#include "terminal/display/fonts.h"
#include "terminal/shell/key_dispatch.h"
#include "terminal/shell/mosaic_art.h"

namespace {

constexpr int kCellRows = 5, kCellColumns = 4;

bool PixelSet(uint16_t line, int pixel) { return (line >> (15 - pixel)) & 1; }

// Sixel line y of the letter: glyph line y; line 14 lies below the glyph.
uint16_t SixelSource(const uint16_t (&glyphLines)[kGlyphLines14], int y) {
    return y < kGlyphLines14 ? glyphLines[y] : 0;
}

uint8_t MosaicCode(const uint16_t (&glyphLines)[kGlyphLines14], int cellRow, int cellColumn) {
    uint8_t bits = 0;
    for (int k = 0; k < 3; ++k) {
        const uint16_t line = SixelSource(glyphLines, 3 * cellRow + k);
        for (int l = 0; l < 2; ++l) {
            if (PixelSet(line, 4 * cellColumn + 2 * l + 1))
                bits = static_cast<uint8_t>(bits | 1u << (2 * k + l));
        }
    }
    return SixelsToMosaic(bits);
}

}  // namespace

std::string LargeLetterKeys(const uint16_t (&glyphLines)[kGlyphLines14]) {
    std::string keys;
    for (int i = 0; i < kCellRows; ++i) {
        for (int j = 0; j < kCellColumns; ++j) keys += static_cast<char>(MosaicCode(glyphLines, i, j));
        if (i < kCellRows - 1) keys += "\b\b\b\b\n";
    }
    keys += "\v\v\v\v";
    return keys;
}

void QueueLargeLetter() {
    uint8_t letter = static_cast<uint8_t>(BiosReadKey() & 0xFF);
    if (letter < 0x20 || letter > 0x7E) letter = '?';  // extended keys give 0

    const uint8_t* slot = Font14() + letter * kGlyphSlotBytes;
    uint16_t lines[kGlyphLines14];
    for (int k = 0; k < kGlyphLines14; ++k)
        lines[k] = static_cast<uint16_t>(slot[2 * k] << 8 | slot[2 * k + 1]);
    SetPendingKeys(LargeLetterKeys(lines));
}
