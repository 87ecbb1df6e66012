// A run of equal writes to the EGA planes (FillBytes) leaves what the same
// writes one by one leave, in every write mode, function and mask.
#include <gtest/gtest.h>

#include <vector>

#include "platform/memory.h"
#include "platform/ports.h"
#include "platform/video/video_test_support.h"

namespace {

void Gc(uint8_t index, uint8_t value) {
    PortOut(0x3CE, index);
    PortOut(0x3CF, value);
}

struct WriteState {
    uint8_t mode, function, setReset, enableSetReset, bitMask, mapMask, value;
};

// Fresh planes with a pattern, latches loaded from a byte of it, then the registers.
void Prepare(const WriteState& state) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    for (uint32_t offset = 0; offset < 0x3000; ++offset)
        for (int plane = 0; plane < 4; ++plane)
            SetPlaneByte(plane, offset, static_cast<uint8_t>(offset * 7 + plane * 61));
    static_cast<void>(PeekByte(0xA000, 0x0123));  // latches
    Gc(kGcMode, state.mode);
    Gc(kGcRotateFunction, state.function);
    Gc(kGcSetReset, state.setReset);
    Gc(kGcEnableSetReset, state.enableSetReset);
    Gc(kGcBitMask, state.bitMask);
    PortOut(0x3C4, kSeqMapMask);
    PortOut(0x3C5, state.mapMask);
}

std::vector<uint8_t> Planes() {
    std::vector<uint8_t> bytes;
    for (uint32_t offset = 0; offset < 0x3000; ++offset)
        for (int plane = 0; plane < 4; ++plane) bytes.push_back(PlaneByte(plane, offset));
    return bytes;
}

TEST(EgaFill, RunEqualsSingleWrites) {
    const WriteState states[] = {
        {0x00, 0x00, 0x05, 0x0F, 0xFF, 0x0F, 0x00},  // set/reset fill, replace
        {0x00, 0x08, 0x0F, 0x0F, 0xFF, 0x0F, 0x00},  // AND with the latches
        {0x00, 0x18, 0x0F, 0x0F, 0x3C, 0x0F, 0x00},  // XOR under a bit mask
        {0x00, 0x10, 0x02, 0x05, 0xF0, 0x0B, 0xA5},  // OR, part set/reset, map mask
        {0x00, 0x03, 0x00, 0x00, 0xFF, 0x0F, 0x81},  // processor data rotated by 3
        {0x01, 0x00, 0x00, 0x00, 0xFF, 0x0E, 0x00},  // write mode 1: the latches
        {0x02, 0x00, 0x00, 0x00, 0x0F, 0x0F, 0x0A},  // write mode 2: colour from the value
        {0x03, 0x00, 0x09, 0x00, 0xFF, 0x0F, 0x66},  // write mode 3 (VGA)
    };
    for (const WriteState& state : states) {
        SCOPED_TRACE(testing::Message() << "mode " << int(state.mode) << " function " << int(state.function));
        // From offset 0x0FF0, across a 4 KB page.
        Prepare(state);
        for (uint32_t i = 0; i < 0x1020; ++i) PokeByte(0xA000, static_cast<uint16_t>(0x0FF0 + i), state.value);
        const std::vector<uint8_t> oneByOne = Planes();
        Prepare(state);
        const uint64_t writesBefore = displayWriteCount;
        FillBytes(0xA000, 0x0FF0, state.value, 0x1020);
        EXPECT_EQ(displayWriteCount - writesBefore, 0x1020u);
        EXPECT_EQ(Planes(), oneByOne);
    }
}

}  // namespace
