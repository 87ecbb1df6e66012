// A run of equal writes to the EGA planes (FillBytes) leaves what the same
// writes one by one leave, in every write mode, function and mask.
#include <gtest/gtest.h>

#include <array>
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
        for (uint32_t i = 0; i < 0x1020; ++i)
            PokeByte(0xA000, static_cast<uint16_t>(0x0FF0 + i), state.value);
        const std::vector<uint8_t> oneByOne = Planes();
        Prepare(state);
        const uint64_t writesBefore = displayWriteCount;
        FillBytes(0xA000, 0x0FF0, state.value, 0x1020);
        EXPECT_EQ(displayWriteCount - writesBefore, 0x1020u);
        EXPECT_EQ(Planes(), oneByOne);
    }
}

TEST(EgaFill, StridedFillEqualsSingleWrites) {
    const WriteState states[] = {
        {0x00, 0x00, 0x05, 0x0F, 0xFF, 0x0F, 0x00},  // set/reset fill, replace
        {0x00, 0x18, 0x0F, 0x0F, 0x3C, 0x0F, 0x00},  // XOR under a bit mask
        {0x02, 0x00, 0x00, 0x00, 0x0F, 0x0F, 0x0A},  // write mode 2: colour from the value
    };
    for (const WriteState& state : states) {
        SCOPED_TRACE(testing::Message() << "mode " << int(state.mode) << " function " << int(state.function));
        // A cell's column of 60 scan lines, across a 4 KB page.
        Prepare(state);
        for (uint16_t line = 0; line < 60; ++line)
            for (uint16_t i = 0; i < 2; ++i)
                PokeByte(0xA000, static_cast<uint16_t>(0x0FB0 + line * 80 + i), state.value);
        const std::vector<uint8_t> oneByOne = Planes();
        Prepare(state);
        const uint64_t writesBefore = displayWriteCount;
        FillBytesStrided(0xA000, 0x0FB0, state.value, 2, 80, 60);
        EXPECT_EQ(displayWriteCount - writesBefore, 120u);
        EXPECT_EQ(Planes(), oneByOne);
    }
}

// The EGA's write rules plane by plane: what a write of value leaves in plane p.
uint8_t ExpectedPlaneByte(const WriteState& s, uint8_t latch, uint8_t stored, int p, uint8_t value) {
    if (!(s.mapMask >> p & 1)) return stored;
    if (s.mode == 1) return latch;
    const int rotate      = s.function & 7;
    const uint8_t rotated = static_cast<uint8_t>(value >> rotate | value << ((8 - rotate) & 7));
    const uint8_t colour  = (s.setReset >> p & 1) ? 0xFF : 0x00;
    uint8_t data          = s.mode == 2                   ? ((value >> p & 1) ? 0xFF : 0x00)
                            : s.mode == 3                 ? colour
                            : (s.enableSetReset >> p & 1) ? colour
                                                          : rotated;
    switch (s.function >> 3 & 3) {
    case 1: data &= latch; break;
    case 2: data |= latch; break;
    case 3: data ^= latch; break;
    default: break;
    }
    const uint8_t mask = s.mode == 3 ? static_cast<uint8_t>(s.bitMask & rotated) : s.bitMask;
    return static_cast<uint8_t>((data & mask) | (latch & ~mask));
}

// A register set by one 16-bit OUT at the index port, as the drawing sets them.
void GcWord(uint8_t index, uint8_t value) { PortOutWord(0x3CE, static_cast<uint16_t>(index | value << 8)); }

// Each write takes the registers as they stand then: random register
// changes (by byte OUTs or by one 16-bit OUT), latch loads and writes (one
// value written many times, as a glyph writes it, byte by byte or as a
// strided fill of a cell column), each byte checked by the rules above.
TEST(EgaWritePath, EachWriteTakesTheRegistersAsTheyStand) {
    WriteState s{0x00, 0x00, 0x05, 0x0F, 0xFF, 0x0F, 0xFF};
    Prepare(s);
    uint8_t latch[4];
    uint16_t latched = 0x0123;
    for (int p = 0; p < 4; ++p) latch[p] = PlaneByte(p, latched);
    uint32_t random = 12345;
    const auto next = [&random] { return random = random * 1103515245u + 12345u, random >> 16; };
    for (int step = 0; step < 20000; ++step) {
        const uint32_t pick = next();
        const uint8_t byte  = static_cast<uint8_t>(next());
        const auto set      = (pick & 0x100) ? GcWord : Gc;
        switch (pick % 9) {
        case 0: set(kGcMode, s.mode = byte & 3); break;
        case 1: set(kGcRotateFunction, s.function = byte & 0x1F); break;
        case 2: set(kGcSetReset, s.setReset = byte & 0x0F); break;
        case 3: set(kGcEnableSetReset, s.enableSetReset = byte & 0x0F); break;
        case 4: set(kGcBitMask, s.bitMask = byte); break;
        case 5:
            PortOut(0x3C4, kSeqMapMask);
            PortOut(0x3C5, s.mapMask = byte & 0x0F);
            break;
        case 6:
            latched = static_cast<uint16_t>(byte * 7);
            static_cast<void>(PeekByte(0xA000, latched));
            for (int p = 0; p < 4; ++p) latch[p] = PlaneByte(p, latched);
            break;
        default: {  // mostly the same value, sometimes another
            if (byte < 32) s.value = byte;
            const uint16_t at = static_cast<uint16_t>(0x2000 + byte);
            // One byte, or a column of 1..2 bytes on 1..4 lines 80 bytes apart.
            const uint16_t width = (pick & 0x100) ? 1 : static_cast<uint16_t>(1 + (pick >> 9 & 1));
            const uint16_t lines = (pick & 0x100) ? 1 : static_cast<uint16_t>(1 + (pick >> 10 & 3));
            std::vector<std::array<uint8_t, 4>> expected;
            for (uint16_t line = 0; line < lines; ++line)
                for (uint16_t i = 0; i < width; ++i) {
                    const auto byteAt = static_cast<uint16_t>(at + line * 80 + i);
                    auto& planes      = expected.emplace_back();
                    for (int p = 0; p < 4; ++p)
                        planes[p] = ExpectedPlaneByte(s, latch[p], PlaneByte(p, byteAt), p, s.value);
                }
            if (pick & 0x100) PokeByte(0xA000, at, s.value);
            else FillBytesStrided(0xA000, at, s.value, width, 80, lines);
            for (uint16_t line = 0, k = 0; line < lines; ++line)
                for (uint16_t i = 0; i < width; ++i, ++k)
                    for (int p = 0; p < 4; ++p)
                        ASSERT_EQ(PlaneByte(p, static_cast<uint16_t>(at + line * 80 + i)), expected[k][p])
                            << "step " << step << " line " << line << " byte " << i << " plane " << p;
            break;
        }
        }
    }
}

}  // namespace
