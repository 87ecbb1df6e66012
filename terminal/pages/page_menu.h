// The page menu (ALT-P): a local window over the page store. It lists the
// stored pages by their top rows, shows them one by one, deletes, edits and
// copies them, saves and loads page files, sends a page to the host as
// keystrokes, and takes page requests and link keys on the stored pages.
#pragma once
#include <cstdint>
#include <string>

#include "terminal/display/decoder_state.h"

// The menu's state while it is open.
struct PageMenuState {
    bool overview = true;  // the screen shows the list rather than one page
    bool quit     = false;
};
extern PageMenuState pageMenu;

// "_" (the viewdata "#"): the screen shows nothing that takes requests (the
// overview, a dialogue, a page without a link row). Empty: digits and "#"
// follow the links of the page on the screen. "*" and digits: a request typed.
extern std::string PendingRequest;
inline const std::string kRequestsRefused = "_";

// ALT-P: the whole menu.
void PageMenu();
// PageMenu in its three parts: the menu drawn over the saved screen, one key
// as the BIOS gives it (scan code high, ASCII low), the screen brought back.
void OpenPageMenu();
void PageMenuKey(uint16_t key);
void ClosePageMenu();

// The list of stored pages around C: pages C-8..C-1 on rows 4..11, C alone on
// row 13, C+1..C+8 on rows 15..22, the command line on row 24.
void PageOverview();
// The list moved on (Down) or back (Up) by one page: one row is drawn.
void ScrollOverviewDown();
void ScrollOverviewUp();
// Page C on the screen; link keys work when it has a link row.
void ShowCurrentPage();

// E and T: the user edits the page on the screen through the key dispatcher
// until ESC J (keep) or ESC K, ESC ESC, CTRL-C (discard). A link row of the
// page survives the editing byte for byte. The edited page is the decoder's.
bool EditStoredPage(const PageImage& page);
void EditCurrentPage();  // E
void CopyCurrentPage();  // T

// Z: page C typed to the host, a character every 20 ms, the host's echo shown.
void SendStoredPage();
