// Conversion speed of page files, in bytes of input per second, for each mode.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "pageconv/page_text.h"

namespace {

// A page file of 1000 pages with text, mosaics and colour changes in every row.
std::vector<uint8_t> MakePageFile() {
    std::vector<uint8_t> file;
    const char text[] = "Zandloop viewdata #12 [index] 1/2 {} ~";
    for (int page = 0; page < 1000; ++page)
        for (int row = 0; row < 24; ++row)
            for (int column = 0; column < kRowBytes; ++column) {
                uint8_t b;
                if (column % 13 == 0) b = static_cast<uint8_t>(0xC1 + row % 7);
                else if (column % 13 == 6) b = static_cast<uint8_t>(0xD1 + row % 7);
                else if (column % 13 > 6) b = static_cast<uint8_t>(0x21 + (row * 7 + column) % 0x5E);
                else if (column % 5 == 4) b = 0x20;
                else b = static_cast<uint8_t>(text[(row + column) % (sizeof text - 1)]);
                file.push_back(b);
            }
    return file;
}

void ConvertAll(benchmark::State& state, ConversionSettings settings) {
    const std::vector<uint8_t> file = MakePageFile();
    std::string out;
    for (auto _ : state) {
        ExpandedState expanded;
        out.clear();
        ConvertRows(file.data(), file.size(), settings, expanded, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void BoxMode(benchmark::State& state) { ConvertAll(state, {}); }
void BlockMode(benchmark::State& state) {
    ConversionSettings s;
    s.mode = ConversionMode::kBlock;
    ConvertAll(state, s);
}
void ExpandedMode(benchmark::State& state) {
    ConversionSettings s;
    s.mode = ConversionMode::kExpanded;
    ConvertAll(state, s);
}
void AsciiMode(benchmark::State& state) {
    ConversionSettings s;
    s.mode           = ConversionMode::kBlock;
    s.blockCharacter = ' ';
    s.colourOutput   = false;
    ConvertAll(state, s);
}
void BoxModeInUtf8(benchmark::State& state) {
    ConversionSettings s;
    s.utf8 = true;
    ConvertAll(state, s);
}
void ExpandedModeInUtf8(benchmark::State& state) {
    ConversionSettings s;
    s.mode = ConversionMode::kExpanded;
    s.utf8 = true;
    ConvertAll(state, s);
}

}  // namespace

BENCHMARK(BoxMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockMode)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandedMode)->Unit(benchmark::kMillisecond);
BENCHMARK(AsciiMode)->Unit(benchmark::kMillisecond);
BENCHMARK(BoxModeInUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK(ExpandedModeInUtf8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
