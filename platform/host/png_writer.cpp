// PNG output through libpng: a VideoFrame as 8-bit RGB, and the screenshot
// of what the adapter shows now (with or without a window).
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/host/display.h"
#include "platform/host/png.h"
#include "platform/video/video_state.h"

namespace {
struct PngErrorState {
    std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngErrorState*>(png_get_error_ptr(png));
    state->message = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// The part of writing that may long-jump back: no objects with destructors in here.
bool WriteRows(FILE* file, const VideoFrame& frame, png_bytep* rows, PngErrorState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state, OnPngError, OnPngWarning);
    if (png == nullptr) {
        state->message = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (state->message.empty()) state->message = "out of memory";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

bool WritePng(const std::string& path, const VideoFrame& frame, std::string* error) {
    if (frame.width == 0 || frame.height == 0 || frame.pixels.size() != size_t{frame.width} * frame.height) {
        *error = "no picture to write";
        return false;
    }
    std::vector<png_byte> bytes(size_t{frame.width} * frame.height * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        bytes[3 * i] = static_cast<png_byte>(frame.pixels[i] >> 16);
        bytes[3 * i + 1] = static_cast<png_byte>(frame.pixels[i] >> 8);
        bytes[3 * i + 2] = static_cast<png_byte>(frame.pixels[i]);
    }
    std::vector<png_bytep> rows(frame.height);
    for (uint32_t y = 0; y < frame.height; ++y) rows[y] = &bytes[size_t{y} * frame.width * 3];

    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = path + ": " + std::strerror(errno);
        return false;
    }
    PngErrorState state;
    bool written = WriteRows(file, frame, rows.data(), &state);
    if (std::fclose(file) != 0 && written) {
        written = false;
        state.message = std::strerror(errno);
    }
    if (!written) {
        std::remove(path.c_str());
        *error = path + ": " + state.message;
    }
    return written;
}

bool WriteScreenshotPng(const std::string& path, std::string* error) {
    VideoFrame frame;
    DrawVideoFrame(&frame);
    return WritePng(path, frame, error);
}
