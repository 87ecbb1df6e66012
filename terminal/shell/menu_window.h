// The common pieces of every local menu, prompt and message. The terminal has
// no text windows: a menu is viewdata text drawn through the decoder over the
// page on show, so the page is saved before and redrawn after.
//
// A menu window, in order: SaveScreen; DrawMenuTitle; one line per choice
// (alpha magenta, the key, alpha yellow, the text, CR LF); a prompt ending in
// DC1; the answer (one key, or EditLine); DC4; the action; RestoreScreen.
#pragma once
#include <cstdint>
#include <string_view>

#include "terminal/display/decoder_state.h"

// A screen kept to be given back: the page, the cursor, and the decoder's
// double-height marks (the title page takes one off to write under its title).
struct SavedScreen {
    PageImage page{};
    int16_t cursorColumn = 1;
    int16_t cursorRow    = 1;
    bool cursorVisible   = false;
    bool doubleHeightRow[kPageRows + 1] = {};
};

// The screen on show, kept; and a kept screen drawn again as it was, cursor
// place and cursor-on included.
SavedScreen KeepScreen();
void GiveBackScreen(const SavedScreen& screen);

// Saved screens nest: a command key run inside a menu window may open a menu
// of its own, and each RestoreScreen gives back what its SaveScreen found.
// Keeps the screen on top of the saved ones and switches the cursor off.
void SaveScreen();
// Gives back the latest saved screen and drops it.
void RestoreScreen();
// Forgets the latest saved screen without giving it back (the dialer leaves
// its menu page on the screen for the dial's messages).
void DropSavedScreen();
// The latest saved screen, kept for its RestoreScreen. The page menu shows it
// while it sends a page and then puts the host's screen after the upload in it.
SavedScreen& LatestSavedScreen();
void ShowLatestSavedScreen();
// How many saved screens wait for their RestoreScreen.
int SavedScreenCount();
// Clears the page and draws the double-height title bar of a menu on rows 1 and
// 2: yellow mosaic bars either side of the magenta title, which starts in column
// 22 - ceil(length / 2). Leaves the cursor at row 4, column 1.
void DrawMenuTitle(std::string_view title);
// A message that needs attention: double height, white on red, at the cursor.
void PutAttentionMessage(std::string_view text);
// Row 24 blanked for a message with the decoder's insert-row command, the
// limit of the row commands at row 24 for that moment only (the page menu's
// overview scrolls with lower limits); the cursor at row 24, column 1.
void BlankMessageRow();
// A short status message on row 24, after the row has been blanked.
void PutStatusMessage(std::string_view text);
