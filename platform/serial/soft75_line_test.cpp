#include "platform/serial/soft75_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kCell = kSoft75CellMicroseconds;

// The ten cells of a frame as a transmitter sends them: start, data bits
// least significant first, the even-parity bit, stop.
std::vector<bool> FrameCells(uint8_t character, bool flipParity = false, bool stop = true) {
    std::vector<bool> cells{false};
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit) {
        const bool one = (character >> bit) & 1;
        cells.push_back(one);
        ones += one;
    }
    cells.push_back(((ones % 2) == 1) != flipParity);
    cells.push_back(stop);
    return cells;
}

struct Line {
    Soft75Decoder decoder;
    std::string received;
    bool level = true;
    void Set(bool mark, double t) {
        const int c = Soft75LevelChanged(decoder, mark, static_cast<uint64_t>(std::llround(t)));
        if (c >= 0) received += static_cast<char>(c);
    }
    // Sends cells from time t0; offset(n) shifts the edge at cell boundary n.
    void Send(
        const std::vector<bool>& cells, double t0,
        const std::function<double(int)>& offset = [](int) { return 0.0; }) {
        for (size_t n = 0; n < cells.size(); ++n)
            Set(cells[n], t0 + static_cast<double>(n) * kCell + offset(static_cast<int>(n)));
    }
    void Wait(double t) {
        const int c = Soft75TimePassed(decoder, static_cast<uint64_t>(std::llround(t)));
        if (c >= 0) received += static_cast<char>(c);
    }
};

TEST(Soft75Line, DecodesTheCellsOfATransmittedCharacter) {
    struct Case {
        const char* name;
        std::vector<bool> cells;  // start .. stop
        int expected;             // -1: dropped as bad
    };
    const Case cases[] = {
        // "A" 0x41: two 1 bits, parity 0.
        {"A", {false, true, false, false, false, false, false, true, false, true}, 'A'},
        // "C" 0x43: three 1 bits, parity 1.
        {"C", {false, true, true, false, false, false, false, true, true, true}, 'C'},
        {"NUL", {false, false, false, false, false, false, false, false, false, true}, 0x00},
        {"DEL", {false, true, true, true, true, true, true, true, true, true}, 0x7F},
        {"A with parity 1", {false, true, false, false, false, false, false, true, true, true}, -1},
        {"C with parity 0", {false, true, true, false, false, false, false, true, false, true}, -1},
        {"A without stop bit", {false, true, false, false, false, false, false, true, false, false}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line line;
        line.Send(c.cells, 1000);
        line.Set(true, 1000 + 10 * kCell);  // back to mark (changes nothing after a good stop bit)
        line.Wait(1000 + 12 * kCell);
        if (c.expected < 0) {
            EXPECT_EQ(line.received, "");
            EXPECT_EQ(line.decoder.badCharacters, 1u);
        } else {
            EXPECT_EQ(line.received, std::string(1, static_cast<char>(c.expected)));
            EXPECT_EQ(line.decoder.badCharacters, 0u);
        }
    }
}

TEST(Soft75Line, ACharacterIsCompleteOnlyOnceItsStopBitIsSampled) {
    Line line;
    line.Send(FrameCells('A'), 0);
    line.Wait(9 * kCell);  // the stop cell has begun but its middle is still ahead
    EXPECT_EQ(line.received, "");
    line.Wait(9.6 * kCell);
    EXPECT_EQ(line.received, "A");
}

TEST(Soft75Line, BadCharactersAreCountedAndTheStreamGoesOn) {
    Line line;
    double t               = 500;
    const std::string text = "Viditel";
    for (size_t i = 0; i < text.size(); ++i) {
        line.Send(FrameCells(static_cast<uint8_t>(text[i]), i == 2 /* bad parity on 'd' */), t);
        t += 10 * kCell;
    }
    line.Wait(t + kCell);
    EXPECT_EQ(line.received, "Viitel");
    EXPECT_EQ(line.decoder.badCharacters, 1u);
    EXPECT_EQ(line.decoder.goodCharacters, 6u);
}

TEST(Soft75Line, AFrameEndingAtSpaceWaitsForTheLineToReturnToMark) {
    Line line;
    line.Send(FrameCells('A', false, false), 0);  // framing error: the line stays at space
    line.Wait(30 * kCell);
    line.Set(true, 40 * kCell);
    line.Send(FrameCells('B'), 41 * kCell);
    line.Wait(52 * kCell);
    EXPECT_EQ(line.received, "B");
    EXPECT_EQ(line.decoder.badCharacters, 1u);
}

TEST(Soft75Line, AGlitchShorterThanHalfACellIsNoStartBit) {
    Line line;
    line.Set(false, 100);
    line.Set(true, 100 + 0.3 * kCell);
    line.Wait(100 + 12 * kCell);
    line.Send(FrameCells('Z'), 100 + 13 * kCell);
    line.Wait(100 + 25 * kCell);
    EXPECT_EQ(line.received, "Z");
    EXPECT_EQ(line.decoder.badCharacters, 0u);
}

TEST(Soft75Line, EdgesWithinToleranceDecodeAndTheirTimingIsMeasured) {
    // Each edge off its boundary by up to 1 ms either way (a slack host), and a
    // transmitter running 2% slow: every cell is still sampled in its own cell.
    Line line;
    const std::string text = "*0#  ABC xyz";
    double t               = 5000;
    for (size_t i = 0; i < text.size(); ++i) {
        auto offset = [i](int n) { return (((n + static_cast<int>(i)) % 5) - 2) * 500.0 + n * 0.02 * kCell; };
        line.Send(FrameCells(static_cast<uint8_t>(text[i])), t, offset);
        t += 10.2 * kCell + 150;
    }
    line.Wait(t + kCell);
    EXPECT_EQ(line.received, text);
    EXPECT_EQ(line.decoder.badCharacters, 0u);
    const Soft75LineTiming& timing = line.decoder.timing;
    EXPECT_EQ(timing.characters, text.size());
    EXPECT_GT(timing.edgeWorstDeviation, 1000);  // the slow clock adds up over a frame
    EXPECT_LT(timing.cellShortest, kCell);
    EXPECT_GT(timing.cellLongest, kCell);
    EXPECT_EQ(timing.characterPeriods, text.size() - 1);
    EXPECT_NEAR(timing.characterShortest, 10.2 * kCell + 150,
                2001);  // the start edges jitter by 1 ms either way
}

TEST(Soft75Line, APerfectTransmitterMeasuresExactCells) {
    Line line;
    double t = 0;
    for (const char c : std::string("Zandloop")) {
        line.Send(FrameCells(static_cast<uint8_t>(c)), t);
        t += 10 * kCell;
    }
    line.Wait(t + kCell);
    const Soft75LineTiming& timing = line.decoder.timing;
    EXPECT_EQ(line.received, "Zandloop");
    EXPECT_LT(timing.edgeWorstDeviation, 1.0);  // rounding to whole microseconds only
    EXPECT_NEAR(timing.cellShortest, kCell, 1.0);
    EXPECT_NEAR(timing.cellLongest, kCell, 1.0);
    EXPECT_NEAR(timing.characterShortest, 10 * kCell, 1.0);
    EXPECT_NEAR(timing.characterLongest, 10 * kCell, 1.0);
}

TEST(Soft75Line, TooManyChangesInOneFrameAreNoise) {
    Line line;
    line.Set(false, 0);
    for (int i = 1; i <= 2 * kSoft75MaxEdges; ++i) line.Set(i % 2 == 1, i * 0.2 * kCell);
    line.Set(true, 9 * kCell);
    line.Wait(11 * kCell);
    EXPECT_EQ(line.received, "");
    EXPECT_EQ(line.decoder.badCharacters, 1u);
}

}  // namespace
