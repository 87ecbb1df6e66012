// The page file dialogues: "Save pagina's" (the page menu's S and the offer
// at program end) and the load dialogue in its two variants, "Pagina's laden"
// (L, replaces the store) and "Koppel pagina's" (M, appends to it).
#pragma once
#include "platform/dos.h"

enum class LoadVariant { kReplace, kAppend };

// The "Save pagina's" dialogue: what came of it.
enum class PageSave {
    kWritten,  // every page is in the file
    kNoName,   // the user gave no name: nothing was written
    kFailed,   // the file could not be made or written (the message is on the screen)
};
PageSave SavePages();
// Writes every stored page to a page file of a name nobody has yet, without a
// dialogue (a recovery file at the end); the DOS error: kDosOk (the pages are
// then no longer changed), kDosFileExists when the name is taken, others when
// the file cannot be made or written there.
int WriteStoredPagesToNewFile(const char* dosName);

// The load dialogue: asks for the name, reads the file into the store.
void LoadDialogue(LoadVariant variant);
struct PagesLoaded {
    int read       = 0;     // whole pages taken into the store
    bool wholeFile = true;  // no page of the file was left out (by a full store, no memory, a read fault)
};
// Reads the pages of an opened page file into the store (appended, or in place
// of the stored pages), with the progress listing and the "pagina's gelezen"
// count, and below it what was left out; closes the file. C becomes the index
// of the first page read. A replacing load that finds no whole page leaves the
// store as it was.
PagesLoaded LoadPages(DosHandle file, LoadVariant variant);
