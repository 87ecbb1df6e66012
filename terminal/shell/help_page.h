// The help page of ALT-F10: drawn over whatever is on the screen, until a key.
#pragma once

// Keeps a copy of the page and cursor of its own (not the SaveScreen slot, so
// it may open over a menu window), draws the help, waits for one key (used up),
// and brings the page and cursor back.
void ShowHelp();
// The drawing part: the 24 rows of the help page from the cursor at home.
void DrawHelpPage();
