// The viewdata decoder: turns the character stream into the page on show
// (pageImage) and draws what changes through the drawing operations.
// Every received byte and every local screen goes through PutChar.
#pragma once
#include <cstdint>
#include <string_view>

#include "terminal/display/decoder_state.h"

// One byte as if received. 0xA0..0xFF passed in are taken as stored attribute
// codes (how a stored page is redrawn), 0x80..0x9F as the local commands:
constexpr uint8_t kDeleteCharacter = 0x88;  // ESC BS
constexpr uint8_t kInsertCharacter = 0x89;  // ESC HT
constexpr uint8_t kInsertRow       = 0x8A;  // ESC LF
constexpr uint8_t kDeleteRow       = 0x8B;  // ESC VT
constexpr uint8_t kSetShiftLimit   = 0x9E;  // ESC RS: shiftLimitRow = cursorRow
void PutChar(uint8_t c);

void PutText(std::string_view s);      // PutChar of each byte in order
void PutTextLine(std::string_view s);  // PutText, then CR LF
void PutNewLine();                     // CR LF

// Moves the cursor (column 1..40, row 1..24; kept inside the page) and
// rebuilds the attributes of the new cell.
void SetCursor(int column, int row);

// Redraws page (a copy is taken first, so pageImage itself may be passed) on the
// screen and into the decoder's page, as the terminal shows a stored page: a
// cleared screen, then each row's bytes, trailing spaces trimmed, a link row as
// an empty row. Cursor place and cursor-on stay as they were.
// A cell holding a byte that the decoder would obey as a command (below 0x20,
// or a local command 0x80..0x9F: pages made elsewhere may hold them) is shown
// as a space and kept in the decoder's page as it was.
void ShowPageImage(const PageImage& page);
// ShowPageImage of a screen as it was kept: doubleHeightRows (rows 0..24) are
// the decoder's marks then. Where a row's text was let show over the lower half
// of a double-height row above it (the mark taken off, as the title page
// does), it is written so again.
void ShowScreenImage(const PageImage& page, const bool* doubleHeightRows);

// Shows one ASCII character of a local text at the cursor without storing it;
// the signs that viewdata lacks get glyphs of their own.
void PutAsciiChar(uint8_t c);

// Rebuilds the serial attributes from column 1 of the cursor row through the
// cursor cell (the attributes in force at the cursor cell).
void RecomputeAttributes();

// Redraws the cursor row from the cursor column through its rowLength, with
// the attributes the stored bytes give.
void RedrawRestOfRow();
