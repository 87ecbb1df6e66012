#include "terminal/shell/menu_window.h"

#include <cstring>
#include <vector>

#include "terminal/shell/help_page.h"
#include "terminal/shell/shell_test_support.h"
#include "terminal/shell/title_page.h"

namespace {

using MenuWindowTest = ShellTest;

constexpr uint8_t kBar = 0x2C;

struct TitleCase {
    const char* title;
    int titleColumn;  // where the title starts; alpha magenta stands just before it
};

const TitleCase kTitleCases[] = {
    {"Logfile", 18},      {"Opgeslagen pagina's", 12}, {"Scriptfile", 17},
    {"Nummerkiezer", 16}, {"Save pagina's", 15},       {"Baudrate veranderen", 12},
};

TEST_F(MenuWindowTest, TitleBarIsCentredBetweenBars) {
    for (const TitleCase& c : kTitleCases) {
        PutText("junk on the host's page");
        DrawMenuTitle(c.title);
        const int length = static_cast<int>(std::strlen(c.title));
        const int last   = c.titleColumn + length - 1;
        EXPECT_EQ(0xCD, pageImage.cells[PageIndex(1, 1)]) << c.title << ": double height";
        EXPECT_EQ(0xD3, pageImage.cells[PageIndex(1, 2)]) << c.title << ": mosaic yellow";
        for (int column = 3; column <= c.titleColumn - 2; ++column)
            EXPECT_EQ(kBar, pageImage.cells[PageIndex(1, column)]) << c.title << " column " << column;
        EXPECT_EQ(0xC5, pageImage.cells[PageIndex(1, c.titleColumn - 1)]) << c.title << ": alpha magenta";
        EXPECT_EQ(std::string(c.title),
                  std::string(reinterpret_cast<const char*>(&pageImage.cells[PageIndex(1, c.titleColumn)]),
                              static_cast<size_t>(length)));
        EXPECT_EQ(0xD3, pageImage.cells[PageIndex(1, last + 1)]) << c.title;
        for (int column = last + 2; column <= kPageColumns; ++column)
            EXPECT_EQ(kBar, pageImage.cells[PageIndex(1, column)]) << c.title << " column " << column;
        EXPECT_EQ("", RowText(3)) << "the page is cleared";
        EXPECT_EQ(4, decoder.cursorRow) << c.title;
        EXPECT_EQ(1, decoder.cursorColumn) << c.title;
    }
}

TEST_F(MenuWindowTest, LongTitlesGetNoLeadingBars) {
    const std::string title(38, 'T');
    DrawMenuTitle(title);
    EXPECT_EQ(0xC5, pageImage.cells[PageIndex(1, 3)]);
    EXPECT_EQ('T', pageImage.cells[PageIndex(1, 4)]);
}

PageImage PageOf(const std::vector<std::string>& rows) {
    PageImage page = BlankPage();
    for (size_t r = 0; r < rows.size(); ++r)
        std::memcpy(&page.cells[r * kPageColumns], rows[r].data(),
                    std::min<size_t>(rows[r].size(), kPageColumns));
    return page;
}

TEST_F(MenuWindowTest, ShowPageImageRedrawsEveryKindOfRow) {
    std::string fullRow(kPageColumns, 'f');
    std::string linkRow    = "\x01" + std::string(39, 'L');
    std::string attributes = "ab\xC1\xD2";  // attributes at the end are written
    const PageImage page   = PageOf({"first", fullRow, linkRow, attributes, "", "   spaced   "});

    SetCursor(17, 9);
    PutChar(0x11);
    ShowPageImage(page);

    EXPECT_EQ("first", RowText(1));
    EXPECT_EQ(fullRow, RowText(2));
    EXPECT_EQ("", RowText(3)) << "a link row is shown empty";
    EXPECT_EQ("ab\x1B"
              "A\x1BR",
              RowText(4));
    EXPECT_EQ("   spaced", RowText(6));
    EXPECT_EQ(17, decoder.cursorColumn);
    EXPECT_EQ(9, decoder.cursorRow);
    EXPECT_TRUE(decoder.cursorVisible);
}

TEST_F(MenuWindowTest, ShowPageImageOfABlankPageLeavesTheScreenEmpty) {
    PutText("something");
    SetCursor(5, 20);
    ShowPageImage(BlankPage());
    for (int row = 1; row <= kPageRows; ++row) EXPECT_EQ("", RowText(row)) << row;
    EXPECT_EQ(5, decoder.cursorColumn);
    EXPECT_EQ(20, decoder.cursorRow);
    EXPECT_FALSE(decoder.cursorVisible);
}

TEST_F(MenuWindowTest, ShowPageImageTakesTheDecodersOwnPage) {
    PutText("\x1B"
            "Bgreen\r\n\x1BMtall");
    const PageImage before = pageImage;
    ShowPageImage(pageImage);
    EXPECT_EQ(0, std::memcmp(before.cells, pageImage.cells, kPageBytes));
}

TEST_F(MenuWindowTest, SaveAndRestoreKeepTheCursorState) {
    for (bool on : {false, true}) {
        PutChar(0x0C);
        PutText("host page");
        SetCursor(4, 6);
        if (on) PutChar(0x11);
        const PageImage host = pageImage;

        SaveScreen();
        EXPECT_FALSE(decoder.cursorVisible);
        DrawMenuTitle("Logfile");
        PutText("\x1B"
                "ES\x1B"
                "CStop");
        RestoreScreen();

        EXPECT_EQ(0, std::memcmp(host.cells, pageImage.cells, kPageBytes)) << on;
        EXPECT_EQ(4, decoder.cursorColumn);
        EXPECT_EQ(6, decoder.cursorRow);
        EXPECT_EQ(on, decoder.cursorVisible);
    }
}

// What the screen shows, cell by cell, with the cursor place and state.
struct Screen {
    std::vector<ScreenCell> cells;
    int column, row;
    bool cursorOn;
    bool operator==(const Screen&) const = default;
};

Screen ScreenNow() {
    Screen screen{{}, decoder.cursorColumn, decoder.cursorRow, decoder.cursorVisible};
    for (int row = 1; row <= kPageRows + 1; ++row)
        for (int column = 1; column <= kPageColumns; ++column) screen.cells.push_back(ScreenAt(row, column));
    return screen;
}

// Each RestoreScreen gives back what its own SaveScreen found, however deep
// menus are opened inside menus.
TEST_F(MenuWindowTest, SavedScreensNest) {
    PutText("\x1BMthe host's\x1BL page\r\n\r\n\x1B"
            "D\x1B]\x1BGon blue");
    SetCursor(8, 3);
    PutChar(0x11);
    std::vector<Screen> found;
    const char* titles[] = {"Logfile", "Nummerkiezer", "Baudrate veranderen"};
    for (const char* title : titles) {
        found.push_back(ScreenNow());
        SaveScreen();
        DrawMenuTitle(title);
        PutText("\x1B"
                "EKeuze:\x1B"
                "C\x11");
    }
    EXPECT_EQ(3, SavedScreenCount());
    while (!found.empty()) {
        RestoreScreen();
        EXPECT_TRUE(found.back() == ScreenNow()) << "level " << found.size();
        found.pop_back();
    }
    EXPECT_EQ(0, SavedScreenCount());
}

// The title page writes its version under the normal-height part of its
// double-height first row; given back, the screen shows it so again.
TEST_F(MenuWindowTest, TheTitlePageIsGivenBackWithItsVersion) {
    ShowTitlePage();
    const Screen title = ScreenNow();
    EXPECT_EQ('v', ScreenAt(2, 14).glyph);
    SaveScreen();
    DrawMenuTitle("Nummerkiezer");
    RestoreScreen();
    EXPECT_TRUE(title == ScreenNow());
    ASSERT_EQ('v', ScreenAt(2, 14).glyph);
    EXPECT_FALSE(ScreenAt(2, 14).lowerHalf);
    EXPECT_TRUE(ScreenAt(2, 4).lowerHalf) << "the title's lower half stays beside it";
}

// Bytes that the decoder would obey (pages made elsewhere hold them) show as
// blanks, and the decoder's page keeps them for a later save.
TEST_F(MenuWindowTest, ShowPageImageShowsCommandBytesAsBlanksAndKeepsThem) {
    PageImage page                = PageOf({"ab\x0C"
                                                           "cd",
                                            "\x1E\x0B\x8A\x8B"
                                                           "ef",
                                            "gh\x18"});
    page.cells[PageIndex(24, 40)] = 0x0C;
    ShowPageImage(page);
    EXPECT_EQ(0, std::memcmp(page.cells, pageImage.cells, kPageBytes));
    EXPECT_EQ('d', ScreenAt(1, 5).glyph) << "the rest of the row stays in place";
    EXPECT_EQ(0x20, ScreenAt(1, 3).glyph);
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(0x20, ScreenAt(2, column).glyph) << column;
    EXPECT_EQ('f', ScreenAt(2, 6).glyph);
    EXPECT_EQ('h', ScreenAt(3, 2).glyph);
    EXPECT_EQ('a', ScreenAt(1, 1).glyph) << "nothing cleared the page";
}

TEST_F(MenuWindowTest, HelpOverAMenuBringsTheMenuBackAndLeavesTheSlotAlone) {
    PutText("the host's page");
    SetCursor(8, 3);
    PutChar(0x11);
    const PageImage host = pageImage;
    SaveScreen();
    DrawMenuTitle("Logfile");
    PutText("\x1B"
            "EO\x1B"
            "CSchrijf naar een logfile\r\n\x1B"
            "EKeuze:\x1B"
            "C\x11");
    const PageImage menu = pageImage;
    const int menuColumn = decoder.cursorColumn;
    const int menuRow    = decoder.cursorRow;

    Press("ALT-F10");
    Press("F1");  // closes the help and does nothing else
    EXPECT_EQ("", HandedOut());

    EXPECT_FALSE(settings.localMode);
    EXPECT_EQ(0, std::memcmp(menu.cells, pageImage.cells, kPageBytes)) << "the menu is back";
    EXPECT_EQ(menuColumn, decoder.cursorColumn);
    EXPECT_EQ(menuRow, decoder.cursorRow);
    EXPECT_TRUE(decoder.cursorVisible);
    EXPECT_EQ(0, std::memcmp(host.cells, LatestSavedScreen().page.cells, kPageBytes))
        << "the menu's copy is untouched";
    EXPECT_EQ(8, LatestSavedScreen().cursorColumn);
    EXPECT_EQ(3, LatestSavedScreen().cursorRow);

    RestoreScreen();
    EXPECT_EQ(0, std::memcmp(host.cells, pageImage.cells, kPageBytes));
}

TEST_F(MenuWindowTest, AttentionMessageIsDoubleHeightWhiteOnRed) {
    SetCursor(1, 10);
    PutAttentionMessage("Let op");
    EXPECT_EQ("\x1BM\x1B"
              "A\x1B]\x1BGLet op  \x1B\\",
              RowText(10));
    const ScreenCell& cell = ScreenAt(10, 5);
    EXPECT_EQ('L', cell.glyph);
    EXPECT_EQ(7, cell.foreground);
    EXPECT_EQ(1, cell.background);
    EXPECT_TRUE(ScreenAt(11, 5).lowerHalf);
}

TEST_F(MenuWindowTest, StatusMessageReplacesRow24) {
    SetCursor(1, 24);
    PutText("old status text that is long");
    SetCursor(1, 3);
    PutStatusMessage("Pagina 3");
    EXPECT_EQ("Pagina 3", RowText(24));
}

}  // namespace
