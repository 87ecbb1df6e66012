#include "terminal/shell/key_dispatch.h"

#include "platform/keyboard.h"
#include "terminal/automation/directory_browser.h"
#include "terminal/automation/logfile.h"
#include "terminal/automation/print_screen.h"
#include "terminal/automation/script.h"
#include "terminal/common/beep.h"
#include "terminal/common/config.h"
#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/line/dialer.h"
#include "terminal/line/serial_driver.h"
#include "terminal/line/speed_menu.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"
#include "terminal/shell/clock.h"
#include "terminal/shell/edit_keys.h"
#include "terminal/shell/help_page.h"
#include "terminal/shell/large_letter.h"
#include "terminal/shell/main_block.h"

KeyDispatchState keyDispatch = {};
ProgramKey programKey        = {};

namespace {

// Scan codes of the extended keys with a meaning.
enum ScanCode : uint8_t {
    kScanAltE      = 0x12,
    kScanAltP      = 0x19,
    kScanAltS      = 0x1F,
    kScanAltD      = 0x20,
    kScanAltH      = 0x23,
    kScanAltK      = 0x25,
    kScanAltL      = 0x26,
    kScanAltX      = 0x2D,
    kScanAltB      = 0x30,
    kScanAltM      = 0x32,
    kScanF1        = 0x3B,
    kScanF2        = 0x3C,
    kScanF3        = 0x3D,
    kScanF4        = 0x3E,
    kScanF5        = 0x3F,
    kScanF9        = 0x43,
    kScanF10       = 0x44,
    kScanHome      = 0x47,
    kScanUp        = 0x48,
    kScanLeft      = 0x4B,
    kScanRight     = 0x4D,
    kScanDown      = 0x50,
    kScanIns       = 0x52,
    kScanDel       = 0x53,
    kScanShiftF1   = 0x54,
    kScanShiftF10  = 0x5D,
    kScanCtrlF1    = 0x5E,
    kScanCtrlF10   = 0x67,
    kScanAltF10    = 0x71,
    kScanCtrlPrtSc = 0x72,
    kScanCtrlLeft  = 0x73,
    kScanCtrlHome  = 0x77,
};

// Scan codes of a character typed as a number with ALT held on the keypad.
constexpr uint8_t kScanAltTyped = 0x38;
// Keypad keys have scan codes above this; the top row's digits below it.
constexpr uint8_t kLastTopRowScan = 0x14;

// The sixel that each keypad key turns over in the cell under the cursor.
struct KeypadSixel {
    uint8_t key;
    uint8_t bit;
};
constexpr KeypadSixel kKeypadSixels[] = {
    {'7', 0x01},               // top left
    {'8', 0x02}, {'9', 0x02},  // top right
    {'4', 0x04},               // middle left
    {'5', 0x08}, {'6', 0x08},  // middle right
    {'1', 0x10},               // bottom left
    {'2', 0x40}, {'3', 0x40},  // bottom right
    {'0', 0x00},               // the cell as it is
};

bool IsKeypadEditKey(uint8_t ascii, uint8_t scan) {
    const bool editChar = (ascii >= '0' && ascii <= '9') || ascii == '+' || ascii == '-';
    return editChar && scan > kLastTopRowScan && decoder.cursorRow < kPageRows;
}

// The mosaic editor: the key changes the cell under the cursor, and BS follows
// so that the cursor comes back onto it after the character has been drawn.
uint8_t EditMosaicCell(uint8_t key) {
    uint8_t cell          = pageImage.cells[PageIndex(decoder.cursorRow, decoder.cursorColumn)];
    const bool mosaicCode = (cell >= 0x20 && cell <= 0x3F) || (cell >= 0x60 && cell <= 0x7F);
    if (!mosaicCode) cell = 0x20;
    SetPendingKeys(std::string(1, static_cast<char>(kBackspace)));
    if (key == '-') {
        SetPendingKeys("");  // the bar is written and the cursor moves on
        return 0x2C;
    }
    if (key == '+') {
        SetPendingKeys(std::string{static_cast<char>(kBackspace), static_cast<char>(kLineFeed)});
        return 0x6A;
    }
    for (const KeypadSixel& entry : kKeypadSixels) {
        if (entry.key == key) return static_cast<uint8_t>(cell ^ entry.bit);
    }
    return cell;
}

uint8_t TranslateCharacter(uint8_t ascii, uint8_t scan) {
    if (ascii == kReturn) {
        if (!settings.enterSendsCrLf) return kViewdataHash;
        SetPendingKeys(std::string(1, static_cast<char>(kLineFeed)));
        return kReturn;
    }
    if (IsKeypadEditKey(ascii, scan)) return EditMosaicCell(ascii);
    switch (ascii) {
    case '#': return kViewdataHash;
    case '_': return 0x60;
    case '`': return '#';
    default: return ascii;
    }
}

void HangUp() {
    if (!ModemStrings[kModemHangOp].empty()) SendModemString(kModemHangOp);
    else DropDtr();
}

void ToggleLocalMode() {
    settings.localMode = !settings.localMode;
    if (settings.localMode) PutChar(kCursorOn);
}

// Extended keys: true with *out set when the key hands out a character.
bool RunExtendedKey(uint8_t scan, uint8_t* out) {
    if (scan >= kScanShiftF1 && scan <= kScanShiftF10) {
        SetPendingKeys(FunctionKeyTexts[static_cast<size_t>(scan - kScanShiftF1 + 1)]);
        return false;
    }
    if (scan >= kScanCtrlF1 && scan <= kScanCtrlF10) ExitWithCode(scan - kScanCtrlF1 + 1);
    if (programKey.run && scan == programKey.scan) {
        programKey.run();
        return false;
    }

    switch (scan) {
    case kScanAltE: DeleteRowsFromMark(); return false;
    case kScanAltP: PageMenu(); return false;
    case kScanAltS: ScriptPrompt(); return false;
    case kScanAltD: DirectoryBrowser(); return false;
    case kScanAltH: HangUp(); return false;
    case kScanAltK: DialMenu(); return false;
    case kScanAltL: LogfileMenu(); return false;
    case kScanAltX: mainBlock.quitRequested = true; return false;
    case kScanAltB: StoreCurrentPage(); return false;
    case kScanAltM: SpeedMenu(); return false;
    case kScanF1: ToggleLocalMode(); return false;
    case kScanF2: settings.enterSendsCrLf = !settings.enterSendsCrLf; return false;
    case kScanF3: ToggleReveal(); return false;
    case kScanF4: RunClock(); return false;
    case kScanF5: MarkEditRow(); return false;
    case kScanF9: return false;  // deliberately nothing, not even a beep
    case kScanF10:
        if (decoder.cursorRow == kPageRows) Beep();
        else QueueLargeLetter();
        return false;
    case kScanHome: *out = kHome; return true;
    case kScanUp: *out = kVerticalTab; return true;
    case kScanLeft: *out = kBackspace; return true;
    case kScanRight: *out = kTab; return true;
    case kScanDown: *out = kLineFeed; return true;
    case kScanIns:
        SetPendingKeys(std::string(1, static_cast<char>(kTab)));
        *out = kEscape;
        return true;
    case kScanDel:
        SetPendingKeys(std::string(1, static_cast<char>(kBackspace)));
        *out = kEscape;
        return true;
    case kScanAltF10: ShowHelp(); return false;
    case kScanCtrlPrtSc: PrintScreen(); return false;
    case kScanCtrlLeft: *out = kReturn; return true;
    case kScanCtrlHome: *out = kFormFeed; return true;
    default: Beep(); return false;
    }
}

}  // namespace

void ResetKeyDispatch() { keyDispatch = KeyDispatchState{}; }

void SetPendingKeys(std::string_view keys) {
    keyDispatch.pendingKeys.assign(keys.substr(0, kPendingKeysLength));
}

bool DispatchKey(uint8_t* out) {
    if (!keyDispatch.pendingKeys.empty()) {
        *out = static_cast<uint8_t>(keyDispatch.pendingKeys.front());
        keyDispatch.pendingKeys.erase(0, 1);
        return true;
    }
    if (!BiosKeyWaiting()) return false;
    const uint16_t key  = BiosReadKey();
    const uint8_t ascii = static_cast<uint8_t>(key & 0xFF);
    const uint8_t scan  = static_cast<uint8_t>(key >> 8);
    if (ascii != 0) {
        *out = (scan == 0 || scan == kScanAltTyped) ? ascii : TranslateCharacter(ascii, scan);
        return true;
    }
    return RunExtendedKey(scan, out);
}
