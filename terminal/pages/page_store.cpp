#include "terminal/pages/page_store.h"

#include <new>

#include "terminal/common/beep.h"
#include "terminal/display/decoder.h"
#include "terminal/pages/page_store.h"

PageStoreState PageStore = {};

PageImage* AllocateStoredPageFromHeap() { return new (std::nothrow) PageImage; }
PageImage* (*allocateStoredPage)() = AllocateStoredPageFromHeap;

bool IsStoredPage(int index) { return index >= 1 && index <= PageStore.count; }

PageImage& StoredPage(int index) { return *PageStore.pages[index]; }

bool CurrentPageValid() { return IsStoredPage(PageStore.current); }

bool HasLinkRow(const PageImage& page) { return page.cells[PageIndex(kPageRows, 1)] == 0x01; }

bool AppendStoredPage(const PageImage& page) {
    if (PageStore.count >= kPageStoreSize) return false;
    PageImage* copy = allocateStoredPage();
    if (!copy) return false;
    *copy                              = page;
    PageStore.pages[++PageStore.count] = copy;
    return true;
}

void RemoveStoredPage(int index) {
    delete PageStore.pages[index];
    for (int i = index; i < PageStore.count; ++i) PageStore.pages[i] = PageStore.pages[i + 1];
    PageStore.pages[PageStore.count--] = nullptr;
}

int StoredPageCount() { return PageStore.count; }

bool StoredPagesChanged() { return PageStore.modified; }

void FreeStoredPages() {
    for (int i = 1; i <= PageStore.count; ++i) {
        delete PageStore.pages[i];
        PageStore.pages[i] = nullptr;
    }
    PageStore.count = 0;
}

void ResetPageStore() {
    FreeStoredPages();
    PageStore = PageStoreState{};
}

// A full store, or no memory for the copy: the refusal is the beep, and the
// page on the screen stays as it is.
void StoreCurrentPage() {
    if (!AppendStoredPage(pageImage)) {
        Beep();
        return;
    }
    PageStore.modified = true;
}
