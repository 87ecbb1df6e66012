#include "tools/pagerender/render.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/machine.h"
#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"
#include "terminal/display/mode_machine.h"

namespace {

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char c = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

bool ParseVideoModeName(std::string_view name, VideoMode* mode) {
    for (int m = HERC; m <= EGA; ++m)
        if (SameLetters(name, ModeName(static_cast<VideoMode>(m)))) {
            *mode = static_cast<VideoMode>(m);
            return true;
        }
    return false;
}

void StartRendering(VideoMode mode) {
    StartMachineInMode(mode);
    PutChar(0x0C);
}

void FinishRendering() { MachineStop(); }

void RenderStream(std::string_view bytes) {
    for (char c : bytes) PutChar(static_cast<uint8_t>(c));
}

// Taken off directly: a DC4 after a lone ESC would arrive as ESC DC4 and do nothing.
void HideCursor() {
    if (!decoder.cursorVisible) return;
    ToggleCursor();
    decoder.cursorVisible = false;
}

VideoFrame RenderedFrame() {
    VideoFrame frame;
    PresentVideoFrame(&frame);
    return frame;
}

VideoFrame FourByThree(const VideoFrame& frame) {
    VideoFrame out;
    if (frame.width == 0 || frame.height == 0) return out;
    // At least 640 pixels wide, the source width times a whole number, so columns stay even.
    const uint32_t factor = (640 + frame.width - 1) / frame.width;
    out.width             = frame.width * factor;
    out.height            = out.width * 3 / 4;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (uint32_t y = 0; y < out.height; ++y) {
        const uint32_t sourceY = y * frame.height / out.height;
        for (uint32_t x = 0; x < out.width; ++x)
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                frame.pixels[static_cast<size_t>(sourceY) * frame.width + x / factor];
    }
    return out;
}

std::string DumpPage(const PageImage& page) {
    std::string text;
    text.reserve(kPageRows * (2 * kPageColumns + 1));
    for (int row = 1; row <= kPageRows; ++row) {
        for (int column = 1; column <= kPageColumns; ++column) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", page.cells[PageIndex(row, column)]);
            text += hex;
        }
        text += '\n';
    }
    return text;
}

bool SplitPageFile(const std::vector<uint8_t>& bytes, std::vector<PageImage>* pages, std::string* error) {
    if (bytes.empty() || bytes.size() % kPageBytes != 0) {
        *error = "a page file holds whole pages of 960 bytes, this one has " + std::to_string(bytes.size()) +
                 " bytes";
        return false;
    }
    pages->resize(bytes.size() / kPageBytes);
    for (size_t i = 0; i < pages->size(); ++i)
        std::memcpy((*pages)[i].cells, &bytes[i * kPageBytes], kPageBytes);
    return true;
}

std::string NumberedPictureName(const std::string& output, int n) {
    std::string stem = output;
    if (stem.size() >= 4 && SameLetters(std::string_view(stem).substr(stem.size() - 4), ".PNG"))
        stem.resize(stem.size() - 4);
    char number[16];
    std::snprintf(number, sizeof number, "-%03d.png", n);
    return stem + number;
}

// More than any capture or page file holds; a bigger input (or /dev/zero) is refused.
constexpr size_t kLargestInput = 16u << 20;

bool ReadToolInput(const std::string& name, std::vector<uint8_t>* bytes, std::string* error) {
    std::FILE* file = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
    if (file == nullptr) {
        *error = "cannot read '" + name + "': " + std::strerror(errno);
        return false;
    }
    bytes->clear();
    uint8_t chunk[1 << 16];
    size_t got = 0;
    while (bytes->size() <= kLargestInput && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    if (file != stdin) std::fclose(file);
    if (failed) {
        *error = "cannot read '" + name + "'";
        return false;
    }
    if (bytes->size() > kLargestInput) {
        *error = "'" + name + "' is larger than " + std::to_string(kLargestInput >> 20) + " MB";
        return false;
    }
    return true;
}
