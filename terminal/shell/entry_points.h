// What the shell calls in the other subsystems: the page store, the logfile
// and the other menus of the command keys.
#pragma once
#include <cstdint>

// The page store (page files and the page menu).
int StoredPageCount();       // pages held, 0..100
bool StoredPagesChanged();   // some stored page is not in a file yet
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
void FreeStoredPages();      // releases every stored page
void ResetPageStore();       // no pages, current page 1, not changed
void StoreCurrentPage();     // ALT-B
void PageMenu();             // ALT-P

// The logfile: LogState 0 none open, 1 open and paused, 2 open and recording.
extern uint8_t LogState;
void LogReceivedChar(uint8_t c);  // appends c while recording (never 0x1A)
void CloseLogfile();              // writes out what is buffered and closes
void LogfileMenu();               // ALT-L

// The other menus and commands of the command keys.
void ScriptPrompt();      // ALT-S
void DirectoryBrowser();  // ALT-D
void PrintScreen();       // CTRL-PrtSc
