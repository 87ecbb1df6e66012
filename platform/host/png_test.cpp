// PNG output: a frame written and read back pixel for pixel; failures reported.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/host/display.h"
#include "platform/host/png.h"
#include "platform/video/video_test_support.h"

namespace {
VideoFrame ReadPng(const std::string& path) {
    VideoFrame frame;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return frame;
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return frame;
    frame.width = image.width;
    frame.height = image.height;
    for (size_t i = 0; i + 2 < bytes.size(); i += 3)
        frame.pixels.push_back(uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
    return frame;
}

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("zl_png_test_") + name)).string();
}

TEST(Png, FrameRoundTrips) {
    VideoFrame frame;
    frame.width = 3;
    frame.height = 2;
    frame.pixels = {0xAA0000, 0x00AA00, 0x0000AA, 0xFFFFFF, 0x000000, 0x55FFFF};
    const std::string path = TempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, frame, &error)) << error;
    const VideoFrame back = ReadPng(path);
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
    frame.pixels = {0};
    error.clear();
    EXPECT_FALSE(WritePng("/nonexistent-directory/x.png", frame, &error));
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
    const VideoFrame shot = ReadPng(path);
    ASSERT_EQ(shot.width, 640u);
    ASSERT_EQ(shot.height, 350u);
    EXPECT_EQ(shot.pixels[0], 0xAA0000u);
    EXPECT_EQ(shot.pixels[1], 0x000000u);
    std::remove(path.c_str());
}
}  // namespace
