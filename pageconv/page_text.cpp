#include "pageconv/page_text.h"

#include "platform/console.h"

const uint8_t HalfBlockPairs[16][2] = {
    // Left character: bit 0 upper half, bit 2 lower half; right character: bits 1 and 3.
    {0x20, 0x20}, {0xDF, 0x20}, {0x20, 0xDF}, {0xDF, 0xDF}, {0xDC, 0x20}, {0xDB, 0x20},
    {0xDC, 0xDF}, {0xDB, 0xDF}, {0x20, 0xDC}, {0xDF, 0xDC}, {0x20, 0xDB}, {0xDF, 0xDB},
    {0xDC, 0xDC}, {0xDB, 0xDC}, {0xDC, 0xDB}, {0xDB, 0xDB},
};

namespace {

constexpr char kEsc = 0x1B;

// The row being converted; reset at the start of every row.
struct RowState {
    int foreground        = 7;
    int background        = 0;
    bool mosaic           = false;
    bool attributeWritten = false;
    int16_t pendingBlanks = 0;
    size_t length         = 0;  // the line; what goes beyond 255 characters is dropped
    char line[kMaxLineLength];
    // UTF-8 output: where the line holds the sixels of a mosaic shown as its
    // sextant (one a cell at most) instead of a code page 437 byte.
    uint8_t sextants = 0;
    uint8_t sextantAt[kRowBytes];
};

void Append(RowState& row, std::string_view text) {
    const size_t room = kMaxLineLength - row.length;
    const size_t n    = text.size() < room ? text.size() : room;
    for (size_t i = 0; i < n; ++i) row.line[row.length + i] = text[i];
    row.length += n;
}
void AppendByte(RowState& row, uint8_t c) {
    if (row.length < kMaxLineLength) row.line[row.length++] = static_cast<char>(c);
}
void AppendSextant(RowState& row, uint8_t sixels) {
    if (row.length >= kMaxLineLength) return;
    row.sextantAt[row.sextants++] = static_cast<uint8_t>(row.length);
    row.line[row.length++]        = static_cast<char>(sixels);
}

// Decimal without leading zeros; the numbers here are below 100 except cursor forwards.
void AppendNumber(char*& at, int n) {
    if (n >= 10) AppendNumber(at, n / 10);
    *at++ = static_cast<char>('0' + n % 10);
}

// ESC [ a m, or ESC [ a C, or with two numbers ESC [ 0 ; a ; b m.
void AppendSequence(RowState& row, int a, char final) {
    char buffer[16];
    char* at = buffer;
    *at++    = kEsc;
    *at++    = '[';
    AppendNumber(at, a);
    *at++ = final;
    Append(row, std::string_view(buffer, static_cast<size_t>(at - buffer)));
}

// Pending blanks on black become a cursor-forward when that is shorter; on a
// coloured background they are real spaces so the colour is painted.
void FlushBlanks(RowState& row, const ConversionSettings& settings) {
    const int n = row.pendingBlanks;
    if (n > 0) {
        if (n > 4 && row.background == 0 && settings.colourOutput) AppendSequence(row, n, 'C');
        else
            for (int i = 0; i < n; ++i) AppendByte(row, ' ');
    }
    row.pendingBlanks = 0;
}

bool InMosaicSet(uint8_t b) { return (b >= 0x20 && b <= 0x3F) || (b >= 0x5F && b <= 0x7F); }

uint8_t PackSixels(uint8_t b) { return static_cast<uint8_t>((b & 0x1F) | ((b & 0x40) >> 1)); }

uint8_t BoxCharacter(uint8_t b) {
    switch (b) {
    case 0x23:
    case 0x2C:
    case 0x70: return 0xCD;  // double horizontal
    case 0x35:
    case 0x6A: return 0xBA;  // double vertical
    case 0x6E: return 0xB9;
    case 0x3D: return 0xCC;
    case 0x25:
    case 0x2E:
    case 0x78:
    case 0x7A: return 0xBC;
    case 0x27:
    case 0x37:
    case 0x3C:
    case 0x68: return 0xC9;
    case 0x2B:
    case 0x34:
    case 0x6B:
    case 0x6C: return 0xBB;
    case 0x2A:
    case 0x2D:
    case 0x74:
    case 0x75: return 0xC8;
    case 0x7F: return 0xDB;
    default: return 0xB1;
    }
}

void ConvertAttribute(RowState& row, uint8_t b, const ConversionSettings& settings) {
    if (settings.colourOutput) {
        if (b >= 0xC0 && b <= 0xC7) {
            row.mosaic     = false;
            row.foreground = b & 7;
            AppendSequence(row, 30 + row.foreground, 'm');
            row.attributeWritten = true;
        } else if (b == 0xC8) {
            Append(row, "\x1b[5m");
            row.attributeWritten = true;
        } else if (b == 0xC9) {
            char steady[] = "\x1b[0;40;30m";
            steady[5]     = static_cast<char>('0' + row.background);
            steady[8]     = static_cast<char>('0' + row.foreground);
            Append(row, steady);
            row.attributeWritten = true;
        } else if (b >= 0xD1 && b <= 0xD7) {
            row.mosaic     = true;
            row.foreground = b & 7;
            AppendSequence(row, 30 + row.foreground, 'm');
            row.attributeWritten = true;
        } else if (b == 0xDC) {
            row.background = 0;
            Append(row, "\x1b[40m");
            row.attributeWritten = true;
        } else if (b == 0xDD) {
            row.background = row.foreground;
            AppendSequence(row, 40 + row.background, 'm');
            row.attributeWritten = true;
        }
    } else if (b >= 0xC0 && b <= 0xC7) {
        row.mosaic = false;
    } else if (b >= 0xD1 && b <= 0xD7) {
        row.mosaic = true;
    }
    row.pendingBlanks =
        static_cast<int16_t>(row.pendingBlanks + (settings.mode == ConversionMode::kExpanded ? 2 : 1));
}

void AppendHalfBlocks(RowState& row, int index) {
    AppendByte(row, HalfBlockPairs[index & 0x0F][0]);
    AppendByte(row, HalfBlockPairs[index & 0x0F][1]);
}

void ConvertMosaic(RowState& row, uint8_t b, int column, const ConversionSettings& settings,
                   ExpandedState& expanded) {
    switch (settings.mode) {
    case ConversionMode::kBox:
        if (b == 0x20) ++row.pendingBlanks;
        else if (settings.utf8) AppendSextant(row, PackSixels(b));
        else AppendByte(row, BoxCharacter(b));
        return;
    case ConversionMode::kBlock:
        if (b == 0x20 || settings.blockCharacter == ' ') ++row.pendingBlanks;
        else AppendByte(row, settings.blockCharacter);
        return;
    case ConversionMode::kExpanded: break;
    }
    uint8_t& saved = expanded.savedSixels[column];
    if (expanded.phase == 1 && b == 0x20 && (saved & 0x30) != 0) {
        // Row A's bottom sixels still show above a blank mosaic cell of row B.
        FlushBlanks(row, settings);
        b = 0;
    }
    if (b == 0x20) {
        row.pendingBlanks = static_cast<int16_t>(row.pendingBlanks + 2);
        return;
    }
    switch (expanded.phase) {
    case 0:
        AppendHalfBlocks(row, PackSixels(b) & 0x0F);
        saved = PackSixels(b);
        break;
    case 1: AppendHalfBlocks(row, ((b & 3) << 2) | ((saved >> 4) & 3)); break;
    default: AppendHalfBlocks(row, PackSixels(b) >> 2); break;
    }
}

void ConvertText(RowState& row, uint8_t b, const ConversionSettings& settings,
                 const ExpandedState& expanded) {
    const bool expandedMode = settings.mode == ConversionMode::kExpanded;
    if (expandedMode && expanded.phase == 1) b = 0x20;  // a pair's text shows on lines 1 and 3
    switch (b) {
    case 0x20: ++row.pendingBlanks; break;
    case 0x23: AppendByte(row, 0x9C); break;  // pound
    case 0x5B: Append(row, "<-"); break;
    case 0x5C: AppendByte(row, 0xAB); break;  // one half
    case 0x5D: Append(row, "->"); break;
    case 0x5F: Append(row, "#"); break;
    case 0x60: Append(row, "_"); break;
    case 0x7B: AppendByte(row, 0xAC); break;  // one quarter
    case 0x7C: Append(row, "||"); break;
    case 0x7D: Append(row, "3/4"); break;
    case 0x7E: AppendByte(row, 0xF6); break;  // division
    case 0x7F: AppendByte(row, 0xFE); break;  // block
    default: AppendByte(row, b); break;
    }
    if (expandedMode) ++row.pendingBlanks;  // a text character fills two columns
}

// The finished line: its bytes as they are, or in UTF-8 each as its Unicode
// form (the escape sequences' ESC stays a control) and the sextants.
void AppendLine(const RowState& row, bool utf8, std::string& out) {
    if (!utf8) {
        out.append(row.line, row.length);
        return;
    }
    size_t from = 0;
    for (uint8_t i = 0; i < row.sextants; ++i) {
        const size_t at = row.sextantAt[i];
        AppendCp437AsUtf8(std::string_view(row.line + from, at - from), false, out);
        AppendCodePointAsUtf8(SextantCharacter(static_cast<uint8_t>(row.line[at])), out);
        from = at + 1;
    }
    AppendCp437AsUtf8(std::string_view(row.line + from, row.length - from), false, out);
}

}  // namespace

uint32_t SextantCharacter(uint8_t sixels) {
    sixels &= 0x3F;
    switch (sixels) {
    case 0x00: return 0x0020;
    case 0x15: return 0x258C;  // left half
    case 0x2A: return 0x2590;  // right half
    case 0x3F: return 0x2588;  // full block
    default:
        // The sextants run in the order of their sixel value, without the
        // three shapes above that the block elements have already.
        return 0x1FB00 + sixels - 1 - (sixels > 0x15 ? 1 : 0) - (sixels > 0x2A ? 1 : 0);
    }
}

void ConvertRow(const uint8_t rowBytes[kRowBytes], const ConversionSettings& settings,
                ExpandedState& expanded, std::string& out) {
    RowState row;
    const bool linkRow = rowBytes[0] == 0x01;
    for (int column = 0; column < kRowBytes; ++column) {
        const uint8_t b = linkRow ? 0x20 : rowBytes[column];
        if (b != 0x20) FlushBlanks(row, settings);
        if (b >= 0x80) ConvertAttribute(row, b, settings);
        else if (row.mosaic && InMosaicSet(b)) ConvertMosaic(row, b, column, settings, expanded);
        else ConvertText(row, b, settings, expanded);
    }
    if (row.background != 0 && settings.colourOutput) FlushBlanks(row, settings);
    if (row.attributeWritten) Append(row, "\x1b[m");
    AppendLine(row, settings.utf8, out);
    if (row.pendingBlanks == 0 && settings.noEndOfLine) out += "\x1b[K";
    else out += "\r\n";
}

void ConvertRows(const uint8_t* data, size_t size, const ConversionSettings& settings,
                 ExpandedState& expanded, std::string& out) {
    const bool expandedMode = settings.mode == ConversionMode::kExpanded;
    for (size_t at = 0; at + kRowBytes <= size; at += kRowBytes) {
        const uint8_t* row = data + at;
        if (!expandedMode) {
            ConvertRow(row, settings, expanded, out);
            continue;
        }
        if (expanded.phase == 0)
            for (uint8_t& sixels : expanded.savedSixels) sixels = 0;
        ConvertRow(row, settings, expanded, out);
        expanded.phase = (expanded.phase + 1) % 3;
        if (expanded.phase == 2) {  // the pair's second row again, also at the end of the file
            ConvertRow(row, settings, expanded, out);
            expanded.phase = 0;
        }
    }
}

std::string ConvertPageText(std::span<const uint8_t> pageFile, const ConversionSettings& settings) {
    ExpandedState expanded;
    std::string out;
    ConvertRows(pageFile.data(), pageFile.size(), settings, expanded, out);
    return out;
}
