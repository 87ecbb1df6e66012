// Every corpus page through all the grid formats and back gives the page the
// terminal captured, drawn pixel for pixel as pagerender draws its stream;
// and the zlpages program as the user meets it: a chain of conversions,
// refusals of bad input that leave no output behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host/pictures/png.h"
#include "terminal/display/decoder.h"
#include "tools/pagerender/render.h"
#include "tools/zlpages/edittf.h"
#include "tools/zlpages/grid.h"
#include "tools/zlpages/raw_screen.h"
#include "tools/zlpages/stream_reader.h"
#include "tools/zlpages/tti.h"

namespace {

namespace fs = std::filesystem;
// Beside the repository, or beside the worktrees' folder.
const fs::path kCorpus = fs::exists(ZL_SOURCE_DIR "/../shared/corpus") ? ZL_SOURCE_DIR "/../shared/corpus"
                                                                       : ZL_SOURCE_DIR "/../../shared/corpus";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> CorpusPages() {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(kCorpus, error))
        if (entry.path().extension() == ".vd") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// page file -> edit.tf -> TTI -> raw screens -> page file, as the formats carry them.
std::vector<PageImage> ThroughEveryGrid(const std::vector<PageImage>& pages, Notes* notes) {
    std::string error;
    std::vector<PageImage> fromFile, fromEditTf, fromTti, fromRaw, back;
    EXPECT_TRUE(ReadPageFile(WritePageFile(pages), &fromFile, &error)) << error;
    EXPECT_TRUE(ReadEditTf(WriteEditTf(fromFile, notes), &fromEditTf, notes, &error)) << error;
    EXPECT_TRUE(ReadTti(WriteTti(fromEditTf, notes), &fromTti, notes, &error)) << error;
    for (const PageImage& page : fromTti) {
        PageImage raw;
        EXPECT_TRUE(ReadRawScreen(WriteRawScreen(page, 24, false, notes), &raw, notes, &error)) << error;
        fromRaw.push_back(raw);
    }
    EXPECT_TRUE(ReadPageFile(WritePageFile(fromRaw), &back, &error)) << error;
    return back;
}

TEST(Corpus, EveryPageComesBackThroughEveryGridAsPagerenderDrawsIt) {
    const std::vector<fs::path> files = CorpusPages();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << kCorpus;
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string bytes = ReadFile(file);
        std::vector<PageImage> pages;
        Notes cursor;  // the stream's cursor is not part of the page
        ReadStream(bytes, &pages, &cursor);
        ASSERT_FALSE(pages.empty());
        Notes notes;
        const std::vector<PageImage> back = ThroughEveryGrid(pages, &notes);
        ASSERT_EQ(back.size(), pages.size());
        EXPECT_TRUE(notes.said.empty()) << notes.said.front();
        for (size_t i = 0; i < pages.size(); ++i)
            EXPECT_EQ(std::memcmp(back[i].cells, pages[i].cells, kPageBytes), 0) << "page " << i + 1;

        // pagerender of the stream: the screen it leaves; the last page converted, redrawn.
        StartRendering(EGA);
        RenderStream(bytes);
        HideCursor();
        const VideoFrame fromStream = RenderedFrame();
        ShowPageImage(back.back());
        HideCursor();
        const VideoFrame converted = RenderedFrame();
        FinishRendering();
        EXPECT_EQ(converted.pixels, fromStream.pixels);
    }
}

// ---- The program ----

struct ProgramRun {
    int status = -1;
    std::string errors;
};

ProgramRun Zlpages(const std::string& arguments) {
    const fs::path errors = fs::temp_directory_path() / ("zlpages_errors_" + std::to_string(::getpid()));
    const std::string command =
        std::string("timeout 60 ") + ZLPAGES_PATH + " " + arguments + " 2>" + errors.string();
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.status       = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors       = ReadFile(errors);
    fs::remove(errors);
    return run;
}

struct ProgramTest : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zlpages_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string At(const std::string& name) { return (dir / name).string(); }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

TEST_F(ProgramTest, ChainOfFormatsGivesThePageFileBackByteForByte) {
    std::string stream = "\x0C\x14\x1B"
                         "AZandloop\r\n\x1BW\x7F\x7F\x1BH"
                         "flash\r\n";
    Write("page.vd", stream + stream);  // two pages: the replay waits at the second FF
    ASSERT_EQ(Zlpages(At("page.vd") + " -o " + At("a.zlp")).status, 0);
    Write("cursor.vd", "\x0C\x11"
                       "A cursor on");
    const ProgramRun cursor = Zlpages(At("cursor.vd") + " -o " + At("cursor.zlp"));
    EXPECT_EQ(cursor.status, 0);
    EXPECT_NE(cursor.errors.find("cursor.vd: the cursor the stream shows is not kept"), std::string::npos)
        << cursor.errors;
    ASSERT_EQ(fs::file_size(At("a.zlp")), 2 * 960u);
    const char* chain[] = {"b.edittf", "c.tti", "d.bin", "e.vd", "f.txt"};
    std::string from    = "a.zlp";
    for (const char* to : chain) {
        const ProgramRun run = Zlpages(At(from) + " -o " + At(to));
        ASSERT_EQ(run.status, 0) << from << " -> " << to << ": " << run.errors;
        from = to;
        if (std::string(to) == "d.bin") {  // one raw screen a page
            ASSERT_TRUE(fs::exists(At("d-002.bin")));
            ASSERT_EQ(Zlpages(At("d-001.bin") + " " + At("d-002.bin") + " -o " + At("d.zlp")).status, 0);
            EXPECT_EQ(ReadFile(At("d.zlp")), ReadFile(At("a.zlp")));
            from = "d.zlp";
        }
    }
    EXPECT_TRUE(fs::file_size(At("f.txt")) > 0);
    // Pictures through pagerender's drawing, one a page; text in UTF-8 as BLADCONV /U gives it.
    ASSERT_EQ(Zlpages(At("a.zlp") + " -o " + At("p.png")).status, 0);
    for (int page : {1, 2}) {
        VideoFrame want;
        StartRendering(EGA);
        PageImage image;
        std::memcpy(image.cells, ReadFile(At("a.zlp")).data() + 960 * (page - 1), kPageBytes);
        ShowPageImage(image);
        HideCursor();
        want = RenderedFrame();
        FinishRendering();
        VideoFrame shown;
        std::string error;
        ASSERT_TRUE(ReadPng(At("p-00" + std::to_string(page) + ".png"), &shown, &error)) << error;
        EXPECT_EQ(shown.pixels, want.pixels) << page;
    }
    ASSERT_EQ(Zlpages(At("a.zlp") + " --utf8 -o " + At("u.txt")).status, 0);
    EXPECT_NE(ReadFile(At("u.txt")).find("Zandloop"), std::string::npos);
    EXPECT_NE(ReadFile(At("u.txt")).find("\xe2\x96\x88"), std::string::npos);  // the solid block, U+2588
    ASSERT_EQ(Zlpages(At("e.vd") + " -o " + At("g.zlp")).status, 0);
    EXPECT_EQ(ReadFile(At("g.zlp")), ReadFile(At("a.zlp")));
    // An edit.tf hash given on the command line.
    const std::string url = ReadFile(At("b.edittf"));
    ASSERT_EQ(Zlpages("'" + url.substr(0, url.find('\n')) + "' -o " + At("h.zlp")).status, 0);
    EXPECT_EQ(ReadFile(At("h.zlp")), ReadFile(At("a.zlp")).substr(0, 960));
}

TEST_F(ProgramTest, BadInputIsRefusedWithFileAndPlaceAndWritesNothing) {
    Write("short.edittf", "https://edit.tf/#0:QIECBAgQIECBAgQIECBAgQ");
    Write("none.tti", "DE,empty\r\nPN,10000\r\n");
    Write("notjson.tti", "{\"x\": 1}\n");
    Write("notframe.json", "[{\"pid\": {\"page-no\": 7}}, {\"x\": 1}]");
    Write("broken.json", "{\"pid\": {\"page-no\": 7}\n");
    Write("small.bin", std::string(999, ' '));
    Write("cut.zlp", std::string(1000, ' '));
    struct Case {
        const char* input;
        const char* says;
    } cases[] = {
        {"short.edittf", "character 42: the edit.tf hash is cut short"},
        {"none.tti", "no OL line"},
        {"notjson.tti", "no OL line"},
        {"notframe.json", "frame 2 of the array: not a Telstar frame"},
        {"broken.json", "line 2, column 1: ',' or '}' is missing"},
        {"small.bin", "960 or 1,000 bytes"},
        {"cut.zlp", "cut off at byte 960"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const ProgramRun run = Zlpages(At(c.input) + " -o " + At("out.zlp"));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.errors.find(At(c.input)), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_FALSE(fs::exists(At("out.zlp")));
    }
    EXPECT_EQ(Zlpages(At("cut.zlp") + " -o " + At("x.unknown")).status, 2);
}

TEST_F(ProgramTest, WhatATargetCannotCarryIsSaidOncePerFile) {
    PageImage page = BlankPage();
    page.cells[0]  = 0xE1;  // ESC a: no grid code
    page.cells[1]  = 0xE2;
    Notes notes;
    SetPageLinks(&page, Links{}, &notes);
    Write("odd.zlp", WritePageFile({page, page}));
    const ProgramRun run = Zlpages(At("odd.zlp") + " -o " + At("odd.edittf"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 2) << run.errors;
    EXPECT_NE(run.errors.find("odd.edittf: the link row is left out"), std::string::npos) << run.errors;
}

}  // namespace
