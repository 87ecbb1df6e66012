// The title and help pages as a person sees them, in every video mode, against
// the golden pictures in tests/golden. Set ZL_UPDATE_GOLDEN=1 to write the
// pictures afresh, then look at them before committing.
#include <gtest/gtest.h>

#include <string>

#include "platform/host/pictures/golden_test_support.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "terminal/display/decoder.h"
#include "terminal/display/mode_machine.h"
#include "terminal/shell/help_page.h"
#include "terminal/shell/title_page.h"

namespace {

constexpr VideoMode kModes[] = {HERC, CGAHR, CGA, PLAN, EGA};

// The page drawn in the mode on its own adapter, as after start-up.
VideoFrame Drawn(VideoMode mode, void (*draw)()) {
    StartMachineInMode(mode);
    draw();
    VideoFrame frame;
    PresentVideoFrame(&frame);
    MachineStop();
    return frame;
}

void CompareWithGolden(const char* page, void (*draw)()) {
    for (VideoMode mode : kModes) {
        SCOPED_TRACE(ModeName(mode));
        ExpectGoldenPicture(Drawn(mode, draw), std::string(ZL_SOURCE_DIR) + "/tests/golden/" + page + "_" +
                                                   ModeName(mode) + ".png");
    }
}

TEST(GoldenPages, TitlePageInEveryMode) { CompareWithGolden("title", ShowTitlePage); }

TEST(GoldenPages, HelpPageInEveryMode) {
    CompareWithGolden("help", [] {
        PutChar(0x0C);
        DrawHelpPage();
    });
}

}  // namespace
