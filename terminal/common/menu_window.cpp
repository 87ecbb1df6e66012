#include "terminal/common/menu_window.h"

#include <string>

#include "terminal/common/control_codes.h"
#include "terminal/display/decoder.h"

SavedScreen savedScreen = {};

namespace {

constexpr uint8_t kMosaicBar = 0x2C; // the two middle sixels: a bar through the cell
constexpr int kTitleCentre   = 18;

}  // namespace

void SaveScreen() {
    savedScreen.page          = pageImage;
    savedScreen.cursorVisible = decoder.cursorVisible;
    savedScreen.cursorColumn  = decoder.cursorColumn;
    savedScreen.cursorRow     = decoder.cursorRow;
    PutChar(kCursorOff);
}

void RestoreScreen() {
    ShowPageImage(savedScreen.page);
    SetCursor(savedScreen.cursorColumn, savedScreen.cursorRow);
    if (savedScreen.cursorVisible) PutChar(kCursorOn);
}

void DrawMenuTitle(std::string_view title) {
    const int length = static_cast<int>(title.size());
    const int even   = length + (length % 2);
    const int pad    = kTitleCentre - even / 2;  // 0 or less for the longest titles: no bars

    PutText("\x0C\x1BM\x1BS");  // clear; double height; mosaic yellow
    for (int i = 0; i < pad; ++i) PutChar(kMosaicBar);
    PutText("\x1B" "E");
    PutText(title);
    PutText("\x1BS");
    for (int column = length + pad + 5; column <= kPageColumns; ++column) PutChar(kMosaicBar);
    PutText("\n\n");
}

void PutAttentionMessage(std::string_view text) {
    PutText("\x1BM\x1B" "A\x1B]\x1BG");  // double height, red, red background, white
    PutText(text);
    PutText("  \x1B\\");  // black background again
}

void PutStatusMessage(std::string_view text) {
    SetCursor(1, kPageRows);
    PutText("\x1B\n");  // insert row: with shiftLimitRow at 24 it only blanks row 24
    PutText(text);
}
