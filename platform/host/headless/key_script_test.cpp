#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/headless/headless_feed.h"
#include "platform/host/headless/key_script.h"

namespace {

using Kind = KeyScriptStep::Kind;

// A compact picture of steps: keys as their word in hex, commands by name.
std::string Picture(const std::vector<KeyScriptStep>& steps) {
    std::string out;
    char word[16];
    for (const KeyScriptStep& step : steps) {
        if (!out.empty()) out += ' ';
        switch (step.kind) {
        case Kind::kKey:
            std::snprintf(word, sizeof word, "%04X", step.key.scanCode << 8 | step.key.ascii);
            out += word;
            break;
        case Kind::kWaitQuiet: out += "quiet" + std::to_string(step.milliseconds); break;
        case Kind::kSleep: out += "sleep" + std::to_string(step.milliseconds); break;
        case Kind::kClock: out += "clock" + std::to_string(step.milliseconds); break;
        case Kind::kShot: out += "shot:" + step.file; break;
        case Kind::kWaitFile: out += "file:" + step.file; break;
        }
    }
    return out;
}

TEST(KeyScript, ParsesTextKeysAndCommands) {
    struct Case {
        const char* script;
        const char* picture;
    };
    const Case cases[] = {
        {"", ""},
        {"aB", "1E61 3042"},
        {"a b", "1E61 3920 3062"},
        {"{ENTER}{esc}{ALT-K}", "1C0D 011B 2500"},
        {"{F1}{SHIFT-F3}{CTRL-F4}{ALT-F10}", "3B00 5600 6100 7100"},
        {"{KP7}{KP+}{PGDN}{CTRL-PRTSC}", "4737 4E2B 5100 7200"},
        {"{ALT-KP130}", "0082"},
        {"{{x}}", "1A7B 2D78 1B7D"},
        {"line one\nline two",
         "266C 1769 316E 1265 3920 186F 316E 1265 266C 1769 316E 1265 3920 1474 1177 186F"},
        {"a\r\n{ENTER}", "1E61 1C0D"},
        {"{WAIT-QUIET 1500}{SLEEP 20}{CLOCK +5000}{clock 7}", "quiet1500 sleep20 clock5000 clock7"},
        {"{SHOT title.png}{ SHOT  dir/x y.png }", "shot:title.png shot:dir/x y.png"},
        {"{wait-file host.sent.1}{WAIT-FILE /tmp/a b}", "file:host.sent.1 file:/tmp/a b"},
        {"\xc3\xa9", "0082"},  // UTF-8 in a script file: the CP437 character
    };
    for (const Case& c : cases) {
        std::vector<KeyScriptStep> steps;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(c.script, &steps, &error)) << c.script << ": " << error;
        EXPECT_EQ(Picture(steps), c.picture) << c.script;
    }
}

TEST(KeyScript, ErrorsSayWhatAndWhere) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"ab{NOKEY}", "unknown key {NOKEY} at line 1 column 3"},
        {"ab\n  {F1", "'{' without its '}' at line 2 column 3"},
        {"{F1{F2}", "'{' without its '}' at line 1 column 1"},
        {"x}y", "a lone '}' at line 1 column 2 (write }} for the character)"},
        {"{SLEEP}", "{SLEEP} needs a number of milliseconds at line 1 column 1"},
        {"{WAIT-QUIET soon}", "{WAIT-QUIET} needs a number of milliseconds at line 1 column 1"},
        {"{CLOCK -5}", "{CLOCK} needs a number of milliseconds such as +5000 at line 1 column 1"},
        {"{SHOT}", "{SHOT} needs a file name at line 1 column 1"},
        {"{WAIT-FILE }", "{WAIT-FILE} needs a file name at line 1 column 1"},
        {"{ENTER now}", "unknown key {ENTER now} at line 1 column 1"},
        {"\xe2\x82\xac", "a character that code page 437 does not have at line 1 column 1"},
    };
    for (const Case& c : cases) {
        std::vector<KeyScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseKeyScript(c.script, &steps, &error)) << c.script;
        EXPECT_EQ(error, c.message) << c.script;
    }
}

// The feeding rules, with made-up stand-in times in microseconds.
HeadlessFeed Feed(const char* script, uint32_t keyDelayMs = 0) {
    HeadlessFeed feed;
    std::string error;
    EXPECT_TRUE(ParseKeyScript(script, &feed.steps, &error)) << error;
    feed.keyDelayMs = keyDelayMs;
    return feed;
}

uint16_t Word(const HeadlessAction& action) {
    EXPECT_EQ(action.kind, HeadlessAction::Kind::kKey);
    return static_cast<uint16_t>(action.key.scanCode << 8 | action.key.ascii);
}

TEST(HeadlessFeed, KeysComeOneAskAtATime) {
    HeadlessFeed feed = Feed("ab");
    EXPECT_EQ(Word(NextHeadlessAction(feed, 100, 0)), 0x1E61);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 100, 0)), 0x3062);
}

TEST(HeadlessFeed, AfterTheScriptAltXThenEscThenTheEnd) {
    HeadlessFeed feed = Feed("q");
    EXPECT_EQ(Word(NextHeadlessAction(feed, 0, 0)), 0x1071);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 0, 0)), 0x2D00);  // ALT-X once
    for (uint32_t i = 0; i < kEscapesAfterScript; ++i)
        EXPECT_EQ(Word(NextHeadlessAction(feed, 0, 0)), 0x011B);
    EXPECT_EQ(NextHeadlessAction(feed, 0, 0).kind, HeadlessAction::Kind::kEnd);
}

TEST(HeadlessFeed, SleepCountsFromWhenTheProgramFirstAsks) {
    HeadlessFeed feed    = Feed("{SLEEP 50}x");
    HeadlessAction first = NextHeadlessAction(feed, 1000000, 0);
    EXPECT_EQ(first.kind, HeadlessAction::Kind::kWait);
    EXPECT_EQ(first.untilMicros, 1050000u);
    EXPECT_EQ(NextHeadlessAction(feed, 1049999, 0).kind, HeadlessAction::Kind::kWait);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 1050000, 0)), 0x2D78);
}

TEST(HeadlessFeed, WaitQuietWaitsForTheLineToBeQuiet) {
    HeadlessFeed feed = Feed("{WAIT-QUIET 100}x");
    // Reached at 1 s; bytes keep coming until 1.15 s.
    EXPECT_EQ(NextHeadlessAction(feed, 1000000, 900000).untilMicros, 1100000u);
    EXPECT_EQ(NextHeadlessAction(feed, 1100000, 1090000).kind, HeadlessAction::Kind::kWait);
    EXPECT_EQ(NextHeadlessAction(feed, 1200000, 1150000).kind, HeadlessAction::Kind::kWait);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 1250000, 1150000)), 0x2D78);
    // A line quiet since long before the wait still waits the full time from this point.
    HeadlessFeed late = Feed("{WAIT-QUIET 100}y");
    EXPECT_EQ(NextHeadlessAction(late, 5000000, 0).untilMicros, 5100000u);
}

TEST(HeadlessFeed, KeyDelayPausesBeforeEachKey) {
    HeadlessFeed feed = Feed("ab", 30);
    EXPECT_EQ(NextHeadlessAction(feed, 0, 0).untilMicros, 30000u);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 30000, 0)), 0x1E61);
    EXPECT_EQ(NextHeadlessAction(feed, 40000, 0).untilMicros, 70000u);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 70000, 0)), 0x3062);
}

TEST(HeadlessFeed, ShotsAndClockComeInOrderBetweenKeys) {
    HeadlessFeed feed = Feed("a{SHOT one.png}{CLOCK +5000}{SHOT two.png}b");
    EXPECT_EQ(Word(NextHeadlessAction(feed, 0, 0)), 0x1E61);
    HeadlessAction action = NextHeadlessAction(feed, 0, 0);
    EXPECT_EQ(action.kind, HeadlessAction::Kind::kShot);
    EXPECT_EQ(action.file, "one.png");
    action = NextHeadlessAction(feed, 0, 0);
    EXPECT_EQ(action.kind, HeadlessAction::Kind::kClock);
    EXPECT_EQ(action.milliseconds, 5000u);
    EXPECT_EQ(NextHeadlessAction(feed, 0, 0).file, "two.png");
    EXPECT_EQ(Word(NextHeadlessAction(feed, 0, 0)), 0x3062);
}

// A wait for a file is asked again and again until the runner has found it.
TEST(HeadlessFeed, AWaitForAFileHoldsTheNextKeyUntilItIsFound) {
    HeadlessFeed feed = Feed("{WAIT-FILE ready}a");
    for (int ask = 0; ask < 3; ++ask) {
        const HeadlessAction action = NextHeadlessAction(feed, 1000000u * ask, 0);
        EXPECT_EQ(action.kind, HeadlessAction::Kind::kFile);
        EXPECT_EQ(action.file, "ready");
    }
    HeadlessFileFound(feed);
    EXPECT_EQ(Word(NextHeadlessAction(feed, 0, 0)), 0x1E61);
}

}  // namespace
