// The script fuzz target's seeds, run as the target runs them.
#include <filesystem>

#include "terminal/automation/automation_test_support.h"
#include "terminal/automation/script_fuzz_input_test_support.h"

namespace {

using ScriptFuzzSeeds = AutomationTest;

TEST_F(ScriptFuzzSeeds, EverySeedRunsToItsEndAndKeepsTheDecoderWhole) {
    const std::filesystem::path seeds = ZL_SOURCE_DIR "/terminal/automation/fuzz_seeds/script";
    int count                         = 0;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        const std::string bytes = FileBytes(entry.path());
        const std::string fault = RunScriptFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                     bytes.size(), (scratch / "F.ZLS").string());
        EXPECT_EQ("", fault) << entry.path();
        ++count;
    }
    EXPECT_GE(count, 5);
    EXPECT_TRUE(std::filesystem::exists(scratch / "audit.txt")) << "the dial seed reaches its AUDIT lines";
}

}  // namespace
