// Printed pages as the emulated dot-matrix printer puts them on paper: the
// attribute test page and our demo pages against golden pictures a person
// has looked at, real pages on one sheet each, and the property that the
// upper and lower passes of a mosaic row join into whole sextants, each a
// third of the line, with no gap between the pins' dots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/host/pictures/golden_test_support.h"
#include "platform/host/printer/escp_printer.h"
#include "platform/host/printer/paper_picture.h"
#include "platform/machine.h"
#include "terminal/automation/print_screen.h"
#include "terminal/common/config.h"
#include "terminal/display/decoder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The one sheet that bytes print on.
PaperSheet Printed(const std::string& bytes) {
    static EscpPrinter printer;
    std::pair<PaperSheet, int> out;
    auto keep = [](void* context, const PaperSheet& sheet) {
        auto* kept  = static_cast<std::pair<PaperSheet, int>*>(context);
        kept->first = sheet;
        ++kept->second;
    };
    EscpStart(&printer);
    EscpFeed(&printer, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), keep, &out);
    EscpFinish(&printer, keep, &out);
    EXPECT_EQ(out.second, 1);
    return out.first;
}

class PrintPicture : public testing::Test {
  protected:
    void SetUp() override {
        MachineProfile profile;
        for (std::string& com : profile.com) com.clear();
        profile.output           = DisplayOutput::kHeadless;
        profile.printer          = "";
        profile.runtimeDirectory = testing::TempDir() + "zl_print_picture_runtime";
        MachineStart(profile);
        ResetConfigTables();
        ResetDecoder();
    }
    void TearDown() override { MachineStop(); }

    static PaperSheet PrintedPage(const std::string& stream) {
        ResetDecoder();
        PutText(stream);
        return Printed(PrinterBytesForPage(pageImage));
    }
};

TEST_F(PrintPicture, PagesPrintAsTheGoldenPicturesShow) {
    // Our own pages only: the pictures are kept in the repository.
    struct Case {
        const char* file;
        const char* golden;
    };
    const Case cases[] = {
        {"data/testpages/attributes.vdt", "printout_attributes.png"},
        {"data/demo/mozaiek.vdt", "printout_mozaiek.png"},
        {"data/demo/vasthouden.vdt", "printout_vasthouden.png"},
        {"data/demo/index.vdt", "printout_index.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectGoldenPicture(
            PaperPicture(PrintedPage(ReadBytes(fs::path(ZL_SOURCE_DIR) / c.file)), PaperForm::kContinuous),
            std::string(ZL_SOURCE_DIR "/tests/golden/") + c.golden);
    }
}

TEST_F(PrintPicture, RealPagesPrintOnOneSheetWithInk) {
    // Real pages from the corpus beside the repository (never kept here):
    // each prints on one sheet, and a page with mosaics leaves ink.
    const fs::path corpus = ZL_SOURCE_DIR "/../shared/corpus/";
    const char* pages[]   = {"edittf/the-original.vd", "nxtel/CarlAttrill.vd", "teefax/P100-Index_s01.vd"};
    int checked           = 0;
    for (const char* name : pages) {
        if (!fs::exists(corpus / name)) continue;
        SCOPED_TRACE(name);
        const PaperSheet sheet = PrintedPage(ReadBytes(corpus / name));
        size_t strikes         = 0;
        for (size_t i = 0; i < size_t(sheet.width) * sheet.height; ++i) strikes += sheet.strikes[i] != 0;
        EXPECT_GT(strikes, 100u);
        ++checked;
    }
    if (checked == 0) GTEST_SKIP() << "no corpus beside the repository";
}

// True when a pin's dot stands in the cell that covers (x, y) (the cells of a
// column's pins lie 3 dots apart, each 3 dots high, a pass's 4 dots wide).
bool InCell(const PaperSheet& sheet, uint32_t x, uint32_t y) {
    for (uint32_t up = 0; up < kStrikeCellHeight && up <= y; ++up)
        for (uint32_t left = 0; left < kStrikeCellWidth && left <= x; ++left)
            if (sheet.strikes[(y - up) * uint32_t(sheet.width) + x - left] != 0) return true;
    return false;
}

// Column x of the sheet, top to bottom, as runs of dot cells: "36" for one run 36 dots high.
std::string InkRuns(const PaperSheet& sheet, uint32_t x, uint32_t top, uint32_t bottom) {
    std::string runs;
    uint32_t run = 0;
    for (uint32_t y = top; y < bottom; ++y) {
        if (InCell(sheet, x, y)) {
            ++run;
        } else if (run > 0) {
            runs += (runs.empty() ? "" : ",") + std::to_string(run);
            run = 0;
        }
    }
    if (run > 0) runs += (runs.empty() ? "" : ",") + std::to_string(run);
    return runs;
}

TEST_F(PrintPicture, TheTwoPassesJoinIntoWholeSextants) {
    // Rows of full blocks, then of each sextant row alone, in mosaic red.
    const PaperSheet page = PrintedPage("\x1BQ\x7F\x7F\r\n\x1BQ\x23\r\n\x1BQ\x2C\r\n\x1BQ\x70\r\n\x1BQ\x7F");
    const uint32_t lineHeight = kPaperDotsPerInchY / 6;                                // 36
    const uint32_t top = kPaperDotsPerInchY / 4, x = kPaperDotsPerInchX / 4 + 24 + 2;  // inside column 2
    const uint32_t third = lineHeight / 3;
    auto line            = [&](uint32_t row) {
        return InkRuns(page, x, top + row * lineHeight, top + (row + 1) * lineHeight);
    };
    EXPECT_EQ(line(0), "36") << "a full block fills its line";
    EXPECT_EQ(InkRuns(page, x, top - 9, top), "") << "nothing above the first line";
    EXPECT_EQ(line(1), std::to_string(third)) << "top sextants";
    EXPECT_EQ(InkRuns(page, x, top + lineHeight + third, top + 2 * lineHeight), "") << "top sextants only";
    EXPECT_EQ(InkRuns(page, x, top + 2 * lineHeight + third, top + 2 * lineHeight + 2 * third),
              std::to_string(third))
        << "middle sextants";
    EXPECT_EQ(line(2), std::to_string(third));
    EXPECT_EQ(InkRuns(page, x, top + 3 * lineHeight + 2 * third, top + 4 * lineHeight), std::to_string(third))
        << "bottom sextants";
    EXPECT_EQ(line(3), std::to_string(third));
    EXPECT_EQ(line(4), "36") << "the lines after keep the same pitch";
}

}  // namespace
