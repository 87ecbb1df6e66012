// The screen shows the page in every mode: whatever bytes came in, display
// memory equals a fresh redraw of the page they left. Seeded random streams
// (a failing one is shrunk and printed), the streams that once broke it, and
// the real pages beside the repository.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "terminal/display/display_test_support.h"
#include "terminal/display/screen_check_test_support.h"

namespace {

namespace fs = std::filesystem;

// Fails with the shortest stream that still shows the fault.
void ExpectScreenShowsPage(const std::string& bytes, bool blackAndWhite, const std::string& name) {
    const std::string fault = ScreenFault(bytes, blackAndWhite);
    if (fault.empty()) return;
    const std::string shortest = ShrinkFailingStream(bytes, blackAndWhite);
    ADD_FAILURE() << name << (blackAndWhite ? " (black and white)" : "") << ": " << fault
                  << "\nshortest stream: " << Hex(shortest)
                  << "\n  which gives: " << ScreenFault(shortest, blackAndWhite);
}

class ScreenEqualsPage : public ::testing::TestWithParam<VideoMode> {
  protected:
    void SetUp() override { StartMachineInMode(GetParam()); }
    void TearDown() override { MachineStop(); }
};

std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Streams whose screen once fell behind the page.
const struct {
    const char* what;
    std::string bytes;
} kBrokeOnce[] = {
    {"delete row on a double-height row", Bytes({0x1b, 0x4d, 0x78, 0x1b, 0x0b})},
    {"insert row below a double-height row", Bytes({0x1b, 0x4d, 0x64, 0x0a, 0x1b, 0x0a})},
    {"clear row below a double-height row", Bytes({0x1b, 0x4d, 0x4e, 0x0a, 0x18})},
    {"new background stored before a double-height code", Bytes({0x40, 0x1b, 0x4d, 0x1e, 0x1b, 0x5d})},
    {"double-height row over another one", Bytes({0x0a, 0x1b, 0x4d, 0x46, 0x0b, 0x1b, 0x4d})},
    {"undone double height on row 24", Bytes({0x0b, 0x1b, 0x4d, 0x71, 0x0d, 0x3d})},
    {"lower half moved with its row, then double height", Bytes({0x1b, 0x4d, 0x65, 0x0a, 0x0a, 0x0b, 0x18})},
    {"text written into a lower half, shown by delete row, then double height",
     Bytes({0x1b, 0x4d, 0x0a, 0x61, 0x62, 0x63, 0x0b, 0x1b, 0x0b, 0x1e, 0x1b, 0x4d})},
    {"a double-height row redrawn over its own lower half",
     Bytes({0x0a, 0x1b, 0x4d, 0x29, 0x0b, 0x1b, 0x4d, 0x1e, 0x1b, 0x09})},
    {"normal height in a lower half that holds a double-height code",
     Bytes({0x3f, 0x1b, 0x4d, 0x1b, 0x5d, 0x8a, 0x1b, 0x4d, 0x0d, 0x0a, 0x1b, 0x4d, 0xa0})},
    {"normal height right after a move to another row",
     Bytes({0x0a, 0x1b, 0x4d, 0x1e, 0x1b, 0x5d, 0x0a, 0x1b, 0x4c})},
    {"new background after conceal under double height", Bytes({0x1b, 0x58, 0x1b, 0x5d, 0x1b, 0x4d, 0x89})},
    {"held mosaic whose source cell changed", Bytes({0x1b, 0x51, 0x61, 0x1b, 0x5e, 0x1e, 0x09, 0x62})},
    {"attribute cell after a hold code, cursor set beside it",
     Bytes({0x1b, 0x55, 0x39, 0x1b, 0x5e, 0x1b, 0x09, 0x1b, 0x20})},
    {"back space off an attribute cell", Bytes({0x38, 0x20, 0x1b, 0x5d, 0x08, 0x08, 0x1b, 0x08, 0x08, 0x32})},
};

TEST_P(ScreenEqualsPage, StreamsThatOnceBrokeIt) {
    for (const auto& stream : kBrokeOnce) {
        ExpectScreenShowsPage(stream.bytes, false, stream.what);
        ExpectScreenShowsPage(stream.bytes, true, stream.what);
    }
}

// The seeds of each mode, dealt over a few test cases that run side by side:
// shard s of kSeedShards takes the seeds s + 1, s + 1 + kSeedShards, ...
constexpr int kSeedShards = 4;

class RandomScreenStreams : public ::testing::TestWithParam<std::tuple<VideoMode, int>> {
  protected:
    void SetUp() override { StartMachineInMode(std::get<0>(GetParam())); }
    void TearDown() override { MachineStop(); }
};

// ZL_SCREEN_SEEDS raises the count for a longer search.
TEST_P(RandomScreenStreams, ShowThePage) {
    const char* wanted   = std::getenv("ZL_SCREEN_SEEDS");
    const uint32_t seeds = wanted ? static_cast<uint32_t>(std::strtoul(wanted, nullptr, 10)) : 1000;
    const auto shard     = static_cast<uint32_t>(std::get<1>(GetParam()));
    int failures         = 0;
    for (uint32_t seed = shard + 1; seed <= seeds && failures < 3; seed += kSeedShards) {
        const std::string bytes  = RandomScreenStream(seed);
        const bool blackAndWhite = seed % 7 == 0;
        if (ScreenFault(bytes, blackAndWhite).empty()) continue;
        ++failures;
        ExpectScreenShowsPage(bytes, blackAndWhite, "seed " + std::to_string(seed));
    }
}

std::string ShardName(const ::testing::TestParamInfo<std::tuple<VideoMode, int>>& shard) {
    return std::string(ModeName(std::get<0>(shard.param))) + "_seeds" +
           std::to_string(std::get<1>(shard.param) + 1) + "of" + std::to_string(kSeedShards);
}

INSTANTIATE_TEST_SUITE_P(Modes, RandomScreenStreams,
                         ::testing::Combine(::testing::Values(HERC, CGAHR, CGA, PLAN, EGA),
                                            ::testing::Range(0, kSeedShards)),
                         ShardName);

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesUnder(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && (extension.empty() || entry.path().extension() == extension))
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_P(ScreenEqualsPage, SharedPages) {
    const auto files = FilesUnder(ZL_SOURCE_DIR "/../shared/corpus", ".vd");
    if (files.empty()) GTEST_SKIP() << "no shared corpus beside the repository";
    for (const fs::path& file : files) ExpectScreenShowsPage(ReadBytes(file), false, file.string());
}

TEST_P(ScreenEqualsPage, FuzzSeeds) {
    const auto files = FilesUnder(ZL_SOURCE_DIR "/terminal/display/fuzz_seeds", "");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        ExpectScreenShowsPage(ReadBytes(file), false, file.string());
        ExpectScreenShowsPage(ReadBytes(file), true, file.string());
    }
}

// A page made elsewhere may hold bytes that the decoder would obey (FF, RS,
// VT, the row commands); they show as blanks. Edits in their rows that redraw
// the rest of the row (a new background, an inserted or deleted character)
// must leave the screen a fresh redraw of the page, and the bytes in place.
TEST_P(ScreenEqualsPage, CommandBytesOfAStoredPageStayBlanksThroughEdits) {
    PageImage page           = BlankPage();
    const std::string rows[] = {Bytes({'a', 0x0C, 'b', 0x1E, 0x0B, 'c', 0x8A, 0x8B, 'd'}),
                                Bytes({0xC4, 'x', 0x0C, 'y', 0x0C}), Bytes({0xCD, 'h', 0x1E, 'i', 0x8B})};
    for (size_t r = 0; r < std::size(rows); ++r)
        std::copy(rows[r].begin(), rows[r].end(), &page.cells[PageIndex(static_cast<int>(r) + 1, 1)]);
    const std::string edits[] = {
        "\x1e\x1b]",                 // a new background at the start of row 1
        "\x1e\x0a\x09\x1b\x09",      // a character inserted on row 2
        "\x1e\x0a\x0a\x09\x1b\x08",  // a character deleted on row 3
        "\x1e\x0a\033F",             // another colour over row 2's first cell
    };
    for (const std::string& edit : edits) {
        ResetDecoder();
        ShowPageImage(page);
        for (char c : edit) PutChar(static_cast<uint8_t>(c));
        const DisplayMemory shown = TakeDisplayMemory();
        const PageImage edited    = pageImage;
        ResetDecoder();
        ShowPageImage(edited);
        EXPECT_EQ("", DisplayDifference(shown, TakeDisplayMemory())) << Hex(edit);
    }
    ResetDecoder();
    ShowPageImage(page);
    PutText("\x1e\x1b]");
    EXPECT_EQ(0x0C, pageImage.cells[PageIndex(1, 2)]) << "a cell that was not typed over keeps its byte";
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenEqualsPage, ALL_MODES);

}  // namespace
