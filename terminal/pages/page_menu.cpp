#include "terminal/pages/page_menu.h"

#include "platform/keyboard.h"
#include "terminal/automation/print_screen.h"
#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_requests.h"
#include "terminal/pages/page_store.h"

PageMenuState pageMenu     = {};
std::string PendingRequest = kRequestsRefused;

namespace {

constexpr uint8_t kCtrlC = 0x03;

enum ScanCode : uint8_t {
    kScanUp        = 72,
    kScanPgUp      = 73,
    kScanDown      = 80,
    kScanPgDn      = 81,
    kScanCtrlPrtSc = 114
};

// PgDn and PgUp: out of the overview onto page C itself, else one page on or
// back; past either end a beep. C is brought into 1..N first when a delete
// or a load left it outside.
void PageOn(int step) {
    if (PageStore.count == 0) {
        Beep();
        return;
    }
    if (pageMenu.overview) pageMenu.overview = false;
    else PageStore.current = static_cast<int16_t>(PageStore.current + step);
    if (PageStore.current > PageStore.count) {
        PageStore.current = PageStore.count;
        if (step > 0) {
            Beep();
            return;
        }
    } else if (PageStore.current < 1) {
        PageStore.current = 1;
        if (step < 0) {
            Beep();
            return;
        }
    }
    ShowCurrentPage();
}

void Scroll(bool down) {
    const bool can = pageMenu.overview && PageStore.count > 1 &&
                     (down ? PageStore.current < PageStore.count : PageStore.current > 1);
    if (!can) {
        Beep();
        return;
    }
    if (down) ScrollOverviewDown();
    else ScrollOverviewUp();
}

void ExtendedKey(uint8_t scan) {
    switch (scan) {
    case kScanPgDn: PageOn(+1); break;
    case kScanPgUp: PageOn(-1); break;
    case kScanDown: Scroll(true); break;
    case kScanUp: Scroll(false); break;
    case kScanCtrlPrtSc: PrintScreen(); break;
    default: break;  // other extended keys mean nothing here
    }
}

// W: page C goes; the page after it takes its number (or page 1 after the last).
void DeleteCurrentPage() {
    if (!CurrentPageValid()) {
        Beep();
        return;
    }
    const bool wasLast = PageStore.current == PageStore.count;
    RemoveStoredPage(PageStore.current);
    if (wasLast) PageStore.current = PageStore.count > 0 ? 1 : 0;
    if (PageStore.current > 0) {
        if (pageMenu.overview) PageOverview();
        else ShowCurrentPage();
    } else {
        PendingRequest = kRequestsRefused;  // no page is left to follow links on
    }
    PageStore.modified = true;
}

// S, L and M: a dialogue in place of the list or the page.
void FileDialogue(char command) {
    pageMenu.overview = false;
    PendingRequest    = kRequestsRefused;
    if (command == 'S') {
        // Only a save that wrote every page makes the store safe to lose.
        if (SavePages() == PageSave::kWritten) PageStore.modified = false;
    } else {
        LoadDialogue(command == 'L' ? LoadVariant::kReplace : LoadVariant::kAppend);
    }
}

void OrdinaryKey(uint8_t ascii) {
    const uint8_t key = ascii >= 'a' && ascii <= 'z' ? static_cast<uint8_t>(ascii - 'a' + 'A') : ascii;
    switch (key) {
    case kEscape:
    case kCtrlC: pageMenu.quit = true; break;
    case 'S':
    case 'L':
    case 'M': FileDialogue(static_cast<char>(key)); break;
    case 'O':
        PageOverview();
        pageMenu.overview = true;
        PendingRequest    = kRequestsRefused;
        break;
    case 'W': DeleteCurrentPage(); break;
    case 'E': EditCurrentPage(); break;
    case 'T': CopyCurrentPage(); break;
    case 'Z': SendStoredPage(); break;
    case '*': RequestStarKey(); break;
    case '#':
    case kReturn: RequestHashKey(); break;
    default:
        if (key >= '0' && key <= '9') RequestDigitKey(static_cast<char>(key));
        else Beep();
        break;
    }
}

}  // namespace

void ShowCurrentPage() {
    ShowPageImage(StoredPage(PageStore.current));
    PendingRequest = HasLinkRow(StoredPage(PageStore.current)) ? "" : kRequestsRefused;
}

void PageMenuKey(uint16_t key) {
    const auto ascii = static_cast<uint8_t>(key & 0xFF);
    if (ascii == 0) ExtendedKey(static_cast<uint8_t>(key >> 8));
    else OrdinaryKey(ascii);
}

void OpenPageMenu() {
    PageStore.menuOpen = true;
    SaveScreen();
    PageOverview();
    pageMenu       = PageMenuState{};
    PendingRequest = kRequestsRefused;
    ResetPageNavigation();
}

void ClosePageMenu() {
    RestoreScreen();
    PageStore.menuOpen = false;
}

// The menu is not opened again from inside itself (ALT-P while a page is
// edited or sent), which could free the page the outer menu works on.
void PageMenu() {
    if (PageStore.menuOpen) {
        Beep();
        return;
    }
    OpenPageMenu();
    while (!pageMenu.quit) PageMenuKey(BiosReadKey());
    ClosePageMenu();
}
