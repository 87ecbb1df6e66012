// What an idle polling program costs the host, and how soon a received byte
// still reaches its handler: the program's loop polls the keyboard with
// nothing arriving (BiosKeyWaiting, as the main loop does), while a device
// thread now and then raises the serial interrupt.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <thread>

#include "platform/idle.h"
#include "platform/interrupts.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/ports.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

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

std::atomic<int64_t> handledAtNanos{0};
void TimestampHandler() {
    handledAtNanos = SteadyClock::now().time_since_epoch().count();
    PortOut(0x20, 0x20);
}

void ReceiveLatencyWhileIdle(benchmark::State& state) {
    StartQuietMachine();
    SetInterruptVector(0x0C, TimestampHandler);
    PortOut(0x21, static_cast<uint8_t>(PortIn(0x21) & ~0x10));
    double worstMicros = 0, totalMicros = 0;
    int samples        = 0;
    for (auto _ : state) {
        // Let the loop go idle first, then a byte "arrives".
        const auto idleUntil = SteadyClock::now() + std::chrono::milliseconds(30);
        while (SteadyClock::now() < idleUntil) BiosKeyWaiting();
        handledAtNanos = 0;
        std::atomic<int64_t> raisedAt{0};
        std::thread device([&] {
            raisedAt = SteadyClock::now().time_since_epoch().count();
            NoteSerialReceive();
            RaiseIrq(4);
        });
        while (handledAtNanos == 0) BiosKeyWaiting();
        device.join();
        const double micros = static_cast<double>(handledAtNanos - raisedAt) / 1000.0;
        worstMicros         = std::max(worstMicros, micros);
        totalMicros += micros;
        ++samples;
    }
    state.counters["mean_latency_us"]  = totalMicros / samples;
    state.counters["worst_latency_us"] = worstMicros;
    MachineStop();
}
BENCHMARK(ReceiveLatencyWhileIdle)->Iterations(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
