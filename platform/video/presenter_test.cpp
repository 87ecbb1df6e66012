// What the monitor shows: pixels from display memory and registers in each
// mode, and the change flag that spares the window a redraw.
#include <gtest/gtest.h>

#include "platform/ports.h"
#include "platform/video.h"
#include "platform/video/video_test_support.h"

namespace {
uint32_t PixelAt(const VideoFrame& frame, uint32_t x, uint32_t y) {
    return frame.pixels[y * frame.width + x];
}

void EnterHerculesGraphics() {
    static constexpr uint8_t kCrtc[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                          0x58, 0x58, 0x02, 0x03, 0x00, 0x00};
    PortOut(0x3BF, 0x01);
    PortOut(0x3B8, 0x02);
    ProgramCrtc(0x3B4, kCrtc, 12);
    PortOut(0x3B8, 0x0A);
}

TEST(Presenter, HerculesPixelsFollowTheBankLayout) {
    StartCard(VideoAdapter::kHercules);
    EnterHerculesGraphics();
    ASSERT_TRUE(VideoInGraphicsMode());
    // Scan line y at (y mod 4) x 8192 + (y div 4) x 90.
    PokeByte(0xB000, 0x2000 + 90 + 2, 0x80);        // line 5, pixel 16
    PokeByte(0xB000, 0x2000 + 87 * 90 + 89, 0x01);  // line 349, the last pixel
    VideoFrame frame;
    PresentVideoFrame(&frame);
    ASSERT_EQ(frame.width, 720u);
    ASSERT_EQ(frame.height, 350u);
    const uint32_t on = PixelAt(frame, 16, 5);
    EXPECT_NE(on, 0u);
    EXPECT_EQ(PixelAt(frame, 17, 5), 0u);
    EXPECT_EQ(PixelAt(frame, 16, 4), 0u);
    EXPECT_EQ(PixelAt(frame, 16, 6), 0u);
    EXPECT_EQ(PixelAt(frame, 719, 349), on);
    EXPECT_EQ(PixelAt(frame, 718, 349), 0u);
}

TEST(Presenter, HerculesRedPatternAndDisplayOff) {
    StartCard(VideoAdapter::kHercules);
    EnterHerculesGraphics();
    PokeWord(0xB000, 2, 0x1111);           // line 0: even lines of red
    PokeWord(0xB000, 0x2000 + 2, 0x4444);  // line 1: odd lines
    VideoFrame frame;
    PresentVideoFrame(&frame);
    for (uint32_t x = 0; x < 16; ++x) {
        // 0x1111 stored low byte first: byte 0x11 then 0x11, bits 3 and 7 of each are on.
        EXPECT_EQ(PixelAt(frame, 16 + x, 0) != 0, x % 4 == 3) << x;
        EXPECT_EQ(PixelAt(frame, 16 + x, 1) != 0, x % 4 == 1) << x;
    }
    PortOut(0x3B8, 0x02);  // display off
    PresentVideoFrame(&frame);
    EXPECT_EQ(PixelAt(frame, 19, 0), 0u);
}

TEST(Presenter, CgaBrightPaletteOne) {
    StartCard(VideoAdapter::kCga);
    VideoCall(0x0004);
    VideoCall(0x0B00, 0x0101);
    VideoCall(0x0B00, 0x0010);
    PokeByte(0xB800, 0x2000, 0x1B);  // line 1: pixels 0, 1, 2, 3
    VideoFrame frame;
    PresentVideoFrame(&frame);
    ASSERT_EQ(frame.width, 320u);
    ASSERT_EQ(frame.height, 200u);
    EXPECT_EQ(PixelAt(frame, 0, 1), 0x000000u);
    EXPECT_EQ(PixelAt(frame, 1, 1), 0x55FFFFu);
    EXPECT_EQ(PixelAt(frame, 2, 1), 0xFF55FFu);
    EXPECT_EQ(PixelAt(frame, 3, 1), 0xFFFFFFu);
    VideoCall(0x0B00, 0x0100);  // palette 0, dim
    VideoCall(0x0B00, 0x0001);  // background blue
    PresentVideoFrame(&frame);
    EXPECT_EQ(PixelAt(frame, 0, 1), 0x0000AAu);
    EXPECT_EQ(PixelAt(frame, 1, 1), 0x00AA00u);
    EXPECT_EQ(PixelAt(frame, 2, 1), 0xAA0000u);
    EXPECT_EQ(PixelAt(frame, 3, 1), 0xAA5500u);
}

TEST(Presenter, CgaHighResolutionForeground) {
    StartCard(VideoAdapter::kCga);
    VideoCall(0x0006);
    PokeByte(0xB800, 80, 0x81);  // line 2
    VideoFrame frame;
    PresentVideoFrame(&frame);
    ASSERT_EQ(frame.width, 640u);
    ASSERT_EQ(frame.height, 200u);
    EXPECT_EQ(PixelAt(frame, 0, 2), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(frame, 1, 2), 0u);
    EXPECT_EQ(PixelAt(frame, 7, 2), 0xFFFFFFu);
}

TEST(Presenter, PlantronicsPatternColours) {
    struct Case {
        uint16_t plane0, plane1;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0x0000, 0x0000, 0x000000}, {0xAAAA, 0x0000, 0xAA0000}, {0x5555, 0x5555, 0x55FF55},
        {0xFFFF, 0x5555, 0xFFFF55}, {0x0000, 0xAAAA, 0x0000AA}, {0xAAAA, 0xAAAA, 0xAA00AA},
        {0x5555, 0xFFFF, 0x55FFFF}, {0xFFFF, 0xFFFF, 0xFFFFFF},
    };
    StartCard(VideoAdapter::kPlantronics);
    VideoCall(0x0004);
    PortOut(0x3DD, 0x10);
    for (uint16_t i = 0; i < 8; ++i) {
        PokeWord(0xB800, static_cast<uint16_t>(0x2000 + 2 * i), cases[i].plane0);  // line 1
        PokeWord(0xBC00, static_cast<uint16_t>(0x2000 + 2 * i), cases[i].plane1);
    }
    VideoFrame frame;
    PresentVideoFrame(&frame);
    ASSERT_EQ(frame.width, 320u);
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t x = 0; x < 8; ++x)
            EXPECT_EQ(PixelAt(frame, 8 * i + x, 1), cases[i].rgb) << i << " " << x;
}

TEST(Presenter, EgaPaletteRegisterOneHoldingFourShowsRed) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    SetPlaneByte(0, 80, 0xFF);  // colour 1 on line 1, pixels 0..7
    VideoFrame frame;
    PresentVideoFrame(&frame);
    ASSERT_EQ(frame.width, 640u);
    ASSERT_EQ(frame.height, 350u);
    EXPECT_EQ(PixelAt(frame, 0, 1), 0x0000AAu);  // the BIOS's default: register 1 holds 1, blue
    VideoCall(0x1000, 0x0401);
    PresentVideoFrame(&frame);
    EXPECT_EQ(PixelAt(frame, 0, 1), 0xAA0000u);
    EXPECT_EQ(PixelAt(frame, 8, 1), 0x000000u);
}

TEST(Presenter, EgaColoursFromTheSixBitPalette) {
    struct Case {
        uint8_t value;
        uint32_t rgb;
    };
    const Case cases[] = {{0x00, 0x000000}, {0x04, 0xAA0000}, {0x02, 0x00AA00}, {0x06, 0xAAAA00},
                          {0x01, 0x0000AA}, {0x14, 0xAA5500}, {0x07, 0xAAAAAA}, {0x38, 0x555555},
                          {0x3F, 0xFFFFFF}, {0x24, 0xFF0000}};
    for (const Case& c : cases) EXPECT_EQ(EgaColour(c.value), c.rgb) << int(c.value);
}

TEST(Presenter, EgaMonochromeMonitorShowsMonochrome) {
    StartCard(VideoAdapter::kEga, true);
    VideoCall(0x0010);
    VideoCall(0x1000, 0x0401);  // a colour value: no video bit, dark on a monochrome monitor
    VideoCall(0x1000, 0x0802);
    SetPlaneByte(0, 0, 0xFF);
    SetPlaneByte(1, 1, 0xFF);
    VideoFrame frame;
    PresentVideoFrame(&frame);
    EXPECT_EQ(PixelAt(frame, 0, 0), 0u);
    const uint32_t lit = PixelAt(frame, 8, 0);
    EXPECT_NE(lit, 0u);
    EXPECT_EQ(lit >> 16 & 0xFF, lit & 0xFF) << "a grey or green level, no colour";
}

TEST(Presenter, EgaBlankWhilePaletteIsBeingLoaded) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    SetPlaneByte(2, 0, 0xFF);
    PortIn(0x3DA);
    PortOut(0x3C0, 0x04);  // palette address source off: the screen shows the overscan colour
    VideoFrame frame;
    PresentVideoFrame(&frame);
    EXPECT_EQ(PixelAt(frame, 0, 0), 0u);
    PortOut(0x3C0, 0x04);
    PortOut(0x3C0, 0x20);
    PresentVideoFrame(&frame);
    EXPECT_EQ(PixelAt(frame, 0, 0), 0xAA0000u);
}

TEST(Presenter, ChangedOnlyAfterMemoryOrRegisterChange) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    VideoFrame frame;
    PresentVideoFrame(&frame);
    EXPECT_FALSE(VideoFrameChanged());
    PeekByte(0xA000, 0);
    PortIn(0x3DA);
    EXPECT_FALSE(VideoFrameChanged()) << "reads change nothing";
    PokeByte(0xA000, 10, 0xFF);
    EXPECT_TRUE(VideoFrameChanged());
    PresentVideoFrame(&frame);
    EXPECT_FALSE(VideoFrameChanged());
    VideoCall(0x1000, 0x0401);
    EXPECT_TRUE(VideoFrameChanged());
}

TEST(Presenter, TextModeFrames) {
    StartCard(VideoAdapter::kCga);
    PokeWord(0xB800, 0, 0x1E41);  // 'A', yellow on blue
    VideoFrame frame;
    PresentVideoFrame(&frame);
    ASSERT_EQ(frame.width, 720u);
    ASSERT_EQ(frame.height, 400u);
    EXPECT_EQ(PixelAt(frame, 0, 0), 0x0000AAu);
    EXPECT_EQ(PixelAt(frame, 4, 8), 0xFFFF55u);
    EXPECT_EQ(PixelAt(frame, 13, 8), 0u);  // the next cell: a space on black
}
}  // namespace

namespace {
// The window's way: one kept frame, only changed scan lines drawn again. After
// every change the kept frame equals a fresh drawing, and the lines named as
// drawn again cover every line that differs from before.
TEST(Presenter, KeptFrameRedrawsChangedLinesAndEqualsAFreshDrawing) {
    StartCard(VideoAdapter::kEga);
    VideoCall(0x0010);
    uint32_t seed = 99;
    auto next     = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
    VideoFrame kept;
    int first = 0, last = 0;
    PresentVideoFrameChanges(&kept, &first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 349);
    for (int round = 0; round < 40; ++round) {
        const VideoFrame before = kept;
        const int writes        = round % 5;  // none now and then: nothing is drawn again
        for (int i = 0; i < writes; ++i)
            SetPlaneByte(static_cast<int>(next() % 4), next() % (80 * 350), static_cast<uint8_t>(next()));
        if (round == 17) VideoCall(0x1000, 0x0401);  // a palette register: every line
        if (round == 23) {  // a screenshot between two frames changes nothing for the kept one
            VideoFrame shot;
            DrawVideoFrame(&shot);
        }
        PresentVideoFrameChanges(&kept, &first, &last);
        VideoFrame fresh;
        DrawVideoFrame(&fresh);
        ASSERT_EQ(kept.pixels, fresh.pixels) << "round " << round;
        for (int line = 0; line < 350; ++line) {
            if (line >= first && line <= last) continue;
            ASSERT_TRUE(std::equal(kept.pixels.begin() + line * 640, kept.pixels.begin() + (line + 1) * 640,
                                   before.pixels.begin() + line * 640))
                << "line " << line << " changed outside " << first << ".." << last << " in round " << round;
        }
        if (writes == 0 && round != 17) {
            EXPECT_GT(first, last) << "nothing drawn again in round " << round;
        }
        if (round == 17) {
            EXPECT_EQ(last - first, 349);
        }
    }
}
}  // namespace
