#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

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

// A chip that takes its index/data pair in one go gets the whole word once;
// the port above it sees nothing.
TEST(PortBus, WordOutToAPairHandlerIsOneWrite) {
    static uint16_t words[4];
    static int wordCount = 0, byteCount = 0;
    PortDevice device;
    device.write     = [](void*, uint16_t, uint8_t) { ++byteCount; };
    device.writeWord = [](void*, uint16_t, uint16_t value) { words[wordCount++ & 3] = value; };
    AttachPorts(0x3CE, 0x3CE, device);
    device.writeWord = nullptr;
    AttachPorts(0x3CF, 0x3CF, device);
    PortOutWord(0x3CE, 0x0F01);
    EXPECT_EQ(wordCount, 1);
    EXPECT_EQ(words[0], 0x0F01);
    EXPECT_EQ(byteCount, 0);
    PortOutWord(0x3CF, 0x1234);  // no pair handler there: two byte writes
    EXPECT_EQ(byteCount, 1) << "3CFh, and nothing at 3D0h";
    DetachPorts(0x3CE, 0x3CF);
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

// An opened segment reaches straight only as far as the buffer's bytes lie
// in order behind it; what it found is not used again once the page map
// changed.
TEST(Memory, OpenedSegmentReachesOnlyOverOneBufferInOrder) {
    static uint8_t planes[0x8000];
    MapDirectMemory(0xB8000, 0x8000, planes, 0x4000, true);  // BC00h mirrors B800h
    EXPECT_EQ(OpenSegment(0xB800).run.bytes, planes);
    EXPECT_EQ(OpenSegment(0xB800).run.bytesSize, 0x4000u) << "the mirror is not the next bytes";
    EXPECT_EQ(OpenSegment(0xB801).run.bytes, planes + 0x10);
    EXPECT_EQ(OpenSegment(0xB801).run.bytesSize, 0x3FF0u);
    EXPECT_EQ(OpenSegment(0xBC00).run.bytes, planes);
    MapDirectMemory(0xBC000, 0x4000, planes + 0x4000, 0x4000, true);  // a second plane
    EXPECT_EQ(OpenSegment(0xBC00).run.bytes, planes + 0x4000);
    EXPECT_EQ(OpenSegment(0xB800).run.bytesSize, 0x8000u);
    MemoryDevice device;
    device.read = [](void*, uint32_t) -> uint8_t { return 0; };
    MapDeviceMemory(0xBC000, 0x1000, device, true);
    EXPECT_EQ(OpenSegment(0xB800).run.bytesSize, 0x4000u) << "a page behind a device";
    EXPECT_EQ(OpenSegment(0xBC00).run.bytesSize, 0u);
    EXPECT_EQ(OpenSegment(0xBC00).run.deviceSize, 0u) << "a device without a fill";
    UnmapMemory(0xB8000, 0x8000);
    EXPECT_EQ(OpenSegment(0xB800).run.bytes, nullptr);
    EXPECT_EQ(OpenSegment(0xB800).run.bytesSize, 0u);
    static uint8_t top[0x10000];
    MapDirectMemory(0xF0000, 0x10000, top, sizeof top, false);
    EXPECT_EQ(OpenSegment(0xFFFF).run.bytesSize, 0x10u) << "not past the end of the address space";
    EXPECT_FALSE(OpenSegment(0xFFFF).run.video);
    UnmapMemory(0xF0000, 0x10000);
}

// Stores, loads and fills through an opened segment leave what PokeByte,
// PeekByte, FillBytes and FillBytesStrided leave, and count the same display
// writes: straight into plain memory, through a device's fill, and past the
// end of what answers at once (the rest of the segment, wrapping at its end).
TEST(Memory, OpenedSegmentDoesWhatSingleAccessesDo) {
    static uint8_t plain[0x4000];
    static uint8_t behind[0x10000];
    static int fills = 0;
    MemoryDevice planes;
    planes.read  = [](void*, uint32_t linear) { return behind[linear & 0xFFFF]; };
    planes.write = [](void*, uint32_t linear, uint8_t value) { behind[linear & 0xFFFF] = value; };
    planes.fill  = [](void*, uint32_t linear, uint8_t value, uint32_t count, uint32_t stride, uint32_t runs) {
        ++fills;
        for (uint32_t r = 0; r < runs; ++r)
            for (uint32_t i = 0; i < count; ++i) behind[(linear + r * stride + i) & 0xFFFF] = value;
    };
    const auto windowBytes = [] {
        std::vector<uint8_t> bytes(0x10000);
        for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = PeekByte(0xB000, static_cast<uint16_t>(i));
        return bytes;
    };
    // Plain memory for the first 16 KB of the segment, then a device, or the device for all of it.
    const auto map = [&](bool withPlain) {
        std::fill(std::begin(plain), std::end(plain), 0);
        std::fill(std::begin(behind), std::end(behind), 0);
        MapDeviceMemory(0xB0000, 0x10000, planes, true);
        if (withPlain) MapDirectMemory(0xB0000, 0x4000, plain, sizeof plain, true);
    };
    const uint32_t offsets[] = {0, 0x100, 0x3FFE, 0x3FFF, 0x4000, 0xFFFE, 0xFFFF, 0x10000, 0x1FFFF};
    for (bool withPlain : {true, false}) {
        SCOPED_TRACE(withPlain ? "plain memory, then a device" : "a device");
        map(withPlain);
        uint64_t before = displayWriteCount;
        for (uint32_t offset : offsets) {
            PokeWord(0xB000, static_cast<uint16_t>(offset), static_cast<uint16_t>(offset * 7 + 1));
            FillBytes(0xB000, static_cast<uint16_t>(offset + 0x20), 0x5A, 3);
            FillBytesStrided(0xB000, static_cast<uint16_t>(offset + 0x40), 0xA5, 2, 80, 3);
        }
        const std::vector<uint8_t> single = windowBytes();
        const uint64_t singleWrites       = displayWriteCount - before;

        map(withPlain);
        before               = displayWriteCount;
        OpenedSegment opened = OpenSegment(0xB000);
        for (uint32_t offset : offsets) {
            PokeWordAt(opened, offset, static_cast<uint16_t>(offset * 7 + 1));
            FillBytesAt(opened, offset + 0x20, 0x5A, 3);
            FillBytesStridedAt(opened, offset + 0x40, 0xA5, 2, 80, 3);
        }
        CloseSegment(opened);
        EXPECT_EQ(windowBytes(), single);
        EXPECT_EQ(displayWriteCount - before, singleWrites);
        for (uint32_t offset : offsets)
            EXPECT_EQ(PeekByteAt(opened, offset), PeekByte(0xB000, static_cast<uint16_t>(offset))) << offset;
    }
    EXPECT_GT(fills, 0);
    UnmapMemory(0xB0000, 0x10000);
}

// One device's page only where that one device, with a fill and single
// writes, answers every byte, inside the segment and the address space.
TEST(Memory, DeviceSpanOnlyOverOneFillingDevice) {
    static uint8_t plain[0x1000];
    static int other;
    MemoryDevice planes;
    planes.read  = [](void*, uint32_t) -> uint8_t { return 0; };
    planes.write = [](void*, uint32_t, uint8_t) {};
    planes.fill  = [](void*, uint32_t, uint8_t, uint32_t, uint32_t, uint32_t) {};
    MapDeviceMemory(0xA0000, 0x10000, planes, true);
    const MemoryPage* page = DeviceSpan(0xA000, 0x0FB0, 60 * 80);
    ASSERT_NE(page, nullptr) << "across 4 KB pages of one device";
    EXPECT_EQ(page, &memoryPages[0xA0]);
    EXPECT_EQ(DeviceSpan(0xA000, 0, 0x10000), &memoryPages[0xA0]);
    EXPECT_EQ(DeviceSpan(0xA000, 0xFF60, 0x100), nullptr) << "past the segment's end";
    EXPECT_EQ(DeviceSpan(0xA000, 0, 0), nullptr);
    MemoryDevice elsewhere = planes;
    elsewhere.context      = &other;
    MapDeviceMemory(0xA3000, 0x1000, elsewhere, true);
    EXPECT_EQ(DeviceSpan(0xA000, 0x2F00, 0x200), nullptr) << "a page of another device";
    EXPECT_NE(DeviceSpan(0xA000, 0x2E00, 0x200), nullptr);
    MapDirectMemory(0xA3000, 0x1000, plain, sizeof plain, true);
    EXPECT_EQ(DeviceSpan(0xA000, 0x2F00, 0x200), nullptr) << "a page of plain memory";
    EXPECT_EQ(DeviceSpan(0xA300, 0, 0x10), nullptr);
    MemoryDevice noFill = planes;
    noFill.fill         = nullptr;
    MapDeviceMemory(0xA0000, 0x1000, noFill, true);
    EXPECT_EQ(DeviceSpan(0xA000, 0, 0x10), nullptr) << "a device without a fill";
    MapDeviceMemory(0xF0000, 0x10000, planes, true);
    EXPECT_EQ(DeviceSpan(0xFFFF, 0x0008, 0x10), nullptr) << "past the end of the address space";
    EXPECT_NE(DeviceSpan(0xFFFF, 0x0000, 0x10), nullptr);
    UnmapMemory(0xA0000, 0x10000);
    UnmapMemory(0xF0000, 0x10000);
    EXPECT_EQ(DeviceSpan(0xA000, 0, 0x10), nullptr);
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
    withRuns.fill = [](void*, uint32_t linear, uint8_t value, uint32_t count, uint32_t, uint32_t runs) {
        ++runWrites;
        ASSERT_EQ(runs, 1u);
        ASSERT_LE((linear & 0xFFF) + count, 0x1000u) << "a run stays in its page";
        for (uint32_t i = 0; i < count; ++i) device[(linear + i) & 0xFFFF] = value;
    };
    struct Case {
        const char* what;
        bool isDirect;
        MemoryDevice dev;
    };
    for (const Case& c : {Case{"direct", true, {}}, Case{"device", false, plain},
                          Case{"device with runs", false, withRuns}}) {
        SCOPED_TRACE(c.what);
        std::fill(std::begin(direct), std::end(direct), 0);
        std::fill(std::begin(device), std::end(device), 0);
        if (c.isDirect) MapDirectMemory(0xB0000, 0x10000, direct, sizeof direct, true);
        else MapDeviceMemory(0xB0000, 0x10000, c.dev, true);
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

// A strided fill (a column of scan lines) writes what its runs one by one
// would: through one device call when one device answers for all its pages,
// run by run otherwise and where it would leave the segment.
TEST(Memory, StridedFillMatchesRunByRun) {
    static uint8_t direct[0x10000];
    static uint8_t device[0x10000];
    static int deviceCalls = 0;
    MemoryDevice strided;
    strided.read  = [](void*, uint32_t linear) { return device[linear & 0xFFFF]; };
    strided.write = [](void*, uint32_t linear, uint8_t value) { device[linear & 0xFFFF] = value; };
    strided.fill = [](void*, uint32_t linear, uint8_t value, uint32_t count, uint32_t stride, uint32_t runs) {
        ++deviceCalls;
        for (uint32_t r = 0; r < runs; ++r)
            for (uint32_t i = 0; i < count; ++i) device[(linear + r * stride + i) & 0xFFFF] = value;
    };
    struct Case {
        uint16_t offset;
        size_t count, stride, runs;
        int calls;  // device calls for it
    };
    const Case cases[] = {
        {0x0FB0, 2, 80, 60, 1},   // across a 4 KB page in one call
        {0x1234, 78, 80, 14, 1},  // the rest of a row's scan lines
        {0xFF60, 2, 80, 4, 4},    // would leave the segment: run by run, wrapping as they do
    };
    for (bool isDirect : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (isDirect ? "direct " : "device ") << c.offset);
            std::fill(std::begin(direct), std::end(direct), 0);
            std::fill(std::begin(device), std::end(device), 0);
            if (isDirect) {
                MapDirectMemory(0xB0000, 0x10000, direct, sizeof direct, true);
            } else {
                MapDeviceMemory(0xB0000, 0x10000, strided, true);
            }
            deviceCalls           = 0;
            const uint64_t before = displayWriteCount;
            FillBytesStrided(0xB000, c.offset, 0x5A, c.count, c.stride, c.runs);
            EXPECT_EQ(displayWriteCount - before, c.count * c.runs);
            std::vector<bool> filled(0x10000, false);
            for (size_t r = 0; r < c.runs; ++r)
                for (size_t i = 0; i < c.count; ++i) filled[(c.offset + r * c.stride + i) & 0xFFFF] = true;
            for (uint32_t offset = 0; offset < 0x10000; ++offset)
                ASSERT_EQ(PeekByte(0xB000, static_cast<uint16_t>(offset)), filled[offset] ? 0x5A : 0)
                    << offset;
            if (!isDirect) {
                EXPECT_EQ(deviceCalls, c.calls);
            }
            UnmapMemory(0xB0000, 0x10000);
        }
    }
}
