// The page store: up to 100 pages captured with ALT-B, loaded from page files
// or copied in the page menu, each a separately allocated PageImage, kept in
// the order in which they came in.
#pragma once
#include <cstdint>

#include "terminal/display/decoder_state.h"

constexpr int kPageStoreSize = 100;

struct PageStoreState {
    int16_t count   = 0;  // N: pages 1..count are in use
    int16_t current = 1;  // C: the page the menu shows and acts on, valid when 1 <= C <= N
    PageImage* pages[kPageStoreSize + 1] = {};     // slot 0 unused
    bool modified                        = false;  // holds pages that are in no file yet
    bool menuOpen                        = false;  // the page menu runs (it is not opened twice)
};

extern PageStoreState PageStore;

// Where stored pages come from: nullptr when no memory is left. Tests put an
// allocator of their own here to see how each command copes with that.
extern PageImage* (*allocateStoredPage)();
PageImage* AllocateStoredPageFromHeap();

// What the shell asks of the store: the count (0..100), whether some stored
// page is not in a file yet; every page released; no pages, current page 1,
// not changed; and ALT-B, the page on show stored.
int StoredPageCount();
bool StoredPagesChanged();
void FreeStoredPages();
void ResetPageStore();
void StoreCurrentPage();

// True when page index i is in use (1 <= i <= N).
bool IsStoredPage(int index);
// Page index i (1..N).
PageImage& StoredPage(int index);
bool CurrentPageValid();  // 1 <= C <= N
// The first byte of row 24 is 0x01: the row holds the links of the page.
bool HasLinkRow(const PageImage& page);
// Adds a copy of page as page N + 1; false (nothing changed) when the store is
// full or no memory is left.
bool AppendStoredPage(const PageImage& page);
// Frees page index i and moves the pages after it one slot down.
void RemoveStoredPage(int index);
