// A serial endpoint that is a byte stream to one far end: a raw TCP
// connection, a telnet connection, or the demo service in process.
// It connects when the program first sets up the line (as if the cable were
// plugged in when the port opens) or raises DTR, and hangs up when DTR drops;
// a failed or ended connection is tried again at the next rise of DTR. Bytes
// the program sends before the connection exists wait for it (a few KB).
#pragma once
#include <cstdint>
#include <string>

#include "platform/serial.h"

struct StreamTarget {
    std::string host;
    uint16_t port = 0;
    bool telnet   = false;
    int timeoutMs = 10000;
    bool demo     = false;  // the demo service in process instead of a connection
};

// Fills *endpoint; comIndex names the port in messages; stop() frees it.
void OpenStreamEndpoint(const StreamTarget& target, int comIndex, SerialEndpoint* endpoint);
