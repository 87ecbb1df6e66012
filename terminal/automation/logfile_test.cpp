#include "terminal/automation/logfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/speaker.h"
#include "terminal/automation/automation_test_support.h"
#include "terminal/pages/page_store.h"
#include "terminal/shell/menu_window.h"

namespace {

using LogfileTest = AutomationTest;

// The menu from ALT-L with these keys (ENTER after a name is the test's to type).
void RunMenu(std::string_view keys) {
    for (char c : keys) {
        const PcKey key = KeyForCharacter(static_cast<uint8_t>(c));
        PushBiosKey(key.ascii, key.scanCode);
    }
    LogfileMenu();
}

// Passes of the main loop: one for each byte received, and one that finds the line quiet.
void Passes(size_t bytes) {
    for (size_t pass = 0; pass <= bytes; ++pass) MainLoopPass();
}

TEST_F(LogfileTest, OCreatesTheFileWithTheDefaultExtensionAndAppendsOnTheNextO) {
    OpenTestPort();
    RunMenu("oTRACE\r");
    EXPECT_EQ(2, LogState);
    ASSERT_TRUE(std::filesystem::exists(scratch / "TRACE.ZLL"));
    for (char c : std::string_view("one")) uart.Receive(static_cast<uint8_t>(c));
    Passes(3);
    RunMenu("s");
    EXPECT_EQ(0, LogState);

    RunMenu("otrace.zll\r");  // the file is found whatever the case of its name
    for (char c : std::string_view("two")) uart.Receive(static_cast<uint8_t>(c));
    Passes(3);
    CloseLogfile();
    EXPECT_EQ("onetwo", FileBytes(scratch / "TRACE.ZLL"));
}

// ALT-B while the menu waits for its choice (command keys work there) stores the
// menu's screen as a page, which is how the test sees it.
TEST_F(LogfileTest, TheMenuShowsTheLinesOfTheState) {
    struct Case {
        uint8_t state;
        std::vector<std::string> rows;  // rows 4, 5, 6, ...
    };
    const std::string o      = "\033EO\033CSchrijf naar een logfile";
    const std::string s      = "\033ES\033CStop met schrijven naar het logfile";
    const std::string b      = "\033EB\033CBekijk een logfile";
    const std::string choice = "\033EKeuze:\033C";  // stored before the echo
    const Case cases[]       = {
              {0, {o, b, "", choice}},
              {1, {s, "\033EP\033CDoorgaan met schrijven naar logfile", b, "", choice}},
              {2, {s, "\033EP\033CPauzeer schrijven naar het logfile", b, "", choice}},
    };
    for (const Case& c : cases) {
        CloseLogfile();
        if (c.state != 0) {
            ASSERT_TRUE(OpenLogfile("M.ZLL"));
        }
        LogState = c.state;
        Press("ALT-B");
        Type("x");
        LogfileMenu();
        EXPECT_EQ(c.state, LogState);
        ASSERT_EQ(1, PageStore.count);
        pageImage = StoredPage(1);
        RemoveStoredPage(1);
        for (size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(c.rows[i], RowText(4 + static_cast<int>(i)))
                << "state " << int(c.state) << " row " << 4 + i;
    }
}

TEST_F(LogfileTest, EveryByteButTwentySixIsRecordedAndReachesTheFileWhenTheLineFallsQuiet) {
    OpenTestPort();
    ASSERT_TRUE(OpenLogfile("RAW.ZLL"));
    std::string sent;
    for (int b = 0; b < 128; ++b) sent += static_cast<char>(b);
    sent += "\033A\x1a\x00z";
    for (char c : sent) uart.Receive(static_cast<uint8_t>(c));
    std::string expected;
    for (char c : sent)
        if (c != '\x1a') expected += c;
    Passes(sent.size());
    // Not closed: the bytes are in the file because the line fell quiet.
    EXPECT_EQ(expected, FileBytes(scratch / "RAW.ZLL"));
}

TEST_F(LogfileTest, PausePausesAndResumesWhereTheStreamThenIs) {
    OpenTestPort();
    RunMenu("oP\r");
    for (char c : std::string_view("ab")) uart.Receive(static_cast<uint8_t>(c));
    Passes(2);
    RunMenu("p");
    EXPECT_EQ(1, LogState);
    for (char c : std::string_view("cd")) uart.Receive(static_cast<uint8_t>(c));
    Passes(2);
    RunMenu("p");
    EXPECT_EQ(2, LogState);
    for (char c : std::string_view("ef")) uart.Receive(static_cast<uint8_t>(c));
    Passes(2);
    EXPECT_EQ("abef", FileBytes(scratch / "P.ZLL"));
    EXPECT_EQ("abcdef", RowText(1)) << "paused or not, everything is shown";
}

TEST_F(LogfileTest, ChoicesThatDoNotApplyBeepAndChangeNothing) {
    struct Case {
        const char* keys;
        uint8_t stateBefore;
    };
    const Case cases[] = {
        {"s", 0},
        {"p", 0},
        {"o\r", 0} /* empty name */,
        {"b\r", 0},
        {"q", 0},
        {"\x1b", 0},
        {"o", 2},
        {"bNOSUCH\r", 2} /* a replay that does not open */,
    };
    for (const Case& c : cases) {
        CloseLogfile();
        if (c.stateBefore == 2) {
            ASSERT_TRUE(OpenLogfile("OPEN.ZLL"));
        }
        const uint32_t beeps = SpeakerToneCount();
        RunMenu(c.keys);
        EXPECT_EQ(beeps + 1, SpeakerToneCount()) << c.keys;
        EXPECT_EQ(c.stateBefore, LogState) << c.keys;
        EXPECT_FALSE(BiosKeyWaiting()) << c.keys;
    }
}

TEST_F(LogfileTest, ALogfileThatCannotBeOpenedBeepsAndRecordsNothing) {
    std::filesystem::create_directory(scratch / "DIR.ZLL");
    std::filesystem::create_directory(scratch / "ro");
    ASSERT_EQ(0, chmod((scratch / "ro").c_str(), 0555));
    const bool root = geteuid() == 0;  // root writes into a read-only directory all the same
    for (const char* name : {"DIR\r", "nodir/x\r", "ro/x\r"}) {
        if (root && std::string_view(name) == "ro/x\r") continue;
        const uint32_t beeps = SpeakerToneCount();
        RunMenu(std::string("o") + name);
        EXPECT_EQ(beeps + 1, SpeakerToneCount()) << name;
        EXPECT_EQ(0, LogState) << name;
    }
}

TEST_F(LogfileTest, AFailedWriteStopsTheRecordingWithABeepAndAMessageAndTheTerminalGoesOn) {
    OpenTestPort();
    mainBlock.graphicsEntered = true;
    ASSERT_TRUE(OpenLogfile("/dev/full"));  // every write: no space left on the device
    const uint32_t beeps = SpeakerToneCount();
    uart.Receive('A');
    Passes(1);
    EXPECT_EQ(0, LogState);
    EXPECT_EQ(beeps + 1, SpeakerToneCount());
    EXPECT_EQ("\033A" + std::string(kLogWriteFailed), RowText(24));
    EXPECT_EQ(1, decoder.cursorRow) << "the cursor stays where the stream left it";
    EXPECT_EQ(2, decoder.cursorColumn);
    uart.Receive('B');
    Passes(1);
    EXPECT_EQ("AB", RowText(1));
    mainBlock.graphicsEntered = false;
}

// At the program's end (graphics left) a last write-out that fails is said on
// the text screen, with the file's name, and beeped.
TEST_F(LogfileTest, AWriteThatFailsAtTheProgramsEndIsSaidOnTheTextScreen) {
    ASSERT_TRUE(OpenLogfile("/dev/full"));
    LogText("the last burst");
    const uint32_t beeps = SpeakerToneCount();
    testing::internal::CaptureStdout();
    CloseLogfile();
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, LogState);
    EXPECT_EQ(beeps + 1, SpeakerToneCount());
    EXPECT_EQ("Logfile /dev/full niet helemaal geschreven: het laatste deel ontbreekt\n", shown);
}

// Replay: three pages need three keys (two between the pages, one at the end);
// FFs at the start and in a row cost none; ESC at a page break ends at once.
TEST_F(LogfileTest, ReplayWaitsForAKeyBetweenPagesAndAtTheEnd) {
    WriteFile(scratch / "THREE.ZLL", "\x0c\014one\x0c\014two\014three");
    for (const char* keys : {"abcd", "a\033d"}) {
        for (char c : std::string_view(keys)) PushBiosKey(static_cast<uint8_t>(c), 0);
        ReplayLogfile("THREE.ZLL");
        EXPECT_TRUE(BiosKeyWaiting()) << "one key was left for after the replay";
        EXPECT_EQ('d', BiosReadKey() & 0xFF);
        EXPECT_EQ(std::string(keys) == "abcd" ? "three" : "two", RowText(1));
        EXPECT_FALSE(decoder.cursorVisible);
    }
}

TEST_F(LogfileTest, ReplayEndsAtTwentySixAndShowsBytesAsTheLineWould) {
    WriteFile(scratch / "END.ZLL", std::string("ab\xe3") + "\x1a" + "\x0cnever");
    PushBiosKey('k', 0);
    ReplayLogfile("END.ZLL");
    EXPECT_FALSE(BiosKeyWaiting());
    EXPECT_EQ("abc", RowText(1));
}

TEST(LogfilePages, APageStartsWhereTheReplayClearsTheScreen) {
    EXPECT_EQ((std::vector<std::string>{"\014one", "\014two\r\n", "\0143"}),
              SplitLogfilePages("\x0c\014one\x0c\014two\r\n\0143\x1a\0144"));
    EXPECT_EQ((std::vector<std::string>{"\014x"}), SplitLogfilePages("x\x0c"));
    EXPECT_TRUE(SplitLogfilePages("\x0c\x0c").empty());
}

TEST(LogfileNames, ANameWithoutAFullStopGetsTheDefaultExtension) {
    EXPECT_EQ("TRACE.ZLL", LogfileName("TRACE"));
    EXPECT_EQ("a.b", LogfileName("a.b"));
    EXPECT_EQ("", LogfileName(""));
    EXPECT_EQ(std::string(36, 'x') + ".ZLL", LogfileName(std::string(36, 'x')));
    EXPECT_EQ(std::string(40, 'x'), LogfileName(std::string(50, 'x')));
}

}  // namespace
