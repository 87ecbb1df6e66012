// Decoding plus drawing, in characters per second, in each video mode on its
// emulated adapter: the real pages beside the repository when they are
// there, else the attribute test page; the same pages written over each
// other without a clear; pages of double-height rows. The goal is 2 million
// a second in every mode.
#include <benchmark/benchmark.h>

#include <string>

#include "terminal/common/settings.h"
#include "terminal/display/bench_streams_test_support.h"
#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"
#include "terminal/display/mode_machine.h"

namespace {

const std::string& PageStream() {
    static const std::string stream = [] {
        std::string all = CorpusStream();
        if (all.empty()) {
            std::ifstream in(ZL_SOURCE_DIR "/data/testpages/attributes.vdt", std::ios::binary);
            all.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }();
    return stream;
}

void DecodeAndDrawStream(benchmark::State& state, const std::string& stream) {
    const auto mode = static_cast<VideoMode>(state.range(0));
    StartMachineInMode(mode);
    for (auto _ : state) PutText(stream);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    state.SetLabel(ModeName(settings.videoMode));
    state.counters["stream_chars"] = static_cast<double>(stream.size());  // for scripts/bench_draw.sh
    MachineStop();
}

void DecodeAndDraw(benchmark::State& state) { DecodeAndDrawStream(state, PageStream()); }

// The pages written over each other without a clear (the corpus, else the
// attribute test page over itself).
void DecodeAndDrawOverwritten(benchmark::State& state) {
    static const std::string stream = [] {
        std::string s = PageStream();
        std::replace(s.begin(), s.end(), '\x0c', '\x1e');
        return s;
    }();
    DecodeAndDrawStream(state, stream);
}

// Rows that change between upper and lower halves of double height.
void DecodeAndDrawDoubleHeight(benchmark::State& state) {
    static const std::string stream = DoubleHeightStream();
    DecodeAndDrawStream(state, stream);
}

BENCHMARK(DecodeAndDraw)->DenseRange(HERC, EGA)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAndDrawOverwritten)->DenseRange(HERC, EGA)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeAndDrawDoubleHeight)->DenseRange(HERC, EGA);

// One glyph cell drawn, cycling through text and mosaic glyphs over the page.
void DrawOneGlyph(benchmark::State& state) {
    const auto mode = static_cast<VideoMode>(state.range(0));
    StartMachineInMode(mode);
    int cell = 0;
    for (auto _ : state) {
        decoder.drawX = static_cast<int16_t>((cell % 40) * 2);
        decoder.drawY = static_cast<int16_t>((cell / 40 % 24) * cellHeight);
        DrawGlyph(static_cast<uint8_t>(0x20 + cell % 0xE0));
        ++cell;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    MachineStop();
}

BENCHMARK(DrawOneGlyph)->DenseRange(HERC, EGA);

}  // namespace

BENCHMARK_MAIN();
