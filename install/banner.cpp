#include "install/banner.h"

#include <string>

#include "install/text_screen.h"

namespace {
// The name as ten rows of pixels; each pair of rows becomes one line of
// code page 437 half and full blocks.
constexpr const char* kPicture[10] = {
    "#########                           ###  ###                              ",
    "#########                           ###  ###                              ",
    "     ####   ######   #######    #######  ###   ######    ######   ####### ",
    "    ####        ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###",
    "  ####      #######  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###",
    " ####      ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###",
    "#########  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###  ###",
    "#########   #######  ###  ###   #######  ###   ######    ######   ####### ",
    "                                                                  ###     ",
    "                                                                  ###     ",
};
constexpr char kFullBlock = '\xDB', kUpperHalf = '\xDF', kLowerHalf = '\xDC';
constexpr int kIndent = 3;

std::string BlockLine(const char* upper, const char* lower) {
    std::string line(kIndent, ' ');
    for (; *upper && *lower; ++upper, ++lower) {
        const bool top = *upper == '#', bottom = *lower == '#';
        line += top && bottom ? kFullBlock : top ? kUpperHalf : bottom ? kLowerHalf : ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}
}  // namespace

void ShowBanner() {
    for (int row = 0; row < 10; row += 2) ScreenLine(BlockLine(kPicture[row], kPicture[row + 1]));
}
