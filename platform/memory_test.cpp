#include "platform/memory.h"

#include <gtest/gtest.h>

#include "platform/ports.h"

TEST(PortBus, UnansweredPortReadsFF) {
    EXPECT_EQ(PortIn(0x3F8), 0xFF);
    EXPECT_EQ(PortInWord(0x2E8), 0xFFFF);
}

TEST(PortBus, WordOutGoesLowByteFirstToTwoPorts) {
    static uint8_t seen[2];
    PortDevice device;
    device.write = [](void*, uint16_t port, uint8_t value) { seen[port - 0x3B4] = value; };
    AttachPorts(0x3B4, 0x3B5, device);
    PortOutWord(0x3B4, 0x2D01);
    EXPECT_EQ(seen[0], 0x01);
    EXPECT_EQ(seen[1], 0x2D);
    DetachPorts(0x3B4, 0x3B5);
}

TEST(Memory, MirroredWindowSharesBytes) {
    static uint8_t cga[0x4000];
    MapDirectMemory(0xB8000, 0x8000, cga, sizeof cga, true);
    const uint64_t before = displayWriteCount;
    PokeWord(0xB800, 0x0000, 0x1234);
    EXPECT_EQ(PeekWord(0xBC00, 0x0000), 0x1234);  // BC00h mirrors B800h on a plain CGA
    EXPECT_EQ(cga[0], 0x34);
    EXPECT_GT(displayWriteCount, before);
    UnmapMemory(0xB8000, 0x8000);
    EXPECT_EQ(PeekByte(0xB800, 0), 0xFF);
}

TEST(Memory, WordAcrossSegmentWrapStaysInSegment) {
    ResetConventionalMemory();
    PokeWord(0x1000, 0xFFFF, 0xABCD);
    EXPECT_EQ(PeekByte(0x1000, 0xFFFF), 0xCD);
    EXPECT_EQ(PeekByte(0x1000, 0x0000), 0xAB);  // offsets wrap within the segment, as on the 8086
}
