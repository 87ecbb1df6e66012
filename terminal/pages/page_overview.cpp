// The overview list and its one-row scrolling. The scrolling moves rows with
// the decoder's delete-row and insert-row commands between limits of its own,
// so only the row that comes into view is drawn.
#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder.h"
#include "terminal/pages/page_listing.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"

namespace {

constexpr int kAround       = 8;  // pages listed above and below page C
constexpr int kFirstRow     = 4;
constexpr int kAboveCurrent = 11;  // the last row of the pages before C
constexpr int kLastRow      = 22;

}  // namespace

void PageOverview() {
    DrawMenuTitle("Opgeslagen pagina's");
    const int c = PageStore.current;
    for (int i = c - kAround; i <= c + kAround; ++i) {
        if (IsStoredPage(i)) PutText(ListedTopRow(StoredPage(i)));
        else PutNewLine();
        if (i == c - 1 || i == c) PutNewLine();
    }
    PutText("\n\033EW)is S)ave L)oad M)erge O)verz E)dit");
}

void ScrollOverviewDown() {
    ++PageStore.current;
    decoder.shiftLimitRow = kLastRow;
    SetCursor(1, kFirstRow);
    PutChar(kDeleteRow);
    decoder.shiftLimitRow = 14;  // the old row of page C moves up past the empty row
    SetCursor(1, kAboveCurrent);
    PutChar(kDeleteRow);
    SetCursor(1, kLastRow);
    if (IsStoredPage(PageStore.current + kAround))
        PutText(ListedTopRow(StoredPage(PageStore.current + kAround)));
}

void ScrollOverviewUp() {
    --PageStore.current;
    decoder.shiftLimitRow = kLastRow;
    SetCursor(1, kFirstRow);
    PutChar(kInsertRow);
    decoder.shiftLimitRow = 15;  // the new page C moves down past the empty row
    SetCursor(1, kAboveCurrent + 1);
    PutChar(kInsertRow);
    SetCursor(1, kFirstRow);
    if (IsStoredPage(PageStore.current - kAround))
        PutText(ListedTopRow(StoredPage(PageStore.current - kAround)));
}
