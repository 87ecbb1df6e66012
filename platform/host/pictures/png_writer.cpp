// PNG output through libpng: a VideoFrame as 8-bit RGB, and the screenshot
// of what the adapter shows now (with or without a window).
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "platform/host/display/window_picture.h"
#include "platform/host/files/safe_file.h"
#include "platform/host/pictures/png.h"
#include "platform/video/video_state.h"

namespace {
struct PngErrorState {
    std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* state    = static_cast<PngErrorState*>(png_get_error_ptr(png));
    state->message = message;
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// The part of encoding that may long-jump back: no objects with destructors in here.
bool EncodeRows(std::string* out, const VideoFrame& frame, png_bytep* rows, PngErrorState* state) {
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
    png_set_write_fn(png, out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The frame as the bytes of an 8-bit RGB PNG file.
bool EncodePng(const VideoFrame& frame, std::string* out, std::string* error) {
    if (frame.width == 0 || frame.height == 0 || frame.pixels.size() != size_t{frame.width} * frame.height) {
        *error = "no picture to write";
        return false;
    }
    std::vector<png_byte> bytes(size_t{frame.width} * frame.height * 3);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        bytes[3 * i]     = static_cast<png_byte>(frame.pixels[i] >> 16);
        bytes[3 * i + 1] = static_cast<png_byte>(frame.pixels[i] >> 8);
        bytes[3 * i + 2] = static_cast<png_byte>(frame.pixels[i]);
    }
    std::vector<png_bytep> rows(frame.height);
    for (uint32_t y = 0; y < frame.height; ++y) rows[y] = &bytes[size_t{y} * frame.width * 3];
    PngErrorState state;
    if (EncodeRows(out, frame, rows.data(), &state)) return true;
    *error = state.message;
    return false;
}
}  // namespace

bool WritePng(const std::string& path, const VideoFrame& frame, std::string* error) {
    std::string bytes;
    if (!EncodePng(frame, &bytes, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return WriteWholeFile(path, bytes, error);
}

bool WriteNewPng(const std::string& path, const VideoFrame& frame, std::string* written, std::string* error) {
    std::string bytes;
    if (!EncodePng(frame, &bytes, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return WriteNewFile(path, bytes, written, error);
}

bool WriteScreenshotPng(const std::string& path, std::string* error) {
    VideoFrame frame;
    DrawVideoFrame(&frame);
    return WritePng(path, frame, error);
}

bool WriteNewScreenshotPng(const std::string& path, bool fourByThree, std::string* written,
                           std::string* error) {
    VideoFrame frame;
    DrawVideoFrame(&frame);
    return WriteNewPng(path, fourByThree ? FourByThreePicture(frame) : frame, written, error);
}
