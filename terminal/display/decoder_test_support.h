// Test support for the decoder: a drawing table that records every call and
// keeps a model of the screen cells, and readers of the page and state.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"

enum class Op { Glyph, Held, Fill, Lower, Cursor, Clear, Up, Down };

// One drawing call with the cell it was made at (from drawX, drawY) and the
// decoder's colours at that moment.
struct DrawCall {
    Op op;
    int row, column;
    int glyph;  // DrawGlyph
    int foreground, background;
    bool doubleHeight;
    int arg1, arg2;  // PaintLowerCell (x, colour), MoveRows (limit)
};

// What a screen cell shows: a glyph in a colour on a background. Row 25 is
// the lower half below row 24. lowerHalf marks the bottom of a double-height glyph.
struct ScreenCell {
    int glyph = 0x20, foreground = 0, background = 0;
    bool lowerHalf                           = false;
    bool operator==(const ScreenCell&) const = default;
};

struct Recorder {
    std::vector<DrawCall> calls;
    ScreenCell screen[kPageRows + 2][kPageColumns + 1];  // [1..25][1..40]
    int cursorToggles = 0;
};
inline Recorder recorder;

inline int CallRow() { return decoder.drawY / cellHeight + 1; }
inline int CallColumn() { return decoder.drawX / 2 + 1; }

inline void Record(Op op, int glyph = 0, int arg1 = 0, int arg2 = 0) {
    recorder.calls.push_back({op, CallRow(), CallColumn(), glyph, decoder.foreground, decoder.background,
                              decoder.doubleHeight, arg1, arg2});
}

inline ScreenCell& ScreenAt(int row, int column) { return recorder.screen[row][column]; }

inline void InstallRecorder() {
    recorder = Recorder{};
    drawOps  = DrawOps{
        [](uint8_t glyph) {
            Record(Op::Glyph, glyph);
            const int row = CallRow(), column = CallColumn();
            ScreenAt(row, column) = {glyph, decoder.foreground, decoder.background, false};
            if (decoder.doubleHeight && row <= kPageRows)
                ScreenAt(row + 1, column) = {glyph, decoder.foreground, decoder.background, true};
        },
        [] {
            Record(Op::Held);
            const int row = CallRow(), column = CallColumn();
            const int rows = decoder.doubleHeightRow[row] ? 2 : 1;
            for (int r = row; r < row + rows && r <= kPageRows + 1; ++r)
                ScreenAt(r, column) = column > 1 ? ScreenAt(r, column - 1) : ScreenCell{};
        },
        [] {
            Record(Op::Fill);
            const int row  = CallRow();
            const int rows = decoder.doubleHeightRow[row] ? 2 : 1;
            for (int r = row; r < row + rows && r <= kPageRows + 1; ++r)
                for (int c = CallColumn(); c <= kPageColumns; ++c)
                    ScreenAt(r, c) = {0x20, decoder.background, decoder.background, false};
        },
        [](int16_t x, int16_t colour) {
            Record(Op::Lower, 0, x, colour);
            ScreenAt(CallRow() + 1, x / 2 + 1) = {0x20, colour, colour, false};
        },
        [] {
            Record(Op::Cursor);
            ++recorder.cursorToggles;
        },
        [] {
            Record(Op::Clear);
            for (auto& row : recorder.screen)
                for (auto& cell : row) cell = ScreenCell{};
        },
        [](int16_t limit) {
            Record(Op::Up, 0, limit);
            for (int r = CallRow(); r < limit; ++r)
                for (int c = 1; c <= kPageColumns; ++c) ScreenAt(r, c) = ScreenAt(r + 1, c);
            for (int c = 1; c <= kPageColumns; ++c) ScreenAt(limit, c) = ScreenCell{};
        },
        [](int16_t limit) {
            Record(Op::Down, 0, limit);
            for (int r = limit; r > CallRow(); --r)
                for (int c = 1; c <= kPageColumns; ++c) ScreenAt(r, c) = ScreenAt(r - 1, c);
            for (int c = 1; c <= kPageColumns; ++c) ScreenAt(CallRow(), c) = ScreenCell{};
        },
    };
}

inline std::vector<DrawCall> CallsOf(Op op) {
    std::vector<DrawCall> out;
    for (const DrawCall& call : recorder.calls)
        if (call.op == op) out.push_back(call);
    return out;
}

inline void Push(std::string_view bytes) { PutText(bytes); }

// A stored row written as it was received: attribute 0x80 + x as ESC x,
// trailing spaces left off.
inline std::string RowText(int row) {
    std::string out;
    for (int column = 1; column <= kPageColumns; ++column) {
        const uint8_t b = pageImage.cells[PageIndex(row, column)];
        if (b > 0x7F) {
            out += '\x1b';
            out += static_cast<char>(b - 0x80);
        } else {
            out += static_cast<char>(b);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

inline std::string AttributeSummary() {
    const DecoderState& d = decoder;
    return "fg=" + std::to_string(d.foreground) + " bg=" + std::to_string(d.background) +
           (d.mosaicMode ? " mosaic" : " alpha") + (d.separatedMosaic ? " separated" : "") +
           (d.doubleHeight ? " double" : "") + " hold=" + std::to_string(d.holdCount) +
           (d.attributesStale ? " stale" : "");
}

// A fresh terminal: first values, colour mode, the 14-line cell, recorder on.
inline void StartDecoder(int16_t height = 14) {
    ResetDecoder();
    settings   = Settings{};
    cellHeight = height;
    InstallRecorder();
}
