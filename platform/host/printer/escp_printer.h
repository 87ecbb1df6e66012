// An emulated 9-pin dot-matrix printer that understands the ESC/P commands a
// program of its day sends: text at 10 characters per inch in a font of its
// own (the IBM PC character set), bit images (ESC K, L, Y, Z, *, ^), fine
// feeds (ESC J), line spacing (ESC 0, 1, 2, 3, A), CR, LF, FF, BS, HT and
// VT. Every other ESC sequence is read past by the length ESC/P gives it,
// so its parameters never print as text. It prints on fanfold paper of
// 8.5 x 11 inches held as dots, 240 across and 216 down per inch (the
// vertical step of ESC J, a third of the pin spacing).
//
// Memory stays bounded whatever arrives: one sheet at a time, handed out
// when it is full or fed out, and a printout that ends hands out the part
// of the sheet that was used.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kPaperDotsPerInchX = 240;
constexpr int kPaperDotsPerInchY = 216;
constexpr int kPaperWidth        = kPaperDotsPerInchX * 17 / 2;  // 8.5 inches
constexpr int kSheetHeight       = kPaperDotsPerInchY * 11;      // 11 inches

// A pin strike at head position (x, y) leaves its dot in the cell of a
// single-density column and a pin: kStrikeCellWidth x kStrikeCellHeight
// dots from (x, y), the dot's middle in the middle of that cell.
constexpr int kStrikeCellWidth  = kPaperDotsPerInchX / 60;
constexpr int kStrikeCellHeight = kPaperDotsPerInchY / 72;

// One sheet of paper: width x height positions, row-major, each holding how
// often a pin struck there (up to 255); how the ink looks is the picture's
// business (paper_picture.h). strikes may hold more rows than height: a
// torn-off sheet is shorter.
struct PaperSheet {
    int width  = kPaperWidth;
    int height = kSheetHeight;
    std::vector<uint8_t> strikes;
};

// Called with each sheet that leaves the printer.
using SheetOut = void (*)(void* context, const PaperSheet& sheet);

enum class EscpState : uint8_t { kText, kCommand, kParameters, kData, kUntilNul };

struct EscpPrinter {
    PaperSheet sheet;
    bool sheetPrinted = false;  // a strike on the current sheet
    bool anyOutput    = false;  // something arrived for this printout
    bool sheetsOut    = false;  // a sheet of this printout has left
    int usedHeight    = 0;      // below the lowest dot's cell or feed of the sheet
    int inkedRows     = 0;      // below the lowest dot's cell
    int x = 0, y = 0;           // head position in dots, from the sheet's top-left corner
    int lineSpacing = 36;       // in 1/216 inch

    // Reading an ESC sequence.
    EscpState state       = EscpState::kText;
    uint8_t command       = 0;
    uint8_t parameters[4] = {};
    int parametersWanted = 0, parametersHeld = 0;
    size_t dataLeft      = 0;  // bytes of data still to come
    int dataColumnBytes  = 1;  // graphics: bytes per dot column (0: data is skipped)
    int dataColumnDots   = 4;  // graphics: sheet dots per dot column, in 1/240 inch
    int dataByteInColumn = 0;
    uint8_t column[2]    = {};
    int untilNulLeft     = 0;
};

// A fresh printer with a blank sheet, as at power-on (ESC @ does the same).
void EscpStart(EscpPrinter* printer);
// Interprets bytes; may hand out full sheets.
void EscpFeed(EscpPrinter* printer, const uint8_t* bytes, size_t count, SheetOut out, void* context);
// Ends the printout: hands out the used part of the last sheet (a blank one
// too when nothing else left the printer but something was sent).
void EscpFinish(EscpPrinter* printer, SheetOut out, void* context);

// The printer's characters: 9 rows of 5 dots, bit 4 the leftmost dot; row 0 is
// pin 1. Null for a code without a glyph (printed as a blank).
const uint8_t* PrinterGlyph(uint8_t code);
