#include "platform/serial/soft75_line.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr int kCellsPerFrame = 10;  // start, 7 data, parity, stop

// The middle of cell i of a frame that started at start: (i + 1/2) * 40000/3 µs.
uint64_t SampleTime(uint64_t start, int cell) {
    return start + (static_cast<uint64_t>(2 * cell + 1) * 20000u) / 3u;
}

uint64_t StopSampleTime(const Soft75Decoder& decoder) {
    return SampleTime(decoder.start, kCellsPerFrame - 1);
}

// The frame starts at space; every recorded edge toggles the level.
bool MarkAt(const Soft75Decoder& decoder, uint64_t t) {
    int changes = 0;
    while (changes < decoder.edges && decoder.edgeAt[changes] <= t) ++changes;
    return changes % 2 == 1;
}

void Widen(double value, uint64_t& count, double& shortest, double& longest) {
    if (count == 0) {
        shortest = longest = value;
    } else {
        shortest = std::min(shortest, value);
        longest  = std::max(longest, value);
    }
    ++count;
}

void MeasureFrame(Soft75Decoder& decoder) {
    Soft75LineTiming& timing = decoder.timing;
    uint64_t previous        = decoder.start;
    uint64_t runs            = timing.characters;  // shortest/longest start over with the first run
    for (int i = 0; i < decoder.edges; ++i) {
        const double run   = static_cast<double>(decoder.edgeAt[i] - previous);
        const double cells = std::round(run / kSoft75CellMicroseconds);
        if (cells >= 1) Widen(run / cells, runs, timing.cellShortest, timing.cellLongest);
        const double sinceStart = static_cast<double>(decoder.edgeAt[i] - decoder.start);
        const double boundary   = std::round(sinceStart / kSoft75CellMicroseconds) * kSoft75CellMicroseconds;
        const double deviation  = std::fabs(sinceStart - boundary);
        timing.edgeWorstDeviation = std::max(timing.edgeWorstDeviation, deviation);
        ++timing.edges;
        if (deviation > kSoft75EdgeTolerance) ++timing.edgesOff;
        previous = decoder.edgeAt[i];
    }
    ++timing.characters;
}

int SampleFrame(Soft75Decoder& decoder) {
    decoder.receiving = false;
    if (MarkAt(decoder, SampleTime(decoder.start, 0))) return -1;  // a glitch, not a start bit
    int bits = 0;
    for (int cell = 1; cell < kCellsPerFrame; ++cell)
        if (MarkAt(decoder, SampleTime(decoder.start, cell))) bits |= 1 << (cell - 1);
    const int data     = bits & 0x7F;
    const bool parity  = (bits >> 7) & 1;
    const bool stop    = (bits >> 8) & 1;
    const bool evenSum = (std::popcount(static_cast<unsigned>(data)) + parity) % 2 == 0;
    if (!stop || !evenSum || decoder.noisy) {
        ++decoder.badCharacters;
        return -1;
    }
    ++decoder.goodCharacters;
    MeasureFrame(decoder);
    return data;
}

}  // namespace

int Soft75LevelChanged(Soft75Decoder& decoder, bool mark, uint64_t t) {
    int finished = -1;
    if (decoder.receiving && t > StopSampleTime(decoder)) finished = SampleFrame(decoder);
    if (mark == decoder.mark) return finished;
    decoder.mark = mark;
    if (decoder.receiving) {
        if (decoder.edges < kSoft75MaxEdges) decoder.edgeAt[decoder.edges++] = std::max(t, decoder.start);
        else decoder.noisy = true;
    } else if (!mark) {
        if (decoder.haveLastStart &&
            static_cast<double>(t - decoder.lastStart) < 11 * kSoft75CellMicroseconds)
            Widen(static_cast<double>(t - decoder.lastStart), decoder.timing.characterPeriods,
                  decoder.timing.characterShortest, decoder.timing.characterLongest);
        decoder.receiving     = true;
        decoder.start         = t;
        decoder.edges         = 0;
        decoder.noisy         = false;
        decoder.haveLastStart = true;
        decoder.lastStart     = t;
    }
    return finished;
}

int Soft75TimePassed(Soft75Decoder& decoder, uint64_t now) {
    if (decoder.receiving && now > StopSampleTime(decoder)) return SampleFrame(decoder);
    return -1;
}

bool Soft75FrameDeadline(const Soft75Decoder& decoder, uint64_t* deadline) {
    if (!decoder.receiving) return false;
    *deadline = StopSampleTime(decoder) + 1;
    return true;
}

void Soft75ResetTiming(Soft75Decoder& decoder) {
    decoder.timing        = Soft75LineTiming{};
    decoder.haveLastStart = false;
}

int Soft75CellWritten(Soft75CellCounter& counter, bool mark) {
    if (!counter.inFrame) {
        if (mark) return -1;  // the idle line, or the BIOS setting up the frame
        counter.inFrame = true;
        counter.cells   = 1;
        counter.marks   = 0;
        return -1;
    }
    if (mark) counter.marks = static_cast<uint16_t>(counter.marks | 1u << counter.cells);
    if (++counter.cells < kCellsPerFrame) return -1;
    counter.inFrame    = false;
    const int bits     = counter.marks >> 1;
    const int data     = bits & 0x7F;
    const bool parity  = (bits >> 7) & 1;
    const bool stop    = (bits >> 8) & 1;
    const bool evenSum = (std::popcount(static_cast<unsigned>(data)) + parity) % 2 == 0;
    if (!stop || !evenSum) {
        ++counter.badCharacters;
        return -1;
    }
    ++counter.goodCharacters;
    return data;
}
