// The one-row listings of stored pages (the overview, the load and save
// progress): a page is named by its top row.
#pragma once
#include <string>

#include "terminal/display/decoder_state.h"

// The first 40 bytes of the page as stored, for writing through the decoder.
// A link row lists as blanks, and bytes that the decoder would act on as
// commands (below 0x20, 0x80..0x9F: only pages made elsewhere hold them) as
// spaces, so that a listed page stays on its own row.
std::string ListedTopRow(const PageImage& page);
