// PutChar: one byte of the viewdata stream, or of a local screen: the cursor
// off, the byte kept in the cursor cell, drawn or acted on, the redraws it
// asks for, and the cursor on again.
#include "terminal/display/decoder.h"

#include "terminal/common/settings.h"
#include "terminal/display/decoder_internal.h"

namespace {

// Stepping back off an attribute cell leaves its attribute in force; the
// cell to the left does not have it, so its attributes are rebuilt at once.
void CursorLeft() {  // BS
    int row = decoder.cursorRow, column = decoder.cursorColumn;
    const bool leftAttribute = Cell(row, column) > 0x7F;
    if (column > 1) {
        --column;
    } else {
        column                  = kPageColumns;
        row                     = row > 1 ? row - 1 : kPageRows;
        decoder.attributesStale = true;
    }
    PlaceCursor(row, column);
    if (Cell(row, column) > 0x7F) decoder.attributesStale = true;
    if (leftAttribute && !decoder.attributesStale) RecomputeAttributes();
}

void MoveAndGoStale(int row, int column) {  // LF, VT, CR, RS
    PlaceCursor(row, column);
    decoder.attributesStale = true;
}

// What a value below 0xA0 does: control codes and the local commands.
// Codes not listed (NUL, BEL, SO, SI, ESC ESC = 0x9B, ...) deliberately do nothing.
void ActOnControl(uint8_t v) {
    DecoderState& d = decoder;
    switch (v) {
    case 0x08: CursorLeft(); break;                                                                   // BS
    case 0x09: CursorRight(); break;                                                                  // HT
    case 0x0A: MoveAndGoStale(d.cursorRow < kPageRows ? d.cursorRow + 1 : 1, d.cursorColumn); break;  // LF
    case 0x0B: MoveAndGoStale(d.cursorRow > 1 ? d.cursorRow - 1 : kPageRows, d.cursorColumn); break;  // VT
    case 0x0C: ClearScreen(); break;                                                                  // FF
    case 0x0D: MoveAndGoStale(d.cursorRow, 1); break;                                                 // CR
    case 0x11: d.cursorVisible = true; break;                                                         // DC1
    case 0x14: d.cursorVisible = false; break;                                                        // DC4
    case 0x18: ClearRow(); break;                                                                     // CAN
    case 0x1B: d.escPending = true; break;                                                            // ESC
    case 0x1E: MoveAndGoStale(1, 1); break;                                                           // RS
    case kDeleteCharacter: DeleteCharacter(); break;            // ESC BS
    case kInsertCharacter: InsertCharacter(); break;            // ESC HT
    case kInsertRow: InsertRow(); break;                        // ESC LF
    case kDeleteRow: DeleteRow(); break;                        // ESC VT
    case kSetShiftLimit: d.shiftLimitRow = d.cursorRow; break;  // ESC RS
    default: break;
    }
}

// What an attribute cell 0xA0..0xFF does: the attribute as the row's stored
// bytes give it, then what the height and background codes paint at once.
void ActOnAttribute(uint8_t v) {
    ApplyStoredAttribute(v);
    switch (v) {
    case kNormalHeightCode: NormalHeightRepaint(); break;  // ESC L
    case kDoubleHeightCode: DoubleHeightStart(); break;    // ESC M
    case kBlackBackground:                                 // ESC backslash
    case kNewBackground:                                   // ESC ]
        if (!settings.blackAndWhite) BackgroundExtension();
        break;
    default: break;
    }
}

// An attribute stored, or stored over: what the change does to the rest of
// the row, its length, its height and the attributes in force.
void StoreOverOrAsAttribute(uint8_t& cell, uint8_t v, bool lowerHalf) {
    DecoderState& d   = decoder;
    const int row     = d.cursorRow;
    const int column  = d.cursorColumn;
    const uint8_t old = cell;
    if (old > 0x7F && old != v && d.rowLength[row] > column && !lowerHalf) d.redrawRequested = true;
    if (old == kBlackBackground || old == kNewBackground) {
        d.rowLength[row]  = kPageColumns;
        d.redrawRequested = true;
    }
    cell = v;
    if (v == kHoldCode) SetRowCare(row, kMayHoldCodes, true);
    if ((old == kDoubleHeightCode) != (v == kDoubleHeightCode)) PageHeightsChanged(row);
    // The attributes in force may include the code just overwritten (after
    // SetCursor onto it): rebuild them from what the row now holds.
    if (old > 0x7F && old != v) RecomputeAttributes();
    if (old == kDoubleHeightCode && v != kDoubleHeightCode) DoubleHeightCheck();
}

// Keeps v in the cursor cell. Returns the value to act on, 0 when the
// cell lies in the lower half of a double-height row (stored, never shown).
// `care` is what the row needed looked after before the store.
uint8_t StoreInCursorCell(uint8_t v, uint8_t care) {
    DecoderState& d      = decoder;
    const int row        = d.cursorRow;
    const int column     = d.cursorColumn;
    uint8_t& cell        = Cell(row, column);
    const uint8_t old    = cell;
    const bool lowerHalf = d.doubleHeightRow[row - 1];
    if ((care & kCarefulWrites) && !d.redrawFeeding) NoteCarefulWrite(row, old, v);
    if ((old | v) > 0x7F) StoreOverOrAsAttribute(cell, v, lowerHalf);
    else cell = v;  // a character over a character: the ordinary text
    if (lowerHalf) {
        screenRows.textPastLength[row] = true;
        CursorRight();
        return 0;
    }
    if (d.rowLength[row] < column) d.rowLength[row] = static_cast<int16_t>(column);
    return v;
}

// Draws a displayable character, as text or as a mosaic (capitals and
// 0x40..0x5F are always text: blast-through).
void DrawCharacter(uint8_t v, uint8_t care) {
    const DecoderState& d = decoder;
    if (d.attributesStale) RecomputeAttributes();
    uint8_t glyph = v;
    if (d.mosaicMode && (v < 0x40 || v > 0x5F))
        glyph = static_cast<uint8_t>(d.separatedMosaic ? v + 0x60 : v + 0x80);
    DrawGlyph(glyph);
    if ((care & kMayHoldCodes) && HoldCodeBeside()) RedrawHeldCellsBeside();
    CursorRight();
}

// Draws an attribute cell: a space, or the held mosaic. A byte
// that takes no cell (the ESC of a pair) counts the hold down too, which after
// SetCursor beside a hold code would lose the hold that the page shows. A hold
// code stored just now in the cursor cell is neither beside it nor in `care`.
void DrawAttributeCell(uint8_t care) {
    const DecoderState& d = decoder;
    if (d.attributesStale) RecomputeAttributes();
    bool held = d.holdCount > 0;
    if (!held && (care & kMayHoldCodes) && d.cursorColumn > 1 &&
        Cell(d.cursorRow, d.cursorColumn - 1) == kHoldCode)
        held = PageHoldsMosaicAt(d.cursorRow, d.cursorColumn);
    if (held) DrawHeldMosaic();
    else DrawGlyph(kSpace);
    if ((care & kMayHoldCodes) && HoldCodeBeside()) RedrawHeldCellsBeside();
    CursorRight();
}

}  // namespace

void PutChar(uint8_t c) {
    DecoderState& d = decoder;
    if (d.cursorVisible) ToggleCursor();  // the cursor comes off first
    d.redrawRequested = false;

    uint8_t v = c;  // ESC x arrives as 0x80 + x
    if (d.escPending) {
        d.escPending = false;
        v            = static_cast<uint8_t>(c + 0x80);
    }
    if (v > 0x9F && d.rowLength[d.cursorRow] > d.cursorColumn && Cell(d.cursorRow, d.cursorColumn) != v)
        d.redrawRequested = true;  // a new attribute inside the written part of the row
    uint8_t care = 0;              // what the cursor row needs looked after, as it stood before the store
    if (IsStorable(v)) {
        care = screenRows.care[d.cursorRow];
        v    = StoreInCursorCell(v, care);
    }

    if (v >= 0x20 && v <= 0x7F) {
        DrawCharacter(v, care);
    } else if (v > 0x9F) {
        ActOnAttribute(v);
        DrawAttributeCell(care);
    } else {
        ActOnControl(v);
    }
    if (d.holdCount > 0) --d.holdCount;  // a held image fills at most the next cell too

    if (d.redrawRequested && !d.redrawFeeding) RedrawAfterAttributeChange();
    if (screenRows.checkDue && !d.redrawFeeding && !screenRows.deferred) BringScreenUpToDate();
    if (d.cursorVisible) ToggleCursor();
}
