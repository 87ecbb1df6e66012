// Raw 40-column screens: 24 rows (960 bytes) or 25 (1,000 bytes, as a BBC
// or ZX screen holds them), one byte a cell, attributes as teletext codes,
// 0x00-0x1F (7-bit) or 0x80-0x9F (8-bit).
#pragma once
#include <string>
#include <string_view>

#include "tools/zlpages/grid.h"

bool ReadRawScreen(std::string_view bytes, PageImage* page, Notes* notes, std::string* error);
// rows 24 or 25 (the last blank); eightBit: attributes as 0x80-0x9F.
std::string WriteRawScreen(const PageImage& page, int rows, bool eightBit, Notes* notes);
