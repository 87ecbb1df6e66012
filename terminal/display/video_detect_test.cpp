// Picking the mode from the adapter and refusing a mode that does not fit it,
// on each kind of emulated card.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/memory.h"
#include "terminal/display/display_test_support.h"

namespace {

struct Card {
    const char* name;
    VideoAdapter adapter;
    bool monochromeMonitor;
};

struct DetectionCase {
    Card card;
    VideoMode expected;
};

class Detection : public ::testing::TestWithParam<DetectionCase> {
  protected:
    void TearDown() override { MachineStop(); }
};

TEST_P(Detection, GivesTheModeOfTheCard) {
    StartMachineWith(GetParam().card.adapter, GetParam().card.monochromeMonitor);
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
    {{"MCGA", VideoAdapter::kMcga, false}, EGA},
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

// CheckVideoCard: the cards that fit each mode pass; the others end the program
// with exit code 0 after three lines and the line naming the profile setting
// that gives the card the mode needs.
struct CheckCase {
    const char* name;
    Card card;
    VideoMode mode;
    const char* message;   // null: the card fits
    const char* needs = "";  // the profile's name of the card for the mode
};

const char kNeedsHercules[] = "Voor deze videomode is een Hercules kaart noodzakelijk.\n"
                              "Controleer of uw grafische kaart wel in de Hercules mode staat of\n"
                              "gebruik een van de kleurenkaart modes EGA, PLAN, CGA of CGAHR.\n";
const char kNeedsColour[]   = "Voor deze videomode is een kleurenkaart noodzakelijk.\n"
                              "Controleer of uw grafische kaart wel in de kleuren mode staat of\n"
                              "gebruik de HERC optie als u een Hercules videokaart heeft.\n";

class Check : public ::testing::TestWithParam<CheckCase> {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        StartMachineWith(GetParam().card.adapter, GetParam().card.monochromeMonitor);
        settings.videoMode = GetParam().mode;
    }
    void TearDown() override { MachineStop(); }
};

TEST_P(Check, PassesOrEndsWithTheThreeLines) {
    if (!GetParam().message) {
        CheckVideoCard();
        SUCCEED();
        return;
    }
    // The lines go to the console; in the child they are sent to stderr so the
    // death test can match them, in full and in order.
    const std::string card = GetParam().needs;
    const std::string expected = GetParam().message + ("Op deze pc: \"[machine] video = " + card +
                                                       "\" (of \"auto\") in machine.ini, of PC_SET=machine.video=" +
                                                       card + "\n");
    std::string pattern;
    for (const char c : expected) {
        if (c == '.' || c == '(' || c == ')' || c == '[' || c == ']') pattern += '\\';
        pattern += c;
    }
    EXPECT_EXIT(
        {
            ConsoleUseStandardError(true);
            CheckVideoCard();
        },
        ::testing::ExitedWithCode(0), "^" + pattern + "$");
}

const CheckCase kCheckCases[] = {
    {"HERC_on_a_Hercules", {"", VideoAdapter::kHercules, true}, HERC, nullptr},
    {"HERC_on_a_CGA", {"", VideoAdapter::kCga, false}, HERC, kNeedsHercules, "hercules"},
    {"HERC_on_a_VGA", {"", VideoAdapter::kVga, false}, HERC, kNeedsHercules, "hercules"},
    {"HERC_on_an_MDA", {"", VideoAdapter::kMda, true}, HERC, kNeedsHercules, "hercules"},
    {"CGA_on_a_CGA", {"", VideoAdapter::kCga, false}, CGA, nullptr},
    {"CGA_on_a_Hercules", {"", VideoAdapter::kHercules, true}, CGA, kNeedsColour, "cga"},
    {"CGAHR_on_an_MDA", {"", VideoAdapter::kMda, true}, CGAHR, kNeedsColour, "cga"},
    {"PLAN_on_a_Hercules", {"", VideoAdapter::kHercules, true}, PLAN, kNeedsColour, "plantronics"},
    {"PLAN_on_a_Plantronics", {"", VideoAdapter::kPlantronics, false}, PLAN, nullptr},
    {"EGA_on_an_EGA", {"", VideoAdapter::kEga, false}, EGA, nullptr},
    {"EGA_on_a_VGA", {"", VideoAdapter::kVga, false}, EGA, nullptr},
    {"EGA_on_a_monochrome_EGA", {"", VideoAdapter::kEga, true}, EGA, kNeedsColour, "ega"},
};
INSTANTIATE_TEST_SUITE_P(Cards, Check, ::testing::ValuesIn(kCheckCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
