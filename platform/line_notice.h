// What the stand-in PC has to tell about its lines, for the program to show:
// a connection that could not be made or that ended, a device that went
// away. On a real PC a modem would have said it (BUSY, NO CARRIER); a direct
// line has no modem, so the PC says it. Each notice is also written on
// standard error and counted in the headless report.
#pragma once
#include <cstdint>
#include <string>

enum class LineFault : uint8_t {
    kRefused,     // the host answered and refused the connection
    kNoSuchHost,  // the host's name is not known
    kNoRoute,     // no route to the host's network
    kNoAnswer,    // nothing answered before the time ran out
    kEnded,       // the host closed the connection, or stopped taking what was sent
    kGone,        // the device behind the port went away
};

struct LineNotice {
    int comPort     = 0;  // 1..4
    LineFault fault = LineFault::kEnded;
    std::string address;  // host:port, or the device's path
};

// The oldest notice not yet taken; false when there is none.
bool TakeLineNotice(LineNotice* notice);
