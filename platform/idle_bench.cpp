// What an idle polling program costs the host: the program's loop polls the
// keyboard with nothing arriving (BiosKeyWaiting, as the main loop does).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "platform/idle.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// The CPU time of the whole process (std::clock counts every thread's).
double ProcessCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void StartQuietMachine() {
    MachineProfile profile;
    profile.com[0] = "";
    profile.output = DisplayOutput::kWindow;  // no window opens: the program stays in text mode
    MachineStart(profile);
}

void IdlePollingCpu(benchmark::State& state) {
    StartQuietMachine();
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto end         = SteadyClock::now() + std::chrono::seconds(1);
        uint64_t polls         = 0;
        while (SteadyClock::now() < end) {
            benchmark::DoNotOptimize(BiosKeyWaiting());
            ++polls;
        }
        state.counters["cpu_percent_of_a_core"] = (ProcessCpuSeconds() - cpuBefore) * 100.0;
        state.counters["polls_per_second"]      = static_cast<double>(polls);
    }
    MachineStop();
}
BENCHMARK(IdlePollingCpu)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
