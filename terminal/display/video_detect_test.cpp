// Picking the mode from the adapter and refusing a mode that does not fit it,
// on each kind of emulated card.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/memory.h"
#include "terminal/display/decoder.h"
#include "terminal/display/display_test_support.h"

namespace {

// A card as the machine profile gives it.
struct ProfileCard {
    const char* name;
    VideoAdapter adapter;
    bool monochromeMonitor                 = false;
    uint32_t egaMemoryKb                   = 256;
    std::optional<bool> herculesRetrace    = std::nullopt;
    std::optional<bool> switchesMonochrome = std::nullopt;
};

void StartMachineWithCard(const ProfileCard& card) {
    MachineProfile profile;
    profile.com[0]               = "";
    profile.printer              = "";
    profile.output               = DisplayOutput::kHeadless;
    profile.video                = card.adapter;
    profile.egaMonochromeMonitor = card.monochromeMonitor;
    profile.egaMemoryKb          = card.egaMemoryKb;
    profile.herculesRetrace      = card.herculesRetrace;
    profile.switchesMonochrome   = card.switchesMonochrome;
    MachineStart(profile);
}

struct DetectionCase {
    ProfileCard card;
    VideoMode expected;
};

class Detection : public ::testing::TestWithParam<DetectionCase> {
  protected:
    void TearDown() override { MachineStop(); }
};

TEST_P(Detection, GivesTheModeOfTheCard) {
    StartMachineWithCard(GetParam().card);
    settings.videoMode = CGAHR;  // not what any card gives
    DetectVideoMode();
    EXPECT_EQ(settings.videoMode, GetParam().expected) << ModeName(settings.videoMode);
}

const DetectionCase kDetectionCases[] = {
    {{"Hercules", VideoAdapter::kHercules, true}, HERC},
    {{"MDA", VideoAdapter::kMda, true}, HERC},
    {{"CGA", VideoAdapter::kCga, false}, CGA},
    {{"Plantronics", VideoAdapter::kPlantronics, false}, PLAN},
    {{"EGA", VideoAdapter::kEga, false}, EGA},
    {{"EGA_on_a_monochrome_monitor", VideoAdapter::kEga, true}, EGA},
    {{"MCGA", VideoAdapter::kMcga, false}, CGA},
    {{"EGA_with_64K", VideoAdapter::kEga, false, 64}, CGA},
    {{"VGA", VideoAdapter::kVga, false}, EGA},
};
INSTANTIATE_TEST_SUITE_P(Cards, Detection, ::testing::ValuesIn(kDetectionCases),
                         [](const auto& param) { return std::string(param.param.card.name); });

// The plane test writes at BC00h; where that mirrors B800h the first display word
// must come back as it was, whatever it held.
TEST(DetectionOnCga, LeavesTheFirstDisplayWordsAsTheyWere) {
    for (uint32_t first : {0x07200741u, 0x00000000u, 0x0000FFFFu, 0x12345678u}) {
        StartMachineWith(VideoAdapter::kCga);
        PokeDword(0xB800, 0, first);
        DetectVideoMode();
        EXPECT_EQ(settings.videoMode, CGA) << std::hex << first;
        EXPECT_EQ(PeekDword(0xB800, 0), first) << std::hex << first;
        MachineStop();
    }
}

TEST(DetectionOnPlantronics, FindsTheSecondPlaneWhateverTheScreenHolds) {
    for (uint32_t first : {0x07200741u, 0x00000000u}) {
        StartMachineWith(VideoAdapter::kPlantronics);
        PokeDword(0xB800, 0, first);
        DetectVideoMode();
        EXPECT_EQ(settings.videoMode, PLAN) << std::hex << first;
        EXPECT_EQ(PeekDword(0xB800, 0), first);
        MachineStop();
    }
}

// The probe switches the card to graphics for a moment; the kept mode-control
// value puts it back in text.
TEST(DetectionOnCga, LeavesTheCardInTextMode) {
    for (VideoAdapter adapter : {VideoAdapter::kCga, VideoAdapter::kPlantronics}) {
        StartMachineWith(adapter);
        DetectVideoMode();
        EXPECT_FALSE(VideoInGraphicsMode());
        MachineStop();
    }
}

// CheckVideoCard on every card the profile can give, in every mode: a mode
// that passes is shown (the picture as on the mode's own card, or for PLAN on
// another colour card at least its graphics); every other one ends the program
// with exit code 0 after three lines and the line naming the profile setting
// that gives what the mode needs, so nothing runs unseen.
const char kNeedsHercules[] = "Voor deze videomode is een Hercules kaart noodzakelijk.\n"
                              "Controleer of uw grafische kaart wel in de Hercules mode staat of\n"
                              "gebruik een van de kleurenkaart modes EGA, PLAN, CGA of CGAHR.\n";
const char kEgaHasNoHercules[] =
    "Voor deze videomode is een Hercules kaart noodzakelijk.\n"
    "Uw EGA videokaart is wel Hercules compatibel, maar kent geen Hercules\n"
    "grafische mode. Sluit een kleurenmonitor aan of gebruik een Hercules kaart.\n";
const char kNeedsColour[] = "Voor deze videomode is een kleurenkaart noodzakelijk.\n"
                            "Controleer of uw grafische kaart wel in de kleuren mode staat of\n"
                            "gebruik de HERC optie als u een Hercules videokaart heeft.\n";
const char kNeedsEga[]    = "Voor deze videomode is een EGA of VGA kaart noodzakelijk.\n"
                            "Controleer of uw grafische kaart wel een EGA kaart is of\n"
                            "gebruik een van de kleurenkaart modes PLAN, CGA of CGAHR.\n";
const char kNeeds128K[]   = "In de EGA mode is voor Zandloop minimaal 128K RAM nodig.\n"
                            "Uw videokaart heeft slechts 64K RAM, gebruik Zandloop dus\n"
                            "in een van de kleurenkaart modes CGA of CGAHR.\n";

// What a mode does on a card: shown, or refused with these lines and this
// setting named ("key = value").
struct Outcome {
    const char* lines   = nullptr;  // null: the mode is shown
    const char* setting = "";
    bool otherColours   = false;  // shown, in colours of another card
};
const Outcome kShown               = {};
const Outcome kShownInOtherColours = {nullptr, "", true};

struct CardRow {
    ProfileCard card;
    Outcome herc, cgahr, cga, plan, ega;
};

const Outcome kNoHerc        = {kNeedsHercules, "video = hercules"};
const Outcome kNoCga         = {kNeedsColour, "video = cga"};
const Outcome kNoPlan        = {kNeedsColour, "video = plantronics"};
const Outcome kNoEgaOnMono   = {kNeedsColour, "video = ega"};
const Outcome kNoEga         = {kNeedsEga, "video = ega"};
const Outcome kColourMonitor = {kNeedsColour, "ega_monitor = color"};

const CardRow kCardRows[] = {
    // card                                            HERC     CGAHR    CGA      PLAN     EGA
    {{"mda", VideoAdapter::kMda, true}, kNoHerc, kNoCga, kNoCga, kNoPlan, kNoEgaOnMono},
    {{"hercules", VideoAdapter::kHercules, true}, kShown, kNoCga, kNoCga, kNoPlan, kNoEgaOnMono},
    {{"hercules_without_retrace", VideoAdapter::kHercules, true, 256, false},
     {kNeedsHercules, "hercules_retrace = on"},
     kNoCga,
     kNoCga,
     kNoPlan,
     kNoEgaOnMono},
    {{"hercules_with_colour_switches", VideoAdapter::kHercules, true, 256, std::nullopt, false},
     {kNeedsHercules, "video_switches = mono"},
     kNoCga,
     kNoCga,
     kNoPlan,
     kNoEgaOnMono},
    {{"cga", VideoAdapter::kCga}, kNoHerc, kShown, kShown, kShownInOtherColours, kNoEga},
    {{"plantronics", VideoAdapter::kPlantronics}, kNoHerc, kShown, kShown, kShown, kNoEga},
    {{"ega", VideoAdapter::kEga}, kNoHerc, kShown, kShown, kShownInOtherColours, kShown},
    {{"ega_128k", VideoAdapter::kEga, false, 128}, kNoHerc, kShown, kShown, kShownInOtherColours, kShown},
    {{"ega_64k", VideoAdapter::kEga, false, 64},
     kNoHerc,
     kShown,
     kShown,
     kShownInOtherColours,
     {kNeeds128K, "ega_memory = 256"}},
    {{"ega_on_a_monochrome_monitor", VideoAdapter::kEga, true},
     kNoHerc,
     kColourMonitor,
     kColourMonitor,
     kNoPlan,
     kColourMonitor},
    {{"ega_on_a_monochrome_monitor_with_retrace", VideoAdapter::kEga, true, 256, true},
     {kEgaHasNoHercules, "video = hercules"},
     kColourMonitor,
     kColourMonitor,
     kNoPlan,
     kColourMonitor},
    {{"mcga", VideoAdapter::kMcga}, kNoHerc, kShown, kShown, kShownInOtherColours, kNoEga},
    {{"vga", VideoAdapter::kVga}, kNoHerc, kShown, kShown, kShownInOtherColours, kShown},
    {{"vga_on_a_monochrome_monitor", VideoAdapter::kVga, true},
     kNoHerc,
     kColourMonitor,
     kColourMonitor,
     kNoPlan,
     kColourMonitor},
    {{"vga_on_a_monochrome_monitor_with_retrace", VideoAdapter::kVga, true, 256, true},
     {kEgaHasNoHercules, "video = hercules"},
     kColourMonitor,
     kColourMonitor,
     kNoPlan,
     kColourMonitor},
    {{"other", VideoAdapter::kOther}, kNoHerc, kShown, kShown, kShownInOtherColours, kNoEga},
};

struct CheckCase {
    ProfileCard card;
    VideoMode mode;
    Outcome outcome;
};

std::vector<CheckCase> AllCheckCases() {
    std::vector<CheckCase> cases;
    for (const CardRow& row : kCardRows) {
        const Outcome outcomes[] = {row.herc, row.cgahr, row.cga, row.plan, row.ega};
        for (const VideoMode mode : {HERC, CGAHR, CGA, PLAN, EGA})
            cases.push_back({row.card, mode, outcomes[mode]});
    }
    return cases;
}

// A page with text and mosaics in colours on the first and the last row.
VideoFrame DrawnPicture(VideoMode mode) {
    settings.videoMode = mode;
    SwitchToGraphicsMode();
    SetUpDisplayTables();
    ResetDecoder();
    PutText("\033AZandloop \033Bin \033Fkleur\033Q\x7f\x35\x6a");
    SetCursor(1, 24);
    PutText("\033]\033Deind\033W\x7f\x7f\x23");
    VideoFrame frame;
    PresentVideoFrame(&frame);
    return frame;
}

std::string Pattern(const std::string& text) {
    std::string pattern;
    for (const char c : text) {
        if (c == '.' || c == '(' || c == ')' || c == '[' || c == ']') pattern += '\\';
        pattern += c;
    }
    return pattern;
}

class Check : public ::testing::TestWithParam<CheckCase> {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        StartMachineWithCard(GetParam().card);
        settings.videoMode = GetParam().mode;
    }
    void TearDown() override { MachineStop(); }
};

TEST_P(Check, ShowsTheModeOrEndsWithTheLinesThatSayWhy) {
    const Outcome& outcome = GetParam().outcome;
    const VideoMode mode   = GetParam().mode;
    if (!outcome.lines) {
        CheckVideoCard();
        const VideoFrame shown = DrawnPicture(mode);
        EXPECT_TRUE(VideoInGraphicsMode());
        MachineStop();
        StartMachineWith(AdapterFor(mode));
        const VideoFrame own = DrawnPicture(mode);
        ASSERT_EQ(shown.width, own.width);
        ASSERT_EQ(shown.height, own.height);
        if (!outcome.otherColours) {
            EXPECT_TRUE(shown.pixels == own.pixels) << "not the picture of its own card";
        }
        return;
    }
    // The lines go to the console; in the child they are sent to stderr so the
    // death test can match them, in full and in order.
    const std::string setting = outcome.setting;
    const std::string key     = setting.substr(0, setting.find(' '));
    const std::string value   = setting.substr(setting.rfind(' ') + 1);
    const std::string orAuto  = key == "video" ? " (of \"auto\")" : "";
    const std::string expected =
        outcome.lines + ("Op deze pc: \"[machine] " + setting + "\"" + orAuto +
                         " in machine.ini, of PC_SET=machine." + key + "=" + value + "\n");
    EXPECT_EXIT(
        {
            ConsoleUseStandardError(true);
            CheckVideoCard();
        },
        ::testing::ExitedWithCode(0), "^" + Pattern(expected) + "$");
}

INSTANTIATE_TEST_SUITE_P(Cards, Check, ::testing::ValuesIn(AllCheckCases()), [](const auto& param) {
    return std::string(param.param.card.name) + "_" + ModeName(param.param.mode);
});

}  // namespace
