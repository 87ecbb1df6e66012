#include "platform/host/lines/demo/demo_service.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(const DemoPage& page) {
    return std::string(reinterpret_cast<const char*>(page.bytes), page.size);
}

constexpr int kNotFound = -1;
constexpr int kNoPage   = -2;  // the last key brings no page

struct KeysCase {
    const char* name;
    std::string keys;
    int shownLast;  // the page the last key brought
};

const KeysCase kKeysCases[] = {
    {"request ended with the viewdata #", "*3_", 3},
    {"request ended with an ASCII #", "*3#", 3},
    {"request ended with CR of CR LF", "*4\r", 4},
    {"LF after CR LF brings nothing more", "*4\r\n", kNoPage},
    {"leading zero", "*05_", 5},
    {"unknown page", "*12_", kNotFound},
    {"a digit on the index follows its link", "6", 6},
    {"# alone: the next page", "_", 1},
    {"# twice", "__", 2},
    {"CR alone: the next page", "\r", 1},
    {"the last page leads back to the index", "*7__", 0},
    {"digit 0 on a page: the index", "*2_0", 0},
    {"other digits on a page mean nothing", "*2_5", kNoPage},
    {"digit without a link on the index", "9", kNoPage},
    {"*# goes back", "*3_*5_*_", 3},
    {"*# twice goes back twice", "1*3_*5_*_*_", 1},
    {"*# with no history shows the page again", "*_", 0},
    {"a second * starts again", "*3*5_", 5},
    {"backspace takes a digit back", "*35\b_", 3},
    {"parity bits ignored", "\xaa\xb3\xdf", 3},
    {"# on the not-found page: the index", "*99__", 0},
    {"nine digits", "*000000003_", 3},
    {"a tenth digit is ignored", "*0000000003_", 0},
    {"stray letters while typing", "*x3_", 3},
};

TEST(DemoService, AnswersKeys) {
    for (const KeysCase& c : kKeysCases) {
        DemoSession session;
        DemoSessionStart(&session);
        std::string last;
        for (char key : c.keys) last = DemoSessionReceive(&session, static_cast<uint8_t>(key));
        std::string expected;
        if (c.shownLast == kNotFound) expected = Bytes(DemoNotFoundPage());
        if (c.shownLast >= 0) expected = Bytes(*FindDemoPage(c.shownLast));
        EXPECT_EQ(last, expected) << c.name;
    }
}

TEST(DemoService, EchoesTheRequestOnRow24) {
    DemoSession session;
    DemoSessionStart(&session);
    std::string echo;
    for (char key : std::string("*12")) echo += DemoSessionReceive(&session, static_cast<uint8_t>(key));
    // RS homes the cursor, VT from row 1 wraps to row 24, CAN clears that row.
    EXPECT_EQ(echo, "\x1e\x0b\x18*12");
}

TEST(DemoService, StartsWithTheIndex) {
    DemoSession session;
    EXPECT_EQ(DemoSessionStart(&session), Bytes(*FindDemoPage(kDemoIndexPage)));
}

// Pages are what a host sends: a clear screen first, then no more than 24 rows
// of 40 cells, so none wraps onto the top of the screen again.
TEST(DemoService, PagesFitTheScreen) {
    std::vector<DemoPage> pages = DemoPages();
    pages.push_back(DemoNotFoundPage());
    for (const DemoPage& page : pages) {
        ASSERT_GT(page.size, 0u) << page.number;
        EXPECT_EQ(page.bytes[0], '\f') << page.number;
        int row = 1, column = 1;
        bool escape = false;
        for (size_t i = 1; i < page.size; ++i) {
            const uint8_t b = page.bytes[i];
            if (escape || b >= 0x20) {
                escape = false;
                if (++column > 40) {
                    column = 1;
                    ++row;
                }
            } else if (b == 0x1B) {
                escape = true;
            } else if (b == '\r') {
                column = 1;
            } else if (b == '\n') {
                ++row;
            } else if (b == 0x1E) {
                row = column = 1;
            } else {
                EXPECT_TRUE(b == 0x11 || b == 0x14) << "page " << page.number << " byte " << i;
            }
            EXPECT_TRUE(row <= 24 || (row == 25 && column == 1))
                << "page " << page.number << " runs past row 24 at byte " << i;
        }
    }
}

TEST(DemoService, IndexLinksReachEveryPage) {
    const DemoPage* index = FindDemoPage(kDemoIndexPage);
    for (const DemoPage& page : DemoPages()) {
        if (page.number == kDemoIndexPage) continue;
        bool linked = false;
        for (int target : index->links) linked = linked || target == page.number;
        EXPECT_TRUE(linked) << "page " << page.number;
    }
}

}  // namespace
