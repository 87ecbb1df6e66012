// PrintScreen: the bytes that a page prints as, row by row, with the default
// ESC/P printer codes and with codes configured otherwise; and what reaches
// PRN when printing works and when it does not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/speaker.h"
#include "terminal/automation/print_screen.h"
#include "terminal/common/config.h"
#include "terminal/display/decoder.h"

namespace {

using namespace std::string_literals;

const std::string kLf       = "\x0A\x0D";
const std::string kThirdLf  = "\x1BJ\x0C\x0D";
const std::string kTwoThird = "\x1BJ\x18\x0D";

// A page whose first rows are the given bytes (the rest spaces).
PageImage PageOf(const std::vector<std::string>& rows) {
    PageImage page = BlankPage();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size() && c < kPageColumns; ++c)
            page.cells[r * kPageColumns + c] = static_cast<uint8_t>(rows[r][c]);
    return page;
}

std::string Graphics(const std::string& data) {
    return "\x1BK"s + static_cast<char>(data.size()) + '\0' + data;
}
std::string Times(int n, const std::string& what) {
    std::string out;
    for (int i = 0; i < n; ++i) out += what;
    return out;
}
// What the rows after the first few print: a line feed each.
std::string Rest(int printedRows) { return Times(kPageRows - printedRows, kLf); }

const std::string kFullUpper = Times(6, "\xFF");
const std::string kFullLower = Times(6, "\x0F");
const std::string kMosaicRed = "\xD1";  // ESC Q
const std::string kAlphaRed  = "\xC1";  // ESC A
const std::string kSeparated = "\xDA";  // ESC Z
const std::string kHold      = "\xDE";  // ESC ^
const std::string kRelease   = "\xDF";  // ESC _

struct Case {
    const char* name;
    std::vector<std::string> rows;
    std::string printed;
};

class PrintScreenBytes : public testing::Test {
  protected:
    void SetUp() override { ResetConfigTables(); }
};

TEST_F(PrintScreenBytes, RowsPrintAsTheirCellsSay) {
    const Case cases[] = {
        {"an all-space page is 24 line feeds", {}, Rest(0)},
        {"capitals are text", {"ABC"}, "ABC" + kLf + Rest(1)},
        {"full block, contiguous",
         {kMosaicRed + "\x7F"},
         " " + Graphics(kFullUpper) + kThirdLf + " " + Graphics(kFullLower) + kTwoThird + Rest(1)},
        {"full block, separated",
         {kMosaicRed + kSeparated + "\x7F"},
         "  " + Graphics("\x77\x77\x00\x77\x77\x00"s) + kThirdLf + "  " +
             Graphics("\x07\x07\x00\x07\x07\x00"s) + kTwoThird + Rest(1)},
        {"only bottom sextants: no upper pass",
         {kMosaicRed + "\x70"},
         kThirdLf + " " + Graphics(kFullLower) + kTwoThird + Rest(1)},
        {"an empty upper part inside a graphics segment is six zero bytes",
         {kMosaicRed + "\x7F\x70\x7F"},
         " " + Graphics(kFullUpper + Times(6, "\0"s) + kFullUpper) + kThirdLf + " " +
             Graphics(kFullLower + kFullLower + kFullLower) + kTwoThird + Rest(1)},
        {"top-left sextant only, and the middle-right one",
         {kMosaicRed + "\x21\x28"},
         " " + Graphics("\xF0\xF0\xF0\x00\x00\x00\x00\x00\x00\x0F\x0F\x0F"s) + kLf + Rest(1)},
        {"hold: blank before any mosaic, the held mosaic after one",
         {kMosaicRed + kHold + "\x7F" + kAlphaRed + "A"},
         "  " + Graphics(kFullUpper + kFullUpper) + "A" + kThirdLf + "  " +
             Graphics(kFullLower + kFullLower) + kTwoThird + Rest(1)},
        {"hold released: the attribute cell is blank again",
         {kMosaicRed + "\x7F" + kRelease + "\x7F"},
         " " + Graphics(kFullUpper + Times(6, "\0"s) + kFullUpper) + kThirdLf + " " +
             Graphics(kFullLower + Times(6, "\0"s) + kFullLower) + kTwoThird + Rest(1)},
        {"capitals stay text in mosaic mode, small letters become mosaics",
         {kMosaicRed + "Ab"},
         " A" + Graphics("\x00\x00\x00\xF0\xF0\xF0"s) + kThirdLf + "  " +
             Graphics("\x00\x00\x00\x0F\x0F\x0F"s) + kTwoThird + Rest(1)},
        {"pound sign and hash", {"\x23\x5F\x60"}, "\x9C#_" + kLf + Rest(1)},
        {"the IBM characters", {"\x5C\x7B\x7E"}, "\xAB\xAC\xF6" + kLf + Rest(1)},
        {"arrows and the double bar print as graphics between text",
         {"a\x5B\x5D\x5E\x7C\175b"},
         "a" +
             Graphics("\x10\x38\x54\x10\x10\x00\x10\x10\x54\x38\x10\x00\x20\x40\xFE\x40\x20\x00"
                      "\x00\x7F\x00\x00\x7F\x00\xAA\x54\x08\x10\x2C\x5E"s) +
             "b" + kLf + Rest(1)},
        {"a row ends at its last non-empty cell",
         {"         A" + kMosaicRed + kAlphaRed + "          "},
         "         A" + kLf + Rest(1)},
        {"a 40-cell segment of text blocks is 240 bytes",
         {Times(40, "\x7F")},
         Graphics(Times(40, "\xFE\xFE\xFE\xFE\xFE\x00"s)) + kLf + Rest(1)},
        {"a mosaic row from column 2 to 40",
         {kMosaicRed + Times(39, "\x7F")},
         " " + Graphics(Times(39, kFullUpper)) + kThirdLf + " " + Graphics(Times(39, kFullLower)) +
             kTwoThird + Rest(1)},
        {"the scanning state starts afresh on each row",
         {kMosaicRed + kSeparated + kHold + "\x7F", "\x7F"},
         "   " + Graphics("\x77\x77\x00\x77\x77\x00"s) + kThirdLf + "   " +
             Graphics("\x07\x07\x00\x07\x07\x00"s) + kTwoThird + Graphics("\xFE\xFE\xFE\xFE\xFE\x00"s) + kLf +
             Rest(2)},
    };
    for (const Case& c : cases) {
        const std::string printed = PrinterBytesForPage(PageOf(c.rows));
        EXPECT_EQ(testing::PrintToString(printed), testing::PrintToString(c.printed)) << c.name;
    }
}

TEST_F(PrintScreenBytes, PrinterCodesAreUsedExactlyAsConfigured) {
    struct Codes {
        const char* name;
        std::string graphics, third, twoThirds, lineFeed;
        std::string printed;  // of a mosaic red cell and a full block, then a row of "A"
    };
    const Codes cases[] = {
        {"the count in the middle", "\x1B*\x00*LEN*\x00"s, "<1>", "<2>", "<LF>",
         " \x1B*\x00\x06\x00"s + kFullUpper + "<1> \x1B*\x00\x06\x00"s + kFullLower + "<2>A<LF>" +
             Times(kPageRows - 2, "<LF>")},
        // Without "*LEN*" the count comes first and the command after it.
        {"no count in the command", "\x1BK", "1", "2", "L",
         " \x06\x1BK"s + kFullUpper + "1 \x06\x1BK" + kFullLower + "2AL" + Times(kPageRows - 2, "L")},
        {"empty codes", "", "", "", "", " \x06"s + kFullUpper + " \x06" + kFullLower + "A"},
    };
    for (const Codes& c : cases) {
        PrinterCodes              = {c.graphics, c.third, c.twoThirds, c.lineFeed};
        const std::string printed = PrinterBytesForPage(PageOf({kMosaicRed + "\x7F", "A"}));
        EXPECT_EQ(testing::PrintToString(printed), testing::PrintToString(c.printed)) << c.name;
    }
}

// PrintScreen itself: the page on show through PRN to the printer the profile names.
class PrintScreenDevice : public testing::Test {
  protected:
    std::filesystem::path directory;

    void SetUp() override {
        directory =
            std::filesystem::path(testing::TempDir()) /
            ("zl_print_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        ResetConfigTables();
    }
    void TearDown() override {
        MachineStop();
        std::filesystem::remove_all(directory);
    }
    void Start(const std::string& printer) {
        MachineProfile profile;
        for (std::string& com : profile.com) com.clear();
        profile.output           = DisplayOutput::kHeadless;
        profile.runtimeDirectory = (directory / "runtime").string();
        profile.printer          = printer;
        MachineStart(profile);
        StartDecoder();
    }
    static void StartDecoder() {
        ResetDecoder();
        PutText("\x1BQ\177A\r\nZandloop");
    }
    std::string Contents(const std::string& name) const {
        std::ifstream file(directory / name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(PrintScreenDevice, TheFileHoldsTheBytesOfEachPrintout) {
    Start("file:" + (directory / "out.prn").string());
    PrintScreen();
    PrintScreen();
    const std::string once = PrinterBytesForPage(pageImage);
    EXPECT_EQ(Contents("out.prn"), once + once);
    EXPECT_EQ(SpeakerToneCount(), 0u);
}

TEST_F(PrintScreenDevice, APrinterThatFailsBeepsOncePerPrintout) {
    const std::string cases[] = {
        "none",           "file:" + (directory / "missing" / "out.prn").string(), "file:/dev/full",
        "command:exit 3", "command:" + (directory / "no-such-program").string(),
    };
    for (const std::string& printer : cases) {
        Start(printer);
        PrintScreen();
        EXPECT_EQ(SpeakerToneCount(), 1u) << printer;
        PrintScreen();
        EXPECT_EQ(SpeakerToneCount(), 2u) << printer;
        MachineStop();
    }
}

}  // namespace
