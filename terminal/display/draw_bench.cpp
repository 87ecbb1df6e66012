// Decoding plus drawing, in characters per second, in each video mode on its
// emulated adapter: the real pages beside the repository when they are
// there, else the attribute test page. The goal is 2 million a second in
// every mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "terminal/common/settings.h"
#include "terminal/display/decoder.h"
#include "terminal/display/draw.h"
#include "terminal/display/mode_machine.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string& PageStream() {
    static const std::string stream = [] {
        std::vector<fs::path> files;
        const fs::path dir = ZL_SOURCE_DIR "/../shared/corpus";
        if (fs::is_directory(dir))
            for (const auto& entry : fs::recursive_directory_iterator(dir))
                if (entry.is_regular_file() && entry.path().extension() == ".vd")
                    files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::string all;
        for (const fs::path& file : files)
            all += ReadAll(file);
        if (all.empty()) all = ReadAll(ZL_SOURCE_DIR "/data/testpages/attributes.vdt");
        return all;
    }();
    return stream;
}

void DecodeAndDraw(benchmark::State& state) {
    const auto mode = static_cast<VideoMode>(state.range(0));
    StartMachineInMode(mode);
    const std::string& stream = PageStream();
    for (auto _ : state)
        PutText(stream);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(stream.size()));
    state.SetLabel(ModeName(settings.videoMode));
    MachineStop();
}

BENCHMARK(DecodeAndDraw)->DenseRange(HERC, EGA)->Unit(benchmark::kMillisecond);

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
