// The title and help pages as a person sees them, in every video mode, against
// the golden pictures in tests/golden. Set ZL_UPDATE_GOLDEN=1 to write the
// pictures afresh, then look at them before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/png.h"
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
    const bool update = std::getenv("ZL_UPDATE_GOLDEN") != nullptr;
    for (VideoMode mode : kModes) {
        SCOPED_TRACE(ModeName(mode));
        const VideoFrame frame = Drawn(mode, draw);
        const std::string golden =
            std::string(ZL_SOURCE_DIR) + "/tests/golden/" + page + "_" + ModeName(mode) + ".png";
        if (update) {
            std::string error;
            ASSERT_TRUE(WritePng(golden, frame, &error)) << error;
            continue;
        }
        VideoFrame expected;
        std::string error;
        ASSERT_TRUE(ReadPng(golden, &expected, &error)) << error;
        ASSERT_EQ(expected.width, frame.width);
        ASSERT_EQ(expected.height, frame.height);
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < frame.pixels.size(); ++i) {
            if (frame.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
        }
        EXPECT_EQ(0u, differing) << "first at x " << first % frame.width << ", y " << first / frame.width;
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
