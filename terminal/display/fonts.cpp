#include "terminal/display/fonts.h"

#include <cstring>

extern const unsigned char font14Text[];
extern const unsigned long font14Text_size;
extern const unsigned char font8Text[];
extern const unsigned long font8Text_size;

namespace {

// Glyph lines covered by the top, middle and bottom sixels, and the pixels of the
// left and right sixels, per font and style.
struct MosaicLayout {
    int firstLine[3];
    int lastLine[3];
    uint16_t leftMask, rightMask;
};
constexpr MosaicLayout kMosaic14Contiguous = {{0, 5, 9}, {4, 8, 13}, 0xFF00, 0x00FF};
constexpr MosaicLayout kMosaic14Separated  = {{0, 5, 9}, {3, 7, 12}, 0xFE00, 0x00FE};
constexpr MosaicLayout kMosaic8Contiguous  = {{0, 3, 5}, {2, 4, 7}, 0xFF00, 0x00FF};
constexpr MosaicLayout kMosaic8Separated   = {{0, 3, 5}, {1, 3, 6}, 0xFC00, 0x00FC};

// The sixel bits of each band: left and right.
constexpr uint8_t kSixelBits[3][2] = {{0x01, 0x02}, {0x04, 0x08}, {0x10, 0x40}};

struct FontStore {
    bool built                 = false;
    uint8_t font14[kFontBytes] = {};
    uint8_t font8[kFontBytes]  = {};
};
FontStore fonts;

void StoreLine(uint8_t* table, int glyph, int line, uint16_t value) {
    table[glyph * kGlyphSlotBytes + 2 * line]     = static_cast<uint8_t>(value >> 8);
    table[glyph * kGlyphSlotBytes + 2 * line + 1] = static_cast<uint8_t>(value & 0xFF);
}

void BuildFont(const unsigned char* text, unsigned long size, int lines, uint8_t* table) {
    bool present[256] = {};
    std::string error;
    // The art is checked by the tests; a malformed file leaves the glyphs after the fault empty.
    ParseGlyphArt(std::string_view(reinterpret_cast<const char*>(text), size), lines, table, present, &error);
    for (int glyph = 0x80; glyph <= 0xFF; ++glyph)
        for (int line = 0; line < lines; ++line)
            StoreLine(table, glyph, line, MosaicGlyphLine(static_cast<uint8_t>(glyph), line, lines));
}

void BuildFonts() {
    if (fonts.built) return;
    BuildFont(font14Text, font14Text_size, kFont14Lines, fonts.font14);
    BuildFont(font8Text, font8Text_size, kFont8Lines, fonts.font8);
    fonts.built = true;
}

bool Fail(std::string* error, int lineNumber, const std::string& reason) {
    *error = "line " + std::to_string(lineNumber) + ": " + reason;
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

const uint8_t* Font14() {
    BuildFonts();
    return fonts.font14;
}

const uint8_t* Font8() {
    BuildFonts();
    return fonts.font8;
}

uint16_t MosaicGlyphLine(uint8_t glyph, int line, int fontLines) {
    const bool contiguous      = (glyph & 0x20) != 0;
    const MosaicLayout& layout = fontLines == kFont14Lines
                                     ? (contiguous ? kMosaic14Contiguous : kMosaic14Separated)
                                     : (contiguous ? kMosaic8Contiguous : kMosaic8Separated);
    uint16_t value             = 0;
    for (int band = 0; band < 3; ++band) {
        if (line < layout.firstLine[band] || line > layout.lastLine[band]) continue;
        if (glyph & kSixelBits[band][0]) value |= layout.leftMask;
        if (glyph & kSixelBits[band][1]) value |= layout.rightMask;
    }
    return value;
}

bool ParseGlyphArt(std::string_view text, int fontLines, uint8_t* table, bool* present, std::string* error) {
    int lineNumber = 0;
    int glyph      = -1;  // the glyph being read
    int glyphLine  = 0;   // its lines read so far
    size_t at      = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at                    = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == ';') continue;
        if (line.starts_with("glyph ")) {
            if (glyph >= 0 && glyphLine < fontLines)
                return Fail(error, lineNumber, "glyph before has too few lines");
            if (line.size() < 8 || HexDigit(line[6]) < 0 || HexDigit(line[7]) < 0 ||
                (line.size() > 8 && line[8] != ' '))
                return Fail(error, lineNumber, "expected 'glyph XX' with a hex code");
            glyph = HexDigit(line[6]) * 16 + HexDigit(line[7]);
            if (glyph < 0x01 || glyph > 0x7F) return Fail(error, lineNumber, "glyph code outside 01..7F");
            if (present[glyph]) return Fail(error, lineNumber, "glyph given twice");
            present[glyph] = true;
            glyphLine      = 0;
            std::memset(&table[glyph * kGlyphSlotBytes], 0, kGlyphSlotBytes);
            continue;
        }
        if (glyph < 0) return Fail(error, lineNumber, "pixels before the first glyph line");
        if (glyphLine >= fontLines) return Fail(error, lineNumber, "too many lines in glyph");
        if (line.size() != 16) return Fail(error, lineNumber, "a glyph line has 16 pixels");
        uint16_t value = 0;
        for (char pixel : line) {
            if (pixel != '#' && pixel != '.') return Fail(error, lineNumber, "pixels are '#' or '.'");
            value = static_cast<uint16_t>(value << 1 | (pixel == '#'));
        }
        StoreLine(table, glyph, glyphLine++, value);
    }
    if (glyph >= 0 && glyphLine < fontLines) return Fail(error, lineNumber, "last glyph has too few lines");
    return true;
}
