// What each card answers to the probes that the programs run to tell the
// cards apart: the BIOS data area, the three BIOS calls, the Hercules status
// bit and the Plantronics plane. The probes are written out here as the
// programs run them, so a card that answers wrongly shows as the wrong card.
#include <gtest/gtest.h>

#include <string>

#include "platform/ports.h"
#include "platform/video/video_test_support.h"

namespace {
bool SaveStateSizeAnswers() { return LowByte(VideoCall(0x1C00, 0, 0xFFFF).ax) == 0x1C; }

bool EgaInformationAnswers() {
    const Registers r = VideoCall(0x1200, 0x0010, 0xFFFF);
    return HighByte(r.bx) <= 1 && r.cx != 0xFFFF;
}

bool VideoAddressingAnswers() { return LowByte(VideoCall(0x1200, 0x0032).ax) == 0x12; }

bool RetraceBitChanges() {
    const uint8_t kept = PortIn(0x3BA) & 0x80;
    for (int i = 0; i < 256 * 64; ++i)
        if ((PortIn(0x3BA) & 0x80) != kept) return true;
    return false;
}

bool MemoryCheck() {
    const uint8_t b = PeekByte(0xB000, 0x7FFF);
    const uint8_t c = PeekByte(0xB000, 0x3FFF);
    PokeByte(0xB000, 0x3FFF, static_cast<uint8_t>(c + 1));
    const bool differ = PeekByte(0xB000, 0x3FFF) != b;
    PokeByte(0xB000, 0x3FFF, c);
    return differ;
}

bool HerculesTest() {
    const bool equipment = (PeekWord(kBiosDataSegment, kBdaEquipment) & 0x30) == 0x30;
    if (!RetraceBitChanges()) return false;
    bool hardware = MemoryCheck();
    if (!hardware) {
        PortOut(0x3BF, 0x01);
        hardware = MemoryCheck();
    }
    return equipment && hardware;
}

bool PlantronicsTest() {
    const uint8_t m = PeekByte(kBiosDataSegment, kBdaCrtModeControl);
    PortOut(0x3D8, static_cast<uint8_t>((m & 0xE0) | 0x23));
    PortOut(0x3DD, 0x10);
    const uint32_t v   = PeekDword(0xB800, 0x0000);
    const uint16_t low = static_cast<uint16_t>((0u - v) & 0xFFFF);
    const uint32_t w   = static_cast<uint16_t>(low << 8 | low >> 8);
    PokeDword(0xBC00, 0x0000, w);
    const bool plane = PeekDword(0xBC00, 0x0000) == w && PeekDword(0xB800, 0x0000) == v;
    if (!plane) PokeDword(0xB800, 0x0000, v);
    PortOut(0x3D8, m);
    return plane;
}

// The terminal's choice of mode, first test that applies.
std::string DetectVideoMode() {
    const uint16_t crtc = PeekWord(kBiosDataSegment, kBdaCrtcBase);
    if (SaveStateSizeAnswers() || EgaInformationAnswers() || VideoAddressingAnswers()) return "EGA";
    if (crtc == 0x3B4) return "HERC";
    if (crtc == 0x3D4) return PlantronicsTest() ? "PLAN" : "CGA";
    return "HERC";
}

// The installer's card class.
std::string DetectVideoCard() {
    const uint16_t crtc = PeekWord(kBiosDataSegment, kBdaCrtcBase);
    if (SaveStateSizeAnswers()) return "VGA";
    if (EgaInformationAnswers()) return "EGA";
    if (VideoAddressingAnswers()) return "MCGA";
    if (crtc == 0x3B4) return HerculesTest() ? "Hercules" : "MDA";
    if (crtc == 0x3D4) return PlantronicsTest() ? "Plantronics" : "CGA";
    return "Onbekend";
}

struct CardCase {
    const char* name;
    VideoAdapter adapter;
    bool monochromeMonitor;
    uint32_t egaMemoryKb;
    uint16_t crtcBase;
    uint16_t equipmentVideoBits;
    bool saveStateSize, egaInformation, videoAddressing;
    int displayCode;  // AX=1A00h's BL, or -1 when the call is not answered
    const char* mode;
    const char* card;
};

const CardCase kCards[] = {
    {"mda", VideoAdapter::kMda, false, 256, 0x3B4, 0x30, false, false, false, -1, "HERC", "MDA"},
    {"hercules", VideoAdapter::kHercules, false, 256, 0x3B4, 0x30, false, false, false, -1, "HERC",
     "Hercules"},
    {"cga", VideoAdapter::kCga, false, 256, 0x3D4, 0x20, false, false, false, -1, "CGA", "CGA"},
    {"plantronics", VideoAdapter::kPlantronics, false, 256, 0x3D4, 0x20, false, false, false, -1, "PLAN",
     "Plantronics"},
    {"ega", VideoAdapter::kEga, false, 256, 0x3D4, 0x20, false, true, false, -1, "EGA", "EGA"},
    {"ega64", VideoAdapter::kEga, false, 64, 0x3D4, 0x20, false, true, false, -1, "EGA", "EGA"},
    {"ega_mono", VideoAdapter::kEga, true, 128, 0x3B4, 0x30, false, true, false, -1, "EGA", "EGA"},
    {"mcga", VideoAdapter::kMcga, false, 256, 0x3D4, 0x20, false, false, true, 0x0C, "EGA", "MCGA"},
    {"vga", VideoAdapter::kVga, false, 256, 0x3D4, 0x20, true, true, true, 0x08, "EGA", "VGA"},
    {"vga_mono", VideoAdapter::kVga, true, 256, 0x3B4, 0x30, true, true, true, 0x07, "EGA", "VGA"},
    {"other", VideoAdapter::kOther, false, 256, 0x3D0, 0x20, false, false, false, -1, "HERC", "Onbekend"},
};

void PrintTo(const CardCase& c, std::ostream* out) { *out << c.name; }

class CardProbes : public testing::TestWithParam<CardCase> {
  protected:
    void SetUp() override {
        const CardCase& c = GetParam();
        StartCard(c.adapter, c.monochromeMonitor, c.egaMemoryKb);
    }
};

TEST_P(CardProbes, BiosDataAsTheCardsBiosLeavesIt) {
    const CardCase& c = GetParam();
    EXPECT_EQ(PeekWord(kBiosDataSegment, kBdaCrtcBase), c.crtcBase);
    EXPECT_EQ(PeekWord(kBiosDataSegment, kBdaEquipment) & 0x30, c.equipmentVideoBits);
    EXPECT_EQ(PeekByte(kBiosDataSegment, 0x0049), c.crtcBase == 0x3B4 ? 7 : 3);
    EXPECT_EQ(PeekByte(kBiosDataSegment, kBdaCrtModeControl), 0x29);
}

TEST_P(CardProbes, BiosCallsAnswerAsTheCard) {
    const CardCase& c = GetParam();
    EXPECT_EQ(SaveStateSizeAnswers(), c.saveStateSize);
    EXPECT_EQ(EgaInformationAnswers(), c.egaInformation);
    EXPECT_EQ(VideoAddressingAnswers(), c.videoAddressing);
    const Registers dcc = VideoCall(0x1A00, 0x1234);
    if (c.displayCode < 0) {
        EXPECT_EQ(dcc.ax, 0x1A00);
        EXPECT_EQ(dcc.bx, 0x1234);
    } else {
        EXPECT_EQ(LowByte(dcc.ax), 0x1A);
        EXPECT_EQ(dcc.bx, c.displayCode);
    }
}

TEST_P(CardProbes, EgaInformationGivesMonitorAndMemory) {
    const CardCase& c = GetParam();
    const Registers r = VideoCall(0x1200, 0x0010, 0xFFFF);
    if (!c.egaInformation) {
        EXPECT_EQ(r.bx, 0x0010);
        EXPECT_EQ(r.cx, 0xFFFF);
        return;
    }
    EXPECT_EQ(HighByte(r.bx), c.monochromeMonitor ? 1 : 0);
    EXPECT_EQ(LowByte(r.bx), c.egaMemoryKb / 64 - 1);
}

TEST_P(CardProbes, TerminalDetectionGivesTheMode) { EXPECT_EQ(DetectVideoMode(), GetParam().mode); }

TEST_P(CardProbes, InstallerDetectionGivesTheCard) { EXPECT_EQ(DetectVideoCard(), GetParam().card); }

INSTANTIATE_TEST_SUITE_P(Cards, CardProbes, testing::ValuesIn(kCards),
                         [](const testing::TestParamInfo<CardCase>& card) {
                             return std::string(card.param.name);
                         });

TEST(CardProbes, PlantronicsProbeLeavesCgaMemoryAsFound) {
    StartCard(VideoAdapter::kCga);
    PokeDword(0xB800, 0x0000, 0x17411742);
    EXPECT_FALSE(PlantronicsTest());
    EXPECT_EQ(PeekDword(0xB800, 0x0000), 0x17411742u);
}

TEST(CardProbes, CallsNoCardKnowsLeaveRegistersUnchanged) {
    const VideoAdapter adapters[] = {VideoAdapter::kMda,         VideoAdapter::kHercules, VideoAdapter::kCga,
                                     VideoAdapter::kPlantronics, VideoAdapter::kEga,      VideoAdapter::kMcga,
                                     VideoAdapter::kVga};
    for (VideoAdapter adapter : adapters) {
        StartCard(adapter);
        for (uint16_t ax : {uint16_t{0x1300}, uint16_t{0x1D00}, uint16_t{0x4F00}, uint16_t{0x1200}}) {
            const Registers r =
                VideoCall(ax, static_cast<uint16_t>(ax == 0x1200 ? 0x0077 : 0x5A5A), 0xFFFF, 0x1234);
            EXPECT_EQ(r.ax, ax) << static_cast<int>(adapter);
            EXPECT_EQ(r.cx, 0xFFFF) << static_cast<int>(adapter);
            EXPECT_EQ(r.dx, 0x1234) << static_cast<int>(adapter);
        }
    }
}
}  // namespace
