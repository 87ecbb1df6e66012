// Streams and logfiles read as the terminal shows them: cut into pages where
// the logfile replay waits for a key, each page drawn by the decoder from a
// cleared screen on a headless stand-in PC, its page image taken. A stream
// that is not empty gives at least one page.
#pragma once
#include <string_view>
#include <vector>

#include "tools/zlpages/grid.h"

// A note when a page leaves the cursor on: a page keeps no cursor.
void ReadStream(std::string_view bytes, std::vector<PageImage>* pages, Notes* notes);
