#include "terminal/shell/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/common/settings.h"

namespace {

struct OptionCase {
    std::vector<std::string> arguments;
    Settings expected;
    std::string console;  // what the text screen shows while the options are read
};

Settings With(void (*change)(Settings&)) {
    Settings s;
    change(s);
    return s;
}

const std::string kAskKey = "Druk op een toets.\n";

const OptionCase kOptionCases[] = {
    {{}, Settings{}, ""},
    {{"com2", "local"},
     With([](Settings& s) {
         s.comPort   = 2;
         s.localMode = true;
     }),
     ""},
    {{"COM1"}, Settings{}, "Onbekende optie: COM1\a\n" + kAskKey},
    {{"1200"}, Settings{}, "Onbekende optie: 1200\a\n" + kAskKey},
    // Cut to 10 characters before matching: not LOCAL.
    {{"localmode12"}, Settings{}, "Onbekende optie: LOCALMODE1\a\n" + kAskKey},
    {{"LOCAL1234567"}, Settings{}, "Onbekende optie: LOCAL12345\a\n" + kAskKey},
    {{"EGA", "CGA"},
     With([](Settings& s) {
         s.videoMode       = CGA;
         s.autoDetectVideo = false;
     }),
     ""},
    {{"CGA", "herc"},
     With([](Settings& s) {
         s.videoMode       = HERC;
         s.autoDetectVideo = false;
     }),
     ""},
    {{"cgahr"},
     With([](Settings& s) {
         s.videoMode       = CGAHR;
         s.autoDetectVideo = false;
     }),
     ""},
    {{"Plan"},
     With([](Settings& s) {
         s.videoMode       = PLAN;
         s.autoDetectVideo = false;
     }),
     ""},
    {{"300"}, With([](Settings& s) { s.lineSpeed = 300; }), ""},
    {{"2400"}, With([](Settings& s) { s.lineSpeed = 2400; }), ""},
    {{"4800"}, With([](Settings& s) { s.lineSpeed = 4800; }), ""},
    {{"9600", "300"}, With([](Settings& s) { s.lineSpeed = 300; }), ""},
    {{"75"}, With([](Settings& s) { s.splitSpeed = true; }), ""},
    {{"com3"}, With([](Settings& s) { s.comPort = 3; }), ""},
    {{"COM4"}, With([](Settings& s) { s.comPort = 4; }), ""},
    {{"bw", "cts", "ext"},
     With([](Settings& s) {
         s.blackAndWhite = true;
         s.waitForCts    = true;
         s.extPause      = true;
     }),
     ""},
    {{"crlf"}, With([](Settings& s) { s.enterSendsCrLf = false; }), ""},
    // Unknown words are skipped; the options around them still count.
    {{"com2", "xyz", "local"},
     With([](Settings& s) {
         s.comPort   = 2;
         s.localMode = true;
     }),
     "Onbekende optie: XYZ\a\n" + kAskKey},
    {{""}, Settings{}, "Onbekende optie: \a\n" + kAskKey},
    {{"COM2 "}, Settings{}, "Onbekende optie: COM2 \a\n" + kAskKey},
    // A line of VIDITEL.BAT run by a shell: the CR on the last word is the line end.
    {{"EGA", "CRLF\r"},
     With([](Settings& s) {
         s.videoMode       = EGA;
         s.autoDetectVideo = false;
         s.enterSendsCrLf  = false;
     }),
     ""},
    {{"HERC\r"},
     With([](Settings& s) {
         s.videoMode       = HERC;
         s.autoDetectVideo = false;
     }),
     ""},
    // Only there: a CR inside the line belongs to its word.
    {{"COM2\r", "LOCAL"},
     With([](Settings& s) { s.localMode = true; }),
     "Onbekende optie: COM2\r\a\n" + kAskKey},
};

void ExpectSameSettings(const Settings& expected, const Settings& actual, const std::string& where) {
    EXPECT_EQ(expected.comPort, actual.comPort) << where;
    EXPECT_EQ(expected.lineSpeed, actual.lineSpeed) << where;
    EXPECT_EQ(expected.splitSpeed, actual.splitSpeed) << where;
    EXPECT_EQ(expected.blackAndWhite, actual.blackAndWhite) << where;
    EXPECT_EQ(expected.waitForCts, actual.waitForCts) << where;
    EXPECT_EQ(expected.localMode, actual.localMode) << where;
    EXPECT_EQ(expected.enterSendsCrLf, actual.enterSendsCrLf) << where;
    EXPECT_EQ(expected.extPause, actual.extPause) << where;
    EXPECT_EQ(expected.videoMode, actual.videoMode) << where;
    EXPECT_EQ(expected.autoDetectVideo, actual.autoDetectVideo) << where;
}

TEST(ReadOptions, TableOfCommandLines) {
    for (const OptionCase& c : kOptionCases) {
        std::vector<char*> argv{const_cast<char*>("Zandloop")};
        for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        std::string where = "arguments:";
        for (const std::string& a : c.arguments) where += " '" + a + "'";

        ResetSettings();
        testing::internal::CaptureStdout();
        ReadOptions(static_cast<int>(argv.size()), argv.data());
        const std::string shown = testing::internal::GetCapturedStdout();

        ExpectSameSettings(c.expected, settings, where);
        EXPECT_EQ(c.console, shown) << where;
    }
}

TEST(CutOptionArgument, CutsToTenAndUpperCasesLettersOnly) {
    EXPECT_EQ("LOCAL12345", CutOptionArgument("local123456789"));
    EXPECT_EQ("COM2", CutOptionArgument("cOm2"));
    EXPECT_EQ("\x82-_1", CutOptionArgument("\x82-_1"));
}

}  // namespace
