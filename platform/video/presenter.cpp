// The monitor: turns the adapter's mode, registers and display memory into
// RGB pixels at the mode's own resolution, as the monitor of that card shows
// them. Hercules and MDA on a green monochrome monitor, CGA and Plantronics
// in the 16 RGBI colours, EGA through its 16 palette registers in the 64
// rgbRGB colours (or in monochrome on a monochrome monitor).
#include <algorithm>
#include <array>
#include <vector>

#include "platform/memory.h"
#include "platform/video.h"
#include "platform/video/video_state.h"

const uint32_t kRgbiColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Bits 2/5 red, 1/4 green, 0/3 blue: the primary bit gives 2/3, the secondary 1/3.
uint32_t EgaColour(uint8_t rgbRGB) {
    auto level = [rgbRGB](int primary, int secondary) {
        return static_cast<uint32_t>(((rgbRGB >> primary & 1) ? 0xAA : 0) +
                                     ((rgbRGB >> secondary & 1) ? 0x55 : 0));
    };
    return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

namespace {
// The green phosphor of a monochrome monitor.
constexpr uint32_t kMonoNormal = 0x33CC33;
constexpr uint32_t kMonoBright = 0x66FF66;
constexpr uint32_t kMonoDim    = 0x1A661A;

struct Presenter {
    uint64_t presentedWrites  = ~0ull;
    uint64_t presentedChanges = ~0ull;
} presenter = {};

// For each byte, its 8 pixels as 8 nibbles (pixel 0, the top bit, in the lowest nibble),
// each nibble 0 or 1: planes are ORed in at their bit.
const std::array<uint32_t, 256> kSpreadBits = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < 256; ++byte)
        for (uint32_t pixel = 0; pixel < 8; ++pixel)
            if (byte >> (7 - pixel) & 1) table[byte] |= 1u << (4 * pixel);
    return table;
}();

void Resize(VideoFrame* frame, uint32_t width, uint32_t height) {
    frame->width  = width;
    frame->height = height;
    frame->pixels.resize(static_cast<size_t>(width) * height);
}

void Blank(VideoFrame* frame, uint32_t width, uint32_t height, uint32_t colour) {
    Resize(frame, width, height);
    std::fill(frame->pixels.begin(), frame->pixels.end(), colour);
}

// One bit per pixel, lines at the given offsets in a buffer.
template <typename LineOffset>
void PresentOneBit(VideoFrame* frame, const uint8_t* memory, uint32_t memoryMask, uint32_t width,
                   uint32_t height, uint32_t off, uint32_t on, LineOffset lineOffset) {
    Resize(frame, width, height);
    uint32_t* out             = frame->pixels.data();
    const uint32_t colours[2] = {off, on};
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t line = lineOffset(y);
        for (uint32_t x = 0; x < width / 8; ++x) {
            const uint8_t byte = memory[(line + x) & memoryMask];
            for (int bit = 7; bit >= 0; --bit) *out++ = colours[byte >> bit & 1];
        }
    }
}

uint32_t CgaLine(uint32_t y) { return (y & 1) * 0x2000 + (y >> 1) * 80; }

// 320x200 in four colours: colour 0 is the background of the colour select
// register, 1..3 the palette (bit 5), brightened by bit 4; the black-and-white
// bit of the mode control gives the third palette (cyan, red, white).
void PresentCga320(VideoFrame* frame, const uint8_t* memory, uint32_t memoryMask, uint8_t select,
                   bool blackAndWhite) {
    const uint8_t intensity = (select & 0x10) ? 8 : 0;
    uint8_t entries[4]      = {static_cast<uint8_t>(select & 0x0F), 2, 4, 6};
    if (blackAndWhite) {
        entries[1] = 3, entries[2] = 4, entries[3] = 7;
    } else if (select & 0x20) {
        entries[1] = 3, entries[2] = 5, entries[3] = 7;
    }
    uint32_t colours[4];
    colours[0] = kRgbiColours[entries[0]];
    for (int i = 1; i < 4; ++i) colours[i] = kRgbiColours[entries[i] | intensity];
    Resize(frame, 320, 200);
    uint32_t* out = frame->pixels.data();
    for (uint32_t y = 0; y < 200; ++y) {
        const uint32_t line = CgaLine(y);
        for (uint32_t x = 0; x < 80; ++x) {
            const uint8_t byte = memory[(line + x) & memoryMask];
            for (int shift = 6; shift >= 0; shift -= 2) *out++ = colours[byte >> shift & 3];
        }
    }
}

// 320x200 in sixteen colours from two planes (see plantronics.cpp for the bits).
void PresentPlantronics(VideoFrame* frame) {
    const uint8_t* plane0 = video.memory.data();
    const uint8_t* plane1 = video.memory.data() + 0x4000;
    Resize(frame, 320, 200);
    uint32_t* out = frame->pixels.data();
    for (uint32_t y = 0; y < 200; ++y) {
        const uint32_t line = CgaLine(y);
        for (uint32_t x = 0; x < 80; ++x) {
            const uint8_t low  = plane0[(line + x) & 0x3FFF];
            const uint8_t high = plane1[(line + x) & 0x3FFF];
            for (int shift = 6; shift >= 0; shift -= 2) {
                const uint32_t red = low >> (shift + 1) & 1, green = low >> shift & 1;
                const uint32_t blue = high >> (shift + 1) & 1, intensity = high >> shift & 1;
                *out++ = kRgbiColours[intensity << 3 | red << 2 | green << 1 | blue];
            }
        }
    }
}

// Text: each cell's background, and for a visible character its foreground
// as a block in the cell's middle (the window is closed in text mode; this
// shows where text stands in a screenshot).
void PresentText(VideoFrame* frame, const uint8_t* memory, uint32_t memoryMask, bool monochrome) {
    constexpr uint32_t kCellWidth = 9, kCellHeight = 16;
    Resize(frame, 80 * kCellWidth, 25 * kCellHeight);
    const uint16_t columns   = std::clamp<uint16_t>(PeekWord(kBiosDataSegment, 0x004A), 40, 80);
    const uint32_t cellWidth = 720 / columns;
    for (uint32_t row = 0; row < 25; ++row) {
        for (uint32_t column = 0; column < columns; ++column) {
            const uint32_t at       = (row * columns + column) * 2;
            const uint8_t character = memory[at & memoryMask];
            const uint8_t attribute = memory[(at + 1) & memoryMask];
            uint32_t foreground, background;
            if (monochrome) {
                background = (attribute & 0x77) == 0x70 ? kMonoNormal : 0;
                foreground = (attribute & 0x77) == 0x70 ? 0 : (attribute & 0x08) ? kMonoBright : kMonoNormal;
                if ((attribute & 0x77) == 0) foreground = 0;
            } else {
                background = kRgbiColours[attribute >> 4 & 7];
                foreground = kRgbiColours[attribute & 0x0F];
            }
            const bool visible = character != 0x00 && character != 0x20 && character != 0xFF;
            for (uint32_t y = 0; y < kCellHeight; ++y) {
                uint32_t* out = &frame->pixels[(row * kCellHeight + y) * frame->width + column * cellWidth];
                for (uint32_t x = 0; x < cellWidth; ++x) {
                    const bool ink = visible && y >= 3 && y < 13 && x >= 1 && x + 2 < cellWidth;
                    out[x]         = ink ? foreground : background;
                }
            }
        }
    }
}

void PresentMonochromeCard(VideoFrame* frame) {
    const bool enabled = (video.modeControl & 0x08) != 0;
    if (video.adapter == VideoAdapter::kHercules && (video.modeControl & 0x02)) {
        if (!enabled) return Blank(frame, 720, 350, 0);
        // Page 0 or 1; four interleaved banks of 8 KB, 90 bytes a line.
        const uint32_t page = (video.modeControl & 0x80) ? 0x8000 : 0;
        PresentOneBit(frame, video.memory.data(), 0xFFFF, 720, 350, 0, kMonoBright,
                      [page](uint32_t y) { return page + (y & 3) * 0x2000 + (y >> 2) * 90; });
        return;
    }
    if (!enabled) return Blank(frame, 720, 400, 0);
    PresentText(frame, video.memory.data(), static_cast<uint32_t>(video.memory.size() - 1), true);
}

void PresentColourCard(VideoFrame* frame) {
    const uint8_t control = video.modeControl;
    const bool enabled    = (control & 0x08) != 0;
    const uint8_t* memory = video.memory.data();
    if ((control & 0x02) == 0) {
        if (!enabled) return Blank(frame, 720, 400, 0);
        return PresentText(frame, memory, 0x3FFF, false);
    }
    if (control & 0x10) {
        if (!enabled) return Blank(frame, 640, 200, 0);
        PresentOneBit(frame, memory, 0x3FFF, 640, 200, 0, kRgbiColours[video.colourSelect & 0x0F], CgaLine);
        return;
    }
    if (!enabled) return Blank(frame, 320, 200, 0);
    if (video.adapter == VideoAdapter::kPlantronics && (video.plantronicsControl & 0x10))
        return PresentPlantronics(frame);
    PresentCga320(frame, memory, 0x3FFF, video.colourSelect, (control & 0x04) != 0);
}

uint32_t MonochromeFromPalette(uint8_t value) {
    // A monochrome monitor takes the video bit (3) and the intensity bit (4).
    const bool on = value & 0x08, intense = value & 0x10;
    return on ? (intense ? kMonoBright : kMonoNormal) : (intense ? kMonoDim : 0);
}

// The display memory words behind each scan line of the one frame that the
// window keeps (PresentVideoFrameChanges), so that only lines whose words
// changed are drawn again; valid while the mode, start, mask and colours stay.
struct PlanarLines {
    bool valid              = false;
    const VideoFrame* frame = nullptr;
    uint32_t width = 0, height = 0, start = 0, mask = 0;
    uint32_t colours[16] = {};
    std::vector<uint32_t> words;  // bytesPerLine words a line, as last drawn
};
PlanarLines planarLines;

// The lines drawn again (all of them without lines, or when they do not fit).
struct LinesDrawn {
    int first = 0, last = -1;
};

LinesDrawn PresentPlanar(VideoFrame* frame, PlanarLines* lines) {
    const EgaRegisters& ega = video.ega;
    const uint8_t mode      = video.biosMode;
    const uint32_t width    = mode == 0x0D ? 320 : 640;
    const uint32_t height   = mode == 0x0D || mode == 0x0E ? 200 : 350;
    const bool lines200     = height == 200;
    uint32_t colours[16];
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t value = ega.attribute[i & ega.attribute[kAttrPlaneEnable] & 0x0F];
        if (video.monochromeMonitor) colours[i] = MonochromeFromPalette(value);
        else if (lines200)  // a 200-line monitor reads the palette as IRGB, bit 4 the intensity
            colours[i] = kRgbiColours[(value & 7) | (value >> 1 & 8)];
        else colours[i] = EgaColour(value);
    }
    const LinesDrawn all{0, static_cast<int>(height) - 1};
    if ((ega.attributeIndex & 0x20) == 0) {
        // While the palette is being loaded the screen shows the overscan colour.
        if (lines) lines->valid = false;
        Blank(frame, width, height, video.monochromeMonitor ? 0 : EgaColour(ega.attribute[0x11]));
        return all;
    }
    const uint32_t start        = static_cast<uint32_t>(video.crtc.value[0x0C] << 8 | video.crtc.value[0x0D]);
    const uint32_t bytesPerLine = width / 8;
    const uint32_t mask         = video.planeOffsetMask;
    const bool incremental      = lines && lines->valid && lines->frame == frame && lines->width == width &&
                             lines->height == height && lines->start == start && lines->mask == mask &&
                             std::equal(colours, colours + 16, lines->colours) && frame->width == width &&
                             frame->height == height &&
                             frame->pixels.size() == static_cast<size_t>(width) * height;
    Resize(frame, width, height);
    if (lines && !incremental) {
        *lines = PlanarLines{true, frame, width, height, start, mask, {}, {}};
        std::copy(colours, colours + 16, lines->colours);
        lines->words.assign(static_cast<size_t>(bytesPerLine) * height, 0);
    }
    LinesDrawn drawn;
    const uint32_t* planes = video.planes.data();
    for (uint32_t y = 0; y < height; ++y) {
        uint32_t at = start + y * bytesPerLine;
        if (lines) {
            uint32_t* kept = lines->words.data() + static_cast<size_t>(y) * bytesPerLine;
            bool same      = incremental;
            for (uint32_t x = 0; x < bytesPerLine; ++x) {
                const uint32_t word = planes[(at + x) & mask];
                same                = same && kept[x] == word;
                kept[x]             = word;
            }
            if (same) continue;
        }
        if (drawn.last < 0) drawn.first = static_cast<int>(y);
        drawn.last    = static_cast<int>(y);
        uint32_t* out = frame->pixels.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < bytesPerLine; ++x, ++at) {
            const uint32_t word    = planes[at & mask];
            const uint32_t nibbles = kSpreadBits[word & 0xFF] | kSpreadBits[word >> 8 & 0xFF] << 1 |
                                     kSpreadBits[word >> 16 & 0xFF] << 2 | kSpreadBits[word >> 24] << 3;
            for (int pixel = 0; pixel < 8; ++pixel) *out++ = colours[nibbles >> (4 * pixel) & 0x0F];
        }
    }
    return drawn;
}

bool PlanarShown() {
    const uint8_t misc = video.ega.graphics[kGcMisc];
    return (video.adapter == VideoAdapter::kEga || video.adapter == VideoAdapter::kVga) && (misc & 0x01) &&
           (misc >> 2 & 3) < 2;
}

void PresentEgaCard(VideoFrame* frame) {
    const uint8_t misc    = video.ega.graphics[kGcMisc];
    const bool graphics   = misc & 0x01;
    const bool planar     = (misc >> 2 & 3) < 2;
    const uint8_t* memory = video.memory.data();
    if (graphics && planar) {
        PresentPlanar(frame, nullptr);
        return;
    }
    if (graphics && video.biosMode == 6) {
        PresentOneBit(frame, memory, 0x7FFF, 640, 200, 0, kRgbiColours[video.colourSelect & 0x0F], CgaLine);
        return;
    }
    if (graphics) return PresentCga320(frame, memory, 0x7FFF, video.colourSelect, video.biosMode == 5);
    PresentText(frame, memory, 0x7FFF, video.monochromeMonitor);
}
}  // namespace

bool VideoFrameChanged() {
    return displayWriteCount != presenter.presentedWrites ||
           video.registerChanges != presenter.presentedChanges;
}

void PresentVideoFrame(VideoFrame* frame) {
    presenter.presentedWrites  = displayWriteCount;
    presenter.presentedChanges = video.registerChanges;
    DrawVideoFrame(frame);
}

void PresentVideoFrameChanges(VideoFrame* frame, int* first, int* last) {
    presenter.presentedWrites  = displayWriteCount;
    presenter.presentedChanges = video.registerChanges;
    LinesDrawn drawn;
    if (PlanarShown()) {
        drawn = PresentPlanar(frame, &planarLines);
    } else {
        planarLines.valid = false;
        DrawVideoFrame(frame);
        drawn = LinesDrawn{0, static_cast<int>(frame->height) - 1};
    }
    *first = drawn.first;
    *last  = drawn.last;
}

void DrawVideoFrame(VideoFrame* frame) {
    switch (video.adapter) {
    case VideoAdapter::kMda:
    case VideoAdapter::kHercules: PresentMonochromeCard(frame); break;
    case VideoAdapter::kCga:
    case VideoAdapter::kPlantronics:
    case VideoAdapter::kMcga:
    case VideoAdapter::kOther: PresentColourCard(frame); break;
    case VideoAdapter::kEga:
    case VideoAdapter::kVga: PresentEgaCard(frame); break;
    }
}
