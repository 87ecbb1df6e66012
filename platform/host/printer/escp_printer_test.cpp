// The emulated 9-pin printer: where text and bit images land on the paper
// (each strike's dot seen as the cell it stands in, 4 x 3 sheet dots),
// that ESC sequences it does not print are read past by their ESC/P length,
// how sheets leave it, and that bytes no program would send (the fuzz seeds,
// random streams, a bit image longer than its data, a 64 KB line) give
// paper and nothing worse, with the one sheet it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/host/printer/escp_printer.h"

namespace {

using namespace std::string_literals;

constexpr int kLeft = kPaperDotsPerInchX / 4, kTop = kPaperDotsPerInchY / 4;

struct Printout {
    std::vector<PaperSheet> sheets;
};

// Everything that leaves the printer for these bytes, fed in one piece or byte by byte.
Printout Print(const std::string& bytes, bool byteByByte = false) {
    static EscpPrinter printer;
    Printout printout;
    auto keep = [](void* context, const PaperSheet& sheet) {
        static_cast<Printout*>(context)->sheets.push_back(sheet);
        PaperSheet& kept = static_cast<Printout*>(context)->sheets.back();
        kept.strikes.resize(size_t{kPaperWidth} * kept.height);
    };
    EscpStart(&printer);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (byteByByte) {
        for (size_t i = 0; i < bytes.size(); ++i) EscpFeed(&printer, data + i, 1, keep, &printout);
    } else {
        EscpFeed(&printer, data, bytes.size(), keep, &printout);
    }
    EscpFinish(&printer, keep, &printout);
    EXPECT_EQ(printer.sheet.strikes.size(), size_t{kPaperWidth} * kSheetHeight)
        << "the printer holds one sheet";
    return printout;
}

bool Struck(const PaperSheet& sheet, int x, int y) {
    return x >= 0 && y >= 0 && sheet.strikes[size_t(y) * sheet.width + x] != 0;
}

// True when a strike's dot cell covers (x, y).
bool Inked(const PaperSheet& sheet, int x, int y) {
    for (int up = 0; up < kStrikeCellHeight; ++up)
        for (int left = 0; left < kStrikeCellWidth; ++left)
            if (Struck(sheet, x - left, y - up)) return true;
    return false;
}

// The smallest box around the dot cells of a sheet: left, top, right, bottom (exclusive); all 0 when blank.
std::array<int, 4> InkBox(const PaperSheet& sheet) {
    std::array<int, 4> box{sheet.width, sheet.height, 0, 0};
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (Struck(sheet, x, y))
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + kStrikeCellWidth),
                       std::max(box[3], y + kStrikeCellHeight)};
    return box[2] == 0 ? std::array<int, 4>{} : box;
}

// True when a pin struck right of column x.
bool InkRightOf(const PaperSheet& sheet, int x) {
    for (int y = 0; y < sheet.height; ++y)
        for (int column = x; column < sheet.width; ++column)
            if (Struck(sheet, column, y)) return true;
    return false;
}

TEST(EscpPrinter, TextIsTenCharactersAnInchInTheFontsDots) {
    const Printout one = Print("H");
    ASSERT_EQ(one.sheets.size(), 1u);
    // H: both sides on pins 1..7, the bar on pin 4; 5 dots of 4 a column, pins 3 apart.
    EXPECT_EQ(InkBox(one.sheets[0]), (std::array<int, 4>{kLeft, kTop, kLeft + 20, kTop + 21}));
    EXPECT_TRUE(Inked(one.sheets[0], kLeft + 10, kTop + 9)) << "the bar";
    EXPECT_FALSE(Inked(one.sheets[0], kLeft + 10, kTop + 6));
    // The tenth character stands 9/10 inch further; CR goes back, LF down 1/6 inch.
    const Printout line = Print("         H\rH\nH");
    EXPECT_TRUE(Inked(line.sheets[0], kLeft + 9 * 24, kTop));
    EXPECT_TRUE(Inked(line.sheets[0], kLeft, kTop + 36)) << "LF returns the carriage and feeds 36/216";
    EXPECT_EQ(InkBox(line.sheets[0])[3], kTop + 36 + 21);
    // Descenders reach pin 9; the IBM characters print, other high codes are blank.
    EXPECT_EQ(InkBox(Print("g").sheets[0])[3], kTop + 27);
    for (const char* ibm : {"\x9C", "\xAB", "\xAC", "\xF6"})
        EXPECT_NE(InkBox(Print(ibm).sheets[0])[2], 0) << ibm;
    EXPECT_EQ(InkBox(Print("\xB0\xDB").sheets[0])[2], 0);
}

TEST(EscpPrinter, BitImagesPrintTheirColumnsAtTheirDensity) {
    // ESC K: 60 columns an inch, 4 dots each; bit 7 the top pin.
    const PaperSheet k = Print("\x1BK\x03\x00\x80\x00\x01"s).sheets[0];
    EXPECT_EQ(InkBox(k), (std::array<int, 4>{kLeft, kTop, kLeft + 12, kTop + 24}));
    EXPECT_TRUE(Inked(k, kLeft, kTop));
    EXPECT_FALSE(Inked(k, kLeft + 4, kTop + 12));
    EXPECT_TRUE(Inked(k, kLeft + 8, kTop + 21));
    // ESC Z: 240 an inch; ESC ^ adds a ninth pin; text follows the image where it ended.
    EXPECT_EQ(InkBox(Print("\x1BZ\x08\x00"s + std::string(8, '\xFF')).sheets[0])[2], kLeft + 7 + 4);
    EXPECT_EQ(InkBox(Print("\x1B^\x00\x01\x00\x00\x80"s).sheets[0]),
              (std::array<int, 4>{kLeft, kTop + 24, kLeft + 4, kTop + 27}));
    EXPECT_TRUE(Inked(Print("\x1BK\x06\x00"s + std::string(6, '\0') + "H").sheets[0], kLeft + 24, kTop));
    // ESC J feeds n/216: a 4-pin pass 12 dots lower meets the first one exactly.
    const PaperSheet passes = Print("\x1BK\x01\x00\xFF\x1BJ\x0C\r\x1BK\x01\x00\x0F"s).sheets[0];
    EXPECT_EQ(InkBox(passes), (std::array<int, 4>{kLeft, kTop, kLeft + 4, kTop + 36}));
}

TEST(EscpPrinter, SequencesItDoesNotPrintAreReadPastByTheirLength) {
    const std::string after       = "HI";
    const PaperSheet plain        = Print(after).sheets[0];
    const std::string sequences[] = {
        "\033E",                                 // bold: no parameter
        "\x1B-\x01",                             // underline n
        "\x1BW\x01",                             // double width n
        "\x1BxA",                                // a parameter that is a letter
        "\x1B(U\x01\x00\x0A"s,                   // ESC ( with its own count
        "\x1B(t\x03\x00HHH"s,                    // its data are never text
        "\033D\x08\x10HH\x00"s,                  // tab stops to NUL
        "\033B\x01\x02\x00"s,                    // vertical tabs
        "\033b\x01HI\x00"s,                      // a channel's tabs
        "\x1B&\x00HH"s + std::string(12, 'X'),   // one user character of 12 bytes
        "\033C\x00\x0B"s,                        // page length in inches
        "\033CB",                                // page length in lines
        "\x1B:\x00\x00\x00"s,                    // copy the font
        "\x1B*\x21\x02\x00XXXXXX"s,              // a 24-pin image: 3 bytes a column, not printed
        "\x1B\x7E",                              // unknown: ESC and its command byte
        "\x1B@",                                 // reset
        "\x07\x0E\x0F\x12\x14\x18\x11\x13\x7F",  // control codes without ink
    };
    for (const std::string& sequence : sequences) {
        for (bool byteByByte : {false, true}) {
            const Printout printed = Print(sequence + after, byteByByte);
            ASSERT_EQ(printed.sheets.size(), 1u) << testing::PrintToString(sequence);
            EXPECT_EQ(printed.sheets[0].strikes, plain.strikes) << testing::PrintToString(sequence);
        }
    }
}

TEST(EscpPrinter, SheetsLeaveWhenFullOrFedOutAndAPrintoutIsTornOffBelowItsLastLine) {
    const Printout blank = Print("\n\n");
    ASSERT_EQ(blank.sheets.size(), 1u) << "a printout of nothing but feeds is blank paper";
    EXPECT_EQ(blank.sheets[0].height, kTop + 72 + kTop);
    EXPECT_TRUE(Print("").sheets.empty()) << "nothing sent, no paper";
    const Printout fed = Print("A\014B\x0C");
    ASSERT_EQ(fed.sheets.size(), 2u);
    EXPECT_EQ(fed.sheets[0].height, kSheetHeight);
    EXPECT_EQ(InkBox(fed.sheets[1])[1], kTop) << "after FF, the top of the next form";
    // 100 lines do not fit an 11-inch sheet: the fanfold paper goes on.
    std::string lines;
    for (int i = 0; i < 100; ++i) lines += "line\r\n";
    const Printout many = Print(lines);
    ASSERT_EQ(many.sheets.size(), 2u);
    EXPECT_EQ(many.sheets[0].height, kSheetHeight);
    EXPECT_LT(many.sheets[1].height, kSheetHeight);
}

TEST(EscpPrinter, BytesNoProgramWouldSendGivePaperAndNothingWorse) {
    // A bit image promising more than comes: what came is printed, the rest never waited for.
    const Printout shortImage = Print("\x1BK\xFF\xFF\xFF\xFF"s);
    ASSERT_EQ(shortImage.sheets.size(), 1u);
    EXPECT_EQ(InkBox(shortImage.sheets[0])[2], kLeft + 8);
    // A 64 KB line wraps at 80 characters and goes on over sheets.
    const Printout longLine = Print(std::string(65536, 'W'));
    ASSERT_GE(longLine.sheets.size(), 2u);
    for (const PaperSheet& sheet : longLine.sheets) EXPECT_FALSE(InkRightOf(sheet, kLeft + 80 * 24));
    // An image running past the right edge is cut there.
    EXPECT_FALSE(InkRightOf(Print("\x1BZ\xFF\xFF"s + std::string(65535, '\xFF')).sheets[0], kLeft + 80 * 24));

    std::vector<std::string> inputs;
    for (const auto& seed :
         std::filesystem::directory_iterator(ZL_SOURCE_DIR "/platform/host/printer/fuzz_seeds")) {
        std::ifstream in(seed.path(), std::ios::binary);
        inputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(inputs.empty());
    std::mt19937 random(12);
    for (int i = 0; i < 30; ++i) {
        std::string bytes(4096, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        inputs.push_back(bytes);
    }
    for (const std::string& bytes : inputs) {
        for (const PaperSheet& sheet : Print(bytes).sheets) {
            EXPECT_EQ(sheet.width, kPaperWidth);
            EXPECT_GT(sheet.height, 0);
            EXPECT_LE(sheet.height, kSheetHeight);
        }
    }
}

}  // namespace
