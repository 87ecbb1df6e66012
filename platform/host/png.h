// PNG files of what a monitor shows, and stored pictures to compare it with.
#pragma once
#include <string>

#include "platform/video.h"

// Writes the frame as an 8-bit RGB PNG at its own resolution; false with a
// message on failure (the file is then removed).
bool WritePng(const std::string& path, const VideoFrame& frame, std::string* error);
// Reads a PNG of any kind as RGB pixels; false with a message on failure.
bool ReadPng(const std::string& path, VideoFrame* frame, std::string* error);
