// PrintScreen: each row of the page becomes one printed line of 1/6 inch.
// A cell is 6 dot columns in single-density bit-image mode or one character
// at 10 per inch, the same width. Mosaic cells print their top and middle
// sextants with all 8 pins in an upper pass; bottom sextants need a lower
// pass after a third of a line feed, printed with the lower 4 pins.
#include "terminal/automation/print_screen.h"

#include <array>
#include <initializer_list>
#include <string_view>

#include "platform/dos.h"
#include "terminal/automation/print_screen.h"
#include "terminal/common/beep.h"
#include "terminal/common/config.h"

namespace {

constexpr size_t kPartBytes = 6;

// One half of a cell: a printer character, 6 graphics bytes, or nothing.
struct CellPart {
    bool graphics = false;
    std::string bytes;
};
struct PrintCell {
    CellPart upper, lower;
};

struct RowScan {
    bool mosaicMode = false;
    bool separated  = false;
    bool hold       = false;
    uint8_t held    = 0x20;
    int lastUpper   = 0;  // the last column with an upper part, 0 none
    int lastLower   = 0;
    std::array<PrintCell, kPageColumns + 1> cells{};  // columns 1..40
};

std::string Bytes(std::initializer_list<uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// What a text cell prints: one printer character, or graphics for the signs a printer lacks.
std::string TextCellBytes(uint8_t code) {
    switch (code) {
    case 0x23: return Bytes({0x9C});                                // pound sign
    case 0x5B: return Bytes({0x10, 0x38, 0x54, 0x10, 0x10, 0x00});  // left arrow
    case 0x5C: return Bytes({0xAB});                                // one half
    case 0x5D: return Bytes({0x10, 0x10, 0x54, 0x38, 0x10, 0x00});  // right arrow
    case 0x5E: return Bytes({0x20, 0x40, 0xFE, 0x40, 0x20, 0x00});  // up arrow
    case 0x5F: return "#";
    case 0x60: return "_";
    case 0x7B: return Bytes({0xAC});                                // one quarter
    case 0x7C: return Bytes({0x00, 0x7F, 0x00, 0x00, 0x7F, 0x00});  // double bar
    case 0x7D: return Bytes({0xAA, 0x54, 0x08, 0x10, 0x2C, 0x5E});  // three quarters
    case 0x7E: return Bytes({0xF6});                                // division sign
    case 0x7F: return Bytes({0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0x00});  // block
    default: return std::string(1, static_cast<char>(code));
    }
}

void TextCell(RowScan& scan, int column, uint8_t code) {
    CellPart& upper = scan.cells[column].upper;
    upper.bytes     = TextCellBytes(code);
    upper.graphics  = upper.bytes.size() > 1;
    scan.lastUpper  = column;
}

// Six graphics bytes from the left and right byte of a part; empty when both are 0.
std::string MosaicPart(uint8_t left, uint8_t right, bool separated) {
    if (left == 0 && right == 0) return {};
    if (!separated) return Bytes({left, left, left, right, right, right});
    const auto l = static_cast<uint8_t>(left & 0x77), r = static_cast<uint8_t>(right & 0x77);
    return Bytes({l, l, 0x00, r, r, 0x00});
}

// Bits 0/1 are the top sextants (upper pins), 2/3 the middle ones (lower pins
// of the upper pass), 4/6 the bottom ones (the lower pass).
void MosaicCell(RowScan& scan, int column, uint8_t code) {
    scan.held             = code;
    const auto leftUpper  = static_cast<uint8_t>((code & 0x01 ? 0xF0 : 0) | (code & 0x04 ? 0x0F : 0));
    const auto rightUpper = static_cast<uint8_t>((code & 0x02 ? 0xF0 : 0) | (code & 0x08 ? 0x0F : 0));
    const auto leftLower  = static_cast<uint8_t>(code & 0x10 ? 0x0F : 0);
    const auto rightLower = static_cast<uint8_t>(code & 0x40 ? 0x0F : 0);
    PrintCell& cell       = scan.cells[column];
    cell.upper.bytes      = MosaicPart(leftUpper, rightUpper, scan.separated);
    cell.lower.bytes      = MosaicPart(leftLower, rightLower, scan.separated);
    if (!cell.upper.bytes.empty()) {
        cell.upper.graphics = true;
        scan.lastUpper      = column;
    }
    if (!cell.lower.bytes.empty()) {
        cell.lower.graphics = true;
        scan.lastLower      = column;
    }
}

void ClassifyCell(RowScan& scan, int column, uint8_t code) {
    if ((code >= 0x21 && code <= 0x3F) || (code >= 0x60 && code <= 0x7F)) {
        if (scan.mosaicMode) MosaicCell(scan, column, code);
        else TextCell(scan, column, code);
        return;
    }
    if (code >= 0x40 && code <= 0x5F) {  // capitals stay text in mosaic mode
        TextCell(scan, column, code);
        return;
    }
    if (code >= 0xC0 && code <= 0xC7) scan.mosaicMode = false;
    else if (code >= 0xD1 && code <= 0xD7) scan.mosaicMode = true;
    else if (code == 0xD9) scan.separated = false;
    else if (code == 0xDA) scan.separated = true;
    else if (code == 0xDE) scan.hold = true;
    else if (code == 0xDF) scan.hold = false;
    if ((code < 0x20 || code > 0x7F) && scan.hold) MosaicCell(scan, column, scan.held);
}

// A run of cells in one mode, written when the mode changes and at the end of a pass.
struct Segment {
    bool graphics = false;
    std::string bytes;
};

void Flush(Segment& segment, std::string& out) {
    if (!segment.bytes.empty()) {
        if (!segment.graphics) {
            out += segment.bytes;
        } else {
            const std::string_view command = PrinterCodes.graphicsCommand;
            const char count               = static_cast<char>(segment.bytes.size());  // at most 40 x 6 = 240
            const size_t length            = command.find("*LEN*");
            if (length == std::string_view::npos) {
                out += count;
                out += command;
            } else {
                out += command.substr(0, length);
                out += count;
                out += command.substr(length + 5, kPrinterCodeLength);
            }
            out += segment.bytes;
        }
    }
    segment.bytes.clear();
    segment.graphics = !segment.graphics;
}

void PrintPass(const RowScan& scan, bool upperPass, std::string& out) {
    const int last = upperPass ? scan.lastUpper : scan.lastLower;
    auto part      = [&](int column) -> const CellPart& {
        return upperPass ? scan.cells[column].upper : scan.cells[column].lower;
    };
    Segment segment;
    segment.graphics = part(1).graphics;
    for (int column = 1; column <= last; ++column) {
        const CellPart& cell = part(column);
        if (cell.bytes.empty()) {
            segment.bytes += segment.graphics ? std::string(kPartBytes, '\0') : std::string(" ");
            continue;
        }
        if (cell.graphics != segment.graphics) Flush(segment, out);
        segment.bytes += cell.bytes;
    }
    Flush(segment, out);
}

}  // namespace

std::string PrinterBytesForPage(const PageImage& page) {
    std::string out;
    for (int row = 1; row <= kPageRows; ++row) {
        RowScan scan;
        for (int column = 1; column <= kPageColumns; ++column)
            ClassifyCell(scan, column, page.cells[PageIndex(row, column)]);
        PrintPass(scan, true, out);
        if (scan.lastLower > 0) {
            out += PrinterCodes.thirdLineFeed;
            PrintPass(scan, false, out);
            out += PrinterCodes.twoThirdsLineFeed;
        } else {
            out += PrinterCodes.lineFeed;
        }
    }
    return out;
}

void PrintScreen() {
    const std::string bytes = PrinterBytesForPage(pageImage);
    DosHandle printer       = -1;
    if (DosOpen("PRN", DosOpenMode::kCreate, &printer) != kDosOk) {
        Beep();
        return;
    }
    const int written = DosWrite(printer, bytes.data(), bytes.size());
    const int closed  = DosClose(printer);
    if (written != kDosOk || closed != kDosOk) Beep();
}
