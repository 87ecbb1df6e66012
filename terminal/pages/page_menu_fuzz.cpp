// libFuzzer target: a page file loaded into the page menu and random keys on
// its pages (see page_menu_fuzz_run_test_support.h). Aborts when the store or the decoder
// is left unsound.
#include <cstdlib>
#include <filesystem>

#include "platform/machine.h"
#include "terminal/pages/page_menu_fuzz_run_test_support.h"

// Refused keys beep; the real beep waits 200 ms, which would starve the
// fuzzer, so this target only counts them.
static unsigned beeps = 0;
void Beep() { ++beeps; }

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Page files go to a scratch directory; only the target's own key pushes are keys.
    char pattern[] = "/tmp/zl_page_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    std::filesystem::current_path(pattern);
    MachineProfile profile;
    for (std::string& com : profile.com) com.clear();
    profile.output  = DisplayOutput::kWindow;  // never opened
    profile.printer = "";
    MachineStart(profile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    page_menu_fuzz::Run(data, size);
    return 0;
}
