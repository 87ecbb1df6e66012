// The picture of a printed sheet. Ink is laid down strike by strike as the
// share of light the paper still gives back at each picture dot: a dot
// takes away a share over its round face, two dots over one place darken it
// further, as ink on ink does. The sheet's dots are 1/240 inch across and
// 1/216 inch down, so a round dot is a little wider than tall in them.
// Every unevenness (the ribbon's, each pin's) comes from a hash of where
// the strike landed, never from a random source.
#include "platform/host/printer/paper_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kPaper  = 0xFBFBF8;  // paper-white
constexpr uint32_t kInk    = 0x1C1C24;  // a black ribbon's ink
constexpr uint32_t kBehind = 0x9A9A9A;  // what shows through a tractor hole and past a torn edge
constexpr uint32_t kCut    = 0xCDCDC8;  // a perforation's cuts

// A dot is the pin's face, 1/72 inch, widened a little by the ink that
// spreads into the paper: the pins' dots overlap down a column.
constexpr double kDotAcross = 1.0 / 72 * 1.15;  // inches
constexpr double kRadiusX   = kDotAcross / 2 * kPaperDotsPerInchX;
constexpr double kRadiusY   = kDotAcross / 2 * kPaperDotsPerInchY;
constexpr double kRadius    = (kRadiusX + kRadiusY) / 2;
constexpr double kStrength  = 0.96;  // the share of light a fresh ribbon's dot takes at its middle
constexpr double kPinWobble = 0.15;  // a pin lands up to this far (in sheet dots) off its place

// Tractor holes: 5/32 inch across, every half inch from a quarter inch below the fold.
constexpr double kHoleRadiusX = 5.0 / 64 * kPaperDotsPerInchX;
constexpr double kHoleRadiusY = 5.0 / 64 * kPaperDotsPerInchY;
constexpr int kHolePitch      = kPaperDotsPerInchY / 2;
// Perforation: cuts of about a millimetre with narrow ties between.
constexpr int kCutLength = 9, kTieLength = 3;
constexpr int kTearDepth = 4;  // how far a torn edge frays into the paper
// Shades of ink a picture dot may take: more could not be told apart, and
// fewer keep the pictures small.
constexpr int kInkShades = 16;

uint32_t Hash(uint32_t x, uint32_t y, uint32_t salt) {
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ salt * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// 0..1 from a hash.
double Unit(uint32_t h) { return (h & 0xFFFFFF) / double(0xFFFFFF); }

// Smooth noise 0..1 over the paper, one value a cell, eased in between.
double SmoothNoise(double x, double y, uint32_t salt) {
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix   = static_cast<uint32_t>(static_cast<int64_t>(fx)),
               iy   = static_cast<uint32_t>(static_cast<int64_t>(fy));
    auto ease       = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = ease(x - fx), ty = ease(y - fy);
    const double top    = Unit(Hash(ix, iy, salt)) * (1 - tx) + Unit(Hash(ix + 1, iy, salt)) * tx;
    const double bottom = Unit(Hash(ix, iy + 1, salt)) * (1 - tx) + Unit(Hash(ix + 1, iy + 1, salt)) * tx;
    return top * (1 - ty) + bottom * ty;
}

// How much ink the ribbon gives where a pin strikes: it wears and fills
// unevenly along its length and across the lines, by a few percent.
double Ribbon(int x, int y) {
    const double along = SmoothNoise(x / (1.3 * kPaperDotsPerInchX), y / (0.4 * kPaperDotsPerInchY), 1);
    const double down  = SmoothNoise(0.5, y / (2.5 * kPaperDotsPerInchY), 2);
    return 0.88 + 0.07 * along + 0.05 * down;
}

struct Light {
    int width = 0, height = 0;
    std::vector<float> left;  // the share of light the paper gives back, 1 where no ink is
};

void Strike(Light* light, int x, int y, int count) {
    const uint32_t h      = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 3);
    const double cx       = x + kStrikeCellWidth / 2.0 + (Unit(h) - 0.5) * 2 * kPinWobble;
    const double cy       = y + kStrikeCellHeight / 2.0 + (Unit(h >> 8) - 0.5) * 2 * kPinWobble;
    const double once     = std::min(1.0, kStrength * Ribbon(x, y) * (0.95 + 0.1 * Unit(Hash(x, y, 4))));
    const double strength = 1 - std::pow(1 - once, count);
    const int left        = std::max(0, static_cast<int>(std::floor(cx - kRadiusX - 1)));
    const int right       = std::min(light->width - 1, static_cast<int>(std::ceil(cx + kRadiusX + 1)));
    const int top         = std::max(0, static_cast<int>(std::floor(cy - kRadiusY - 1)));
    const int bottom      = std::min(light->height - 1, static_cast<int>(std::ceil(cy + kRadiusY + 1)));
    for (int py = top; py <= bottom; ++py) {
        for (int px = left; px <= right; ++px) {
            const double dx = (px + 0.5 - cx) / kRadiusX, dy = (py + 0.5 - cy) / kRadiusY;
            const double d = std::sqrt(dx * dx + dy * dy);  // 1 on the rim
            // The share of this picture dot inside the rim, and more ink in the middle than at the rim.
            const double cover = std::clamp((1 - d) * kRadius + 0.5, 0.0, 1.0);
            const double ink   = strength * cover * (0.85 + 0.15 * std::max(0.0, 1 - d * d));
            light->left[size_t(py) * light->width + px] *= static_cast<float>(1 - ink);
        }
    }
}

uint32_t Mix(uint32_t dark, uint32_t bright, double share) {
    uint32_t mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (dark >> shift) & 0xFF, b = (bright >> shift) & 0xFF;
        mixed |= static_cast<uint32_t>(std::lround(a + (b - a) * share)) << shift;
    }
    return mixed;
}

void Set(VideoFrame* frame, int x, int y, uint32_t colour) {
    if (x >= 0 && y >= 0 && x < int(frame->width) && y < int(frame->height))
        frame->pixels[size_t(y) * frame->width + x] = colour;
}

// A tractor hole centred on (cx, cy): what is behind shows through, its rim smoothed.
void Hole(VideoFrame* frame, double cx, double cy) {
    for (int y = int(cy - kHoleRadiusY - 1); y <= int(cy + kHoleRadiusY + 1); ++y) {
        for (int x = int(cx - kHoleRadiusX - 1); x <= int(cx + kHoleRadiusX + 1); ++x) {
            const double dx = (x + 0.5 - cx) / kHoleRadiusX, dy = (y + 0.5 - cy) / kHoleRadiusY;
            const double inside =
                std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * kHoleRadiusY + 0.5, 0.0, 1.0);
            if (inside > 0) Set(frame, x, y, Mix(kPaper, kBehind, inside));
        }
    }
}

bool OnCut(int along) { return along % (kCutLength + kTieLength) < kCutLength; }

// The strips beside the sheet: each perforated along the sheet, with its holes;
// the fold perforated at the top and, for a whole sheet, at the bottom.
void ContinuousForm(VideoFrame* frame, bool whole) {
    const int width = int(frame->width), height = int(frame->height);
    for (int y = 0; y < height; ++y) {
        if (!OnCut(y)) continue;
        Set(frame, kTractorStripWidth - 1, y, kCut);
        Set(frame, width - kTractorStripWidth, y, kCut);
    }
    for (int x = 0; x < width; ++x) {
        if (!OnCut(x)) continue;
        Set(frame, x, 0, kCut);
        if (whole) Set(frame, x, height - 1, kCut);
    }
    for (int y = kHolePitch / 2; y < height + kHolePitch / 2; y += kHolePitch) {
        Hole(frame, kTractorStripWidth / 2.0, y);
        Hole(frame, width - kTractorStripWidth / 2.0, y);
    }
}

// The end of a printout torn off across the paper: a frayed edge.
void TornEdge(VideoFrame* frame) {
    for (int x = 0; x < int(frame->width); ++x) {
        const double fray = SmoothNoise(x / 11.0, 0.5, 5) * 0.7 + Unit(Hash(x, 0, 6)) * 0.3;
        const int depth   = 1 + static_cast<int>(fray * (kTearDepth - 1) + 0.5);
        for (int y = int(frame->height) - depth; y < int(frame->height); ++y) Set(frame, x, y, kBehind);
    }
}

}  // namespace

VideoFrame PaperPicture(const PaperSheet& sheet, PaperForm form) {
    Light light;
    light.width  = sheet.width;
    light.height = sheet.height;
    light.left.assign(size_t(sheet.width) * sheet.height, 1.0f);
    for (int y = 0; y < sheet.height; ++y) {
        const uint8_t* row = sheet.strikes.data() + size_t(y) * sheet.width;
        for (int x = 0; x < sheet.width; ++x)
            if (row[x] != 0) Strike(&light, x, y, row[x]);
    }
    const int margin = form == PaperForm::kContinuous ? kTractorStripWidth : 0;
    VideoFrame frame;
    frame.width  = static_cast<uint32_t>(sheet.width + 2 * margin);
    frame.height = static_cast<uint32_t>(sheet.height);
    frame.pixels.assign(size_t(frame.width) * frame.height, kPaper);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x)
            if (const float left = light.left[size_t(y) * sheet.width + x]; left < 1.0f)
                frame.pixels[size_t(y) * frame.width + margin + x] =
                    Mix(kInk, kPaper, std::round(left * kInkShades) / kInkShades);
    if (form == PaperForm::kContinuous) {
        ContinuousForm(&frame, sheet.height == kSheetHeight);
        if (sheet.height < kSheetHeight) TornEdge(&frame);
    }
    return frame;
}
