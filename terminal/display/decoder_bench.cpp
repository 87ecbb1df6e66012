// Throughput of the decoder alone (a drawing table that draws nothing), in
// characters per second, on the real pages beside the repository or, when
// they are absent, on a synthetic page of text, mosaics and attributes.
#include <benchmark/benchmark.h>

#include "terminal/common/settings.h"
#include "terminal/display/bench_streams_test_support.h"
#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"

namespace {

std::string SyntheticPage() {
    std::string page = "\x0c";
    for (int row = 1; row <= 24; ++row) {
        switch (row % 4) {
        case 0: page += "\033A\033]\033GHeadline text of row, red background "; break;
        case 1: page += "\033Q\x7f\x7f,,,ppp\033Z\x23\x23\x23\033Y\x7f\x7f\033Wssss\033^\033Thhhh555"; break;
        case 2: page += "\033M\033CDouble height title line\r\n"; break;
        default: page += "\033Fplain text with a price: 12.50 guilders\r\n"; break;
        }
    }
    return page + "\x1e\033B";
}

void NoGlyph(uint8_t) {}
void Nothing() {}
void NoPaint(int16_t, int16_t) {}
void NoMove(int16_t) {}

void DecodeStream(benchmark::State& state, const std::string& stream) {
    drawOps    = DrawOps{NoGlyph, Nothing, Nothing, NoPaint, Nothing, Nothing, NoMove, NoMove};
    cellHeight = 14;
    settings   = Settings{};
    ResetDecoder();
    for (auto _ : state) {
        PutText(stream);
        benchmark::DoNotOptimize(pageImage.cells[0]);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(stream.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["stream_chars"] = static_cast<double>(stream.size());  // for scripts/bench_decode.sh
}

void BM_DecodeCorpusPages(benchmark::State& state) {
    static const std::string stream = CorpusStream();
    if (stream.empty()) {
        state.SkipWithError("no shared corpus beside the repository");
        return;
    }
    DecodeStream(state, stream);
}

void BM_DecodeSyntheticPage(benchmark::State& state) {
    static const std::string stream = SyntheticPage();
    DecodeStream(state, stream);
}

// Pages written over the page on show without a clear: every change of
// attribute redraws the rest of its row.
void BM_DecodeCorpusPagesOverwritten(benchmark::State& state) {
    static const std::string stream = OverwrittenCorpusStream();
    if (stream.empty()) {
        state.SkipWithError("no shared corpus beside the repository");
        return;
    }
    DecodeStream(state, stream);
}

// Rows that change between upper and lower halves of double height.
void BM_DecodeDoubleHeightPages(benchmark::State& state) {
    static const std::string stream = DoubleHeightStream();
    DecodeStream(state, stream);
}

}  // namespace

BENCHMARK(BM_DecodeCorpusPages);
BENCHMARK(BM_DecodeSyntheticPage);
BENCHMARK(BM_DecodeCorpusPagesOverwritten);
BENCHMARK(BM_DecodeDoubleHeightPages);
BENCHMARK_MAIN();
