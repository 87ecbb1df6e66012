// The command-line options of Zandloop: each argument, cut to 10 characters
// and upper-cased, is matched against the option table; the first equal
// entry sets its field of Settings. Unknown words are reported on the text
// console and skipped after a key press.
#pragma once
#include <string>
#include <string_view>

constexpr size_t kOptionArgumentLength = 10;

// The argument as it is matched: its first 10 characters, upper-cased.
std::string CutOptionArgument(std::string_view argument);
// Applies the option that the (cut, upper-cased) word names; false when no entry is equal.
bool ApplyOption(std::string_view word);
// Reads argv[1..argc-1] in order into settings (a CR ending the last one is the
// line end of a DOS batch file, not part of the word); an unknown word shows
// "Onbekende optie: WORD" with a BEL, then "Druk op een toets.", and waits for a key.
void ReadOptions(int argc, char** argv);
