// libFuzzer target: any bytes through PutChar, in colour with the 14-line
// cell and in black-and-white with the 8-line cell. Aborts when the cursor
// leaves the page, a control byte is stored or a drawing call falls outside.
#include <cstdio>
#include <cstdlib>

#include "terminal/common/settings.h"
#include "terminal/display/decoder_invariants.h"

namespace {

void Check(const std::string& fault) {
    if (fault.empty()) return;
    std::fprintf(stderr, "decoder invariant broken: %s\n", fault.c_str());
    std::abort();
}

void Run(const uint8_t* data, size_t size, bool blackAndWhite, int16_t height) {
    ResetDecoder();
    settings.blackAndWhite = blackAndWhite;
    cellHeight             = height;
    InstallCheckingDrawOps();
    for (size_t i = 0; i < size; ++i) {
        PutChar(data[i]);
        Check(DecoderStateFault());
        Check(drawFault);
        if (i % 64 == 63) Check(PageFault());
    }
    Check(PageFault());
}

}  // namespace

// A refused CAN beeps; the real beep waits 200 ms, which would starve the
// fuzzer, so this target only counts them.
static unsigned beeps = 0;
void Beep() { ++beeps; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size, false, 14);
    Run(data, size, true, 8);
    return 0;
}
