// Bad input cannot break the decoder: the real pages beside the repository,
// our own fuzz seeds and pseudo-random streams all keep the cursor inside
// the page, store no control byte and draw only inside the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "terminal/common/settings.h"
#include "terminal/display/decoder_invariants_test_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> FilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
            entry.path().extension() != ".md" && entry.path().extension() != ".tsv")
            out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first fault after any byte, as the fuzz target checks it.
std::string Replay(const std::string& bytes, bool blackAndWhite, int16_t height) {
    ResetDecoder();
    settings               = Settings{};
    settings.blackAndWhite = blackAndWhite;
    cellHeight             = height;
    InstallCheckingDrawOps();
    for (size_t i = 0; i < bytes.size(); ++i) {
        PutChar(static_cast<uint8_t>(bytes[i]));
        std::string fault = DecoderFault();
        if (fault.empty()) fault = drawFault;
        if (!fault.empty()) return fault + " after byte " + std::to_string(i);
    }
    return {};
}

void ReplayInBothModes(const std::string& bytes, const std::string& name) {
    EXPECT_EQ(Replay(bytes, false, 14), "") << name << " (colour)";
    EXPECT_EQ(Replay(bytes, true, 8), "") << name << " (black and white)";
}

TEST(DecoderCorpus, SharedPagesKeepTheInvariants) {
    const auto files = FilesUnder(ZL_SOURCE_DIR "/../shared/corpus");
    if (files.empty()) GTEST_SKIP() << "no shared corpus beside the repository";
    for (const fs::path& file : files) ReplayInBothModes(ReadBytes(file), file.string());
}

TEST(DecoderCorpus, SharedPagesOverwrittenWithoutClearing) {
    // Pages written over each other without FF run every redraw rule.
    const auto files = FilesUnder(ZL_SOURCE_DIR "/../shared/corpus");
    if (files.empty()) GTEST_SKIP() << "no shared corpus beside the repository";
    std::string stream;
    for (const fs::path& file : files) {
        std::string page = ReadBytes(file);
        std::replace(page.begin(), page.end(), '\x0c', '\x1e');
        stream += page;
    }
    ReplayInBothModes(stream, "all pages as one stream");
}

TEST(DecoderCorpus, OurSeedsKeepTheInvariants) {
    const auto files = FilesUnder(ZL_SOURCE_DIR "/terminal/display/fuzz_seeds");
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) ReplayInBothModes(ReadBytes(file), file.string());
}

TEST(DecoderCorpus, RandomStreamsKeepTheInvariants) {
    // Bytes drawn mostly from the codes that steer the decoder, so that the
    // local commands, double height and background codes meet often.
    const uint8_t interesting[] = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x11, 0x14, 0x18, 0x1B, 0x1E, 0x88,
                                   0x89, 0x8A, 0x8B, 0x9E, 0xCC, 0xCD, 0xDC, 0xDD, 0xDE, 0xD1, 0xC3, 0xD8,
                                   0xDA, 'M',  'L',  ']',  '\\', '^',  'E',  'R',  'V',  'a'};
    std::mt19937 random(20240601);
    for (int stream = 0; stream < 300; ++stream) {
        std::string bytes;
        for (int i = 0; i < 1500; ++i) {
            const uint32_t pick = static_cast<uint32_t>(random());
            bytes +=
                static_cast<char>(pick % 3 == 0 ? pick >> 8 : interesting[(pick >> 8) % sizeof interesting]);
        }
        ReplayInBothModes(bytes, "stream " + std::to_string(stream));
    }
}

}  // namespace
