#include "terminal/shell/clock.h"

#include "platform/keyboard.h"
#include "platform/timer.h"
#include "terminal/common/control_codes.h"
#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"

ClockState clockState = {};

namespace {

constexpr int kSecondsPerMinute = 60;  // the clock's divisor
constexpr int kSecondsPerHour   = 3600;
constexpr int16_t kWhite = 7, kBlack = 0;

// Seconds within the hour of the DOS time of day.
int SecondsInHour() {
    const DosTime now = DosTimeOfDay();
    return now.minute * kSecondsPerMinute + now.second;
}

int ElapsedSeconds() {
    int elapsed = SecondsInHour() - clockState.clockStart;
    if (elapsed < 0) elapsed += kSecondsPerHour;
    return elapsed;
}

// The fields of the decoder that the clock changes, kept to be put back.
struct KeptDrawing {
    bool doubleHeight, mosaicMode, doubleHeightRow1;
    int16_t foreground, background, drawX, drawY, cursorRow;
};

KeptDrawing KeepDrawing() {
    const DecoderState& d = decoder;
    return {d.doubleHeight, d.mosaicMode, d.doubleHeightRow[1], d.foreground, d.background,
            d.drawX,        d.drawY,      d.cursorRow};
}

void RestoreDrawing(const KeptDrawing& kept) {
    DecoderState& d      = decoder;
    d.doubleHeight       = kept.doubleHeight;
    d.mosaicMode         = kept.mosaicMode;
    d.doubleHeightRow[1] = kept.doubleHeightRow1;
    d.foreground         = kept.foreground;
    d.background         = kept.background;
    d.drawX              = kept.drawX;
    d.drawY              = kept.drawY;
    d.cursorRow          = kept.cursorRow;
}

int16_t ColumnX(int column) { return static_cast<int16_t>((column - 1) * 2); }

// Drawn only, never stored in the page.
void DrawClock(int elapsedSeconds) {
    const std::array<uint8_t, 5> cells = ClockCells(elapsedSeconds);
    for (int i = 0; i < 5; ++i) {
        decoder.drawX = ColumnX(kClockFirstColumn + i);
        DrawGlyph(cells[static_cast<size_t>(i)]);
    }
}

// Columns 36..40 of a row painted in the background in force there and drawn
// again from the page's bytes.
void RedrawClockColumns(int row) {
    SetCursor(kClockFirstColumn, row);
    FillRowBackground();
    RedrawRestOfRow();
}

// The page under the clock drawn again: row 2 first, because a double-height
// row 1 draws its lower half into it (also on the title page, whose row 1 is
// no longer marked so). The cursor comes back where it was.
void RedrawUnderClock() {
    const int column = decoder.cursorColumn;
    const int row    = decoder.cursorRow;
    if (!decoder.doubleHeightRow[1]) RedrawClockColumns(2);
    RedrawClockColumns(1);
    SetCursor(column, row);
}

}  // namespace

void ResetClock() { clockState = ClockState{}; }

std::array<uint8_t, 5> ClockCells(int elapsedSeconds) {
    const int minutes = elapsedSeconds / kSecondsPerMinute;
    const int seconds = elapsedSeconds % kSecondsPerMinute;
    auto digit        = [](int n) { return static_cast<uint8_t>('0' + n); };
    return {minutes < 10 ? uint8_t{' '} : digit(minutes / 10), digit(minutes % 10), ':', digit(seconds / 10),
            digit(seconds % 10)};
}

void RunClock() {
    // Off while the clock runs: the cells drawn again at its end would
    // leave a cursor standing there half drawn.
    const bool cursorOn = decoder.cursorVisible;
    if (cursorOn) PutChar(kCursorOff);
    const KeptDrawing kept = KeepDrawing();
    DecoderState& d        = decoder;
    d.doubleHeight         = true;
    d.mosaicMode           = false;
    d.foreground           = kWhite;
    d.background           = kBlack;
    d.cursorRow            = 1;
    d.drawY                = 0;
    d.doubleHeightRow[1]   = true;

    // Redrawn whenever the time shown changes: also when "0" puts it back to
    // 0:00 within the second that was on show.
    int shown = -1;
    for (;;) {
        const int elapsed = ElapsedSeconds();
        if (elapsed != shown) {
            DrawClock(elapsed);
            shown = elapsed;
        }
        if (!BiosKeyWaiting()) continue;
        const uint16_t key = BiosReadKey();  // an extended key comes whole
        if ((key & 0xFF) != '0') break;
        clockState.clockStart = static_cast<int16_t>(SecondsInHour());
    }

    d.drawX = ColumnX(kClockFirstColumn);
    FillRowBackground();  // black over the clock
    RestoreDrawing(kept);
    RedrawUnderClock();
    if (cursorOn) PutChar(kCursorOn);
}
