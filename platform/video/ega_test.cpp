// The EGA's planes behind the graphics controller, in the ways the drawing
// uses them: set/reset fills, masked foreground over latched background,
// copies through the latches, inversion; and its BIOS palette and modes.
#include <gtest/gtest.h>

#include "platform/ports.h"
#include "platform/video.h"
#include "platform/video/video_test_support.h"

namespace {
void Gc(uint8_t index, uint8_t value) {
    PortOut(0x3CE, index);
    PortOut(0x3CF, value);
}

void MapMask(uint8_t value) {
    PortOut(0x3C4, kSeqMapMask);
    PortOut(0x3C5, value);
}

// The colour of pixel x (0..7) of the byte at offset, from the four planes.
int Pixel(uint16_t offset, int x) {
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane) colour |= (PlaneByte(plane, offset) >> (7 - x) & 1) << plane;
    return colour;
}

class Ega : public testing::Test {
  protected:
    void SetUp() override {
        StartCard(VideoAdapter::kEga);
        VideoCall(0x0010);
    }
    // Background fill as the drawing does it: set/reset, enabled for all planes, replace.
    void Fill(uint16_t offset, uint8_t colour) {
        Gc(kGcSetReset, colour);
        Gc(kGcEnableSetReset, 0x0F);
        Gc(kGcRotateFunction, 0x00);
        Gc(kGcMode, 0x00);
        Gc(kGcBitMask, 0xFF);
        PokeByte(0xA000, offset, 0x00);
    }
};

TEST_F(Ega, SetResetFillReplacesAllPlanes) {
    for (int colour = 0; colour < 16; ++colour) {
        Fill(100, static_cast<uint8_t>(colour));
        for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(100, x), colour);
    }
}

TEST_F(Ega, MaskedForegroundOverLatchedBackground) {
    Fill(200, 1);
    Gc(kGcSetReset, 6);
    Gc(kGcBitMask, 0xF0);
    PeekByte(0xA000, 200);  // loads the latches
    PokeByte(0xA000, 200, 0x00);
    Gc(kGcBitMask, 0xFF);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(200, x), x < 4 ? 6 : 1) << x;
}

TEST_F(Ega, MaskedWriteKeepsWhateverTheLatchesHeld) {
    Fill(300, 2);
    Fill(301, 9);  // the fill's write does not load the latches; the last read does
    PeekByte(0xA000, 300);
    Gc(kGcSetReset, 15);
    Gc(kGcBitMask, 0x0F);
    PokeByte(0xA000, 301, 0x00);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(301, x), x < 4 ? 2 : 15) << x;
}

TEST_F(Ega, AndThroughLatchesCopiesAByte) {
    Fill(400, 5);
    Gc(kGcSetReset, 1);
    Gc(kGcBitMask, 0x3C);
    PeekByte(0xA000, 400);
    PokeByte(0xA000, 400, 0x00);  // source now 5 5 1 1 1 1 5 5
    Gc(kGcBitMask, 0xFF);
    Gc(kGcSetReset, 0x0F);
    Gc(kGcRotateFunction, 0x08);  // AND: all-ones set/reset leaves the latches
    PeekByte(0xA000, 400);
    PokeByte(0xA000, 480, 0x00);
    Gc(kGcRotateFunction, 0x00);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(480, x), Pixel(400, x)) << x;
    EXPECT_EQ(Pixel(480, 0), 5);
    EXPECT_EQ(Pixel(480, 3), 1);
}

TEST_F(Ega, FunctionsCombineWithLatches) {
    struct Case {
        uint8_t function;  // bits 3..4 of the rotate/function register
        int result;        // latched colour 0b0110 with set/reset 0b0011
    };
    const Case cases[] = {{0x00, 0x3}, {0x08, 0x2}, {0x10, 0x7}, {0x18, 0x5}};
    for (const Case& c : cases) {
        Fill(500, 6);
        Gc(kGcSetReset, 3);
        Gc(kGcRotateFunction, c.function);
        PeekByte(0xA000, 500);
        PokeByte(0xA000, 500, 0x00);
        Gc(kGcRotateFunction, 0x00);
        EXPECT_EQ(Pixel(500, 0), c.result) << int(c.function);
    }
}

TEST_F(Ega, XorWithAllPlanesInvertsColour) {
    Fill(600, 4);
    Gc(kGcSetReset, 0x0F);
    Gc(kGcRotateFunction, 0x18);
    PeekByte(0xA000, 600);
    PokeByte(0xA000, 600, 0x00);
    Gc(kGcRotateFunction, 0x00);
    EXPECT_EQ(Pixel(600, 0), 11);
}

TEST_F(Ega, ProcessorDataWhereSetResetIsOff) {
    Gc(kGcEnableSetReset, 0x00);
    Gc(kGcBitMask, 0xFF);
    MapMask(0x05);  // planes 0 and 2 only
    PokeByte(0xA000, 700, 0xC3);
    MapMask(0x0F);
    EXPECT_EQ(Pixel(700, 0), 5);
    EXPECT_EQ(Pixel(700, 2), 0);
    Gc(kGcReadMap, 2);
    EXPECT_EQ(PeekByte(0xA000, 700), 0xC3);
    Gc(kGcReadMap, 1);
    EXPECT_EQ(PeekByte(0xA000, 700), 0x00);
}

TEST_F(Ega, WriteModeTwoTakesTheColourFromTheProcessor) {
    Fill(800, 0);
    Gc(kGcMode, 0x02);
    Gc(kGcBitMask, 0x81);
    PeekByte(0xA000, 800);
    PokeByte(0xA000, 800, 0x0A);
    Gc(kGcMode, 0x00);
    EXPECT_EQ(Pixel(800, 0), 10);
    EXPECT_EQ(Pixel(800, 1), 0);
    EXPECT_EQ(Pixel(800, 7), 10);
}

TEST_F(Ega, ModeTenMapsPlanesAtA000AndClears) {
    EXPECT_TRUE(VideoInGraphicsMode());
    EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0049), 0x10);
    EXPECT_EQ(PeekByte(0xB800, 0x0000), 0xFF);  // no text window in graphics
    Fill(0, 7);
    VideoCall(0x0010);
    EXPECT_EQ(Pixel(0, 0), 0);
    VideoCall(0x0003);
    EXPECT_FALSE(VideoInGraphicsMode());
    EXPECT_EQ(PeekWord(0xB800, 0x0000), 0x0720);
}

TEST_F(Ega, PaletteRegistersThroughBiosAndPort) {
    VideoCall(0x1000, 0x0401);  // register 1 = 4
    EXPECT_EQ(video.ega.attribute[1], 4);
    EXPECT_EQ(video.ega.attributeIndex & 0x20, 0x20) << "the BIOS puts the palette back on screen";
    PortIn(0x3DA);
    PortOut(0x3C0, 0x02);
    PortOut(0x3C0, 0x3F);
    EXPECT_EQ(video.ega.attribute[2], 0x3F);
    EXPECT_EQ(video.ega.attributeIndex & 0x20, 0);
}

TEST(EgaBios, PaletteCallOnlyOnEgaAndVga) {
    const VideoAdapter adapters[] = {VideoAdapter::kCga, VideoAdapter::kMcga, VideoAdapter::kHercules};
    for (VideoAdapter adapter : adapters) {
        StartCard(adapter);
        const Registers r = VideoCall(0x1000, 0x0401);
        EXPECT_EQ(r.ax, 0x1000);
        EXPECT_EQ(r.bx, 0x0401);
    }
}

TEST(EgaBios, SixtyFourKilobytePlanesWrap) {
    StartCard(VideoAdapter::kEga, false, 64);
    VideoCall(0x0010);
    Gc(kGcSetReset, 0x0F);
    Gc(kGcEnableSetReset, 0x0F);
    PokeByte(0xA000, 0x4000, 0);
    EXPECT_EQ(PlaneByte(0, 0), 0xFF);
}

TEST(EgaBios, CgaModesOnAnEgaKeepCgaMemory) {
    StartCard(VideoAdapter::kVga);
    VideoCall(0x0004);
    EXPECT_TRUE(VideoInGraphicsMode());
    PokeWord(0xB800, 0x0000, 0x1234);
    PokeWord(0xBC00, 0x0000, 0x5678);  // a 32 KB window, no mirror
    EXPECT_EQ(PeekWord(0xB800, 0x0000), 0x1234);
    EXPECT_EQ(PeekByte(0xA000, 0x0000), 0xFF);
    EXPECT_EQ(PeekWord(kBiosDataSegment, kBdaEquipment) & 0x30, 0x20);
}

TEST(EgaBios, VgaReadsBackItsRegisters) {
    StartCard(VideoAdapter::kVga);
    VideoCall(0x0010);
    PortOut(0x3CE, kGcBitMask);
    PortOut(0x3CF, 0x3C);
    EXPECT_EQ(PortIn(0x3CF), 0x3C);
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    PortOut(0x3CE, kGcBitMask);
    PortOut(0x3CF, 0x3C);
    EXPECT_EQ(PortIn(0x3CF), 0xFF);  // write-only on the EGA
}
}  // namespace
