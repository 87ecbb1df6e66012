// The help page of ALT-F10: drawn over whatever is on the screen, until a key.
#pragma once
#include <string_view>

// Keeps a copy of the page and cursor of its own (not the SaveScreen slot, so
// it may open over a menu window), draws the help, waits for one key (used up),
// and brings the page and cursor back.
void ShowHelp();
// Row 24 of the help page: empty in Zandloop; a program beside it (Kribbel)
// names the key and the setting it adds there.
extern std::string_view helpProgramRow;
// The drawing part: the 24 rows of the help page from the cursor at home.
void DrawHelpPage();
