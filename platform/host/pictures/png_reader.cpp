// PNG input through libpng's simplified reader: any PNG as RGB pixels, for
// comparing what a monitor shows with a stored picture.
#include <png.h>

#include <vector>

#include "platform/host/pictures/png.h"

bool ReadPng(const std::string& path, VideoFrame* frame, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    frame->width  = image.width;
    frame->height = image.height;
    frame->pixels.resize(size_t{image.width} * image.height);
    for (size_t i = 0; i < frame->pixels.size(); ++i)
        frame->pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    return true;
}
