// The overview's scrolling against drawing the whole list afresh, in each
// video mode on its emulated adapter, over a store of 100 real pages (the
// corpus beside the repository when it is there, else numbered pages).
// Scrolling moves rows and draws one, so it should cost a small part of a redraw.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "terminal/display/decoder.h"
#include "terminal/display/mode_machine.h"
#include "terminal/pages/page_menu.h"
#include "terminal/pages/page_store.h"

namespace {

namespace fs = std::filesystem;

void FillStore() {
    ResetPageStore();
    std::vector<fs::path> files;
    const fs::path dir = ZL_SOURCE_DIR "/../shared/corpus";
    if (fs::is_directory(dir))
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (PageStore.count == kPageStoreSize) break;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        PutChar(0x0C);
        PutText(bytes);
        AppendStoredPage(pageImage);
    }
    while (PageStore.count < kPageStoreSize) {
        PutChar(0x0C);
        PutText("page " + std::to_string(PageStore.count + 1));
        AppendStoredPage(pageImage);
    }
}

void OverviewRedraw(benchmark::State& state) {
    StartMachineInMode(static_cast<VideoMode>(state.range(0)));
    FillStore();
    PageStore.current = 50;
    for (auto _ : state) PageOverview();
    ResetPageStore();
}

// One step down and one back up per round: two scrolls.
void OverviewScroll(benchmark::State& state) {
    StartMachineInMode(static_cast<VideoMode>(state.range(0)));
    FillStore();
    PageStore.current = 50;
    PageOverview();
    for (auto _ : state) {
        ScrollOverviewDown();
        ScrollOverviewUp();
    }
    state.SetItemsProcessed(2 * static_cast<int64_t>(state.iterations()));
    ResetPageStore();
}

}  // namespace

BENCHMARK(OverviewRedraw)->DenseRange(HERC, EGA)->Unit(benchmark::kMicrosecond);
BENCHMARK(OverviewScroll)->DenseRange(HERC, EGA)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
