// The EGA's planes as the drawing uses them: one glyph cell (14 lines of a
// set/reset background fill and two masked foreground bytes) per iteration.
#include <benchmark/benchmark.h>

#include "platform/ports.h"
#include "platform/video/video_test_support.h"

namespace {
void Gc(uint8_t index, uint8_t value) {
    PortOut(0x3CE, index);
    PortOut(0x3CF, value);
}

void BM_EgaGlyphCell(benchmark::State& state) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    uint16_t cell = 0;
    for (auto _ : state) {
        const uint16_t base = static_cast<uint16_t>((cell % 40) * 2 + (cell / 40 % 24) * 14 * 80);
        Gc(kGcSetReset, 1);
        Gc(kGcEnableSetReset, 0x0F);
        Gc(kGcRotateFunction, 0x00);
        Gc(kGcMode, 0x00);
        Gc(kGcBitMask, 0xFF);
        for (uint16_t line = 0; line < 14; ++line) {
            PokeByte(0xA000, static_cast<uint16_t>(base + line * 80), 0);
            PokeByte(0xA000, static_cast<uint16_t>(base + line * 80 + 1), 0);
        }
        Gc(kGcSetReset, 7);
        for (uint16_t line = 0; line < 14; ++line) {
            for (uint16_t half = 0; half < 2; ++half) {
                const uint16_t at = static_cast<uint16_t>(base + line * 80 + half);
                Gc(kGcBitMask, static_cast<uint8_t>(0x3C + line));
                benchmark::DoNotOptimize(PeekByte(0xA000, at));
                PokeByte(0xA000, at, 0);
            }
        }
        Gc(kGcBitMask, 0xFF);
        ++cell;
    }
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK(BM_EgaGlyphCell);
BENCHMARK_MAIN();
