// Local text through the decoder: strings, lines, cursor placing and the
// ASCII signs that the viewdata character set lacks, and stored pages redrawn.
#include <algorithm>

#include "terminal/display/decoder.h"
#include "terminal/display/decoder_internal.h"

void PutText(std::string_view s) {
    for (char c : s) PutChar(static_cast<uint8_t>(c));
}

void PutNewLine() {
    PutChar(0x0D);
    PutChar(0x0A);
}

void PutTextLine(std::string_view s) {
    PutText(s);
    PutNewLine();
}

// Callers pass columns 1..40 and rows 1..24; anything else is kept inside the
// page rather than let loose on memory beyond it.
void SetCursor(int column, int row) {
    PlaceCursor(std::clamp(row, 1, kPageRows), std::clamp(column, 1, kPageColumns));
    RecomputeAttributes();
}

namespace {

constexpr uint8_t kLinkRowMark = 0x01;  // first byte of a link row, which is not text

// Glyphs 0x01..0x0A hold the ASCII shapes of these signs; '#' shows the
// viewdata number sign 0x5F. 0 means an ordinary character.
uint8_t AsciiGlyph(uint8_t c) {
    if (c == '#') return 0x5F;
    if (c >= 0x5B && c <= 0x60) return static_cast<uint8_t>(c - 0x5B + 0x01);  // [ \ ] ^ _ `
    if (c >= 0x7B && c <= 0x7E) return static_cast<uint8_t>(c - 0x7B + 0x07);  // { | } ~
    return 0;
}

}  // namespace

namespace {

// A row written over the lower half of the double-height row above it, as the
// title page writes its version: the cursor is moved past its leading spaces,
// so that the lower half shows there as it did, and the rest is written.
void FeedOverLowerHalf(const uint8_t* cells, int length, int row) {
    int first = 0;
    while (first < length && cells[first] == ' ') ++first;
    if (first < length) SetCursor(first + 1, row);
    const std::string_view text(reinterpret_cast<const char*>(cells) + first,
                                static_cast<size_t>(length - first));
    if (length == kPageColumns) PutText(text);
    else PutTextLine(text);
}

}  // namespace

void ShowScreenImage(const PageImage& page, const bool* doubleHeightRows) {
    // Bytes the decoder would obey as commands (only pages made elsewhere hold
    // them) are shown as spaces; the page keeps them as they were.
    PageImage shown = page;
    for (uint8_t& b : shown.cells)
        if (!IsStorable(b)) b = ' ';
    const bool visible    = decoder.cursorVisible;
    const int column      = decoder.cursorColumn;
    const int row         = decoder.cursorRow;
    decoder.cursorVisible = false;  // not drawn at every cell of the redraw; no DC4 sent

    PutChar(0x0C);  // FF
    for (int r = 1; r <= kPageRows; ++r) {
        const uint8_t* cells = &shown.cells[PageIndex(r, 1)];
        if (page.cells[PageIndex(r, 1)] == kLinkRowMark) {
            PutNewLine();  // a link row is shown empty
            continue;
        }
        int length = kPageColumns;
        while (length > 0 && cells[length - 1] == ' ') --length;
        const bool overLowerHalf =
            r > 1 && doubleHeightRows && decoder.doubleHeightRow[r - 1] && !doubleHeightRows[r - 1];
        if (overLowerHalf) {
            decoder.doubleHeightRow[r - 1] = false;
            FeedOverLowerHalf(cells, length, r);
            continue;
        }
        const std::string_view text(reinterpret_cast<const char*>(cells), static_cast<size_t>(length));
        // A full row moves the cursor on to the next row by itself.
        if (length == kPageColumns) PutText(text);
        else PutTextLine(text);
    }
    for (int i = 0; i < kPageBytes; ++i)
        if (shown.cells[i] != page.cells[i] && page.cells[PageIndex(i / kPageColumns + 1, 1)] != kLinkRowMark)
            pageImage.cells[i] = page.cells[i];
    SetCursor(column, row);
    if (visible) PutChar(0x11);  // DC1
}

void ShowPageImage(const PageImage& page) { ShowScreenImage(page, nullptr); }

// Used while the cursor is shown: it comes off, the sign is drawn, and it
// goes back on at the next cell.
void PutAsciiChar(uint8_t c) {
    const uint8_t glyph = AsciiGlyph(c);
    if (glyph == 0) {
        PutChar(c);
        return;
    }
    ToggleCursor();
    if (decoder.attributesStale) RecomputeAttributes();
    DrawGlyph(glyph);
    CursorRight();
    ToggleCursor();
}
