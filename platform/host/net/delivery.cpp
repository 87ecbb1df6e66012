#include "platform/host/net/delivery.h"

namespace {

void Run(Delivery* d) {
    std::unique_lock<std::mutex> guard(d->lock);
    for (;;) {
        d->ready.wait(guard, [d] { return d->stopping || !d->queue.empty(); });
        if (d->stopping) return;
        std::string batch;
        batch.swap(d->queue);
        const uint64_t discards = d->discards;
        guard.unlock();
        for (char byte : batch) {
            if (d->stopping || d->discards != discards) break;
            d->sink(static_cast<uint8_t>(byte));
        }
        guard.lock();
    }
}

}  // namespace

void DeliveryStart(Delivery* delivery, ByteSink sink) {
    delivery->sink   = std::move(sink);
    delivery->thread = std::thread(Run, delivery);
}

void DeliveryPush(Delivery* delivery, const std::string& bytes) {
    if (bytes.empty()) return;
    std::lock_guard<std::mutex> guard(delivery->lock);
    delivery->queue += bytes;
    delivery->ready.notify_one();
}

void DeliveryDiscard(Delivery* delivery) {
    std::lock_guard<std::mutex> guard(delivery->lock);
    delivery->queue.clear();
    ++delivery->discards;
}

void DeliveryStop(Delivery* delivery) {
    {
        std::lock_guard<std::mutex> guard(delivery->lock);
        delivery->stopping = true;
        delivery->ready.notify_one();
    }
    if (delivery->thread.joinable()) delivery->thread.join();
}
