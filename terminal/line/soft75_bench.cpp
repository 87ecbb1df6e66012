// How well the software 75 bit/s transmitter keeps its timing, as the line's
// read-back of the break bit measures it: the emulated modem on COM1 decodes
// each character from the level changes and their times, and echoes it, so
// the echo shows the characters arrived intact.
//
// Figures (counters): the shortest and longest bit cell, the worst distance
// of an edge from its cell boundary, the shortest and longest character
// (start edge to start edge, back to back), characters decoded bad, and
// whether every character came back, and how many edges were more than 0.5 ms
// off their cell boundary. The aim: every cell within 0.5 ms of 13.333 ms, a
// character in 133.3 ms +- 1 ms, nothing bad, all intact.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/machine.h"
#include "platform/serial/soft75_line.h"
#include "platform/timer.h"
#include "terminal/common/settings.h"
#include "terminal/line/serial_driver.h"

namespace {

void CollectEcho(std::string& echoed) {
    uint8_t ch = 0;
    while (ReceiveChar(&ch)) echoed.push_back(static_cast<char>(ch));
}

void BM_SoftwareTransmitterCharacter(benchmark::State& state) {
    MachineProfile profile;
    profile.com[0] = "modem";
    for (int i = 1; i < 4; ++i) profile.com[i].clear();
    profile.output           = DisplayOutput::kHeadless;
    profile.runtimeDirectory = "/tmp/zl_soft75_bench";
    MachineStart(profile);
    ResetSettings();
    ResetSerialDriver();
    if (!OpenPort(1, 1200, 'E', 7, 1)) {
        state.SkipWithError("COM1 did not open");
        MachineStop();
        return;
    }
    settings.splitSpeed = true;
    CalibrateBitDelay();
    Soft75ResetLineTiming(0);
    const uint64_t badBefore = Soft75BadCharacters(0);

    // Letters and digits, never "AT" at the start of a line, so the modem only echoes.
    const std::string pattern = "VIDITEL0123456789viewdata";
    std::string sent, echoed;
    size_t next = 0;
    for (auto _ : state) {
        const char c = pattern[next++ % pattern.size()];
        SendChar(static_cast<uint8_t>(c));
        sent.push_back(c);
        CollectEcho(echoed);
    }
    const uint64_t settle = MachineMicroseconds() + 500'000;
    while (echoed.size() < sent.size() && MachineMicroseconds() < settle) {
        WaitMilliseconds(5);
        CollectEcho(echoed);
    }

    const Soft75LineTiming timing     = Soft75Timing(0);
    state.counters["cell_min_ms"]     = timing.cellShortest / 1000.0;
    state.counters["cell_max_ms"]     = timing.cellLongest / 1000.0;
    state.counters["edge_worst_ms"]   = timing.edgeWorstDeviation / 1000.0;
    state.counters["edges"]           = static_cast<double>(timing.edges);
    state.counters["edges_off"]       = static_cast<double>(timing.edgesOff);
    state.counters["char_min_ms"]     = timing.characterShortest / 1000.0;
    state.counters["char_max_ms"]     = timing.characterLongest / 1000.0;
    state.counters["chars_measured"]  = static_cast<double>(timing.characters);
    state.counters["chars_bad"]       = static_cast<double>(Soft75BadCharacters(0) - badBefore);
    state.counters["intact"]          = echoed == sent ? 1 : 0;
    state.counters["bit_delay_count"] = serialPort.BitDelayCount;

    ResetSerialDriver();
    MachineStop();
}

BENCHMARK(BM_SoftwareTransmitterCharacter)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
