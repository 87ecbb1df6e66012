// The message a script ends with, in red on row 24 over the page on show
// (the logfile's "recording stopped" uses it too).
#pragma once
#include <string_view>

// Cursor off, home, up to row 24, the row blanked, alpha red in column 1 and
// the message from column 2; the cursor goes back where it was (and on again when it was on).
// While recording, the same bytes and a line end go into the logfile.
void ShowScriptMessage(std::string_view message);
