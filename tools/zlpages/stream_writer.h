// Pages as the byte stream a host sends: FF, then each row's cells with the
// attributes as ESC and their letter; trailing spaces left out, a shorter row
// ended by CR LF, a full row left to the terminal's wrap, empty rows at the
// end left out.
#pragma once
#include <string>
#include <vector>

#include "tools/zlpages/grid.h"

std::string WriteStream(const std::vector<PageImage>& pages, Notes* notes);
