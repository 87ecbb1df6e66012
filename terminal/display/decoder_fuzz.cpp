// libFuzzer target: any bytes through PutChar, in colour with the 14-line
// cell and in black-and-white with the 8-line cell. Aborts when the cursor
// leaves the page, a control byte is stored or a drawing call falls outside.
// Then the same bytes on the emulated adapter of a video mode (the five modes
// in turn, a few hundred inputs each): aborts when the screen does not show
// the page the bytes left.
#include <cstdio>
#include <cstdlib>

#include "terminal/common/settings.h"
#include "terminal/display/decoder_invariants_test_support.h"
#include "terminal/display/mode_machine.h"
#include "terminal/display/screen_check_test_support.h"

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

// Starting the Hercules mode waits 100 ms, so the machine changes mode only
// every so many inputs.
constexpr unsigned kInputsPerMode = 256;
unsigned inputs                   = 0;
int machineMode                   = -1;

void CheckScreen(const uint8_t* data, size_t size) {
    const int mode = static_cast<int>(inputs++ / kInputsPerMode % 5);
    if (mode != machineMode) {
        if (machineMode >= 0) MachineStop();
        StartMachineInMode(static_cast<VideoMode>(mode));
        machineMode = mode;
    }
    SetUpDisplayTables();  // the checking run above replaced the drawing table
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool blackAndWhite = size > 0 && data[0] % 7 == 0;
    const std::string fault  = ScreenFault(bytes, blackAndWhite);
    if (fault.empty()) return;
    std::fprintf(stderr, "in %s the screen does not show the page: %s\nshortest stream: %s\n",
                 ModeName(static_cast<VideoMode>(mode)), fault.c_str(),
                 Hex(ShrinkFailingStream(std::string(bytes), blackAndWhite)).c_str());
    std::abort();
}

}  // namespace

// A refused CAN beeps; the real beep waits 200 ms, which would starve the
// fuzzer, so this target only counts them.
static unsigned beeps = 0;
void Beep() { ++beeps; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run(data, size, false, 14);
    Run(data, size, true, 8);
    CheckScreen(data, size);
    return 0;
}
