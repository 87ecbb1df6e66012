// E and T: a stored page edited on the screen as the host would change it.
#include <cstring>

#include "terminal/common/beep.h"
#include "terminal/common/control_codes.h"
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"

namespace {

constexpr uint8_t kCtrlC       = 0x03;
constexpr uint8_t kEscFormFeed = 0x8C;
constexpr uint8_t kEscEscape   = 0x9B;
const int kLinkRowStart        = PageIndex(kPageRows, 1);

// E and T drop a request being typed.
void DropTypedRequest() {
    if (PendingRequest != kRequestsRefused) PendingRequest.clear();
}

// Both messages fill row 24 exactly: one attribute cell and 39 characters.
void ShowKeptMessage(bool kept) {
    PutText("\x14\x1E\x0B\033C");
    PutText(kept ? "Pagina is opgeslagen                   " : "Pagina is NIET opgeslagen              ");
}

}  // namespace

bool EditStoredPage(const PageImage& page) {
    uint8_t linkRow[kPageColumns];
    std::memcpy(linkRow, &page.cells[kLinkRowStart], kPageColumns);
    // The edit starts from the page as stored: from the overview, and also
    // when the screen no longer shows it exactly (the message of an earlier
    // edit on row 24, keys typed and discarded), or those would be kept too.
    if (pageMenu.overview || std::memcmp(pageImage.cells, page.cells, kPageBytes) != 0) {
        ShowPageImage(page);
        pageMenu.overview = false;
    }
    PutText("\x1E\x11");
    bool escPending = false;
    for (;;) {
        // Row 24 cannot be edited while link keys are active.
        if (PendingRequest != kRequestsRefused && decoder.cursorRow == kPageRows) PutChar(kVerticalTab);
        uint8_t k = 0;
        if (!DispatchKey(&k)) continue;
        if (escPending) {
            k          = static_cast<uint8_t>(k + 0x80);
            escPending = false;
        }
        if (k == kEscape) {
            escPending = true;
        } else if (k == kFormFeed) {
            // a clear screen only as ESC FF
        } else if (k == kEscFormFeed) {
            PutChar(kFormFeed);
        } else if (k == 0xCA || k == 0xEA) {
            return true;
        } else if (k == 0xCB || k == 0xEB || k == kEscEscape || k == kCtrlC) {
            return false;
        } else {
            PutChar(k);
        }
        if (linkRow[0] == 0x01) std::memcpy(&pageImage.cells[kLinkRowStart], linkRow, kPageColumns);
    }
}

void EditCurrentPage() {
    if (!CurrentPageValid()) return;
    DropTypedRequest();
    const bool kept = EditStoredPage(StoredPage(PageStore.current));
    // The command keys that work while editing may have changed the store
    // (ALT-B adds a page), but never page C itself.
    if (kept) {
        StoredPage(PageStore.current) = pageImage;
        PageStore.modified            = true;
    } else {
        ShowPageImage(StoredPage(PageStore.current));  // the discarded edit goes from the screen
    }
    ShowKeptMessage(kept);
}

// The copy is kept aside while it is edited and becomes page N + 1 only when
// kept, so a page stored with ALT-B meanwhile cannot take its slot.
void CopyCurrentPage() {
    if (!CurrentPageValid() || PageStore.count >= kPageStoreSize) return;
    DropTypedRequest();
    const PageImage copy = StoredPage(PageStore.current);
    bool kept            = EditStoredPage(copy);
    if (kept && !AppendStoredPage(pageImage)) {
        Beep();  // the store filled up or memory ran out while the copy was edited
        kept = false;
    }
    if (kept) PageStore.modified = true;
    else ShowPageImage(copy);  // the page that was copied, without the discarded edit
    ShowKeptMessage(kept);
}
