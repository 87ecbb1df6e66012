// The page menu fuzz target's seeds, replayed as a normal test.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "terminal/pages/page_menu_fuzz_run_test_support.h"
#include "terminal/pages/pages_test_support.h"

namespace {

using PageMenuFuzzSeeds = PagesTest;

TEST_F(PageMenuFuzzSeeds, KeepTheStoreAndTheDecoderSound) {
    const std::filesystem::path seeds = ZL_SOURCE_DIR "/terminal/pages/fuzz_seeds";
    int replayed                      = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        page_menu_fuzz::Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}

}  // namespace
