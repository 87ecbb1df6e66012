// The common pieces of every local menu, prompt and message. The terminal has
// no text windows: a menu is viewdata text drawn through the decoder over the
// page on show, so the page is saved before and redrawn after.
//
// A menu window, in order: SaveScreen; DrawMenuTitle; one line per choice
// (alpha magenta, the key, alpha yellow, the text, CR LF); a prompt ending in
// DC1; the answer (one key, or EditLine); DC4; the action; RestoreScreen.
// Saved screens nest: a command key run inside a menu window may open a menu
// of its own, and each RestoreScreen gives back what its SaveScreen found.
// What the lower floors call of it is declared in terminal/common/shell_calls.h.
#pragma once
#include <cstdint>
#include <string_view>

#include "terminal/common/shell_calls.h"
#include "terminal/display/decoder_state.h"

// A screen kept to be given back: the page, the cursor, and the decoder's
// double-height marks (the title page takes one off to write under its title).
struct SavedScreen {
    PageImage page{};
    int16_t cursorColumn                = 1;
    int16_t cursorRow                   = 1;
    bool cursorVisible                  = false;
    bool doubleHeightRow[kPageRows + 1] = {};
};

// The screen on show, kept; and a kept screen drawn again as it was, cursor
// place and cursor-on included.
SavedScreen KeepScreen();
void GiveBackScreen(const SavedScreen& screen);

// The latest saved screen, kept for its RestoreScreen (made from the screen on
// show when none is saved).
SavedScreen& LatestSavedScreen();
// How many saved screens wait for their RestoreScreen.
int SavedScreenCount();
