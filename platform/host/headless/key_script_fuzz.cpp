// libFuzzer target: any bytes as a key script (a [headless] keys value or an
// @file). Aborts when a parsed script holds a step that its text cannot have
// given: a shot without a name, or more steps than bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/headless/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<KeyScriptStep> steps;
    std::string error;
    if (!ParseKeyScript(text, &steps, &error)) {
        if (error.empty()) {
            std::fprintf(stderr, "a refused script without a reason\n");
            std::abort();
        }
        return 0;
    }
    if (steps.size() > size) std::abort();
    for (const KeyScriptStep& step : steps)
        if (step.kind == KeyScriptStep::Kind::kShot && step.file.empty()) std::abort();
    return 0;
}
