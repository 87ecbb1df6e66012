// pagerender: the attribute test page against the golden pictures in every
// mode, page files drawn as the terminal redraws them, the dump, and the
// command line's answers to mistakes.
#include "tools/pagerender/render.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/host/pictures/golden_test_support.h"
#include "platform/host/pictures/png.h"
#include "terminal/display/decoder.h"
#include "terminal/display/mode_machine.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const fs::path kSource       = ZL_SOURCE_DIR;
const fs::path kTestPage     = kSource / "data/testpages/attributes.vdt";
constexpr VideoMode kModes[] = {HERC, CGAHR, CGA, PLAN, EGA};

VideoFrame RenderStreamIn(VideoMode mode, const std::string& bytes, PageImage* page = nullptr) {
    StartRendering(mode);
    RenderStream(bytes);
    VideoFrame frame = RenderedFrame();
    if (page) *page = pageImage;
    FinishRendering();
    return frame;
}

// Set ZL_UPDATE_GOLDEN=1 to write the pictures afresh (then look at them before committing).
TEST(Golden, AttributePageLooksAsItDidInEveryMode) {
    const std::string bytes = ReadFile(kTestPage);
    ASSERT_FALSE(bytes.empty()) << kTestPage;
    for (VideoMode mode : kModes) {
        SCOPED_TRACE(ModeName(mode));
        ExpectGoldenPicture(RenderStreamIn(mode, bytes),
                            kSource / "tests/golden" /
                                (std::string("attributes_") + ModeName(mode) + ".png"));
    }
}

// A stored page redrawn from its bytes shows the same picture as the stream it was captured from.
TEST(PageFiles, RedrawnPageMatchesTheStreamInEveryMode) {
    const std::string bytes = ReadFile(kTestPage);
    for (VideoMode mode : kModes) {
        SCOPED_TRACE(ModeName(mode));
        PageImage page;
        const VideoFrame fromStream = RenderStreamIn(mode, bytes, &page);
        StartRendering(mode);
        ShowPageImage(page);
        const VideoFrame redrawn = RenderedFrame();
        EXPECT_EQ(std::memcmp(pageImage.cells, page.cells, kPageBytes), 0);
        FinishRendering();
        EXPECT_EQ(redrawn.pixels, fromStream.pixels);
    }
}

// Whatever state the stream leaves the decoder in, the cursor comes off the
// picture: it then shows just the page, as a redraw of it shows it.
TEST(NoCursor, LeavesOnlyThePageWhateverTheStreamEndsIn) {
    const std::string endings[] = {
        "\x11",                             // cursor on
        std::string("\x11\x1b"),            // then a lone ESC
        std::string("\x11\x1b\x1b\x1b"),    // ESC ESC, then a lone ESC
        std::string("\x1bMTitle\x11\x1b"),  // on a double-height row
        std::string("\x11\x1b\x1b[\x1b"),   // ESC x in between
    };
    for (VideoMode mode : kModes) {
        for (const std::string& stream : endings) {
            SCOPED_TRACE(std::string(ModeName(mode)) + " stream of " + std::to_string(stream.size()));
            StartRendering(mode);
            RenderStream(stream);
            HideCursor();
            const VideoFrame shown = RenderedFrame();
            const PageImage page   = pageImage;
            FinishRendering();
            StartRendering(mode);
            ShowPageImage(page);
            EXPECT_EQ(shown.pixels, RenderedFrame().pixels);
            FinishRendering();
        }
    }
}

TEST(PageFiles, LinkRowShowsAsAnEmptyRow) {
    PageImage page = BlankPage();
    std::memset(&page.cells[PageIndex(24, 1)], 'X', kPageColumns);
    page.cells[PageIndex(24, 1)] = 0x01;
    StartRendering(EGA);
    const VideoFrame blank = RenderedFrame();
    ShowPageImage(page);
    const VideoFrame shown = RenderedFrame();
    FinishRendering();
    EXPECT_EQ(shown.pixels, blank.pixels);
}

TEST(PageFiles, SplitIntoWholePagesOrRefused) {
    std::vector<PageImage> pages;
    std::string error;
    std::vector<uint8_t> two(2 * kPageBytes, 0x20);
    two[kPageBytes] = 'B';
    ASSERT_TRUE(SplitPageFile(two, &pages, &error));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].cells[0], 'B');
    for (size_t size : {size_t{0}, size_t{959}, size_t{961}, size_t{2 * kPageBytes - 1}}) {
        EXPECT_FALSE(SplitPageFile(std::vector<uint8_t>(size), &pages, &error)) << size;
        EXPECT_NE(error.find(std::to_string(size) + " bytes"), std::string::npos) << error;
    }
}

TEST(Dump, TwentyFourLinesOfEightyHexDigits) {
    PageImage page                = BlankPage();
    page.cells[PageIndex(1, 1)]   = 0xC1;
    page.cells[PageIndex(1, 2)]   = 'X';
    page.cells[PageIndex(24, 40)] = 0x7F;
    const std::string dump        = DumpPage(page);
    std::string expectedFirst     = "C158";
    for (int i = 2; i < 40; ++i) expectedFirst += "20";
    EXPECT_EQ(dump.substr(0, 81), expectedFirst + "\n");
    EXPECT_EQ(dump.size(), 24u * 81u);
    EXPECT_EQ(dump.substr(dump.size() - 3), "7F\n");
}

TEST(FourByThree, StretchesToAFourByThreePictureOfWholeSourcePixels) {
    struct Case {
        uint32_t width, height, outWidth, outHeight;
    };
    for (const Case& c : {Case{720, 350, 720, 540}, Case{640, 200, 640, 480}, Case{320, 200, 640, 480}}) {
        VideoFrame frame;
        frame.width  = c.width;
        frame.height = c.height;
        frame.pixels.resize(size_t{c.width} * c.height);
        for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = static_cast<uint32_t>(i);
        const VideoFrame out = FourByThree(frame);
        EXPECT_EQ(out.width, c.outWidth);
        EXPECT_EQ(out.height, c.outHeight);
        EXPECT_EQ(out.pixels.front(), 0u);
        EXPECT_EQ(out.pixels.back(), frame.pixels.back());
    }
}

TEST(ModeNames, AreTakenInAnyCase) {
    struct Case {
        const char* name;
        bool known;
        VideoMode mode;
    };
    for (const Case& c : {Case{"HERC", true, HERC}, Case{"cgahr", true, CGAHR}, Case{"Cga", true, CGA},
                          Case{"plan", true, PLAN}, Case{"EGA", true, EGA}, Case{"VGA", false, HERC},
                          Case{"", false, HERC}, Case{"EGAX", false, HERC}}) {
        VideoMode mode = HERC;
        EXPECT_EQ(ParseVideoModeName(c.name, &mode), c.known) << c.name;
        if (c.known) {
            EXPECT_EQ(mode, c.mode) << c.name;
        }
    }
}

// The command line, run as a user runs it.
struct ToolRun {
    int exitCode;
    std::string output;  // stdout and stderr together
};

ToolRun RunPagerender(const std::string& arguments) {
    const std::string command = std::string(PAGERENDER_PATH) + " " + arguments + " 2>&1";
    ToolRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode     = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("pagerender_test_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(CommandLine, MistakesAreNamedWithUsageExitCode) {
    struct Case {
        std::string arguments;
        std::string says;
    };
    const std::string page = kTestPage.string();
    const Case cases[]     = {
            {"", "no INPUT given"},
            {"-m VGA -o x.png " + page, "unknown mode 'VGA'"},
            {"-m", "-m needs a mode"},
            {"-p 0 --dump " + page, "page number '0'"},
            {"-p two --dump " + page, "page number 'two'"},
            {"--frobnicate " + page, "unknown option '--frobnicate'"},
            {page, "nothing to do"},
            {"--dump " + page + " " + page, "one INPUT only"},
            {"--pages --stream --dump " + page, "exclude each other"},
            {"--stream -p 2 --dump " + page, "not of a stream"},
            {"--all -p 2 --dump " + page, "give one of the two"},
    };
    for (const Case& c : cases) {
        const ToolRun run = RunPagerender(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find("--help"), std::string::npos) << c.arguments;
    }
}

TEST_F(CommandLine, HelpShowsTheOptions) {
    const ToolRun run = RunPagerender("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option :
         {"--mode", "--output", "--page", "--dump", "--aspect", "HERC, CGAHR, CGA, PLAN or EGA"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

TEST_F(CommandLine, PicksThePageOfAPageFile) {
    std::string file(3 * kPageBytes, ' ');
    file.replace(kPageBytes, 5, "Twee!");
    file.replace(2 * kPageBytes, 4, "Drie");
    const fs::path pages = dir / "STORE.ZLP";
    std::ofstream(pages, std::ios::binary) << file;
    const ToolRun second = RunPagerender("-p 2 --dump " + pages.string());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.substr(0, 10), "5477656521");             // "Twee!"
    const ToolRun first = RunPagerender("--dump " + pages.string());  // a .ZLP name is a page file
    std::string blankRow;
    for (int i = 0; i < kPageColumns; ++i) blankRow += "20";
    EXPECT_EQ(first.output.substr(0, 81), blankRow + "\n");
    const ToolRun missing = RunPagerender("-p 4 --dump " + pages.string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("holds 3 pages, there is no page 4"), std::string::npos) << missing.output;
}

TEST_F(CommandLine, RefusesFilesItCannotUse) {
    const fs::path odd = dir / "odd.zlp";
    std::ofstream(odd, std::ios::binary) << std::string(1000, ' ');
    const ToolRun run = RunPagerender("--dump " + odd.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("1000 bytes"), std::string::npos) << run.output;
    const ToolRun absent = RunPagerender("--dump " + (dir / "absent.vdt").string());
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.output.find("cannot read"), std::string::npos) << absent.output;
    const ToolRun unwritable =
        RunPagerender("-o " + (dir / "no/such/dir/x.png").string() + " " + kTestPage.string());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.output.find("cannot write"), std::string::npos) << unwritable.output;
}

TEST_F(CommandLine, WritesAPictureOfTheModesSize) {
    struct Case {
        const char* mode;
        bool aspect;
        uint32_t width, height;
    };
    for (const Case& c :
         {Case{"herc", false, 720, 350}, Case{"CGA", false, 320, 200}, Case{"CGA", true, 640, 480},
          Case{"PLAN", false, 320, 200}, Case{"EGA", true, 640, 480}}) {
        const fs::path out = dir / "page.png";
        const ToolRun run  = RunPagerender(std::string("-m ") + c.mode + (c.aspect ? " --aspect" : "") +
                                           " -o " + out.string() + " " + kTestPage.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "") << "a picture run prints nothing";
        VideoFrame frame;
        std::string error;
        ASSERT_TRUE(ReadPng(out, &frame, &error)) << error;
        EXPECT_EQ(frame.width, c.width) << c.mode;
        EXPECT_EQ(frame.height, c.height) << c.mode;
    }
}

TEST_F(CommandLine, NoCursorAfterALoneEscape) {
    const fs::path stream = dir / "cursor.vd";
    std::ofstream(stream, std::ios::binary) << "\x11\x1b";
    const fs::path out = dir / "page.png";
    const ToolRun run  = RunPagerender("--no-cursor -o " + out.string() + " " + stream.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    VideoFrame frame;
    std::string error;
    ASSERT_TRUE(ReadPng(out, &frame, &error)) << error;
    for (uint32_t pixel : frame.pixels) ASSERT_EQ(pixel, 0u) << "an empty page is black";
}

TEST_F(CommandLine, ReadsAStreamFromStandardInput) {
    const ToolRun run = RunPagerender("--dump - < " + kTestPage.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    PageImage page;
    RenderStreamIn(EGA, ReadFile(kTestPage), &page);
    EXPECT_EQ(run.output, DumpPage(page));
}

TEST(PictureNames, NumberEachPage) {
    EXPECT_EQ("out-001.png", NumberedPictureName("out.png", 1));
    EXPECT_EQ("shots/p-012.png", NumberedPictureName("shots/p.PNG", 12));
    EXPECT_EQ("out-100.png", NumberedPictureName("out", 100));
}

// --all: every page of the file, in order, each as -p N draws it alone.
TEST_F(CommandLine, AllPagesEachAsTheirOwnPicture) {
    std::string file(3 * kPageBytes, ' ');
    file.replace(0, 3, "Een");
    file.replace(kPageBytes, 4, "Twee");
    file.replace(2 * kPageBytes, 4, "Drie");
    file[3 * kPageBytes - kPageColumns] = 0x01;  // a link row on the last page
    const fs::path pages                = dir / "ALL.ZLP";
    std::ofstream(pages, std::ios::binary) << file;
    const ToolRun all =
        RunPagerender("--all -o " + (dir / "shot.png").string() + " --dump " + pages.string());
    ASSERT_EQ(all.exitCode, 0) << all.output;
    std::string dumps;
    for (int n = 1; n <= 3; ++n) {
        const ToolRun one = RunPagerender("-p " + std::to_string(n) + " -o " + (dir / "one.png").string() +
                                          " --dump " + pages.string());
        ASSERT_EQ(one.exitCode, 0) << one.output;
        dumps += one.output;
        EXPECT_EQ(ReadFile(dir / "one.png"), ReadFile(dir / NumberedPictureName("shot.png", n))) << n;
    }
    EXPECT_EQ(all.output, dumps);
    EXPECT_FALSE(fs::exists(dir / NumberedPictureName("shot.png", 4)));
}

// --all on a recorded stream (a logfile): the pages are cut where the replay
// waits for a key, each the picture of that page drawn alone from a cleared screen.
TEST_F(CommandLine, AllDrawsEveryRecordedPageOfALogfile) {
    const std::string pages[] = {"\033Aone", "two\r\n", "three"};
    const fs::path logfile    = dir / "SESSION.ZLL";
    std::ofstream(logfile, std::ios::binary)
        << "\x0c\x0c" << pages[0] << "\x0c\x0c" << pages[1] << "\x0c" << pages[2];
    for (const std::string& how : {std::string(""), std::string("--stream ")}) {
        const fs::path input = how.empty() ? logfile : dir / "session.bin";
        if (!how.empty()) fs::copy_file(logfile, input, fs::copy_options::overwrite_existing);
        const ToolRun all =
            RunPagerender("--all " + how + "-o " + (dir / "all.png").string() + " " + input.string());
        ASSERT_EQ(all.exitCode, 0) << all.output;
        for (int n = 1; n <= 3; ++n) {
            const fs::path alone = dir / "alone.vdt";
            std::ofstream(alone, std::ios::binary) << pages[n - 1];
            ASSERT_EQ(RunPagerender("-o " + (dir / "one.png").string() + " " + alone.string()).exitCode, 0);
            EXPECT_EQ(ReadFile(dir / "one.png"), ReadFile(dir / NumberedPictureName("all.png", n)))
                << how << n;
        }
        EXPECT_FALSE(fs::exists(dir / NumberedPictureName("all.png", 4)));
    }
    const fs::path empty = dir / "EMPTY.ZLL";
    std::ofstream(empty, std::ios::binary) << "\x0c\x0c";
    const ToolRun none = RunPagerender("--all --dump " + empty.string());
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("holds no page"), std::string::npos) << none.output;
}

}  // namespace
