// The receive ring buffer: the interrupt handler fills it, ReceiveChar empties
// it. The handler runs on a device thread, so each index has one writer and
// is published with release/acquire: the handler's slot store is visible
// before the write index that covers it, and a slot is reused only after the
// reader has moved past it. No lock is needed.
#pragma once
#include <atomic>
#include <cstdint>

constexpr uint16_t kReceiveBufferSize = 4096;

struct ReceiveBufferState {
    uint8_t slots[kReceiveBufferSize] = {};
    std::atomic<uint16_t> writeIndex{0};  // next slot to fill; advanced only by the handler
    std::atomic<uint16_t> readIndex{0};   // next slot to take; advanced only by ReceiveChar
};

extern ReceiveBufferState ReceiveBuffer;

constexpr uint16_t NextReceiveIndex(uint16_t index) {
    return static_cast<uint16_t>((index + 1) % kReceiveBufferSize);
}

// Handler side. At most 4095 bytes wait unread: when the next index would meet
// the read index the byte is stored but not published, so it is lost and the
// next byte lands in the same free slot.
inline void StoreReceivedByte(ReceiveBufferState& buffer, uint8_t byte) {
    const uint16_t write = buffer.writeIndex.load(std::memory_order_relaxed);
    buffer.slots[write]  = byte;
    const uint16_t next  = NextReceiveIndex(write);
    if (next != buffer.readIndex.load(std::memory_order_acquire))
        buffer.writeIndex.store(next, std::memory_order_release);
}

// Reader side: the oldest unread byte, or false when the buffer is empty.
inline bool TakeReceivedByte(ReceiveBufferState& buffer, uint8_t* byte) {
    const uint16_t read = buffer.readIndex.load(std::memory_order_relaxed);
    if (read == buffer.writeIndex.load(std::memory_order_acquire)) return false;
    *byte = buffer.slots[read];
    buffer.readIndex.store(NextReceiveIndex(read), std::memory_order_release);
    return true;
}

// Only while the handler cannot run (interrupts disabled, or the port closed).
inline void EmptyReceiveBuffer(ReceiveBufferState& buffer) {
    buffer.writeIndex.store(0, std::memory_order_relaxed);
    buffer.readIndex.store(0, std::memory_order_relaxed);
}
