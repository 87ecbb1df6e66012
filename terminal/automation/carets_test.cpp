#include <gtest/gtest.h>

#include "terminal/automation/read_config.h"

namespace {

struct CaretCase {
    std::string_view in;
    std::string_view out;
};

TEST(ExpandCaretsTest, Table) {
    using namespace std::string_view_literals;
    const CaretCase cases[] = {
        {"", ""},
        {"ATZ", "ATZ"},
        {"ABC^M", "ABC\r"},  // three letters and CR
        {"^A^Z", "\x01\x1A"},
        {"^@", "\0"sv},
        {"^[[2J", "\x1B[2J"},  // caret + left bracket is ESC
        {"^\\^]", "\x1C\x1D"},
        {"^_", "\x1F"},  // 0x5F
        {"^~", "\x1E"},  // 0x7E
        {"^^M", "^M"},   // two carets: a caret, then M as it is
        {"^1", "1"},     // anything else: the caret just goes
        {"^a", "a"},     // lower case is not converted
        {"^^", " "},     // the caret left at the end becomes a space
        {"^ ", " "},
        {"^`", "`"},  // 0x60 is outside the range
        {"^^^M", "^\r"},
        {"ABC^", "ABC "},  // a trailing caret is a space
        {"^", " "},
        {"A^MB^J", "A\rB\n"},
        {"^M^", "\r "},
        {"\x82^M", "\x82\r"},  // bytes above 7Fh pass through
        {"^\x82", "\x82"},
    };
    for (const CaretCase& c : cases) {
        std::string text(c.in);
        ExpandCarets(text);
        EXPECT_EQ(text, std::string(c.out)) << "input \"" << c.in << "\"";
    }
}

}  // namespace
