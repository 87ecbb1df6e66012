// libFuzzer target: any bytes as the rows of a page file, converted in every
// mode with and without colour. Aborts when a line outgrows the longest one a
// row can give.
#include <cstdlib>
#include <string>

#include "pageconv/page_text.h"

namespace {

// Far more than a row of 40 cells gives with every colour change spelled out.
constexpr size_t kLongestLine = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const ConversionMode mode : {ConversionMode::kBox, ConversionMode::kBlock, ConversionMode::kExpanded}) {
        for (const bool colour : {true, false}) {
            ConversionSettings settings;
            settings.mode         = mode;
            settings.colourOutput = colour;
            settings.noEndOfLine  = !colour;
            ExpandedState expanded;
            for (size_t at = 0; at + kRowBytes <= size; at += kRowBytes) {
                std::string line;
                ConvertRow(data + at, settings, expanded, line);
                if (line.size() > kLongestLine) std::abort();
                if (mode == ConversionMode::kExpanded) expanded.phase = (expanded.phase + 1) % 3;
            }
        }
    }
    return 0;
}
