// The directory browser (ALT-D): the names of files in a directory, by
// default the terminal's own (every extension that begins with ".ZL"), so
// that a name can be found before it is typed at a file prompt. It only
// lists; it opens nothing.
#pragma once
#include <string>
#include <string_view>

// ALT-D: asks for the mask and lists.
void DirectoryBrowser();

// The mask that what the user typed stands for: one letter x is "*.ZLx"; a
// name without "*" or "?" is a directory whose ".ZL" files are wanted.
std::string DirectoryMask(std::string_view typed);
// Lists the plain files matching mask (upper-cased), three columns of 20 a
// screen, "Meer..." between screens, and waits for a key at the end.
void ListFiles(std::string_view mask);
