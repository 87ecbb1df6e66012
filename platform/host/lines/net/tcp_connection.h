// TCP connections for the serial endpoints: a connect that never blocks the
// loop. The name is looked up on the side (name_lookup.h) and the connect
// runs on, one address after the other, while the loop services it; the
// whole attempt, the lookup included, is decided by its deadline.
#pragma once
#include <cstdint>
#include <string>

#include "platform/line_notice.h"
#include "platform/machine_loop.h"

struct addrinfo;
struct NameLookup;

// "host:port" (a name, an IPv4 address, or [v6]:port); false when malformed.
bool ParseHostAndPort(const std::string& text, std::string* host, uint16_t* port);

enum class DialOutcome : uint8_t {
    kDialling,  // not decided yet
    kConnected,
    kRefused,      // the host answered and refused: the line is busy
    kUnreachable,  // no such host, no route, or no answer before the deadline
};

struct DialAttempt {
    bool active         = false;
    int fd              = -1;
    uint64_t deadline   = 0;        // machine time
    NameLookup* lookup  = nullptr;  // while the name is being looked up
    addrinfo* addresses = nullptr;
    addrinfo* next      = nullptr;  // the address after the one being tried
    bool refusedSeen    = false;
    int lookupError     = 0;  // getaddrinfo's answer when the name was not found
    int lastError       = 0;  // errno of the last address that failed
};

// Starts connecting to host:port, to be decided by deadline (machine time).
void DialStart(DialAttempt* dial, const std::string& host, uint16_t port, uint64_t deadline);
// How the attempt stands now; on kConnected *socketFd is a non-blocking socket
// that the caller owns, and the attempt is over.
DialOutcome DialPoll(DialAttempt* dial, uint64_t now, int* socketFd);
// The next host wait wakes when the connect is decided or at the deadline.
void DialWatch(const DialAttempt& dial, LoopWaitSet* set);
void DialCancel(DialAttempt* dial);
// Why an attempt that ended without a connection failed, in the words of the
// line notices, with the system's own words in *detail.
LineFault DialFailure(const DialAttempt& dial, std::string* detail);
