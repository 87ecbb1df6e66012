// Reading back a software 75 bit/s transmitter: the program clocks each
// character out through the UART's break bit (break on = space, off = mark),
// one bit cell every 1/75 s. Where the far end is not a real line, the UART
// hands every change of that level, with its time, to this decoder, which
// samples the line in the middle of each cell as a receiving UART would:
// start bit (space), 7 data bits (least significant first), even parity,
// one stop bit (mark).
#pragma once
#include <cstdint>

constexpr int kSoft75BitsPerSecond       = 75;
constexpr double kSoft75CellMicroseconds = 1000000.0 / kSoft75BitsPerSecond;
// What a transmitter's edge may be off its cell boundary and still count as on time (µs).
constexpr double kSoft75EdgeTolerance = 500;

// How well the transmitter kept its timing, over the characters it sent intact.
struct Soft75LineTiming {
    uint64_t characters       = 0;  // characters measured
    double cellShortest       = 0;  // µs: per-cell length of the shortest run of equal bits
    double cellLongest        = 0;  // µs: per-cell length of the longest
    double edgeWorstDeviation = 0;  // µs: worst distance of an edge from its cell boundary
    uint64_t edges            = 0;  // edges measured after the start edges
    uint64_t edgesOff         = 0;  // of those, more than kSoft75EdgeTolerance off their boundary
    uint64_t characterPeriods = 0;  // back-to-back characters measured start to start
    double characterShortest  = 0;  // µs
    double characterLongest   = 0;  // µs
};

constexpr int kSoft75MaxEdges = 16;  // more changes within one frame: noise

struct Soft75Decoder {
    bool mark                        = true;   // the line level now; the idle line is at mark
    bool receiving                   = false;  // a start edge was seen and its frame is not yet sampled
    uint64_t start                   = 0;      // time of the start edge (µs)
    int edges                        = 0;      // level changes within the frame after the start edge
    uint64_t edgeAt[kSoft75MaxEdges] = {};
    bool noisy                       = false;  // more changes than a frame can carry
    bool haveLastStart               = false;
    uint64_t lastStart               = 0;
    uint64_t goodCharacters          = 0;
    uint64_t badCharacters           = 0;  // wrong parity or stop bit: dropped
    Soft75LineTiming timing;
};

// The program's software transmitter writes the line control register once for
// every cell (start, 7 data bits, parity, stop), whether the level changes or
// not. Counting those writes reads each frame back whatever the host's delays:
// a late write shifts its cell, but never changes a character.
struct Soft75CellCounter {
    bool inFrame            = false;
    int cells               = 0;  // cells of the frame written so far
    uint16_t marks          = 0;  // bit i: cell i was at mark
    uint64_t goodCharacters = 0;
    uint64_t badCharacters  = 0;  // wrong parity or stop bit: dropped
};
// One write of the line control register, leaving the line at mark or space.
// Returns a character (0..127) that this write completes, else -1.
int Soft75CellWritten(Soft75CellCounter& counter, bool mark);

// The line changed to the given level at time t (µs, never decreasing).
// Returns a character (0..127) that this change shows complete, else -1.
int Soft75LevelChanged(Soft75Decoder& decoder, bool mark, uint64_t t);
// Time has reached now without a change: returns a character whose stop
// bit has been sampled by now, else -1.
int Soft75TimePassed(Soft75Decoder& decoder, uint64_t now);
// When a frame is being received: the time by which it can be sampled whole.
bool Soft75FrameDeadline(const Soft75Decoder& decoder, uint64_t* deadline);
void Soft75ResetTiming(Soft75Decoder& decoder);

// The decoders behind the UARTs (COM1..COM4 as 0..3), for tests and measurements.
uint64_t Soft75BadCharacters(int comIndex);
Soft75LineTiming Soft75Timing(int comIndex);
void Soft75ResetLineTiming(int comIndex);
