// libFuzzer target: any bytes as a script, run against a far end that sends
// the rest of the input and echoes what it is sent. Aborts when the decoder's
// invariants break; the sanitizers catch the rest. Runs in a scratch
// directory, where AUDIT lines write: give the corpus as an absolute path,
//   build-fuzz/terminal/script_fuzz -max_len=4096 $PWD/terminal/automation/fuzz_seeds/script
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "terminal/automation/script_fuzz_input_test_support.h"

// A beep (a logfile that fails) waits 200 ms, which would starve the fuzzer.
void Beep() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path scratch = [] {
        auto path = std::filesystem::temp_directory_path() / ("zl-script-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        std::filesystem::current_path(path);
        return path;
    }();
    const std::string fault = RunScriptFuzzInput(data, size, (scratch / "F.ZLS").string());
    if (!fault.empty()) {
        std::fprintf(stderr, "script run broke a decoder invariant: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
