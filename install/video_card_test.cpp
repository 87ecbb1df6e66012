// The installer's detection on each machine profile: the card's name and the
// advice lines, as the verdict shows them.
#include "install/video_card.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/memory.h"

namespace {

struct Machine {
    const char* name;
    VideoAdapter video;
    uint32_t egaMemoryKb                   = 256;
    bool monochromeMonitor                 = false;
    std::optional<bool> herculesRetrace    = std::nullopt;
    std::optional<bool> switchesMonochrome = std::nullopt;
};

void Start(const Machine& m) {
    MachineProfile profile;
    profile.com[0]               = "";
    profile.output               = DisplayOutput::kHeadless;
    profile.printer              = "";
    profile.video                = m.video;
    profile.egaMemoryKb          = m.egaMemoryKb;
    profile.egaMonochromeMonitor = m.monochromeMonitor;
    profile.herculesRetrace      = m.herculesRetrace;
    profile.switchesMonochrome   = m.switchesMonochrome;
    MachineStart(profile);
}

std::string Verdict() {
    testing::internal::CaptureStdout();
    ShowVideoVerdict();
    return testing::internal::GetCapturedStdout();
}

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\n";
    return text;
}

const std::string kMda      = Lines({"De monochrome kaart in uw computer is voor wat betreft Zandloop",
                                     "niet genoeg compatibel met de Hercules kaart. U kunt Zandloop",
                                     "dus niet monochroom gebruiken."});
const std::string kHercules = Lines(
    {"De kaart in uw computer is een Hercules kaart, u kunt dus", "zonder problemen de HERC optie kiezen."});
const std::string kEgaChoice = Lines({"U kunt dus het beste voor keuze 5 (EGA) kiezen."});
const std::string kEga64     = Lines({"In de EGA mode is voor Zandloop minimaal 128K RAM nodig.",
                                      "Uw videokaart heeft slechts 64K RAM, u moet Zandloop dus als CGA kaart",
                                      "gebruiken. Kies tussen opties 2 en 3."});
const std::string kMonoNotHercules =
    Lines({"In de EGA mode werkt Zandloop niet met een monochrome monitor.",
           "Omdat uw videokaart NIET Hercules compatibel is", "kunt u Zandloop niet gebruiken."});
const std::string kMonoHercules =
    Lines({"In de EGA mode werkt Zandloop niet met een monochrome monitor.",
           "Omdat uw EGA videokaart Hercules compatibel is kunt u voor optie 1 kiezen."});
const std::string kPlantronics = Lines({"U kunt dus het beste voor keuze 4 (Plantronics) kiezen."});
const std::string kMcga = Lines({"Uw MCGA videokaart kent alleen de CGA modes: kies tussen opties 2 en 3."});
const std::string kCga  = Lines({"Kies tussen opties 2 en 3 voor uw CGA videokaart."});
const std::string kUnknown =
    Lines({"Het type videokaart in uw computer is onbekend voor wat betreft Zandloop.",
           "Als Zandloop al werkt dan is in de CGA, CGA/HR of EGA mode."});

struct VerdictCase {
    Machine machine;
    CardClass card;
    std::string advice;
};

const VerdictCase kVerdicts[] = {
    {{"mda", VideoAdapter::kMda}, kCardMda, kMda},
    {{"hercules", VideoAdapter::kHercules}, kCardHercules, kHercules},
    // A clone whose retrace bit never changes.
    {{"hercules_stuck_retrace", VideoAdapter::kHercules, 256, false, false}, kCardMda, kMda},
    // The switches say colour: the equipment part fails although the bit changes.
    {{"hercules_colour_switches", VideoAdapter::kHercules, 256, false, std::nullopt, false}, kCardMda, kMda},
    {{"vga", VideoAdapter::kVga}, kCardVga, kEgaChoice},
    // The BIOS calls come first: a VGA with its CRT controller at 3B4h is still a VGA.
    {{"vga_mono", VideoAdapter::kVga, 256, true}, kCardVga, kMonoNotHercules},
    {{"ega_256k", VideoAdapter::kEga, 256}, kCardEga, kEgaChoice},
    {{"ega_128k", VideoAdapter::kEga, 128}, kCardEga, kEgaChoice},
    {{"ega_64k", VideoAdapter::kEga, 64}, kCardEga, kEga64},
    {{"ega_mono", VideoAdapter::kEga, 256, true}, kCardEga, kMonoNotHercules},
    {{"ega_mono_hercules_compatible", VideoAdapter::kEga, 256, true, true}, kCardEga, kMonoHercules},
    // The MCGA shows the CGA modes only, whatever the EGA information call's
    // unchanged registers would say.
    {{"mcga", VideoAdapter::kMcga}, kCardMcga, kMcga},
    {{"plantronics", VideoAdapter::kPlantronics}, kCardPlantronics, kPlantronics},
    {{"cga", VideoAdapter::kCga}, kCardCga, kCga},
    {{"other", VideoAdapter::kOther}, kCardUnknown, kUnknown},
};

class Verdicts : public testing::TestWithParam<VerdictCase> {
  protected:
    void TearDown() override { MachineStop(); }
};

TEST_P(Verdicts, NameTheCardAndAdvise) {
    const VerdictCase& c = GetParam();
    Start(c.machine);
    EXPECT_EQ(Verdict(), std::string("\nU heeft een ") + kCardNames[c.card] + " videokaart.\n\n" + c.advice);
    Start(c.machine);
    EXPECT_EQ(DetectVideoCard(), c.card);
}

INSTANTIATE_TEST_SUITE_P(Machines, Verdicts, testing::ValuesIn(kVerdicts),
                         [](const auto& param) { return std::string(param.param.machine.name); });

TEST(HerculesTest, NeverTouchesDisplayMemoryWhenTheRetraceBitIsStuck) {
    for (VideoAdapter adapter : {VideoAdapter::kMda, VideoAdapter::kHercules}) {
        Start({"stuck", adapter, 256, false, false});
        const uint64_t writes = displayWriteCount;
        EXPECT_FALSE(HerculesTest());
        EXPECT_EQ(displayWriteCount, writes);
        MachineStop();
    }
}

TEST(HerculesTest, PutsTheTestedByteBack) {
    Start({"hercules", VideoAdapter::kHercules});
    PokeByte(0xB000, 0x3FFF, 0x41);
    EXPECT_TRUE(HerculesTest());
    EXPECT_EQ(PeekByte(0xB000, 0x3FFF), 0x41);
    MachineStop();
}

// A plain CGA mirrors B800h at BC00h: the test must neither take it for a
// second plane nor leave the first display words changed, whatever they hold,
// a cleared screen included; a Plantronics is found on a cleared screen too.
TEST(PlantronicsTest, TellsTheMirrorFromASecondPlaneWhateverTheScreenHolds) {
    for (uint32_t first : {0x00000000u, 0x07200741u, 0x0000FFFFu, 0x00000100u}) {
        Start({"cga", VideoAdapter::kCga});
        PokeDword(0xB800, 0, first);
        EXPECT_FALSE(PlantronicsTest()) << std::hex << first;
        EXPECT_EQ(PeekDword(0xB800, 0), first) << std::hex << first;
        EXPECT_EQ(PeekByte(kBiosDataSegment, kBdaCrtModeControl), 0x29);
        Start({"plantronics", VideoAdapter::kPlantronics});
        PokeDword(0xB800, 0, first);
        EXPECT_TRUE(PlantronicsTest()) << std::hex << first;
        EXPECT_EQ(PeekDword(0xB800, 0), first) << std::hex << first;
        MachineStop();
    }
}

TEST(PlantronicsTest, CgaWithAClearedScreenIsACga) {
    Start({"cga", VideoAdapter::kCga});
    for (uint16_t offset = 0; offset < 0x4000; offset += 2) PokeWord(0xB800, offset, 0);
    EXPECT_EQ(DetectVideoCard(), kCardCga);
    EXPECT_EQ(PeekDword(0xB800, 0), 0u);
    MachineStop();
}

}  // namespace
