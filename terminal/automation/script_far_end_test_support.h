// A far end and a keyboard of a test's own for scripts (unit tests and the
// fuzz target): the host has sent `incoming`, and answers a trigger that the
// script sends with its reply, a few polls later, as a host answers after a
// moment (or echoes what it is sent). Keys come one a call once the host is
// quiet; `patience` calls after the last key (or with the keys still held
// back by a host that is never listened to) ESC comes, so that every run ends. WACHT's second passes at once
// (time is the test's).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "terminal/automation/script.h"

struct ScriptFarEnd {
    std::string incoming;  // sent by the host, not yet taken by the script
    // When what was sent ends with first, second comes (each answer once, the
    // first that fits each byte).
    std::vector<std::pair<std::string, std::string>> answers;
    std::string sent;
    std::string keys;
    bool echo       = false;  // every byte sent comes back
    size_t patience = 10000;
    size_t keyCalls = 0;
    size_t seconds  = 0;    // WACHT steps
    uint64_t micros = 0;    // the test's clock
    std::string answering;  // on its way
    int answerDelay = 0;    // polls until it arrives
    // How many polls an answer takes; 0: it is there before the send returns,
    // as from a fast host while the machine is busy.
    int answerPolls = 3;
};
inline ScriptFarEnd farEnd;

inline bool FarEndReceive(uint8_t* ch) {
    if (farEnd.incoming.empty() && !farEnd.answering.empty() && --farEnd.answerDelay <= 0) {
        farEnd.incoming.swap(farEnd.answering);
        farEnd.answering.clear();
    }
    if (farEnd.incoming.empty()) return false;
    *ch = static_cast<uint8_t>(farEnd.incoming.front() & 0x7F);
    farEnd.incoming.erase(0, 1);
    return true;
}

inline void FarEndSend(uint8_t ch) {
    farEnd.sent.push_back(static_cast<char>(ch));
    if (farEnd.echo) farEnd.incoming.push_back(static_cast<char>(ch));
    for (auto& answer : farEnd.answers) {
        const std::string& trigger = answer.first;
        if (trigger.empty() || farEnd.sent.size() < trigger.size()) continue;
        if (farEnd.sent.compare(farEnd.sent.size() - trigger.size(), trigger.size(), trigger) != 0) continue;
        if (farEnd.answerPolls == 0) {
            farEnd.incoming += answer.second;
        } else {
            farEnd.answering += answer.second;
            farEnd.answerDelay = farEnd.answerPolls;
        }
        answer.first.clear();  // answered once
        break;
    }
}

inline bool FarEndKey(uint8_t* key) {
    ++farEnd.keyCalls;
    const bool hostQuiet = farEnd.incoming.empty() && farEnd.answering.empty();
    if (hostQuiet && !farEnd.keys.empty()) {
        *key = static_cast<uint8_t>(farEnd.keys.front());
        farEnd.keys.erase(0, 1);
        farEnd.keyCalls = 0;
        return true;
    }
    if (farEnd.keyCalls < farEnd.patience) return false;
    *key = 0x1B;
    return true;
}

inline uint64_t FarEndClock() { return farEnd.micros; }
inline void FarEndWaitUntil(uint64_t micros) {
    ++farEnd.seconds;
    if (micros > farEnd.micros) farEnd.micros = micros;
}

inline void UseScriptFarEnd(ScriptFarEnd end) {
    farEnd     = std::move(end);
    scriptLine = ScriptLine{FarEndReceive, FarEndSend, FarEndKey, FarEndClock, FarEndWaitUntil};
}
