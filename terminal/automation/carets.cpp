// The caret notation for control characters in configuration values and
// scripts: a caret followed by "@".."]", "_" or "~" is that character AND 1Fh
// ("^M" CR, "^[" ESC, "^~" 1Eh); before anything else the caret just goes
// ("^^" is a caret, "^1" the digit, "^a" the letter).
#include "terminal/automation/read_config.h"

namespace {

bool TakesCaret(unsigned char c) { return (c >= 0x40 && c <= 0x5D) || c == 0x5F || c == 0x7E; }

}  // namespace

void ExpandCarets(std::string& text) {
    // The last character never starts a pair: there is nothing after it.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '^') continue;
        text.erase(i, 1);
        const auto c = static_cast<unsigned char>(text[i]);
        if (TakesCaret(c)) text[i] = static_cast<char>(c & 0x1F);
    }
    if (!text.empty() && text.back() == '^') text.back() = ' ';
}
