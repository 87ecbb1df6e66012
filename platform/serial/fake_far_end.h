// A far end for tests of the UARTs: it records what the UART tells it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "platform/serial.h"

struct FakeFarEnd {
    std::mutex lock;
    std::condition_variable changed;
    std::string transmitted;
    std::vector<SerialLineConfig> configs;
    std::vector<std::pair<bool, bool>> controlLines;  // (DTR, RTS)
    std::vector<std::pair<bool, uint64_t>> breaks;
    bool cts = false;
    bool answersCts = false;  // false: the UART's CTS follows RTS
    bool dcd = true;

    SerialEndpoint Endpoint(bool realLine = false) {
        SerialEndpoint e;
        e.context      = this;
        e.realLine     = realLine;
        e.transmitByte = [](void* c, uint8_t byte) {
            auto* f = static_cast<FakeFarEnd*>(c);
            std::lock_guard<std::mutex> hold(f->lock);
            f->transmitted += static_cast<char>(byte);
            f->changed.notify_all();
        };
        e.setControlLines = [](void* c, bool dtr, bool rts) {
            auto* f = static_cast<FakeFarEnd*>(c);
            std::lock_guard<std::mutex> hold(f->lock);
            f->controlLines.emplace_back(dtr, rts);
        };
        e.setLineConfig = [](void* c, SerialLineConfig config) {
            auto* f = static_cast<FakeFarEnd*>(c);
            std::lock_guard<std::mutex> hold(f->lock);
            f->configs.push_back(config);
        };
        e.setBreak = [](void* c, bool on, uint64_t at) {
            auto* f = static_cast<FakeFarEnd*>(c);
            std::lock_guard<std::mutex> hold(f->lock);
            f->breaks.emplace_back(on, at);
        };
        if (answersCts)
            e.clearToSend = [](void* c) {
                auto* f = static_cast<FakeFarEnd*>(c);
                std::lock_guard<std::mutex> hold(f->lock);
                return f->cts;
            };
        e.carrierDetect = [](void* c) {
            auto* f = static_cast<FakeFarEnd*>(c);
            std::lock_guard<std::mutex> hold(f->lock);
            return f->dcd;
        };
        return e;
    }

    // Waits (bounded) until at least length bytes were transmitted.
    std::string WaitTransmitted(size_t length) {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait_for(hold, std::chrono::seconds(5), [&] { return transmitted.size() >= length; });
        return transmitted;
    }
};
