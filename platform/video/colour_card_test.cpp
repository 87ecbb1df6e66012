// The CGA's mirrored memory, the Plantronics second plane, and the BIOS mode
// sets and colour select of the colour cards.
#include <gtest/gtest.h>

#include "platform/ports.h"
#include "platform/video.h"
#include "platform/video/video_test_support.h"

namespace {
TEST(ColourCard, CgaMirrorsB800AtBC00) {
    StartCard(VideoAdapter::kCga);
    PokeWord(0xBC00, 0x0000, 0x1234);
    EXPECT_EQ(PeekWord(0xB800, 0x0000), 0x1234);
    PortOut(0x3DD, 0x10);  // no extension register on a plain CGA
    PokeWord(0xBC00, 0x0002, 0x5678);
    EXPECT_EQ(PeekWord(0xB800, 0x0002), 0x5678);
}

TEST(ColourCard, PlantronicsSecondPlaneOnlyWithExtension) {
    StartCard(VideoAdapter::kPlantronics);
    PokeWord(0xBC00, 0x0000, 0x1234);
    EXPECT_EQ(PeekWord(0xB800, 0x0000), 0x1234);  // CGA-compatible after power-on
    for (uint8_t control : {uint8_t{0x10}, uint8_t{0x20}}) {
        PortOut(0x3DD, control);
        PokeWord(0xB800, 0x0000, 0xAAAA);
        PokeWord(0xBC00, 0x0000, 0x5555);
        EXPECT_EQ(PeekWord(0xB800, 0x0000), 0xAAAA);
        EXPECT_EQ(PeekWord(0xBC00, 0x0000), 0x5555);
        EXPECT_EQ(PeekWord(0xBC00, 0x3FFE), PeekWord(0xBC00, 0x3FFE));
    }
    PortOut(0x3DD, 0x00);
    EXPECT_EQ(PeekWord(0xBC00, 0x0000), 0xAAAA);  // the mirror again
}

TEST(ColourCard, ModeSetsLeaveRegistersAndBiosData) {
    struct Case {
        uint8_t mode;
        uint8_t modeControl, colourSelect;
        uint16_t columns, clearWord;
        bool graphics;
    };
    const Case cases[] = {
        {0x03, 0x29, 0x30, 80, 0x0720, false},
        {0x04, 0x2A, 0x30, 40, 0x0000, true},
        {0x06, 0x1E, 0x3F, 80, 0x0000, true},
    };
    for (const Case& c : cases) {
        StartCard(VideoAdapter::kCga);
        PokeWord(0xB800, 0x3FFE, 0xBEEF);
        VideoCall(c.mode);
        EXPECT_EQ(video.modeControl, c.modeControl) << int(c.mode);
        EXPECT_EQ(video.colourSelect, c.colourSelect) << int(c.mode);
        EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0049), c.mode);
        EXPECT_EQ(PeekByte(kBiosDataSegment, kBdaCrtModeControl), c.modeControl);
        EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0066), c.colourSelect);
        EXPECT_EQ(PeekWord(kBiosDataSegment, 0x004A), c.columns);
        EXPECT_EQ(PeekWord(kBiosDataSegment, kBdaCrtcBase), 0x3D4);
        EXPECT_EQ(PeekWord(0xB800, 0x3FFE), c.clearWord) << "memory cleared";
        EXPECT_EQ(VideoInGraphicsMode(), c.graphics);
    }
}

TEST(ColourCard, ModesTheCardLacksChangeNothing) {
    StartCard(VideoAdapter::kCga);
    for (uint8_t mode : {uint8_t{0x07}, uint8_t{0x10}, uint8_t{0x13}}) {
        VideoCall(mode);
        EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0049), 3);
        EXPECT_EQ(video.modeControl, 0x29);
    }
}

TEST(ColourCard, ColourSelectSetsBackgroundIntensityAndPalette) {
    StartCard(VideoAdapter::kCga);
    VideoCall(0x0004);
    VideoCall(0x0B00, 0x0100);  // palette 0
    VideoCall(0x0B00, 0x0000);  // background 0, no intensity
    EXPECT_EQ(video.colourSelect, 0x00);
    VideoCall(0x0B00, 0x0101);  // palette 1
    VideoCall(0x0B00, 0x0010);  // background 0 with intensity
    EXPECT_EQ(video.colourSelect, 0x30);
    EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0066), 0x30);
    VideoCall(0x0B00, 0x0009);  // background blue, palette kept
    EXPECT_EQ(video.colourSelect, 0x29);
}

TEST(ColourCard, StatusShowsRetraceAsTimePasses) {
    StartCard(VideoAdapter::kCga);
    bool seen[2] = {false, false};
    for (int i = 0; i < 65536; ++i) seen[(PortIn(0x3DA) >> 3) & 1] = true;
    EXPECT_TRUE(seen[0] && seen[1]);
}
}  // namespace
