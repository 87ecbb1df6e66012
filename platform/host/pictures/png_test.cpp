// PNG files: a frame written and read back pixel for pixel; failures reported.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/host/display/display.h"
#include "platform/host/pictures/png.h"
#include "platform/video/video_test_support.h"

namespace {
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("zl_png_test_") + name)).string();
}

TEST(Png, FrameRoundTrips) {
    VideoFrame frame;
    frame.width            = 3;
    frame.height           = 2;
    frame.pixels           = {0xAA0000, 0x00AA00, 0x0000AA, 0xFFFFFF, 0x000000, 0x55FFFF};
    const std::string path = TempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, frame, &error)) << error;
    VideoFrame back;
    ASSERT_TRUE(ReadPng(path, &back, &error)) << error;
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.pixels, frame.pixels);
    std::remove(path.c_str());
}

TEST(Png, FailuresSayWhy) {
    VideoFrame frame;
    std::string error;
    EXPECT_FALSE(WritePng(TempPath("empty.png"), frame, &error));
    EXPECT_FALSE(error.empty());
    frame.width = frame.height = 1;
    frame.pixels               = {0};
    error.clear();
    EXPECT_FALSE(WritePng("/nonexistent-directory/x.png", frame, &error));
    EXPECT_NE(error.find("/nonexistent-directory/x.png"), std::string::npos);
    error.clear();
    EXPECT_FALSE(ReadPng("/nonexistent-directory/x.png", &frame, &error));
    EXPECT_NE(error.find("/nonexistent-directory/x.png"), std::string::npos);
}

TEST(Png, ScreenshotShowsTheModeWithoutTakingARedraw) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    VideoCall(0x1000, 0x0401);
    SetPlaneByte(0, 0, 0x80);
    ASSERT_TRUE(VideoFrameChanged());
    const std::string path = TempPath("shot.png");
    std::string error;
    ASSERT_TRUE(WriteScreenshotPng(path, &error)) << error;
    EXPECT_TRUE(VideoFrameChanged()) << "the window still has to redraw";
    VideoFrame shot;
    ASSERT_TRUE(ReadPng(path, &shot, &error)) << error;
    ASSERT_EQ(shot.width, 640u);
    ASSERT_EQ(shot.height, 350u);
    EXPECT_EQ(shot.pixels[0], 0xAA0000u);
    EXPECT_EQ(shot.pixels[1], 0x000000u);
    std::remove(path.c_str());
}
}  // namespace
