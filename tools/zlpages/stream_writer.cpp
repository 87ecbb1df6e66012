#include "tools/zlpages/stream_writer.h"

namespace {

constexpr char kEsc = 0x1B;

void AppendPage(const PageImage& page, Notes* notes, std::string* out) {
    *out += '\x0C';
    std::string owed;  // ends of line not sent yet: only sent before more cells
    for (int r = 0; r < kGridRows; ++r) {
        const uint8_t* cells = page.cells + r * kGridColumns;
        int length           = kGridColumns;
        if (cells[0] == 0x01) {
            Note(notes, "the link row is left out (a blank row 24)");
            length = 0;
        }
        while (length > 0 && cells[length - 1] == 0x20) --length;
        if (length > 0) {
            *out += owed;
            owed.clear();
        }
        for (int c = 0; c < length; ++c) {
            const uint8_t b = cells[c];
            if (b >= 0xA0) {
                *out += kEsc;
                *out += static_cast<char>(b - 0x80);
            } else if (b >= 0x20 && b <= 0x7F) {
                *out += static_cast<char>(b);
            } else {
                Note(notes, "control bytes in cells become spaces");
                *out += ' ';
            }
        }
        if (length < kGridColumns) owed += "\r\n";
    }
}

}  // namespace

std::string WriteStream(const std::vector<PageImage>& pages, Notes* notes) {
    std::string out;
    for (const PageImage& page : pages) AppendPage(page, notes, &out);
    return out;
}
