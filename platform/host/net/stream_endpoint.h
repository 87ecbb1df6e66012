// A serial endpoint that is a byte stream to one far end: a raw TCP
// connection, a telnet connection, or an in-process service (the demo).
// It connects when the program first sets up the line (as if the cable were
// plugged in when the port opens) or raises DTR, and hangs up when DTR drops;
// a failed or ended connection is tried again at the next rise of DTR.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/serial.h"

// Where an endpoint's bytes for the program go: the UART, or a test's sink.
using ByteSink = std::function<void(uint8_t byte)>;
ByteSink UartSink(int comIndex);

struct StreamTarget {
    std::string host;
    uint16_t port   = 0;
    bool telnet     = false;
    int timeoutMs   = 10000;
    void (*service)(int fd) = nullptr;  // set: serve in process instead of connecting
};

// Fills *endpoint; its stop() ends the worker thread and frees the endpoint.
void OpenStreamEndpoint(const StreamTarget& target, ByteSink sink, SerialEndpoint* endpoint);
