#include "terminal/automation/script.h"

#include "platform/line_reader.h"
#include "platform/speaker.h"
#include "terminal/automation/automation_test_support.h"
#include "terminal/automation/script_far_end_test_support.h"

namespace {

class ScriptTest : public AutomationTest {
  protected:
    void TearDown() override {
        UseRealScriptLine();
        AutomationTest::TearDown();
    }
    // Runs the script text as T.ZLS against the far end; returns row 24.
    std::string Run(std::string_view script, ScriptFarEnd end = {}) {
        WriteFile(scratch / "T.ZLS", script);
        UseScriptFarEnd(std::move(end));
        RunScript("T.ZLS");
        return RowText(24);
    }
};

std::string Red(std::string_view message) { return "\033A" + std::string(message); }

struct Case {
    const char* name;
    std::string script;
    ScriptFarEnd end;
    std::string sent;     // what reached the host
    std::string message;  // on row 24, after alpha red; empty: nothing shown
};

ScriptFarEnd Host(std::string incoming, std::vector<std::pair<std::string, std::string>> answers = {},
                  std::string keys = "") {
    ScriptFarEnd end;
    end.incoming = std::move(incoming);
    end.answers  = std::move(answers);
    end.keys     = std::move(keys);
    return end;
}

// A host whose answer is there before the send of its trigger returns.
ScriptFarEnd FastHost(std::vector<std::pair<std::string, std::string>> answers) {
    ScriptFarEnd end = Host("", std::move(answers));
    end.answerPolls  = 0;
    return end;
}

TEST_F(ScriptTest, EachCaseSendsItsBytesAndEndsWithItsMessage) {
    const std::string endless(kScriptLineLength + kLineSkipLimit + 1, 'x');
    const std::string elevenLabels = ":L1\n:L2\n:L3\n:L4\n:L5\n:L6\n:L7\n:L8\n:L9\n:L10\n:L11\n";
    const Case cases[]             = {
                    {"stop on line 1", "STOP\r\nZEND never\r\n", {}, "", "Script geSTOPt op regel 1"},
                    {"the end of the file shows nothing", "ZEND ab^M\n\n; comment\n* comment\n", {}, "ab\r", ""},
                    {"wacht 0", "WACHT 0\n", {}, "", "Verkeerde wachttijd op regel 1"},
                    {"wacht 101", "ZEND a\nWACHT 101\n", {}, "a", "Verkeerde wachttijd op regel 2"},
                    {"wacht with a space after it", "WACHT 5 \n", {}, "", "Verkeerde wachttijd op regel 1"},
                    {"wacht with a sign", "WACHT +5\n", {}, "", "Verkeerde wachttijd op regel 1"},
                    {"lower-case keyword", "zend a\n", {}, "", "Onbekend commando op regel 1"},
                    {"a line that starts with a space", " ZEND a\n", {}, "", "Onbekend commando op regel 1"},
                    {"a keyword run into its argument", "ZENDab\n", {}, "", "Onbekend commando op regel 1"},
                    {"a long first word: its first 7 are the keyword", "WACHTOPabc\nZEND ok\n", Host("xabc"), "ok", ""},
                    {"wachtop: the last characters received", "WACHTOP abc\nZEND ok\n", Host("aabxababc"), "ok", ""},
                    {"wachtop: an interrupted occurrence does not count", "WACHTOP abc\nZEND ok\n", Host("abxc"), "",
                     "Script afgebroken op regel 1"},
                    {"wachtop with control characters", "WACHTOP ^[A1^M\nZEND ok\n", Host("\033A1\r"), "ok", ""},
                    {"a fast host's answer to a zend is left for the kies and the wachtop after it",
                     "ZEND ATDT9^M\nKIES K\nCONNECT\nK\n:K1\nWACHTOP nr_\nZEND 1\nWACHTOP een\nZEND ok\n",
                     FastHost({{"\r", "\r\nCONNECT 1200\r\nindex nr_"}, {"1", "pagina een"}}), "ATDT9\r1ok", ""},
                    {"what came before a zend is taken in before its first character", "ZEND a\nWACHTOP x\n", Host("x"),
                     "a", "Script afgebroken op regel 2"},
                    {"esc during wachtop", "* wait\nWACHTOP never\n", Host("", {}, "\x1b"), "",
                     "Script afgebroken op regel 2"},
                    {"typed keys go to the host while waiting", "WACHTOP never\n", Host("", {}, "hi\x03"), "hi",
                     "Script afgebroken op regel 1"},
                    {"kies jumps to the label of the reply",
                     "KIES K\nA\nB\nK\nZEND no\n:K2\nZEND two\nSPRING end\n:K1\nZEND one\n:end\n", Host("..B.."), "two",
                     ""},
                    {"kies: the first reply text that occurs wins", "KIES K\nAB\nB\nK\n:K2\nZEND two\n:K1\nZEND one\n",
                     Host("xAB"), "one", ""},
                    {"kies with a missing label", "KIES K\nA\nB\nK\n:K1\nZEND one\n", Host("xxBxx"), "",
                     "Sprong niet gevonden op regel 5"},
                    {"kies with eleven reply texts",
                     "KIES K\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\nK\n",
                     {},
                     "",
                     "Maximaal 10 KIES regels op regel 12"},
                    {"a jump back goes on after the label line", ":L\nKIES E\nagain\nE\n:E1\nZEND b\nSPRING L\n* end\n",
                     Host("again"), "b", "Script afgebroken op regel 4"},
                    {"spring on the last line ends without a message", "ZEND a\nSPRING nowhere\n", {}, "a", ""},
                    {"spring to a label that is nowhere",
                     "SPRING nowhere\nZEND a\n",
                     {},
                     "",
                     "Sprong niet gevonden op regel 2"},
                    {"herhaal 3, a bare herhaal and a second one",
                     "HERHAAL 3\nZEND x\nHERHAAL\nHERHAAL\n",
                     {},
                     "xxx",
                     "Geen HERHAAL <aantal> op regel 8"},
                    {"herhaal 0", "HERHAAL 0\n", {}, "", "Verkeerd aantal op regel 1"},
                    {"herhaal 32768", "HERHAAL 32768\n", {}, "", "Verkeerd aantal op regel 1"},
                    {"the eleventh label replaces the first",
                     elevenLabels + "SPRING L1\nZEND a\n:L1\nZEND b\n",
                     {},
                     "b",
                     ""},
                    {"a long label works backward",
                     ":LANGELABEL1\nKIES Q\nnog\nQ\n:Q1\nZEND x\nSPRING LANGELABEL1\n* end\n", Host("nog"), "x",
                     "Script afgebroken op regel 4"},
                    {"a long label is not found forward",
                     "SPRING LANGELABEL1\nZEND a\n:LANGELABEL1\nZEND b\n",
                     {},
                     "",
                     "Sprong niet gevonden op regel 2"},
                    {"cursor waits for the row", "CURSOR 3\nZEND ok\n", Host("\r\n\n"), "ok", ""},
                    {"cursor 25", "CURSOR 25\n", {}, "", "Verkeerd regelnummer op regel 1"},
                    {"an endless loop of jumps ends with esc",
                     ":a\nSPRING a\n* end\n",
                     {},
                     "",
                     "Script afgebroken op regel 1"},
                    {"a line of 10,000 characters",
                     std::string(10000, 'A') + "\nSTOP\n",
                     {},
                     "",
                     "Onbekend commando op regel 1"},
                    {"a long zend sends the first 80 characters of its line",
                     "ZEND " + std::string(10000, 'x') + "\nSTOP\n",
                     {},
                     std::string(75, 'x'),
                     "Script geSTOPt op regel 2"},
                    // A line with no end within the line reader's skip limit is no text:
                    // nothing of it runs and the script ends there, wherever it is read.
                    {"a line that does not end",
                     "ZEND a\n" + endless + "\nZEND b\n",
                     {},
                     "a",
                     "Script niet te lezen op regel 2"},
                    {"a line that does not end among kies replies",
                     "KIES K\nA\n" + endless + "\nK\n",
                     {},
                     "",
                     "Script niet te lezen op regel 3"},
                    {"a line that does not end in a forward jump",
                     "SPRING L\nZEND a\n" + endless + "\n:L\nZEND b\n",
                     {},
                     "",
                     "Script niet te lezen op regel 3"},
                    {"the last line may end in cr alone", "ZEND a\nSTOP\r", {}, "a", "Script geSTOPt op regel 2"},
                    {"ctrl-z ends the file", "ZEND a\n\x1aSTOP\n", {}, "a", ""},
                    {"binary bytes", std::string("\x01\xff\x00\x80 \x1b\n", 7), {}, "", "Onbekend commando op regel 1"},
    };
    for (const Case& c : cases) {
        StartDecoder();
        const std::string row24 = Run(c.script, c.end);
        EXPECT_EQ(c.sent, farEnd.sent) << c.name;
        EXPECT_EQ(c.message.empty() ? "" : Red(c.message), row24) << c.name;
    }
}

TEST_F(ScriptTest, WachtWaitsItsSecondsAndCtrlCEndsIt) {
    Run("WACHT 3\nZEND a\n");
    EXPECT_EQ(3u, farEnd.seconds);
    EXPECT_EQ("a", farEnd.sent);
    // Received characters wait in the buffer during WACHT; other keys are thrown away.
    const std::string row24 = Run("WACHT 100\nZEND a\n", Host("", {}, "x\x03"));
    EXPECT_EQ(2u, farEnd.seconds);
    EXPECT_EQ("", farEnd.sent);
    EXPECT_EQ(Red("Script afgebroken op regel 1"), row24);
}

TEST_F(ScriptTest, TheMessageLeavesTheCursorWhereItWasAndGoesIntoARecordingLogfile) {
    PutText("\x11\r\n\n    ");  // cursor on, at row 3, column 5
    ASSERT_TRUE(OpenLogfile("REC.ZLL"));
    Run("ZEND a\nSTOP\n", Host("host"));
    EXPECT_EQ(3, decoder.cursorRow);
    EXPECT_EQ(9, decoder.cursorColumn) << "after the four characters the host sent";
    EXPECT_TRUE(decoder.cursorVisible);
    CloseLogfile();
    EXPECT_EQ("host\x14\x1e\x0b\x1b\x0a\x19\033AScript geSTOPt op regel 2\r\n",
              FileBytes(scratch / "REC.ZLL"));
}

// Row 24 is blanked before a message: nothing of a longer one, or of what the
// page held there, is left beside it, also where the row commands' limit lies
// higher up. The row's first cell and its colour stay as they were.
TEST_F(ScriptTest, AMessageStandsAloneOnRow24) {
    PutText("\x1E\x0B\033D\x1B]\x1BGa blue bar of the page, right across row 24");
    EXPECT_EQ(Red("Onbekend commando op regel 1"), Run("NIETS\n"));
    EXPECT_EQ(Red("Script geSTOPt op regel 1"), Run("STOP\n"));
    SetCursor(1, 10);
    PutChar(kSetShiftLimit);
    EXPECT_EQ(10, decoder.shiftLimitRow);
    EXPECT_EQ(Red("Script geSTOPt op regel 2"), Run("ZEND a\nSTOP\n"));
    EXPECT_EQ(10, decoder.shiftLimitRow) << "the page's limit stays";
}

TEST_F(ScriptTest, AScriptThatIsNotThereSaysSoWithoutALineNumber) {
    UseScriptFarEnd({});
    RunScript("NOSUCH.ZLS");
    EXPECT_EQ(Red("Script NOSUCH.ZLS niet gevonden"), RowText(24));
}

TEST_F(ScriptTest, AuditAppendsItsLinesToTheFileTheFirstAuditNames) {
    for (int run = 0; run < 2; ++run) Run("AUDIT log.txt\nAUDIT begin\nZEND a\nAUDIT eind^M\n");
    EXPECT_EQ("begin\r\neind\r\r\nbegin\r\neind\r\r\n", FileBytes(scratch / "log.txt"));
    EXPECT_EQ(Red("Auditfile niet te openen op regel 1"), Run("AUDIT nodir/log.txt\nZEND a\n"));
    EXPECT_EQ("", farEnd.sent);
    EXPECT_EQ(Red("Auditfile niet te schrijven op regel 2"), Run("AUDIT /dev/full\nAUDIT x\nZEND a\n"));
}

TEST_F(ScriptTest, ScriptPromptTakesTheNameWithTheDefaultExtension) {
    WriteFile(scratch / "DEMO.ZLS", "STOP\n");
    UseScriptFarEnd({});
    Type("DEMO\r");
    ScriptPrompt();
    EXPECT_EQ(Red("Script geSTOPt op regel 1"), RowText(24));

    const uint32_t beeps = SpeakerToneCount();
    Type("\r");  // an empty name beeps and runs nothing
    ScriptPrompt();
    EXPECT_EQ(beeps + 1, SpeakerToneCount());

    EXPECT_EQ("A.ZLS", ScriptFileName("A"));
    EXPECT_EQ("a.b", ScriptFileName("a.b"));
    EXPECT_EQ(std::string(40, 'x'), ScriptFileName(std::string(45, 'x')));
}

}  // namespace
