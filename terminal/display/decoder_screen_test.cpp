// The screen shows what the page holds: after streams of text, colours,
// background codes, cursor moves and editing commands, every cell drawn
// matches a rendering of the stored bytes made from scratch.
#include <gtest/gtest.h>

#include <random>

#include "terminal/display/decoder_test_support.h"

namespace {

struct Look {
    int glyph, foreground, background;  // glyph -1: nothing but background
    bool operator==(const Look&) const = default;
};

Look Normalised(int glyph, int foreground, int background) {
    if (glyph == 0x20 || glyph == 0x80 || glyph == 0xA0 || foreground == background)
        return {-1, 0, background};
    return {glyph, foreground, background};
}

// The row drawn from its stored bytes alone: every attribute from column 1
// up to and including the cell is in force.
std::vector<Look> RenderRow(int row) {
    const bool bw = settings.blackAndWhite;
    int fg = 7, bg = 0;
    bool mosaic = false, separated = false;
    std::vector<Look> looks;
    for (int column = 1; column <= kPageColumns; ++column) {
        const uint8_t b = pageImage.cells[PageIndex(row, column)];
        if ((b >= 0xC0 && b <= 0xC7) || (b >= 0xD1 && b <= 0xD7)) {
            mosaic = b >= 0xD1;
            fg     = bw ? 7 : b & 7;
        }
        if (b == 0xD8 && decoder.concealActive) fg = bg;
        if (b == 0xD9) separated = false;
        if (b == 0xDA) separated = true;
        if (b == 0xDC) bg = 0;
        if (b == 0xDD && !bw) bg = fg;
        int glyph = 0x20;
        if (b <= 0x7F) {
            glyph = b;
            if (mosaic && (b < 0x40 || b > 0x5F)) glyph = separated ? b + 0x60 : b + 0x80;
        }
        looks.push_back(Normalised(glyph, fg, bg));
    }
    return looks;
}

std::string Describe(const Look& look) {
    return "glyph " + std::to_string(look.glyph) + " fg " + std::to_string(look.foreground) + " bg " +
           std::to_string(look.background);
}

// Pieces of a stream; whole escape sequences, so that no double height or
// hold arises (they show what lies beside a cell, not the cell itself).
const std::vector<std::string> kPieces = {
    "a",
    "b",
    "x",
    "7",
    "#",
    "_",
    "@",
    "K",
    "\x21",
    "\x7f",
    "\x35",
    "\x6a",
    "hello ",
    "\033A",
    "\033B",
    "\033C",
    "\033D",
    "\033E",
    "\033F",
    "\033G",
    "\033Q",
    "\033S",
    "\033W",
    "\033Y",
    "\033Z",
    "\033]",
    "\033\\",
    "\033X",
    "\033H",
    "\x08",
    "\x09",
    "\x0a",
    "\x0b",
    "\x0d",
    "\x1e",
    "\x18",
    "\x1b\x08",
    "\x1b\x09",
    "\x1b\x0a",
    "\x1b\x0b",
    "\x1b\x1e",
    "\x0d\x0a",
    "\x09\x09\x09\x09\x09",
    "\x08\x08\x08",
};

TEST(DecoderScreen, EveryCellShowsWhatThePageHolds) {
    std::mt19937 random(77);
    for (int stream = 0; stream < 400; ++stream) {
        StartDecoder();
        settings.blackAndWhite = stream % 5 == 4;
        std::string bytes      = "\x0c";
        const int pieces       = 20 + static_cast<int>(random() % 400);
        for (int i = 0; i < pieces; ++i) bytes += kPieces[random() % kPieces.size()];
        Push(bytes);
        for (int row = 1; row <= kPageRows; ++row) {
            const std::vector<Look> want = RenderRow(row);
            for (int column = 1; column <= kPageColumns; ++column) {
                const ScreenCell& cell = ScreenAt(row, column);
                const Look shown       = Normalised(cell.glyph, cell.foreground, cell.background);
                ASSERT_EQ(Describe(shown), Describe(want[column - 1]))
                    << "stream " << stream << " row " << row << " column " << column
                    << "\nrow holds: " << RowText(row);
            }
        }
    }
}

}  // namespace
