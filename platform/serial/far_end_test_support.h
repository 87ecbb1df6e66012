// A far end for tests of the UARTs: it records what the UART tells it and
// offers the bytes in toProgram, as an endpoint offers what the host sent.
#pragma once
#include <string>
#include <vector>

#include "platform/machine_loop.h"
#include "platform/serial.h"

struct FakeFarEnd {
    std::string transmitted;
    std::string toProgram;
    std::vector<SerialLineConfig> configs;
    std::vector<std::pair<bool, bool>> controlLines;  // (DTR, RTS)
    std::vector<std::pair<bool, uint64_t>> breaks;
    bool cts        = false;
    bool answersCts = false;  // false: the UART's CTS follows RTS
    bool dcd        = true;

    SerialEndpoint Endpoint(bool realLine = false) {
        SerialEndpoint e;
        e.context      = this;
        e.realLine     = realLine;
        e.transmitByte = [](void* c, uint8_t byte) {
            static_cast<FakeFarEnd*>(c)->transmitted += static_cast<char>(byte);
        };
        e.setControlLines = [](void* c, bool dtr, bool rts) {
            static_cast<FakeFarEnd*>(c)->controlLines.emplace_back(dtr, rts);
        };
        e.setLineConfig = [](void* c, SerialLineConfig config) {
            static_cast<FakeFarEnd*>(c)->configs.push_back(config);
        };
        e.setBreak = [](void* c, bool on, uint64_t at) {
            static_cast<FakeFarEnd*>(c)->breaks.emplace_back(on, at);
        };
        if (answersCts) e.clearToSend = [](void* c) { return static_cast<FakeFarEnd*>(c)->cts; };
        e.carrierDetect = [](void* c) { return static_cast<FakeFarEnd*>(c)->dcd; };
        e.peekByte      = [](void* c, uint8_t* byte) {
            auto* f = static_cast<FakeFarEnd*>(c);
            if (f->toProgram.empty()) return false;
            *byte = static_cast<uint8_t>(f->toProgram.front());
            return true;
        };
        e.takeByte = [](void* c) { static_cast<FakeFarEnd*>(c)->toProgram.erase(0, 1); };
        return e;
    }

    // What was transmitted once the loop has serviced the UART.
    std::string WaitTransmitted(size_t) {
        ServicePoint(true);
        return transmitted;
    }
};
