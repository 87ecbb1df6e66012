// Presenting one frame (display memory to pixels) in each graphics mode.
#include <benchmark/benchmark.h>

#include "platform/ports.h"
#include "platform/video.h"
#include "platform/video/video_test_support.h"

namespace {
void FillWithPattern(uint16_t segment, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i)
        PokeByte(segment, static_cast<uint16_t>(i), static_cast<uint8_t>(i * 37));
}

void PresentLoop(benchmark::State& state) {
    VideoFrame frame;
    for (auto _ : state) {
        PresentVideoFrame(&frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}

void BM_PresentHercules(benchmark::State& state) {
    StartCard(VideoAdapter::kHercules);
    PortOut(0x3BF, 0x01);
    PortOut(0x3B8, 0x0A);
    FillWithPattern(0xB000, 0x8000);
    PresentLoop(state);
}

void BM_PresentCga(benchmark::State& state) {
    StartCard(VideoAdapter::kCga);
    VideoCall(0x0004);
    FillWithPattern(0xB800, 0x4000);
    PresentLoop(state);
}

void BM_PresentCgaHighResolution(benchmark::State& state) {
    StartCard(VideoAdapter::kCga);
    VideoCall(0x0006);
    FillWithPattern(0xB800, 0x4000);
    PresentLoop(state);
}

void BM_PresentPlantronics(benchmark::State& state) {
    StartCard(VideoAdapter::kPlantronics);
    VideoCall(0x0004);
    PortOut(0x3DD, 0x10);
    FillWithPattern(0xB800, 0x8000);
    PresentLoop(state);
}

void BM_PresentEga(benchmark::State& state) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    for (size_t i = 0; i < video.planes.size(); ++i) video.planes[i] = static_cast<uint32_t>(i * 2654435761u);
    PresentLoop(state);
}
}  // namespace

BENCHMARK(BM_PresentHercules)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentCga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentCgaHighResolution)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentPlantronics)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentEga)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
