#include "terminal/shell/edit_keys.h"

#include <string>

#include "platform/timer.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/line/serial_driver.h"

namespace {

constexpr uint32_t kEchoWaitMs   = 200;
constexpr int kQuietWaitsToEnd   = 2;     // two empty waits in a row end the echo
constexpr uint8_t kStoredConceal = 0xD8;  // ESC X as stored in the page
constexpr uint8_t kLinkRowMark   = 0x01;

// Shows what the host sends back until it has been quiet for two waits.
// Characters shown here do not go into the logfile.
void ShowEcho() {
    LinePassRules echo;
    echo.takes     = PassTakes::kAll;
    echo.logs      = false;
    echo.keys      = PassKeys::kNotRead;
    int quietWaits = 0;
    while (quietWaits < kQuietWaitsToEnd) {
        WaitMilliseconds(kEchoWaitMs);
        quietWaits = LinePass(echo).received ? 0 : quietWaits + 1;
    }
}

}  // namespace

void MarkEditRow() {
    decoder.editMarkRow    = decoder.cursorRow;
    decoder.editMarkColumn = decoder.cursorColumn;
}

void DeleteRowsFromMark() {
    const int mark = decoder.editMarkRow;
    if (mark <= 0 || decoder.cursorRow < mark) return;
    for (int row = decoder.cursorRow; row >= mark; --row) {
        SendChar(kEscape);  // to the line also in LOCAL mode: the host deletes the row
        WaitMilliseconds(kEchoWaitMs);
        SendChar(kVerticalTab);
        ShowEcho();
        if (row != mark) {
            SendChar(kVerticalTab);
            WaitMilliseconds(kEchoWaitMs);
        }
    }
}

void ToggleReveal() {
    decoder.concealActive = !decoder.concealActive;
    const bool visible    = decoder.cursorVisible;
    const int column      = decoder.cursorColumn;
    const int row         = decoder.cursorRow;

    PutText(std::string{static_cast<char>(kCursorOff), static_cast<char>(kHome)});
    for (int r = 1; r <= kPageRows; ++r) {
        const uint8_t* cells = &pageImage.cells[PageIndex(r, 1)];
        if (cells[0] == kLinkRowMark) continue;  // link rows are never shown
        int first = 0;
        for (int c = 1; c <= kPageColumns && first == 0; ++c) {
            if (cells[c - 1] == kStoredConceal) first = c;
        }
        if (first == 0) continue;
        int last = first;
        for (int c = first + 1; c <= kPageColumns; ++c) {
            if (cells[c - 1] != 0x20) last = c;
        }
        SetCursor(first, r);
        // Copied first: the redraw writes the same bytes back into the page.
        const std::string bytes(reinterpret_cast<const char*>(cells + first - 1),
                                static_cast<size_t>(last - first + 1));
        PutText(bytes);
    }
    SetCursor(column, row);
    if (visible) PutChar(kCursorOn);
}
