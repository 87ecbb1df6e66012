// The line editor behind every typed answer: keys read straight from the
// keyboard (no command keys, no viewdata translations), echoed through the
// decoder, always in insert mode.
#pragma once
#include <string>

constexpr size_t kEditLineLength = 80;

// Reads one line until ENTER and returns it (0..80 characters). The caller
// switches the cursor on before (DC1) and off after (DC4).
std::string EditLine();
