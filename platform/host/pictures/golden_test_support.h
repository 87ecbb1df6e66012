// Test support: a picture checked against its golden PNG, pixel for pixel. With
// ZL_UPDATE_GOLDEN=1 in the environment the golden file is written afresh
// instead (look at it before committing).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/host/pictures/png.h"

inline void ExpectGoldenPicture(const VideoFrame& frame, const std::string& golden) {
    std::string error;
    if (std::getenv("ZL_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(WritePng(golden, frame, &error)) << error;
        return;
    }
    VideoFrame expected;
    ASSERT_TRUE(ReadPng(golden, &expected, &error)) << error;
    ASSERT_EQ(frame.width, expected.width) << golden;
    ASSERT_EQ(frame.height, expected.height) << golden;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < frame.pixels.size(); ++i)
        if (frame.pixels[i] != expected.pixels[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << golden << ": first at x " << first % frame.width << ", y "
                             << first / frame.width;
}
