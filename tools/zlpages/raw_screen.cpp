#include "tools/zlpages/raw_screen.h"

bool ReadRawScreen(std::string_view bytes, PageImage* page, Notes* notes, std::string* error) {
    const size_t rows = bytes.size() / kGridColumns;
    if (bytes.size() != 960 && bytes.size() != 1000) {
        *error = "a raw screen is 960 or 1,000 bytes; this one has " + std::to_string(bytes.size());
        return false;
    }
    *page = BlankPage();
    for (size_t r = 0; r < rows; ++r) {
        uint8_t codes[kGridColumns];
        for (int c = 0; c < kGridColumns; ++c) codes[c] = static_cast<uint8_t>(bytes[r * kGridColumns + c]);
        if (r < kGridRows) SetGridRow(page, static_cast<int>(r), codes);
        else
            for (uint8_t code : codes)
                if ((code & 0x7F) != 0x20)
                    Note(notes, "row 25 of the raw screen is left out (a page has 24 rows)");
    }
    return true;
}

std::string WriteRawScreen(const PageImage& page, int rows, bool eightBit, Notes* notes) {
    std::string bytes(static_cast<size_t>(rows * kGridColumns), ' ');
    for (int r = 0; r < kGridRows; ++r) {
        uint8_t codes[kGridColumns];
        GridRow(page, r, codes, notes);
        for (int c = 0; c < kGridColumns; ++c)
            bytes[static_cast<size_t>(r * kGridColumns + c)] =
                static_cast<char>(eightBit && codes[c] < 0x20 ? codes[c] | 0x80 : codes[c]);
    }
    return bytes;
}
