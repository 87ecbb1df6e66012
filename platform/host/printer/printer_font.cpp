// The printer's characters, read once from their pixel art
// (data/fonts/printer_font.txt, compiled in).
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/host/printer/escp_printer.h"

extern const unsigned char printerFontText[];
extern const unsigned long printerFontText_size;

namespace {

constexpr int kGlyphRows = 9;

struct PrinterFont {
    std::array<std::array<uint8_t, kGlyphRows>, 256> rows{};
    std::array<bool, 256> present{};
};

// Blocks of "glyph XX name" and 9 lines of 5 dots; comment lines begin with ';'.
PrinterFont ReadFont() {
    PrinterFont font;
    std::string_view text(reinterpret_cast<const char*>(printerFontText), printerFontText_size);
    int code = -1, row = 0;
    while (!text.empty()) {
        const size_t end      = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == ';') continue;
        if (line.substr(0, 6) == "glyph ") {
            code = static_cast<int>(std::strtol(std::string(line.substr(6, 2)).c_str(), nullptr, 16));
            row  = 0;
            font.present[static_cast<size_t>(code)] = true;
            continue;
        }
        if (code < 0 || row >= kGlyphRows) continue;
        uint8_t bits = 0;
        for (size_t dot = 0; dot < 5 && dot < line.size(); ++dot)
            if (line[dot] == '#') bits = static_cast<uint8_t>(bits | (0x10 >> dot));
        font.rows[static_cast<size_t>(code)][static_cast<size_t>(row++)] = bits;
    }
    return font;
}

}  // namespace

const uint8_t* PrinterGlyph(uint8_t code) {
    static const PrinterFont font = ReadFont();
    return font.present[code] ? font.rows[code].data() : nullptr;
}
