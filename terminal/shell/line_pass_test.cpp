// The one line pass under each set of rules its loops use: what is shown,
// recorded and sent, which keys end the wait, and what waits for a later pass.
#include <string>

#include "terminal/automation/logfile.h"
#include "terminal/common/shell_calls.h"
#include "terminal/shell/shell_test_support.h"

namespace {

using LinePassTest = ShellTest;

struct PassCase {
    const char* name;
    PassTakes takes;
    bool logs;
    PassKeys keys;
    bool localMode;
    const char* received;  // waiting on the line before the pass
    const char* typed;     // a key name waiting before the pass
    const char* shown;     // row 1 after the pass
    const char* logged;
    const char* sent;
    bool stopKey;
    bool keyStillWaiting;
};

const PassCase kCases[] = {
    {"main loop: one character, a typed key to the host", PassTakes::kOne, true, PassKeys::kTyped, false,
     "ab", "x", "a", "a", "x", false, false},
    {"main loop in LOCAL mode: a typed key to the decoder", PassTakes::kOne, true, PassKeys::kTyped, true, "",
     "x", "x", "", "", false, false},
    {"main loop: ESC is a key like any other", PassTakes::kOne, true, PassKeys::kTyped, false, "", "ESC", "",
     "", "\x1B", false, false},
    {"dial: any key but a stop key to the host, also in LOCAL mode", PassTakes::kOne, true,
     PassKeys::kToHostUntilStop, true, "ok", "x", "o", "o", "x", false, false},
    {"dial: CTRL-C ends the wait and is not sent", PassTakes::kOne, true, PassKeys::kToHostUntilStop, false,
     "", "CTRL-C", "", "", "", true, false},
    {"upload pause: all that came, shown but not recorded; ESC stops", PassTakes::kAll, false,
     PassKeys::kToHostUntilStop, false, "abc", "ESC", "abc", "", "", true, false},
    {"script take-in: all that came, recorded; the keys wait", PassTakes::kAll, true, PassKeys::kNotRead,
     false, "abc", "x", "abc", "abc", "", false, true},
    {"script keys: the line is not read", PassTakes::kNothing, true, PassKeys::kToHostUntilStop, false, "abc",
     "x", "", "", "x", false, false},
};

TEST_F(LinePassTest, EachLoopsRulesShowRecordAndSendWhatTheySay) {
    for (const PassCase& c : kCases) {
        SCOPED_TRACE(c.name);
        StartDecoder();
        OpenTestPort();
        uart.sent.clear();
        ClearBiosKeyBuffer();
        settings.localMode = c.localMode;
        LogState           = 2;
        logfile            = LogfileState{};
        for (const char* p = c.received; *p; ++p) ASSERT_TRUE(uart.Receive(static_cast<uint8_t>(*p)));
        Press(c.typed);

        LinePassRules rules;
        rules.takes                 = c.takes;
        rules.logs                  = c.logs;
        rules.keys                  = c.keys;
        const LinePassResult result = LinePass(rules);

        EXPECT_EQ(c.shown, RowText(1));
        EXPECT_EQ(c.logged, logfile.pending);
        EXPECT_EQ(c.sent, uart.sent);
        EXPECT_EQ(c.stopKey, result.stopKey);
        EXPECT_EQ(*c.received != 0 && c.takes != PassTakes::kNothing, result.received);
        EXPECT_EQ(c.keyStillWaiting, BiosKeyWaiting());
        ResetSerialDriver();
    }
    LogState = 0;
    logfile  = LogfileState{};
}

std::string seenByReply;
std::string sentWhenSeen;
const std::string* sentSoFar = nullptr;

bool ReplyComplete(const ReceivedWindow& window) {
    seenByReply  = window.text;
    sentWhenSeen = *sentSoFar;
    return WindowHolds(window, "OK");
}

TEST_F(LinePassTest, AReceivedCharacterIsInTheWindowAndLookedAtBeforeTheKeyOfThePass) {
    OpenTestPort();
    sentSoFar = &uart.sent;
    ReceivedWindow window(3);
    LinePassRules dial;
    dial.window     = &window;
    dial.onReceived = ReplyComplete;
    for (char c : std::string("xxO")) ASSERT_TRUE(uart.Receive(static_cast<uint8_t>(c)));
    for (int pass = 0; pass < 3; ++pass) EXPECT_FALSE(LinePass(dial).done);
    ASSERT_TRUE(uart.Receive('K'));
    Type("z");
    const LinePassResult result = LinePass(dial);
    EXPECT_TRUE(result.done);
    EXPECT_EQ("xOK", seenByReply) << "the oldest character left the full window";
    EXPECT_EQ("", sentWhenSeen) << "the reply was looked at before the key went out";
    EXPECT_EQ("z", uart.sent) << "the key of the same pass still reaches the host";
}

}  // namespace
