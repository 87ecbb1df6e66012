#include "terminal/pages/page_listing.h"

std::string ListedTopRow(const PageImage& page) {
    std::string row(reinterpret_cast<const char*>(page.cells), kPageColumns);
    if (page.cells[0] == 0x01) return std::string(kPageColumns, ' ');
    for (char& c : row) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || (byte >= 0x80 && byte < 0xA0)) c = ' ';
    }
    return row;
}
