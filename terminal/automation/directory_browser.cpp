// The directory browser's screens are viewdata text like every local
// screen: the mask on row 1, names from row 3 to 22 in columns 1, 15 and
// 29, the prompt on row 24 in black on a white bar. Names and the mask go
// out through PutAsciiChar, so that a backslash or "_" shows as typed.
#include "terminal/automation/directory_browser.h"

#include <string>

#include "platform/dos.h"
#include "platform/keyboard.h"
#include "terminal/automation/directory_browser.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"

namespace {

constexpr size_t kMaskLength = 40;
constexpr int kFirstNameRow  = 3;
constexpr int kLastNameRow   = 22;
constexpr int kColumnStep    = 14;
constexpr int kPromptRow     = 24;
constexpr uint8_t kFindAll   = 0x3F;
// Only plain files are listed: no attribute bits beyond read-only and archive.
constexpr uint8_t kNotListed = 0xDE;

void PutAscii(std::string_view text) {
    for (char c : text) PutAsciiChar(static_cast<uint8_t>(c));
}

// A prompt on row 24: black text on a white bar (new background, then alpha black).
void PutPromptBar(std::string_view text) {
    SetCursor(1, kPromptRow);
    PutText("\x1B]\x1B@");
    PutText(text);
    PutText("  \x1B\\");
}

// A key read straight from the keyboard; an extended key comes whole.
uint8_t ReadKey() { return static_cast<uint8_t>(BiosReadKey() & 0xFF); }

std::string Upper(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

}  // namespace

std::string DirectoryMask(std::string_view typed) {
    std::string mask(typed.substr(0, kMaskLength));
    if (mask.size() == 1) mask = "*.ZL" + mask;
    if (mask.find_first_of("?*") == std::string::npos) {
        if (!mask.empty() && mask.back() != '\\') mask += '\\';
        mask += "*.ZL*";
    }
    return mask;
}

void ListFiles(std::string_view typedMask) {
    const std::string mask = Upper(typedMask);
    int row = 2, column = 1;
    DosFindState found;
    int result = DosFindFirst(mask, kFindAll, &found);
    if (result != kDosOk) {
        PutChar(kLineFeed);
        PutText("Geen files gevonden");
    }
    for (; result == kDosOk; result = DosFindNext(&found)) {
        if (found.attribute & kNotListed) continue;
        if (++row > kLastNameRow) {
            row = kFirstNameRow;
            column += kColumnStep;
            if (column >= 40) {  // the screen is full
                PutPromptBar("Meer...");
                if (ReadKey() == kEscape) break;
                column = 1;
            }
        }
        if (row == kFirstNameRow && column == 1) {
            PutChar(kFormFeed);
            PutAscii(mask);
        }
        SetCursor(column, row);
        PutAscii(found.name);
    }
    PutPromptBar("Druk op een toets...");
    ReadKey();
}

void DirectoryBrowser() {
    SaveScreen();
    PutChar(kFormFeed);
    PutText("DIR ");
    PutChar(kCursorOn);
    const std::string typed = EditLine();
    PutChar(kCursorOff);
    ListFiles(DirectoryMask(typed));
    RestoreScreen();
}
