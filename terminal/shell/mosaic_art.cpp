#include "terminal/shell/mosaic_art.h"

#include <algorithm>

std::string MosaicRowFromArt(std::string_view top, std::string_view middle, std::string_view bottom) {
    const std::string_view lines[3] = {top, middle, bottom};
    const size_t width              = std::max({top.size(), middle.size(), bottom.size()});
    std::string row;
    for (size_t x = 0; x < width; x += 2) {
        uint8_t sixels = 0;
        for (int k = 0; k < 3; ++k) {
            for (size_t l = 0; l < 2; ++l) {
                const std::string_view line = lines[k];
                if (x + l < line.size() && line[x + l] == '#')
                    sixels = static_cast<uint8_t>(sixels | 1u << (2 * k + l));
            }
        }
        row += static_cast<char>(SixelsToMosaic(sixels));
    }
    return row;
}
