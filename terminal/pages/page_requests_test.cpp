#include "terminal/pages/page_requests.h"

#include "terminal/display/decoder.h"
#include "terminal/pages/pages_test_support.h"

namespace {

constexpr uint32_t kNoLink = 0xFFFFFF;

// A page whose top row reads top (with "#" as the viewdata 0x5F) and, when
// links are given, a link row 24: {key, value} with key '#' or a digit.
PageImage LinkedPage(std::string top, std::initializer_list<std::pair<char, uint32_t>> links) {
    for (char& c : top)
        if (c == '#') c = 0x5F;
    PageImage page = BlankPage();
    std::memcpy(page.cells, top.data(), top.size());
    if (links.size() == 0) return page;
    uint8_t* row = &page.cells[PageIndex(24, 1)];
    row[0]       = 0x01;
    for (int at = 7; at < kPageColumns; at += 3) row[at] = row[at + 1] = row[at + 2] = 0xFF;
    for (const auto& [key, value] : links) {
        const int at = key == '#' ? 7 : 10 + 3 * (key - '0');
        row[at]      = static_cast<uint8_t>(value >> 16);
        row[at + 1]  = static_cast<uint8_t>(value >> 8);
        row[at + 2]  = static_cast<uint8_t>(value);
    }
    return page;
}

class PageRequestTest : public PagesTest {
  protected:
    uint32_t beepsAtStart = 0;
    void SetUp() override {
        PagesTest::SetUp();
        Store(LinkedPage("Index *1#", {{'#', 4020}, {'3', 4020}, {'5', kNoLink}, {'6', 999999}, {'7', 777}}));
        Store(LinkedPage("Weer *4020# twee", {{'0', 1}}));
        Store(LinkedPage("Ver *999999#", {}));
        Store(LinkedPage("Losse *123# pagina", {}));
        Open();
        MenuKey("PGDN");  // page 1, which has links
        beepsAtStart = SpeakerToneCount();
    }
    uint32_t Beeps() const { return SpeakerToneCount() - beepsAtStart; }
    static std::string Shown() { return TopRowOnScreen(); }
    static std::string TopRowOnScreen() {
        std::string row = ScreenRow(1);
        for (char& c : row)
            if (c == 0x5F) c = '#';
        return row;
    }
};

TEST_F(PageRequestTest, LinksOfTheLinkRow) {
    const struct {
        char key;
        const char* shows;  // the page then on the screen
        const char* row24;  // the message, or "" for none
        uint32_t beeps;
    } cases[] = {
        {'3', "Weer *4020# twee", "", 0},
        {'#', "Weer *4020# twee", "", 0},
        {'5', "Index *1#", "Verwijzing niet aanwezig", 1},
        {'6', "Ver *999999#", "", 0},  // exactly 999999 is a page number
        {'7', "Index *1#", "Pagina niet in dit bestand aanwezig", 1},
        {'9', "Index *1#", "Verwijzing niet aanwezig", 1},
    };
    for (const auto& c : cases) {
        PageStore.current = 1;
        ShowCurrentPage();
        const uint32_t before = Beeps();
        MenuKeys(std::string(1, c.key));
        EXPECT_EQ(c.shows, Shown()) << c.key;
        if (*c.row24) {
            EXPECT_EQ(c.row24, ScreenRow(24)) << c.key;
        }
        EXPECT_EQ(c.beeps, Beeps() - before) << c.key;
    }
    PageStore.current = 1;
    ShowCurrentPage();
    MenuKeys("6");
    EXPECT_EQ(kRequestsRefused, PendingRequest) << "a link onto a page without links closes them";
}

TEST_F(PageRequestTest, PagesWithoutLinksRefuseRequestKeys) {
    MenuKey("PGDN");
    MenuKey("PGDN");
    EXPECT_EQ(kRequestsRefused, PendingRequest);
    MenuKeys("*#1");
    MenuKey("ENTER");
    EXPECT_EQ(4u, Beeps());
    MenuKeys("o*");
    EXPECT_EQ(5u, Beeps()) << "nor does the overview take them";
}

TEST_F(PageRequestTest, TypedRequestsAndTheStepBack) {
    MenuKeys("*123");
    EXPECT_EQ("*123", ScreenRow(24));
    MenuKeys("#");
    EXPECT_EQ("Losse *123# pagina", Shown());
    EXPECT_EQ("", PendingRequest) << "after a typed request the caller leaves requests open";

    MenuKeys("*4*");
    EXPECT_EQ("", ScreenRow(24)) << "a second * abandons the request";
    EXPECT_EQ("", PendingRequest);

    MenuKeys("*4020#");  // B after A
    EXPECT_EQ("Weer *4020# twee", Shown());
    MenuKeys("*#");
    EXPECT_EQ("Losse *123# pagina", Shown()) << "one step back shows A";
    MenuKeys("*#");
    EXPECT_EQ("Verder terug niet mogelijk", ScreenRow(24));
    MenuKeys("*1234567890");
    MenuKeys("1");
    EXPECT_EQ("*1234567890", ScreenRow(24));
    EXPECT_EQ(1u, Beeps()) << "the 11th digit beeps";
    MenuKeys("*");
    MenuKeys("*9#");
    EXPECT_EQ("Pagina niet in dit bestand aanwezig", ScreenRow(24));
    EXPECT_EQ(2u, Beeps());
}

TEST_F(PageRequestTest, LocalFunctionsAndNumberMemories) {
    MenuKeys("*00");
    EXPECT_EQ("Index *1#", Shown()) << "*00 with no request made shows page 1";

    MenuKeys("*999999#");
    PageStore.current = 1;
    ShowCurrentPage();
    MenuKeys("*031");
    EXPECT_EQ("Paginanummer is opgeslagen", ScreenRow(24));
    MenuKeys("*041");
    EXPECT_EQ("*999999", ScreenRow(24));
    EXPECT_EQ("*999999", PendingRequest) << "recalled without its #";
    MenuKeys("#");
    EXPECT_EQ("Ver *999999#", Shown());

    PageStore.current = 1;
    ShowCurrentPage();
    MenuKeys("*05");
    EXPECT_EQ("Onbekende *0 funktie", ScreenRow(24));
    MenuKeys("*00");
    EXPECT_EQ("Ver *999999#", Shown()) << "*00 shows the page of the last request again";
    EXPECT_EQ(0u, Beeps());
}

TEST_F(PageRequestTest, NumberListsShowMemoriesAndHistory) {
    MenuKeys("*123#");
    PageStore.current = 1;
    ShowCurrentPage();
    MenuKeys("*4020#");
    MenuKeys("*032");
    MenuKeys("*030");
    EXPECT_EQ("\x1BM\033COpgeslagen paginanummers:", RowText(1));
    EXPECT_EQ(" \033C*041\033F", RowText(3));
    EXPECT_EQ(" \033C*042\033F*4020_", RowText(4));
    EXPECT_EQ("\x1BM\033COpgevraagde paginanummers:", RowText(13));
    EXPECT_EQ("  \033C*00\033F*4020_", RowText(15));
    EXPECT_EQ("   \033C*_\033F*123_", RowText(16));
    EXPECT_EQ("      \033F", RowText(17));
    EXPECT_EQ("", PendingRequest);
    MenuKeys("*00");
    EXPECT_EQ("Weer *4020# twee", Shown()) << "the lists left the history as it was";
}

TEST_F(PageRequestTest, NoPageLeftRefusesLinks) {
    PendingRequest = "";
    while (PageStore.count > 0) RemoveStoredPage(1);
    PageStore.current = 0;
    MenuKeys("3");
    EXPECT_EQ(1u, Beeps());
}

}  // namespace
