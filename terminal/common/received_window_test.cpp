#include "terminal/common/received_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ReceivedWindow, KeepsTheLastCharactersUpToItsLength) {
    struct {
        size_t length;
        const char* received;
        const char* kept;
    } const cases[] = {
        {3, "", ""},          {3, "ab", "ab"}, {3, "abc", "abc"},
        {3, "abcdef", "def"}, {1, "xyz", "z"}, {0, "abc", ""},
    };
    for (const auto& c : cases) {
        ReceivedWindow window(c.length);
        for (const char* p = c.received; *p; ++p) TakeIntoWindow(window, static_cast<uint8_t>(*p));
        EXPECT_EQ(c.kept, window.text) << c.length << " " << c.received;
    }
    ReceivedWindow window(5);
    for (char c : std::string("..CONNECT")) TakeIntoWindow(window, static_cast<uint8_t>(c));
    EXPECT_TRUE(WindowHolds(window, "NECT"));
    EXPECT_FALSE(WindowHolds(window, "CONNECT")) << "longer than the window";
}

}  // namespace
