#include "terminal/pages/page_menu.h"

#include "terminal/display/decoder.h"
#include "terminal/pages/page_dialogues.h"
#include "terminal/pages/page_requests.h"
#include "terminal/pages/pages_test_support.h"
#include "terminal/shell/menu_window.h"

namespace {

class PageMenuTest : public PagesTest {
  protected:
    uint32_t beepsAtStart = 0;
    void SetUp() override {
        PagesTest::SetUp();
        beepsAtStart = SpeakerToneCount();
    }
    uint32_t Beeps() const { return SpeakerToneCount() - beepsAtStart; }

    // The overview for the store as it stands, drawn afresh.
    static PageImage FreshOverview() {
        const PageImage shown = pageImage;
        PageOverview();
        const PageImage fresh = pageImage;
        ShowPageImage(shown);
        return fresh;
    }
    static std::string Row24() { return RowText(kPageRows); }
};

TEST_F(PageMenuTest, EmptyStoreShowsTheFrameAndRefusesPageKeys) {
    Open();
    EXPECT_TRUE(pageMenu.overview);
    EXPECT_NE(std::string::npos, RowText(1).find("Opgeslagen pagina's"));
    for (int row = 4; row <= 22; ++row) EXPECT_EQ("", ScreenRow(row)) << row;
    EXPECT_EQ("\033EW)is S)ave L)oad M)erge O)verz E)dit", Row24());
    for (const char* key : {"PGDN", "PGUP", "W", "Z"}) MenuKey(key);
    EXPECT_EQ(4u, Beeps());
    MenuKey("ESC");
    EXPECT_TRUE(pageMenu.quit);
}

TEST_F(PageMenuTest, OverviewListsEightPagesEitherSideOfTheCurrentOne) {
    StoreNumbered(20);
    PageStore.current = 10;
    Open();
    for (int row = 4; row <= 11; ++row) EXPECT_EQ("page " + std::to_string(row - 2), ScreenRow(row));
    EXPECT_EQ("", ScreenRow(12));
    EXPECT_EQ("page 10", ScreenRow(13));
    EXPECT_EQ("", ScreenRow(14));
    for (int row = 15; row <= 22; ++row) EXPECT_EQ("page " + std::to_string(row - 4), ScreenRow(row));
    MenuKey("DOWN");
    EXPECT_EQ(11, PageStore.current);
    EXPECT_EQ("page 19", ScreenRow(22));
    EXPECT_EQ(0u, Beeps());
}

// Scrolling moves rows instead of redrawing, yet must leave exactly what a
// fresh overview shows: in the page and on the screen.
TEST_F(PageMenuTest, ScrolledOverviewEqualsAFreshOne) {
    std::mt19937 random(4);
    for (int n : {2, 9, 17, 40}) {
        ResetPageStore();
        StoreNumbered(n);
        PageStore.current = static_cast<int16_t>(1 + random() % n);
        Open();
        for (int step = 0; step < 60; ++step) {
            const bool down = random() % 2;
            if (down ? PageStore.current == n : PageStore.current == 1) continue;  // would beep
            MenuKey(down ? "DOWN" : "UP");
            const auto screen     = recorder.screen;
            const PageImage fresh = FreshOverview();
            ASSERT_EQ(0, std::memcmp(fresh.cells, pageImage.cells, kPageBytes))
                << n << " pages, step " << step << ", C = " << PageStore.current;
            for (int row = 1; row <= kPageRows; ++row)
                for (int column = 1; column <= kPageColumns; ++column)
                    ASSERT_EQ(recorder.screen[row][column], screen[row][column]) << row << "," << column;
        }
        ClosePageMenu();
    }
    EXPECT_EQ(0u, Beeps());
}

TEST_F(PageMenuTest, OtherExtendedKeysAreIgnoredAndPrintScreenKeepsTheMenu) {
    StoreNumbered(3);
    Open();
    const PageImage before = pageImage;
    for (const char* key : {"F1", "HOME", "ALT-X", "INS", "CTRL-PRTSC"}) MenuKey(key);
    EXPECT_EQ(0u, Beeps());
    EXPECT_EQ(0, std::memcmp(before.cells, pageImage.cells, kPageBytes));
    EXPECT_FALSE(pageMenu.quit);
    EXPECT_FALSE(mainBlock.quitRequested);
}

TEST_F(PageMenuTest, ScrollingPastTheEndsBeeps) {
    StoreNumbered(3);
    PageStore.current = 3;
    Open();
    MenuKey("DOWN");
    PageStore.current = 1;
    MenuKey("UP");
    MenuKey("PGDN");  // out of the overview: arrows mean nothing on a page
    MenuKey("DOWN");
    EXPECT_EQ(3u, Beeps());
}

TEST_F(PageMenuTest, PagingShowsPageCThenWalksToTheEnd) {
    StoreNumbered(3);
    PageStore.current = 2;
    Open();
    MenuKey("PGDN");
    EXPECT_FALSE(pageMenu.overview);
    EXPECT_EQ("page 2", ScreenRow(1));
    MenuKey("PGDN");
    EXPECT_EQ("page 3", ScreenRow(1));
    MenuKey("PGDN");
    EXPECT_EQ(3, PageStore.current);
    EXPECT_EQ(1u, Beeps());
    MenuKeys("o");
    EXPECT_TRUE(pageMenu.overview);
    MenuKey("PGUP");
    EXPECT_EQ("page 3", ScreenRow(1)) << "PgUp from the overview shows page C too";
    MenuKey("PGUP");
    MenuKey("PGUP");
    MenuKey("PGUP");
    EXPECT_EQ(1, PageStore.current);
    EXPECT_EQ(2u, Beeps());
}

TEST_F(PageMenuTest, DeleteKeepsThePagesInOrder) {
    const struct {
        int current;
        int after;          // C after W
        const char* shown;  // page C after W
    } cases[] = {{5, 1, "page 1"}, {2, 2, "page 3"}, {1, 1, "page 2"}};
    for (const auto& c : cases) {
        ResetPageStore();
        StoreNumbered(5);
        PageStore.current = static_cast<int16_t>(c.current);
        Open();
        MenuKey("PGDN");
        MenuKeys("w");
        EXPECT_EQ(4, PageStore.count);
        EXPECT_EQ(c.after, PageStore.current) << c.current;
        EXPECT_EQ(c.shown, TopRow(StoredPage(PageStore.current)));
        EXPECT_EQ(c.shown, ScreenRow(1)) << "the page now current is shown";
        EXPECT_TRUE(PageStore.modified);
        ClosePageMenu();
    }
    ResetPageStore();
    StoreNumbered(1);
    Open();
    MenuKeys("w");
    EXPECT_EQ(0, PageStore.count);
    EXPECT_EQ(0, PageStore.current);
    MenuKeys("wz");
    MenuKey("PGDN");
    EXPECT_EQ(3u, Beeps()) << "nothing left: W, Z and PgDn beep";
    Store(PageTopped("after"));  // ALT-B with C = 0
    MenuKey("PGDN");
    EXPECT_EQ(1, PageStore.current) << "PgDn brings C back into the store";
    EXPECT_EQ("after", ScreenRow(1));
}

TEST_F(PageMenuTest, EditKeepsOrDiscardsWithItsMessage) {
    StoreNumbered(2);
    PageStore.current  = 2;
    PageStore.modified = false;
    Open();
    Type("xy\x1BK");
    MenuKeys("e");
    EXPECT_EQ("page 2", TopRow(StoredPage(2)));
    EXPECT_FALSE(PageStore.modified);
    EXPECT_EQ("\033CPagina is NIET opgeslagen", Row24());
    EXPECT_EQ("page 2", ScreenRow(1)) << "the discarded edit is gone from the screen";

    Type("xy\x1BK");
    MenuKeys("t");
    EXPECT_EQ(2, PageStore.count);
    EXPECT_EQ("page 2", ScreenRow(1)) << "the copy's discarded edit too";

    Type("xy\x1BJ");
    MenuKeys("e");
    EXPECT_EQ("xyge 2", TopRow(StoredPage(2))) << "typing overwrites from row 1, column 1";
    EXPECT_TRUE(PageStore.modified);
    EXPECT_EQ("\033CPagina is opgeslagen", Row24());
    EXPECT_EQ(2, PageStore.count);
}

// What the screen shows after an edit (keys discarded, the message on row 24)
// is not the page; the next edit starts from the page as stored.
TEST_F(PageMenuTest, EachEditStartsFromThePageAsStored) {
    StoreNumbered(1);
    Open();
    MenuKey("PGDN");
    Type("xyz\x1BK");
    MenuKeys("e");
    Type("\x1BJ");
    MenuKeys("t");
    ASSERT_EQ(2, PageStore.count);
    EXPECT_EQ(0, std::memcmp(StoredPage(1).cells, StoredPage(2).cells, kPageBytes)) << TopRow(StoredPage(2));
}

TEST_F(PageMenuTest, LinkRowSurvivesEditsAnywhere) {
    PageImage page               = PageTopped("linked");
    page.cells[PageIndex(24, 1)] = 0x01;
    for (int column = 2; column <= kPageColumns; ++column)
        page.cells[PageIndex(24, column)] = static_cast<uint8_t>(column * 7);
    Store(page);
    Open();
    MenuKey("PGDN");
    // Cursor up from row 1 goes to row 24; typing there and a cleared screen must not touch the links.
    Type("\x1B\014ab\x0B\013cd");
    PushBiosKey(0, 0x48);  // up arrow: VT
    Type("ef\x1BJ");
    MenuKeys("e");
    EXPECT_EQ(
        0, std::memcmp(&page.cells[PageIndex(24, 1)], &StoredPage(1).cells[PageIndex(24, 1)], kPageColumns));
    EXPECT_NE("linked", TopRow(StoredPage(1))) << "the rest of the page was edited";
}

TEST_F(PageMenuTest, CopyBecomesTheLastPageAndTheMenuStaysPut) {
    StoreNumbered(3);
    PageStore.current = 2;
    Open();
    Type("T\x1BJ");
    MenuKeys("t");
    EXPECT_EQ(4, PageStore.count);
    EXPECT_EQ(2, PageStore.current);
    EXPECT_EQ("Tage 2", TopRow(StoredPage(4)));
    EXPECT_EQ("page 2", TopRow(StoredPage(2)));
    Type("T\x1BK");
    MenuKeys("t");
    EXPECT_EQ(4, PageStore.count) << "a discarded copy is not kept";

    StoreNumbered(96);
    Type("x\x1BJ");
    MenuKeys("t");
    EXPECT_EQ(100, PageStore.count) << "with 100 pages T does nothing";
    EXPECT_TRUE(BiosKeyWaiting()) << "its keys are not even read";
    ClearBiosKeyBuffer();
}

TEST_F(PageMenuTest, MenuIsNotOpenedFromInsideItself) {
    StoreNumbered(2);
    Open();
    Press("ALT-P");
    Type("\x1BK");
    MenuKeys("e");
    EXPECT_EQ(1u, Beeps());
    EXPECT_EQ(2, PageStore.count);
}

// A save that did not write every page leaves the pages marked as changed,
// so the end of the program still offers to save them.
TEST_F(PageMenuTest, OnlyAWrittenSaveClearsTheChangedMark) {
    std::filesystem::create_directory("SUB.D");
    for (const std::string& typed : {std::string(""), std::string("SUB.D"), std::string("NOWHERE\\X")}) {
        ResetPageStore();
        StoreNumbered(2);
        PageStore.modified = true;
        Open();
        Type(typed + "\r");
        MenuKeys("s");
        EXPECT_TRUE(PageStore.modified) << typed;
        EXPECT_FALSE(pageMenu.overview);
        EXPECT_EQ(kRequestsRefused, PendingRequest);
        MenuKey("ESC");
        ClosePageMenu();
    }
    Type("ATEND\r");
    CloseDown();
    EXPECT_EQ(2u * kPageBytes, FileBytes("ATEND.ZLP").size()) << "ALT-X still offers the save";

    StoreNumbered(2);
    PageStore.modified = true;
    Open();
    Type("SAVED\r");
    MenuKeys("s");
    EXPECT_FALSE(PageStore.modified);
}

TEST_F(PageMenuTest, LoadsFromTheMenuMarkTheStore) {
    WriteNumberedFile("TWO.ZLP", 2);
    StoreNumbered(3);
    PageStore.modified = true;
    Open();
    Type("TWO\r");
    MenuKeys("l");
    EXPECT_EQ(2, PageStore.count);
    EXPECT_FALSE(PageStore.modified);
    Type("TWO\r");
    MenuKeys("m");
    EXPECT_EQ(4, PageStore.count);
    EXPECT_EQ(3, PageStore.current);
    EXPECT_TRUE(PageStore.modified);
    MenuKeys("o");
    MenuKey("PGDN");
    EXPECT_EQ("file 1", ScreenRow(1)) << "C is the first page read";
}

class SendPageTest : public PageMenuTest {
  protected:
    void SetUp() override {
        PageMenuTest::SetUp();
        OpenTestPort();
        PageImage page = BlankPage();
        std::memcpy(&page.cells[PageIndex(1, 1)], "0123456789", 10);
        std::memcpy(&page.cells[PageIndex(2, 1)], "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", 40);
        Store(page);
    }
};

TEST_F(SendPageTest, RowsGoOutWithTheEndsOfLineTheyOwe) {
    const std::string rows = "0123456789"
                             "\n\r"
                             "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    for (bool crlf : {true, false}) {
        settings.enterSendsCrLf = crlf;
        uart.sent.clear();
        Open();
        MenuKeys("z");
        std::string expected = rows;
        if (!crlf) expected[11] = 0x5F;
        EXPECT_EQ(expected, uart.sent) << "nothing after the last row that holds characters";
        ClosePageMenu();
    }
}

// The host's echo is shown while sending, and leaving the menu brings back the
// host's screen as the upload left it.
TEST_F(SendPageTest, HostsEchoEndsUpOnTheHostsScreen) {
    PutText("host");
    Open();
    uart.Receive('Q');
    MenuKeys("z");
    EXPECT_NE(std::string::npos, RowText(1).find("Opgeslagen pagina's")) << "the overview is back";
    ClosePageMenu();
    EXPECT_EQ("hostQ", ScreenRow(1));
}

TEST_F(SendPageTest, AttributesGoAsEscapeAndLetterAndEscStops) {
    StoredPage(1).cells[PageIndex(1, 3)] = 0xC1;
    StoredPage(1).cells[PageIndex(3, 1)] = 0x01;  // a link row sends nothing
    Open();
    Type("\x1B");  // ESC while sending: at most one more character goes out
    MenuKeys("z");
    EXPECT_LE(uart.sent.size(), 2u);
    uart.sent.clear();
    MenuKeys("z");
    EXPECT_EQ(std::string("01\033A3456789\n\r", 13), uart.sent.substr(0, 13));
    EXPECT_EQ(std::string::npos, uart.sent.find('\x01'));
}

}  // namespace
