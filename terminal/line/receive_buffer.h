// The receive ring buffer: the interrupt handler fills it, ReceiveChar empties
// it. The handler runs on the program's own thread, between two of its steps,
// as an ISR does on the real machine: each index has one writer and is one
// store, so no lock and no atomics are needed.
#pragma once
#include <cstdint>

constexpr uint16_t kReceiveBufferSize = 4096;

struct ReceiveBufferState {
    uint8_t slots[kReceiveBufferSize] = {};
    uint16_t writeIndex               = 0;  // next slot to fill; advanced only by the handler
    uint16_t readIndex                = 0;  // next slot to take; advanced only by ReceiveChar
};

extern ReceiveBufferState ReceiveBuffer;

constexpr uint16_t NextReceiveIndex(uint16_t index) {
    return static_cast<uint16_t>((index + 1) % kReceiveBufferSize);
}

// Handler side. At most 4095 bytes wait unread: when the next index would meet
// the read index the byte is stored but the index not advanced, so it is lost
// and the next byte lands in the same free slot.
inline void StoreReceivedByte(ReceiveBufferState& buffer, uint8_t byte) {
    const uint16_t write = buffer.writeIndex;
    buffer.slots[write]  = byte;
    const uint16_t next  = NextReceiveIndex(write);
    if (next != buffer.readIndex) buffer.writeIndex = next;
}

// How many more bytes the handler can keep (4095 when the buffer is empty).
constexpr uint32_t ReceiveBufferRoom(const ReceiveBufferState& buffer) {
    const uint32_t unread = (buffer.writeIndex + kReceiveBufferSize - buffer.readIndex) % kReceiveBufferSize;
    return kReceiveBufferSize - 1 - unread;
}

// Reader side: the oldest unread byte, or false when the buffer is empty.
inline bool TakeReceivedByte(ReceiveBufferState& buffer, uint8_t* byte) {
    const uint16_t read = buffer.readIndex;
    if (read == buffer.writeIndex) return false;
    *byte            = buffer.slots[read];
    buffer.readIndex = NextReceiveIndex(read);
    return true;
}

// Only while the handler cannot run (interrupts disabled, or the port closed).
inline void EmptyReceiveBuffer(ReceiveBufferState& buffer) {
    buffer.writeIndex = 0;
    buffer.readIndex  = 0;
}
