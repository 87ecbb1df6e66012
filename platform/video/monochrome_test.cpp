// The monochrome cards: the Hercules status bit that tells it from an MDA,
// the configuration switch, and the memory each card decodes.
#include <gtest/gtest.h>

#include "platform/ports.h"
#include "platform/video.h"
#include "platform/video/video_test_support.h"

namespace {
int RetraceChanges(int reads) {
    int changes  = 0;
    uint8_t last = PortIn(0x3BA) & 0x80;
    for (int i = 0; i < reads; ++i) {
        const uint8_t now = PortIn(0x3BA) & 0x80;
        changes += now != last;
        last = now;
    }
    return changes;
}

TEST(Hercules, RetraceBitChangesAsTheBeamMoves) {
    StartCard(VideoAdapter::kHercules);
    // A frame of 20 ms, two changes a frame: 64 K reads (about 0.2 s of bus time) see many.
    EXPECT_GE(RetraceChanges(65536), 10);
}

TEST(Hercules, MdaRetraceBitNeverChanges) {
    StartCard(VideoAdapter::kMda);
    EXPECT_EQ(RetraceChanges(65536), 0);
}

TEST(Hercules, EgaOnMonochromeMonitorIsNoHercules) {
    StartCard(VideoAdapter::kEga, true);
    EXPECT_EQ(RetraceChanges(65536), 0);
}

TEST(Hercules, MdaMirrorsFourKilobytes) {
    StartCard(VideoAdapter::kMda);
    PokeByte(0xB000, 0x3FFF, 0x5A);
    EXPECT_EQ(PeekByte(0xB000, 0x7FFF), 0x5A);
    EXPECT_EQ(PeekByte(0xB000, 0x0FFF), 0x5A);
    EXPECT_EQ(PeekByte(0xB800, 0x0000), 0xFF);  // nothing at B8000h
}

TEST(Hercules, PagesAreDistinctAndPageOneNeedsTheSwitch) {
    StartCard(VideoAdapter::kHercules);
    PokeByte(0xB000, 0x3FFF, 0x11);
    PokeByte(0xB000, 0x7FFF, 0x22);
    EXPECT_EQ(PeekByte(0xB000, 0x3FFF), 0x11);
    EXPECT_EQ(PeekByte(0xB000, 0x7FFF), 0x22);
    PokeByte(0xB800, 0x0000, 0x33);
    EXPECT_EQ(PeekByte(0xB800, 0x0000), 0xFF);  // page 1 not mapped: room for a colour card
    PortOut(0x3BF, 0x03);
    PokeByte(0xB800, 0x0000, 0x33);
    EXPECT_EQ(PeekByte(0xB800, 0x0000), 0x33);
    EXPECT_EQ(PeekByte(0xB000, 0x0000), 0x20);  // page 0 still holds the text the BIOS cleared
    PortOut(0x3BF, 0x01);
    EXPECT_EQ(PeekByte(0xB800, 0x0000), 0xFF);
}

TEST(Hercules, GraphicsNeedsTheSwitch) {
    StartCard(VideoAdapter::kHercules);
    PortOut(0x3B8, 0x0A);
    EXPECT_FALSE(VideoInGraphicsMode());
    PortOut(0x3BF, 0x01);
    EXPECT_FALSE(VideoInGraphicsMode());  // the switch applies to the next write
    PortOut(0x3B8, 0x8A);
    EXPECT_TRUE(VideoInGraphicsMode());
    EXPECT_EQ(video.modeControl, 0x0A);  // page 1 needs switch bit 1
    PortOut(0x3BF, 0x03);
    PortOut(0x3B8, 0x8A);
    EXPECT_EQ(video.modeControl, 0x8A);
}

TEST(Hercules, BiosModeSetReturnsToText) {
    StartCard(VideoAdapter::kHercules);
    PortOut(0x3BF, 0x01);
    PortOut(0x3B8, 0x0A);
    PokeByte(0xB000, 0x0000, 0xFF);
    VideoCall(0x0003);  // any mode is mode 7 on a monochrome card
    EXPECT_FALSE(VideoInGraphicsMode());
    EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0049), 7);
    EXPECT_EQ(PeekWord(0xB000, 0x0000), 0x0720);
}

TEST(Hercules, CrtcCursorRegistersReadBack) {
    StartCard(VideoAdapter::kHercules);
    PortOut(0x3B4, 0x0F);
    PortOut(0x3B5, 0x42);
    EXPECT_EQ(PortIn(0x3B5), 0x42);
    PortOut(0x3B4, 0x01);  // horizontal displayed: write-only
    EXPECT_EQ(PortIn(0x3B5), 0x00);
}
}  // namespace
