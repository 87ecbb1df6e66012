// Test support for the drawing operations: a headless machine with the
// adapter that fits a mode, in that mode's graphics, and a view of the
// monitor's pixels by page cell.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/machine.h"
#include "platform/video.h"
#include "terminal/common/settings.h"
#include "terminal/common/video_mode.h"
#include "terminal/display/decoder_state.h"
#include "terminal/display/draw.h"
#include "terminal/display/graphics.h"
#include "terminal/display/mode_machine.h"

inline void PrintTo(VideoMode mode, std::ostream* out) { *out << ModeName(mode); }

// Puts the decoder's drawing fields at a cell, as the decoder keeps them.
inline void AtCell(int row, int column) {
    decoder.cursorRow    = static_cast<int16_t>(row);
    decoder.cursorColumn = static_cast<int16_t>(column);
    decoder.drawX        = static_cast<int16_t>((column - 1) * 2);
    decoder.drawY        = static_cast<int16_t>((row - 1) * cellHeight);
}

// Pixel `px` (0..15, glyph-line bits from the left) of scan line y in the cell of column c.
inline uint32_t CellPixel(const VideoFrame& frame, VideoMode mode, int column, int y, int px) {
    int x = (column - 1) * 16 + px;
    if (mode == HERC) x += 16;
    if (mode == CGA || mode == PLAN) x = (column - 1) * 8 + px / 2;
    return frame.pixels[static_cast<size_t>(y) * frame.width + static_cast<size_t>(x)];
}

// A machine in graphics in the mode, tables set up, decoder at row 1 column 1.
class InMode : public ::testing::TestWithParam<VideoMode> {
  protected:
    void SetUp() override {
        StartMachineWith(AdapterFor(GetParam()));
        settings.videoMode = GetParam();
        EnterGraphics();
        SetUpDisplayTables();
        decoder = DecoderState{};
        AtCell(1, 1);
    }
    void TearDown() override { MachineStop(); }

    VideoMode Mode() const { return GetParam(); }
    bool TallCells() const { return Mode() == HERC || Mode() == EGA; }

    // The monitor's picture now.
    VideoFrame Frame() const {
        VideoFrame frame;
        PresentVideoFrame(&frame);
        return frame;
    }
    uint32_t Pixel(const VideoFrame& frame, int column, int y, int px) const {
        return CellPixel(frame, Mode(), column, y, px);
    }
    // True when every pixel of the cell on scan line y has the colour.
    bool LineIsColour(const VideoFrame& frame, int column, int y, uint32_t rgb) const {
        for (int px = 0; px < 16; ++px)
            if (Pixel(frame, column, y, px) != rgb) return false;
        return true;
    }
};

inline std::string ModeParamName(const ::testing::TestParamInfo<VideoMode>& info) {
    return ModeName(info.param);
}

#define ALL_MODES ::testing::Values(HERC, CGAHR, CGA, PLAN, EGA), ModeParamName
