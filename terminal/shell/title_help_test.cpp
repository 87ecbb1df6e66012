#include <cstring>

#include "terminal/shell/help_page.h"
#include "terminal/shell/shell_test_support.h"
#include "terminal/shell/title_page.h"

namespace {

using PagesTest = ShellTest;

// Cells a row fills: up to its last byte that is not a space.
int RowCells(int row) {
    int cells = kPageColumns;
    while (cells > 0 && pageImage.cells[PageIndex(row, cells)] == ' ') --cells;
    return cells;
}

std::string Cells(int row, int from, int to) {
    return std::string(reinterpret_cast<const char*>(&pageImage.cells[PageIndex(row, from)]),
                       static_cast<size_t>(to - from + 1));
}

TEST_F(PagesTest, TitlePageRowsStandWhereTheyShould) {
    PutText("a host page");
    ShowTitlePage();

    EXPECT_EQ("\x1BM\033EZandloop", RowText(1).substr(0, 12));
    EXPECT_EQ(0xCC, pageImage.cells[PageIndex(1, 11)]) << "normal height";
    EXPECT_EQ(0xCD, pageImage.cells[PageIndex(1, 21)]) << "double height again";
    EXPECT_EQ(39, RowCells(1));

    // The version under the normal-height part of the double-height row.
    EXPECT_EQ(0xC3, pageImage.cells[PageIndex(2, 12)]);
    EXPECT_EQ(" v 3.00", Cells(2, 13, 19));
    for (int column = 14; column <= 19; ++column) {
        EXPECT_EQ(3, ScreenAt(2, column).foreground) << "yellow at column " << column;
        EXPECT_FALSE(ScreenAt(2, column).lowerHalf) << column;
    }

    EXPECT_EQ("       Viewdata terminal programma", RowText(3));
    EXPECT_EQ("    voor CGA, Hercules en Plantronics", RowText(4));
    EXPECT_EQ("", RowText(5));
    EXPECT_EQ(40, RowCells(6));
    EXPECT_EQ("", RowText(7));
    EXPECT_EQ("\033C\x1B]\033A RODE LETTERS OP GELE ACHTERGROND", RowText(8));
    EXPECT_EQ("", RowText(9));
    const char* const names[] = {"BLAUW   ", "ROOD    ", "MAGENTA ", "GROEN   ",
                                 "CYAAN   ", "GEEL    ", "WIT     "};
    const int colours[]       = {4, 1, 5, 2, 6, 3, 7};
    for (int i = 0; i < 7; ++i) {
        const int row = 10 + i;
        EXPECT_EQ(names[i], Cells(row, 2, 9)) << row;
        EXPECT_EQ(colours[i], ScreenAt(row, 20).background) << "a bar of the colour on row " << row;
    }
    EXPECT_EQ("", RowText(17));
    EXPECT_EQ(40, RowCells(18));
    EXPECT_EQ("ATTENTIE:", Cells(18, 2, 10));
    for (int row = 20; row <= 24; ++row) {
        EXPECT_GT(RowCells(row), 0) << row;
        const uint8_t first = pageImage.cells[PageIndex(row, 1)];
        EXPECT_TRUE(first == 0xC5 || first == 0xC7) << "magenta or white from column 1 on row " << row;
    }
    const std::string remarks = RowText(20) + RowText(21) + RowText(22) + RowText(23) + RowText(24);
    EXPECT_NE(std::string::npos, remarks.find("3.00")) << "the remarks quote the version";

    EXPECT_EQ(1, decoder.cursorRow);
    EXPECT_EQ(1, decoder.cursorColumn);
}

TEST_F(PagesTest, HelpPageRowsHaveTheirLengths) {
    PutChar(0x0C);
    DrawHelpPage();
    EXPECT_EQ("       \033CZandloop 3.00 HELP pagina", RowText(1));
    for (int row = 2; row <= 5; ++row) {
        EXPECT_EQ(0xD2, pageImage.cells[PageIndex(row, 1)]) << "mosaic green on row " << row;
        EXPECT_LE(RowCells(row), 36) << row;
        EXPECT_GT(RowCells(row), 1) << "a logo row with something in it: " << row;
    }
    for (int row : {6, 15, 24}) EXPECT_EQ("", RowText(row)) << row;
    for (int row : {7, 8, 11, 14, 16, 17, 18, 19, 22}) EXPECT_EQ(40, RowCells(row)) << row;
    for (int row : {9, 10, 12, 13, 20, 21, 23}) EXPECT_LT(RowCells(row), 40) << row;

    EXPECT_EQ("Kleur", Cells(7, 5, 9));
    EXPECT_EQ("EDIT", Cells(7, 25, 28));
    EXPECT_EQ("Naar linkerkantlijn", Cells(8, 22, 40));
    EXPECT_EQ("Numeriek toetsenb", Cells(18, 24, 40));
    EXPECT_EQ("Grafisch editen", Cells(19, 26, 40));
    EXPECT_EQ("Terminalmode", Cells(16, 6, 17));
    EXPECT_EQ("\033CALT-X\033BNaar DOS       \033FF4\033AKlok in beeld", RowText(23));
}

// A program beside Zandloop (Kribbel) names the key it adds on row 24, the
// rows above as they are.
TEST_F(PagesTest, HelpNamesTheKeyAProgramAddsOnItsLastRow) {
    PutChar(0x0C);
    DrawHelpPage();
    const std::string row23 = RowText(23);
    helpProgramRow          = "\033CALT-T\033BDownload";
    PutChar(0x0C);
    DrawHelpPage();
    helpProgramRow = {};
    EXPECT_EQ(row23, RowText(23));
    EXPECT_EQ("\033CALT-T\033BDownload", RowText(24));
    EXPECT_EQ("       \033CZandloop 3.00 HELP pagina", RowText(1)) << "nothing scrolled";
}

TEST_F(PagesTest, HelpBringsBackThePageAndTheCursor) {
    PutText("\033Bhost\r\n\x1BWmosaic\x7F");
    SetCursor(12, 9);
    PutChar(0x11);
    const PageImage host = pageImage;
    Press("ALT-F10");
    Press("CTRL-F3");  // closes the help: used up, the program goes on
    EXPECT_EQ("", HandedOut());
    EXPECT_EQ(0, std::memcmp(host.cells, pageImage.cells, kPageBytes));
    EXPECT_EQ(12, decoder.cursorColumn);
    EXPECT_EQ(9, decoder.cursorRow);
    EXPECT_TRUE(decoder.cursorVisible);
}

}  // namespace
