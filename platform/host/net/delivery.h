// Hands an endpoint's bytes to the program on a thread of its own. The UART
// may hold each byte for a character time (paced reception), so the thread
// that talks to the far end must never wait for it: keys typed while a page
// comes in still go out at once.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <cstdint>
#include <thread>

#include "platform/host/net/stream_endpoint.h"

struct Delivery {
    ByteSink sink;
    std::mutex lock;
    std::condition_variable ready;
    std::string queue;
    std::atomic<bool> stopping{false};
    std::atomic<uint64_t> discards{0};  // a batch being handed over stops when this moves
    std::thread thread;
};

void DeliveryStart(Delivery* delivery, ByteSink sink);
void DeliveryPush(Delivery* delivery, const std::string& bytes);
// Drops what has not been handed over yet (the line was hung up).
void DeliveryDiscard(Delivery* delivery);
// Ends the thread; bytes not yet handed over are dropped.
void DeliveryStop(Delivery* delivery);
