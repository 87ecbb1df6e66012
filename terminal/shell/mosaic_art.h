// Mosaic characters from pictures: a mosaic cell is 2 x 3 sixels, bit 2k + l
// for the sixel in row k, column l.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The character code of a cell with these sixels set (bits 0..5): 0x20..0x3F,
// or 0x60..0x7F when the bottom right sixel (bit 5) is set.
constexpr uint8_t SixelsToMosaic(uint8_t sixels) {
    const uint8_t code = static_cast<uint8_t>(0x20 + (sixels & 0x3F));
    return (sixels & 0x20) ? static_cast<uint8_t>(code + 0x20) : code;
}

// One row of mosaic cells from three lines of pixel art ('#' set, anything else
// clear), two pixels a cell; a short line counts as clear beyond its end.
std::string MosaicRowFromArt(std::string_view top, std::string_view middle, std::string_view bottom);
