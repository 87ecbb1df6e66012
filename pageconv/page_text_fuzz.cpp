// libFuzzer target: any bytes as the rows of a page file, converted in every
// mode with and without colour, in code page 437 and in UTF-8. Aborts when a
// line outgrows the longest one a row can give, or the UTF-8 text is not
// well-formed UTF-8.
#include <cstdlib>
#include <string>

#include "pageconv/page_text.h"

namespace {

// Far more than a row of 40 cells gives with every colour change spelled out.
constexpr size_t kLongestLine = 4096;

bool WellFormedUtf8(const std::string& text) {
    for (size_t at = 0; at < text.size();) {
        const auto lead     = static_cast<uint8_t>(text[at]);
        const size_t length = lead < 0x80                   ? 1
                              : lead >= 0xF0 && lead < 0xF5 ? 4
                              : lead >= 0xE0                ? 3
                              : lead >= 0xC2                ? 2
                                                            : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (size_t i = 1; i < length; ++i)
            if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const ConversionMode mode :
         {ConversionMode::kBox, ConversionMode::kBlock, ConversionMode::kExpanded}) {
        for (const bool colour : {true, false}) {
            for (const bool utf8 : {false, true}) {
                ConversionSettings settings;
                settings.mode         = mode;
                settings.colourOutput = colour;
                settings.noEndOfLine  = !colour;
                settings.utf8         = utf8;
                ExpandedState expanded;
                for (size_t at = 0; at + kRowBytes <= size; at += kRowBytes) {
                    std::string lines;
                    ConvertRows(data + at, kRowBytes, settings, expanded, lines);
                    if (lines.size() > 2 * 4 * kLongestLine) std::abort();  // two lines of a pair at most
                    if (utf8 && !WellFormedUtf8(lines)) std::abort();
                }
            }
        }
    }
    return 0;
}
