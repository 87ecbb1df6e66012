// edit.tf pages: the part after "#" of the editor's URL is a hex digit for
// the character set, ":", then the 7-bit codes of the cells packed most
// significant bit first (cell (c, r) at bits 280r+7c .. 280r+7c+6) in
// base64url without padding, 24 or 25 rows.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/zlpages/grid.h"

// Every URL or hash in text (one a line, or apart by white space) is a page;
// false with the place of the fault (a hash cut short, a character that is
// not base64url, no hash at all).
bool ReadEditTf(std::string_view text, std::vector<PageImage>* pages, Notes* notes, std::string* error);
// One URL a line, 24 rows each.
std::string WriteEditTf(const std::vector<PageImage>& pages, Notes* notes);
// True when text looks like an edit.tf URL or hash (for telling formats apart).
bool LooksLikeEditTf(std::string_view text);
