// The terminal's picture: what libchafa's reading of an environment gives,
// that cells carry the picture's colours as the terminal's colour codes, and
// that a band of cell rows drawn alone is those rows of the whole (the
// terminal display sends only the rows that changed).
#include "platform/host/termview/term_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Environment {
    std::vector<std::string> strings;
    std::vector<char*> pointers;
    explicit Environment(std::vector<std::string> variables) : strings(std::move(variables)) {
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }
    char** get() { return pointers.data(); }
};

TermAbilities AbilitiesFor(std::vector<std::string> variables) {
    Environment environment(std::move(variables));
    return TermPictureStart(environment.get());
}

TEST(TermPicture, AbilitiesComeFromTheEnvironment) {
    const struct {
        std::vector<std::string> environment;
        TermPixels pixels;
        TermColours colours;
        bool cursorMoves;
    } cases[] = {
        {{"TERM=xterm-256color", "COLORTERM=truecolor"}, TermPixels::kSymbols, TermColours::kDirect, true},
        {{"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0", "COLORTERM=truecolor"},
         TermPixels::kSymbols,
         TermColours::kDirect,
         true},
        {{"TERM=xterm-256color"}, TermPixels::kSymbols, TermColours::kDirect, true},
        {{"TERM=screen"}, TermPixels::kSymbols, TermColours::k256, true},
        {{"TERM=linux"}, TermPixels::kSymbols, TermColours::k16, true},
        {{"TERM=mlterm"}, TermPixels::kSixels, TermColours::k256, true},
        {{"TERM=xterm-kitty"}, TermPixels::kKitty, TermColours::kDirect, true},
        {{"TERM=dumb"}, TermPixels::kSymbols, TermColours::kNone, false},
        {{"HOME=/"}, TermPixels::kSymbols, TermColours::kNone, false},
    };
    for (const auto& c : cases) {
        const TermAbilities abilities = AbilitiesFor(c.environment);
        EXPECT_EQ(abilities.pixels, c.pixels) << c.environment[0];
        EXPECT_EQ(abilities.colours, c.colours) << c.environment[0];
        EXPECT_EQ(abilities.cursorMoves, c.cursorMoves) << c.environment[0];
    }
    TermPictureStop();
}

// Two colours in the top and bottom halves: in 24-bit colour cells, each
// half's own colour as a colour code, one line of text per cell row.
TEST(TermPicture, CellsCarryThePictureColours) {
    AbilitiesFor({"TERM=xterm-256color", "COLORTERM=truecolor"});
    const int columns = 4, rows = 2, cellWidth = 8, cellHeight = 16;
    const int width = columns * cellWidth, height = rows * cellHeight;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = y < height / 2 ? 0xFF0000 : 0x0000AA;
    const std::string bytes =
        TermPictureBytes(pixels.data(), width, height, width, columns, rows, cellWidth, cellHeight);
    const size_t lineEnd = bytes.find('\n');
    ASSERT_NE(lineEnd, std::string::npos);
    EXPECT_EQ(bytes.find('\n', lineEnd + 1), std::string::npos) << "one line end between two rows";
    EXPECT_NE(bytes.substr(0, lineEnd).find(";2;255;0;0m"), std::string::npos);
    EXPECT_NE(bytes.substr(lineEnd).find(";2;0;0;170m"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 4), "\x1b[0m");
    TermPictureStop();
}

// A picture of sharp pixels in many colours: every band of rows drawn alone
// gives the lines the whole picture gives for them.
TEST(TermPicture, ABandOfRowsIsThoseRowsOfTheWhole) {
    for (const char* term : {"TERM=xterm-256color", "TERM=screen"}) {
        AbilitiesFor({term});
        const int columns = 20, rows = 6, cellWidth = 8, cellHeight = 16;
        const int width = columns * cellWidth, height = rows * cellHeight;
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<size_t>(y) * width + x] = ((x / 3 + y / 5) % 7) * 0x251D13u & 0xFFFFFFu;
        auto lines = [](const std::string& bytes) {
            std::vector<std::string> split;
            size_t start = 0;
            for (size_t end; (end = bytes.find('\n', start)) != std::string::npos; start = end + 1)
                split.push_back(bytes.substr(start, end - start));
            split.push_back(bytes.substr(start));
            return split;
        };
        const std::vector<std::string> whole = lines(
            TermPictureBytes(pixels.data(), width, height, width, columns, rows, cellWidth, cellHeight));
        ASSERT_EQ(whole.size(), static_cast<size_t>(rows));
        for (int first = 0; first < rows; ++first) {
            const int band = std::min(2, rows - first);
            const std::vector<std::string> part =
                lines(TermPictureBytes(pixels.data() + static_cast<size_t>(first * cellHeight) * width, width,
                                       band * cellHeight, width, columns, band, cellWidth, cellHeight));
            ASSERT_EQ(part.size(), static_cast<size_t>(band));
            // Each line is compared without the attribute resets that begin and end a band.
            auto bare = [](std::string line) {
                while (line.compare(0, 4, "\x1b[0m") == 0) line.erase(0, 4);
                while (line.size() >= 4 && line.compare(line.size() - 4, 4, "\x1b[0m") == 0)
                    line.resize(line.size() - 4);
                return line;
            };
            for (int i = 0; i < band; ++i)
                EXPECT_EQ(bare(part[i]), bare(whole[first + i])) << term << " row " << first + i;
        }
    }
    TermPictureStop();
}

}  // namespace
