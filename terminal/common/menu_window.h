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

// The one saved-screen slot: a second SaveScreen overwrites the first. The page
// menu refreshes page and cursor position directly after sending a page.
struct SavedScreen {
    PageImage page{};
    int16_t cursorColumn = 1;
    int16_t cursorRow    = 1;
    bool cursorVisible   = false;
};

extern SavedScreen savedScreen;

// Keeps the page and cursor in the slot and switches the cursor off.
void SaveScreen();
// Redraws the slot's page, puts the cursor back, and on again when it was on.
void RestoreScreen();
// Clears the page and draws the double-height title bar of a menu on rows 1 and
// 2: yellow mosaic bars either side of the magenta title, which starts in column
// 22 - ceil(length / 2). Leaves the cursor at row 4, column 1.
void DrawMenuTitle(std::string_view title);
// A message that needs attention: double height, white on red, at the cursor.
void PutAttentionMessage(std::string_view text);
// A short status message on row 24, after the row has been blanked.
void PutStatusMessage(std::string_view text);
