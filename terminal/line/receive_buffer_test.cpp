// The ring buffer's edges: empty, the full rule, and wrap-around of both indices.
#include <gtest/gtest.h>

#include "terminal/line/receive_buffer.h"

namespace {

// A buffer of its own per test (the driver's global one belongs to the driver tests).
struct RingFixture : testing::Test {
    ReceiveBufferState ring;

    // Stores count bytes whose values follow from their number.
    void StoreRun(int first, int count) {
        for (int i = first; i < first + count; ++i) StoreReceivedByte(ring, static_cast<uint8_t>(i));
    }
    // Takes every unread byte.
    std::vector<uint8_t> TakeAll() {
        std::vector<uint8_t> bytes;
        uint8_t byte = 0;
        while (TakeReceivedByte(ring, &byte)) bytes.push_back(byte);
        return bytes;
    }
};

TEST_F(RingFixture, EmptyBufferGivesNothingAndLeavesTheByte) {
    uint8_t byte = 0x55;
    EXPECT_FALSE(TakeReceivedByte(ring, &byte));
    EXPECT_EQ(byte, 0x55);
}

TEST_F(RingFixture, HoldsAtMost4095UnreadBytes) {
    StoreRun(0, kReceiveBufferSize + 10);  // the last 11 find the buffer full
    const std::vector<uint8_t> bytes = TakeAll();
    ASSERT_EQ(bytes.size(), kReceiveBufferSize - 1u);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i)) << i;
}

TEST_F(RingFixture, TakingOneMakesRoomForExactlyOneMore) {
    StoreRun(0, kReceiveBufferSize - 1);
    uint8_t byte = 0;
    ASSERT_TRUE(TakeReceivedByte(ring, &byte));
    EXPECT_EQ(byte, 0);
    StoreReceivedByte(ring, 0xA1);  // fits
    StoreReceivedByte(ring, 0xA2);  // lost
    const std::vector<uint8_t> bytes = TakeAll();
    ASSERT_EQ(bytes.size(), kReceiveBufferSize - 1u);
    EXPECT_EQ(bytes[bytes.size() - 2], static_cast<uint8_t>(kReceiveBufferSize - 2));
    EXPECT_EQ(bytes.back(), 0xA1);
}

TEST_F(RingFixture, IndicesWrapFrom4095ToZeroInOrder) {
    // Walk both indices round the ring more than once, a few bytes at a time.
    int next = 0;
    for (int round = 0; round < 3 * kReceiveBufferSize / 7; ++round) {
        StoreRun(next, 7);
        const std::vector<uint8_t> bytes = TakeAll();
        ASSERT_EQ(bytes.size(), 7u);
        for (int i = 0; i < 7; ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(next + i));
        next += 7;
    }
    EXPECT_LT(ring.writeIndex, kReceiveBufferSize);
    EXPECT_EQ(ring.writeIndex, ring.readIndex);
}

TEST_F(RingFixture, FullRuleHoldsAcrossTheWrap) {
    // Move the indices near the end first, so the full buffer spans slot 4095 -> 0.
    StoreRun(0, 4000);
    TakeAll();
    StoreRun(0, kReceiveBufferSize + 3);
    EXPECT_EQ(TakeAll().size(), kReceiveBufferSize - 1u);
}

// The room the buffer tells an unpaced line: a byte stored while it says more
// than 0 is never lost, and 0 means the next would be, across the wrap too.
TEST_F(RingFixture, RoomSaysExactlyHowManyMoreAreKept) {
    StoreRun(0, 4000);
    TakeAll();  // the indices near the end of the slots
    uint32_t stored = 0;
    EXPECT_EQ(ReceiveBufferRoom(ring), kReceiveBufferSize - 1u);
    while (ReceiveBufferRoom(ring) > 0) {
        const uint32_t before = ReceiveBufferRoom(ring);
        StoreReceivedByte(ring, static_cast<uint8_t>(stored++));
        ASSERT_EQ(ReceiveBufferRoom(ring), before - 1);
    }
    EXPECT_EQ(stored, kReceiveBufferSize - 1u);
    uint8_t byte = 0;
    ASSERT_TRUE(TakeReceivedByte(ring, &byte));
    EXPECT_EQ(ReceiveBufferRoom(ring), 1u);
    const std::vector<uint8_t> bytes = TakeAll();
    ASSERT_EQ(bytes.size(), stored - 1);
    for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], static_cast<uint8_t>(i + 1)) << i;
}

}  // namespace
