#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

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

// FillBytes writes what as many PokeByte calls would: across 4 KB pages, wrapping
// at the end of the segment, through a device with or without a run writer.
TEST(Memory, FillBytesMatchesSingleWritesAcrossPagesAndTheSegmentEnd) {
    static uint8_t direct[0x10000];
    static uint8_t device[0x10000];
    static int singleWrites = 0, runWrites = 0;
    MemoryDevice plain;
    plain.read  = [](void*, uint32_t linear) { return device[linear & 0xFFFF]; };
    plain.write = [](void*, uint32_t linear, uint8_t value) {
        ++singleWrites;
        device[linear & 0xFFFF] = value;
    };
    MemoryDevice withRuns = plain;
    withRuns.fill         = [](void*, uint32_t linear, uint8_t value, uint32_t count) {
        ++runWrites;
        ASSERT_LE((linear & 0xFFF) + count, 0x1000u) << "a run stays in its page";
        for (uint32_t i = 0; i < count; ++i) device[(linear + i) & 0xFFFF] = value;
    };
    struct Case {
        const char* what;
        bool isDirect;
        MemoryDevice dev;
    };
    for (const Case& c : {Case{"direct", true, {}}, Case{"device", false, plain}, Case{"device with runs", false, withRuns}}) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(direct), std::end(direct), 0);
        std::fill(std::begin(device), std::end(device), 0);
        if (c.isDirect)
            MapDirectMemory(0xB0000, 0x10000, direct, sizeof direct, true);
        else
            MapDeviceMemory(0xB0000, 0x10000, c.dev, true);
        const uint64_t before = displayWriteCount;
        FillBytes(0xB000, 0xEFF0, 0x5A, 0x1020);  // to FFFFh, then wraps to 0000h..000Fh
        EXPECT_EQ(displayWriteCount - before, 0x1020u);
        for (uint32_t offset = 0; offset < 0x10000; ++offset) {
            const bool filled = offset >= 0xEFF0 || offset < 0x0010;
            ASSERT_EQ(PeekByte(0xB000, static_cast<uint16_t>(offset)), filled ? 0x5A : 0) << offset;
        }
        UnmapMemory(0xB0000, 0x10000);
    }
    EXPECT_EQ(singleWrites, 0x1020);
    EXPECT_GT(runWrites, 0);
}
