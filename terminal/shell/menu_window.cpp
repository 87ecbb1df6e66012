#include "terminal/shell/menu_window.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "terminal/common/control_codes.h"
#include "terminal/display/decoder.h"

namespace {

constexpr uint8_t kMosaicBar = 0x2C;  // the two middle sixels: a bar through the cell
constexpr int kTitleCentre   = 18;

// Bounded only by how deep the user nests menus inside menus.
std::vector<SavedScreen> savedScreens;

}  // namespace

SavedScreen KeepScreen() {
    SavedScreen screen;
    screen.page          = pageImage;
    screen.cursorVisible = decoder.cursorVisible;
    screen.cursorColumn  = decoder.cursorColumn;
    screen.cursorRow     = decoder.cursorRow;
    std::copy(std::begin(decoder.doubleHeightRow), std::end(decoder.doubleHeightRow), screen.doubleHeightRow);
    return screen;
}

void GiveBackScreen(const SavedScreen& screen) {
    ShowScreenImage(screen.page, screen.doubleHeightRow);
    SetCursor(screen.cursorColumn, screen.cursorRow);
    if (screen.cursorVisible) PutChar(kCursorOn);
}

void SaveScreen() {
    savedScreens.push_back(KeepScreen());
    PutChar(kCursorOff);
}

void RestoreScreen() {
    if (savedScreens.empty()) return;  // every caller saved first
    const SavedScreen screen = savedScreens.back();
    savedScreens.pop_back();
    GiveBackScreen(screen);
}

void DropSavedScreen() {
    if (!savedScreens.empty()) savedScreens.pop_back();
}

SavedScreen& LatestSavedScreen() {
    if (savedScreens.empty()) savedScreens.push_back(KeepScreen());
    return savedScreens.back();
}

void ShowLatestSavedScreen() { GiveBackScreen(LatestSavedScreen()); }

void KeepScreenAsLatestSaved() {
    SavedScreen& saved  = LatestSavedScreen();
    const bool visible  = saved.cursorVisible;
    saved               = KeepScreen();
    saved.cursorVisible = visible;
}

int SavedScreenCount() { return static_cast<int>(savedScreens.size()); }

void DrawMenuTitle(std::string_view title) {
    const int length = static_cast<int>(title.size());
    const int even   = length + (length % 2);
    const int pad    = kTitleCentre - even / 2;  // 0 or less for the longest titles: no bars

    PutText("\x0C\x1BM\x1BS");  // clear; double height; mosaic yellow
    for (int i = 0; i < pad; ++i) PutChar(kMosaicBar);
    PutText("\x1B"
            "E");
    PutText(title);
    PutText("\x1BS");
    for (int column = length + pad + 5; column <= kPageColumns; ++column) PutChar(kMosaicBar);
    PutText("\n\n");
}

void PutAttentionMessage(std::string_view text) {
    PutText("\x1BM\x1B"
            "A\x1B]\x1BG");  // double height, red, red background, white
    PutText(text);
    PutText("  \x1B\\");  // black background again
}

void BlankMessageRow() {
    const int16_t limit   = decoder.shiftLimitRow;
    decoder.shiftLimitRow = kPageRows;
    SetCursor(1, kPageRows);
    PutText("\x1B\n");  // insert row: with shiftLimitRow at 24 it only blanks row 24
    decoder.shiftLimitRow = limit;
}

void PutStatusMessage(std::string_view text) {
    BlankMessageRow();
    PutText(text);
}
