// The headless runner's feeding rules, kept apart from the host so that they
// can be tested with made-up times. A key is handed over only when the program
// asks for one with the BIOS buffer empty; each call below is one such ask.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/headless/key_script.h"

// After the script: ALT-X once, then ESC for this many more asks, then the end.
constexpr uint32_t kEscapesAfterScript = 200;

struct HeadlessFeed {
    std::vector<KeyScriptStep> steps;
    uint32_t keyDelayMs          = 0;
    size_t next                  = 0;      // the step being carried out
    bool stepReached             = false;  // the program has asked since this step came up
    uint64_t stepReachedAtMicros = 0;
    bool altXGiven               = false;
    uint32_t escapesGiven        = 0;
};

struct HeadlessAction {
    enum class Kind {
        kWait,   // nothing yet: ask again at untilMicros at the latest
        kKey,    // push key
        kShot,   // write a screenshot to file, then ask again
        kClock,  // advance the stand-in's clock by milliseconds, then ask again
        kFile,   // go on (HeadlessFileFound) once a file is at file; ask again meanwhile
        kEnd,    // the program keeps asking after the script and the ESCs: end it
    };
    Kind kind = Kind::kWait;
    PcKey key{};
    uint64_t untilMicros  = 0;
    uint32_t milliseconds = 0;
    std::string file;
};

// The program asks for a key at nowMicros (stand-in clock); lastReceiveMicros is the
// stand-in time of the last byte received on any serial port (0: none yet).
HeadlessAction NextHeadlessAction(HeadlessFeed& feed, uint64_t nowMicros, uint64_t lastReceiveMicros);
// The file that a kFile action waits for is there: the script goes on.
void HeadlessFileFound(HeadlessFeed& feed);
