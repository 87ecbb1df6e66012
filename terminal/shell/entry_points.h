// What the shell calls in the other subsystems: the page store, the logfile
// and the other menus of the command keys.
#pragma once
#include <cstdint>

// The page store (page files and the page menu).
int StoredPageCount();       // pages held, 0..100
bool StoredPagesChanged();   // some stored page is not in a file yet
bool SavePages();            // the "Save pagina's" dialogue; true when the file was written
// Writes every stored page to that page file without a dialogue (for an end
// forced from outside); true only when every page was written and the file closed.
bool WriteStoredPagesTo(const char* dosName);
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
