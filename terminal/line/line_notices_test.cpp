// The stand-in PC's word about the line, over the page on show: row 24 holds
// it, the rest of the page and the cursor stay as the host left them, and a
// notice about another port is not shown.
#include "terminal/line/line_notices.h"

#include "platform/host/lines/line_notices.h"
#include "terminal/display/decoder.h"
#include "terminal/line/line_menu_test_support.h"

namespace {

struct LineNoticesTest : LineMenuTest {
    void SetUp() override {
        LineMenuTest::SetUp();
        ::testing::internal::CaptureStderr();  // the notices' lines for the terminal
    }
    void TearDown() override {
        ::testing::internal::GetCapturedStderr();
        LineMenuTest::TearDown();
    }
};

TEST_F(LineNoticesTest, RowTwentyFourTellsAndTheCursorStaysWhereTheHostLeftIt) {
    PutText("\014Welkom\r\n\021ab");  // cursor on, at row 2 column 3
    PutText("\x1e\013oude regel 24");
    SetCursor(3, 2);
    PostLineNotice(1, LineFault::kRefused, "127.0.0.1:6502", "");  // COM2: not the port in use
    PostLineNotice(0, LineFault::kEnded, "viditel.example:23", "closed by the host");
    ShowLineNotices();
    EXPECT_EQ(RowText(24), "Verbinding verbroken: viditel.example:23");
    EXPECT_EQ(RowText(1), "Welkom");
    EXPECT_EQ(decoder.cursorColumn, 3);
    EXPECT_EQ(decoder.cursorRow, 2);
    EXPECT_TRUE(decoder.cursorVisible);
    LineNotice left;
    EXPECT_FALSE(TakeLineNotice(&left));  // both taken, the other port's unshown
}

TEST_F(LineNoticesTest, TheTextNamesTheFaultAndKeepsToOneRow) {
    struct Case {
        LineFault fault;
        const char* address;
        const char* text;
    };
    const Case cases[] = {
        {LineFault::kRefused, "127.0.0.1:6502", "Verbinding geweigerd: 127.0.0.1:6502"},
        {LineFault::kNoSuchHost, "nergens.invalid:23", "Onbekende host: nergens.invalid:23"},
        {LineFault::kNoRoute, "10.1.2.3:23", "Geen route naar 10.1.2.3:23"},
        {LineFault::kNoAnswer, "10.1.2.3:23", "Geen antwoord van 10.1.2.3:23"},
        {LineFault::kGone, "/dev/ttyUSB0", "Lijn weg: /dev/ttyUSB0"},
        {LineFault::kEnded, "een.heel.lange.naam.example:6502",
         "Verbinding verbroken: een.heel.lange.naa"},  // cut at 40 columns
    };
    for (const Case& c : cases) {
        LineNotice notice;
        notice.fault   = c.fault;
        notice.address = c.address;
        EXPECT_EQ(LineNoticeText(notice), c.text);
    }
}

}  // namespace
